// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/klassifizierer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// The element hiding of a load, joined from its parts (in reading order):
// the generic style text, the selectors no rule may hide ("#@#" without a
// site), and each site's further entries of the site table (see
// KosmetikIndex::tabelle).
struct KosmetikAufbau
{
    QString generisch_css;
    qsizetype generisch = 0;
    QSet<QString> weg;
    QHash<QString, QString> zusatz;
    qsizetype erweitert = 0;
    qsizetype ausnahmen = 0;
    qsizetype optionen = 0;
};

// `seiten_regeln`: whether any site has rules of its own. Without any rule
// to hide, exceptions and page options are left out: they would only make
// every page run a script that has nothing to do.
KosmetikAufbau kosmetik_aufbauen(const std::vector<const QStringList *> &generisch,
                                 const std::vector<const KosmetikZusatz *> &zusatz, bool seiten_regeln);

// The sites that every one of the lists leaves out (a site below a listed one
// counts as left out): where a selector of several generic rules, each
// leaving out sites, still hides nothing.
QStringList ueberall_ausgelassen(const QList<QStringList> &listen);
