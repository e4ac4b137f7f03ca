// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QMainWindow;

// The size a new window asks for on a screen large enough.
inline constexpr QSize FENSTER_WUNSCH{1200, 800};
// What the desktop's decoration usually adds around a window, as long as the
// real frame is not known yet (it is only once the window is on screen).
inline constexpr QMargins RAHMEN_SCHAETZUNG{4, 36, 4, 4};
// Narrower than this the address bar is not squeezed: the buttons behind it
// move into the toolbar's overflow instead.
inline constexpr int ADRESSLEISTE_MIN_BREITE = 200;

// Where a window goes on a screen whose free area (without panels) is
// `verfuegbar`: `wunsch` as far as it fits together with the frame `rahmen`,
// never more than the free area, centred in it. The result is the inner
// area, without the frame.
QRect fenster_flaeche(const QRect &verfuegbar, QSize wunsch, const QMargins &rahmen);

// Sizes `fenster` to fit its screen's free area; `mittig` also centres it
// there (the first window of a start; later ones are placed by the desktop).
// Once shown, a window whose real frame still reaches beyond the free area is
// shrunk to fit, so its status bar stays visible.
void an_bildschirm_anpassen(QMainWindow &fenster, bool mittig);
