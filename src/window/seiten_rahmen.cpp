// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/seiten_rahmen.h"

#include <QWidget>

namespace seiten_stufen {

// Checked in order: no space gives 0, enough space gives the maximum, less than one step keeps it
// all, otherwise round down to whole steps. Example with the defaults: 1366×700 becomes 1200×700,
// 150×2000 becomes 150×1080.
QSize stufe(QSize verfuegbar, QSize schritt, QSize hoechstens)
{
    const auto seite = [](int da, int s, int max) {
        if (da <= 0)
            return 0;
        if (da >= max)
            return max;
        if (s <= 0 || da < s)
            return da;
        return da / s * s;
    };
    return {seite(verfuegbar.width(), schritt.width(), hoechstens.width()),
            seite(verfuegbar.height(), schritt.height(), hoechstens.height())};
}

} // namespace seiten_stufen

QMargins stufen_rand(QSize groesse)
{
    const QSize innen = seiten_stufen::stufe(groesse);
    const int frei_breit = qMax(0, groesse.width() - innen.width());
    // The odd pixel goes to the right: 165 free pixels give 82 on the left and 83 on the right.
    const int links = frei_breit / 2;
    return QMargins(links, 0, frei_breit - links, qMax(0, groesse.height() - innen.height()));
}

void stufen_rahmen(QWidget &ansicht, bool an)
{
    const QMargins rand = an ? stufen_rand(ansicht.size()) : QMargins();
    // Set only on a change, since this runs at every resize and each set triggers a new layout.
    if (ansicht.contentsMargins() != rand)
        ansicht.setContentsMargins(rand);
    // The margin is painted in the window colour; without a margin there is
    // nothing to paint.
    if (ansicht.autoFillBackground() != an)
        ansicht.setAutoFillBackground(an);
}
