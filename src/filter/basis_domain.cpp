// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/basis_domain.h"

#include <QStringList>

QString basis_domain(const QString &host)
{
    const QStringList teile = host.split(QLatin1Char('.'));
    const qsizetype n = teile.size();
    if (n >= 3 && teile[n - 1].size() == 2) {
        static const QStringList zweite{QStringLiteral("co"),  QStringLiteral("com"), QStringLiteral("org"),
                                        QStringLiteral("net"), QStringLiteral("gov"), QStringLiteral("ac"),
                                        QStringLiteral("edu")};
        if (zweite.contains(teile[n - 2]))
            return teile.mid(n - 3).join(QLatin1Char('.'));
    }
    if (n >= 2)
        return teile.mid(n - 2).join(QLatin1Char('.'));
    return host;
}

bool ist_drittanbieter(const QString &host_klein, const QString &erste_partei)
{
    return !erste_partei.isEmpty() && basis_domain(host_klein) != basis_domain(erste_partei);
}
