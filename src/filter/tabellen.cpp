// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/tabellen.h"

#include "filter/eingebaut.h"
#include "filter/lesen.h"

#include <QFile>

#include <cstdio>

namespace {

const QLatin1StringView VERSTECKEN("{display:none!important}");

QSet<QString> eingebaute_domains()
{
    QSet<QString> d;
    d.reserve(qsizetype(EINGEBAUTE_BLOCKLISTE.size()));
    for (std::string_view name : EINGEBAUTE_BLOCKLISTE)
        d.insert(QLatin1StringView(name.data(), qsizetype(name.size())).toString());
    return d;
}

} // namespace

std::shared_ptr<const Tabellen> anfangs_tabellen()
{
    auto t = std::make_shared<Tabellen>();
    t->domains = eingebaute_domains();
    t->domain_index = DomainIndex(t->domains);
    t->info = QStringLiteral("Noch nicht geladen");
    return t;
}

std::shared_ptr<const Tabellen> tabellen_bauen(const QStringList &dateien)
{
    auto t = std::make_shared<Tabellen>();
    t->domains = eingebaute_domains();
    QStringList generisch;
    for (const QString &pfad : dateien) {
        QString fehler;
        const bool gut = liste_lesen(
            pfad,
            [&](QStringView zeile) { _verarbeite(zeile, t->domains, t->regeln, t->ausnahmen, generisch, t->kosmetik); },
            fehler);
        if (!gut) {
            std::printf("Liste nicht lesbar: %s %s\n", QFile::encodeName(pfad).constData(), qUtf8Printable(fehler));
            std::fflush(stdout);
        }
    }

    // One style rule per distinct generic selector, at its first position.
    QSet<QString> gesehen;
    gesehen.reserve(generisch.size());
    qsizetype generisch_anzahl = 0;
    for (const QString &s : std::as_const(generisch)) {
        if (gesehen.contains(s))
            continue;
        gesehen.insert(s);
        t->generisch_css += s + VERSTECKEN;
        ++generisch_anzahl;
    }

    const qsizetype regel_anzahl = t->regeln.regel_anzahl();
    qsizetype kosmetik_anzahl = generisch_anzahl;
    for (const QStringList &l : std::as_const(t->kosmetik))
        kosmetik_anzahl += l.size();
    t->info = QString::number(t->domains.size()) + QStringLiteral(" Domains, ") + QString::number(regel_anzahl) +
              QStringLiteral(" Netzwerkregeln, ") + QString::number(kosmetik_anzahl) +
              QStringLiteral(" Kosmetikregeln");
    t->domain_index = DomainIndex(t->domains);
    return t;
}
