// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/domain_index.h"
#include "filter/klassifizierer.h"
#include "filter/regel_tabelle.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// One complete, published set of lookup tables. Never changed once published,
// except for each rule's compile-on-first-use cache (UI thread only).
struct Tabellen
{
    QSet<QString> domains;
    RegelTabelle regeln;
    RegelTabelle ausnahmen;
    QString generisch_css;
    KosmetikTabelle kosmetik;
    QString info;
    // `domains` as it is looked up; made last, when the set no longer changes.
    DomainIndex domain_index;
};

// The state before the first load: the built-in names, nothing else.
std::shared_ptr<const Tabellen> anfangs_tabellen();

// Reads the files in order into fresh tables (built-in names first) with the
// summary text. A file that fails is reported on standard output and skipped.
std::shared_ptr<const Tabellen> tabellen_bauen(const QStringList &dateien);
