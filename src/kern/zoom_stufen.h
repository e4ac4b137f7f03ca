// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QHash>
#include <QString>

// The zoom factor of each site for this session: in memory only, never
// written anywhere, shared by every window; "Sitzung löschen" forgets it.
class ZoomStufen
{
public:
    // The engine ignores factors outside these limits; the steps stay inside them.
    static constexpr double KLEINSTE = 0.25;
    static constexpr double GROESSTE = 5.0;

    // The next step above (below) `faktor`; the limit itself at either end.
    static double groesser(double faktor);
    static double kleiner(double faktor);
    // Percent as shown to the user ("110 %"), rounded.
    static QString prozent_text(double faktor);

    // The factor kept for `host`; 1.0 for a site never zoomed.
    double faktor(const QString &host) const;
    // Keeps `faktor` for `host` (clamped to the limits); 1.0 forgets the
    // site. A page without a host (about:blank, data:) keeps nothing.
    void setzen(const QString &host, double faktor);
    void vergessen() { _faktoren.clear(); }
    int anzahl() const { return int(_faktoren.size()); }

private:
    QHash<QString, double> _faktoren;
};
