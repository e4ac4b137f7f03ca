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
#include <utility>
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

// What element-hiding lines say beyond "hide this here": exceptions, sites
// a rule leaves out, extended selectors and the page-level exception options.
// An extended selector stands as its plan (see erweitert.h) wherever a
// selector could, so exceptions and left-out sites work the same for both.
struct KosmetikZusatz
{
    // "#@#sel": the selector is hidden nowhere.
    QStringList generisch_ausnahmen;
    // "site#@#sel": domain -> selectors not hidden on it and below it.
    KosmetikTabelle ausnahmen;
    // "~a,~b##sel": a generic rule with the sites it leaves out, one entry per line.
    QList<std::pair<QString, QStringList>> generisch_ausser;
    // The same for extended selectors (their plans).
    QList<std::pair<QString, QStringList>> erweitert_generisch_ausser;
    // "site,~sub.site##sel": left-out domain -> "site" + ' ' + selector, one
    // entry per line and site: there, that one rule of "site" does not apply.
    KosmetikTabelle ausser;
    // "#?#" lines with an extended pseudo-class: plans without domains, and
    // domain -> plans.
    QStringList erweitert_generisch;
    KosmetikTabelle erweitert;
    // "@@||site^$generichide" and the like: domain -> 'G' (no generic rules)
    // or 'E' (no element hiding), followed by the URL pattern after the host
    // when the exception holds only for some addresses of the site.
    KosmetikTabelle seiten_optionen;
};

// Classifies one list line (it may still end with its line break) and adds
// what it yields to the load's containers: domain set, rule table, exception
// table, generic selector list, site selector map. Lines of any other shape
// are dropped silently.
// Network rules of every shape go to the rule and exception tables (see
// `_netzregel`); `aufgehoben` holds the rule texts the load's "$badfilter"
// lines cancel. Without `zusatz`, exceptions, "~" domains and extended
// selectors of element hiding are dropped.
void _verarbeite(QStringView zeile, QSet<QString> &d, RegelTabelle &r, RegelTabelle &a, QStringList &g,
                 KosmetikTabelle &k, const QSet<QString> *aufgehoben = nullptr, KosmetikZusatz *zusatz = nullptr);
