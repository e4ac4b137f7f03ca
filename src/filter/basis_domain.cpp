// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/basis_domain.h"

#include <QStringView>

#include <array>
#include <string_view>

namespace {

// Position of the last '.' before `bis` (exclusive), or -1.
qsizetype punkt_vor(QStringView s, qsizetype bis)
{
    for (qsizetype i = bis - 1; i >= 0; --i)
        if (s[i] == QLatin1Char('.'))
            return i;
    return -1;
}

// Runs for every request that meets the network rules: views, no allocation.
QStringView basis(QStringView host)
{
    const qsizetype p1 = punkt_vor(host, host.size());
    if (p1 < 0)
        return host;
    const qsizetype p2 = punkt_vor(host, p1);
    if (p2 < 0)
        return host; // exactly two labels
    if (host.size() - p1 - 1 == 2) {
        const QStringView zweite = host.sliced(p2 + 1, p1 - p2 - 1);
        static constexpr std::array<std::u16string_view, 7> zweite_ebene{u"co",  u"com", u"org", u"net",
                                                                          u"gov", u"ac",  u"edu"};
        for (std::u16string_view k : zweite_ebene)
            if (zweite == QStringView(k.data(), qsizetype(k.size())))
                return host.sliced(punkt_vor(host, p2) + 1);
    }
    return host.sliced(p2 + 1);
}

} // namespace

QString basis_domain(const QString &host) { return basis(host).toString(); }

bool ist_drittanbieter(QStringView host_klein, QStringView erste_partei)
{
    return !erste_partei.isEmpty() && basis(host_klein) != basis(erste_partei);
}
