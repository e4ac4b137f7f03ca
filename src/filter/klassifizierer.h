// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/regel_tabelle.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <string_view>

// The loopback names: never a block-list entry, never upgraded to HTTPS.
// Never destroyed, so a load still running at program exit can use it.
const QSet<QString> &LOKALE_HOSTS();

// Selector markers of element-hiding kinds we cannot apply with plain CSS
// (case-sensitive substring test; ":has(" is real CSS and stays usable).
inline constexpr std::array<std::string_view, 11> KOSMETIK_UNTERSTUETZT_NICHT{
    ":-abp-",   ":has-text", ":xpath",     ":matches-css",  ":upward",          ":remove",
    "+js(",     ":style(",   ":contains(", ":nth-ancestor", ":min-text-length",
};

// Site selector map: domain entry -> selectors in reading order.
using KosmetikTabelle = QHash<QString, QStringList>;

// Classifies one list line (it may still end with its line break) and adds
// what it yields to the load's containers: domain set, rule table, exception
// table, generic selector list, site selector map. Lines of any other shape
// are dropped silently.
// Network rules of every shape go to the rule and exception tables (see
// `_netzregel`); `aufgehoben` holds the rule texts the load's "$badfilter"
// lines cancel.
void _verarbeite(QStringView zeile, QSet<QString> &d, RegelTabelle &r, RegelTabelle &a, QStringList &g,
                 KosmetikTabelle &k, const QSet<QString> *aufgehoben = nullptr);
