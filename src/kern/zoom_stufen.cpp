// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "kern/zoom_stufen.h"

#include <QtGlobal>
#include <cmath>

namespace {

// The steps other browsers use, so a page looks the same at "125 %" here.
constexpr double STUFEN[] = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                             1.25, 1.5,  1.75, 2.0, 2.5,  3.0, 4.0, 5.0};
// A factor within 0.001 of a step counts as that step: groesser(1.0005) gives 1.1, not 1.0.
constexpr double TOLERANZ = 0.001;

// Hosts differing only in case share one zoom.
QString schluessel(const QString &host) { return host.toLower(); }

} // namespace

// The first step above `faktor` by more than the tolerance; GROESSTE when none is.
double ZoomStufen::groesser(double faktor)
{
    for (double s : STUFEN)
        if (s > faktor + TOLERANZ)
            return s;
    return GROESSTE;
}

// Mirrors groesser from the top step down.
double ZoomStufen::kleiner(double faktor)
{
    for (auto it = std::rbegin(STUFEN); it != std::rend(STUFEN); ++it)
        if (*it < faktor - TOLERANZ)
            return *it;
    return KLEINSTE;
}

QString ZoomStufen::prozent_text(double faktor)
{
    // Rounded to whole percent: 0.33 reads "33 %".
    return QStringLiteral("%1 %").arg(qRound(faktor * 100));
}

double ZoomStufen::faktor(const QString &host) const
{
    return _faktoren.value(schluessel(host), 1.0);
}

void ZoomStufen::setzen(const QString &host, double faktor)
{
    // An empty host or a NaN or infinite factor changes nothing.
    if (host.isEmpty() || !std::isfinite(faktor))
        return;
    faktor = qBound(KLEINSTE, faktor, GROESSTE);
    // A factor of 1.0 removes the entry, so only sites away from the default are kept.
    if (std::abs(faktor - 1.0) < TOLERANZ)
        _faktoren.remove(schluessel(host));
    else
        _faktoren.insert(schluessel(host), faktor);
}
