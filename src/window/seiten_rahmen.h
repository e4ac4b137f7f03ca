// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QMargins>
#include <QSize>
#include <QWidget>

// The page area in steps: a page measures its window (innerWidth,
// innerHeight, the size of a full-screen element), and the exact size of a
// desktop window tells machines apart. The view gets the largest size in
// whole steps that fits, never more than the largest step; the margin around
// it takes the design's background colour.
namespace seiten_stufen {
inline constexpr QSize SCHRITT{200, 100};
inline constexpr QSize HOECHSTENS{1920, 1080};

// The view's size in a space of `verfuegbar`: each side `hoechstens` where
// there is that much, else rounded down to a whole step; a side smaller than
// one step keeps what there is (the page never gets more than the window has).
QSize stufe(QSize verfuegbar, QSize schritt = SCHRITT, QSize hoechstens = HOECHSTENS);
} // namespace seiten_stufen

// The margins that leave a page area of `stufe(groesse)` in a view of
// `groesse`: centred horizontally, at the top, the rest below.
QMargins stufen_rand(QSize groesse);

// Letterboxes `ansicht` (a web view) to the steps, or gives the page the
// whole view again. The view lays its page out in its contents rectangle, so
// its contents margins are the letterbox; the margin takes the view's window
// colour. Called again at every resize while on.
void stufen_rahmen(QWidget &ansicht, bool an);
