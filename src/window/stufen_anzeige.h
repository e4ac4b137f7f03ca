// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

// The small shield in the status bar that names the protection level the
// switches match. It is drawn from a compiled-in SVG per level (no emoji
// font needed); tooltip and accessible name say "Schutzstufe: " and the
// level's name. The label's object name is "schutzstufe"; its property
// "symbol" names the drawn file for tests and tools.

// Adds the (still empty) indicator at the right-hand end of `leiste`.
QLabel *stufen_anzeige_anlegen(QStatusBar *leiste);

// Brings the indicator of window `fenster` in line with the switches of
// `daten`; while the current tab's site has protection off (`schutz_aus_fuer`
// names it), it says so instead of naming a level.
void stufen_anzeige_zeigen(QWidget *fenster, const Json &daten, const QString &schutz_aus_fuer = QString());

// The indicator's tooltip for a level (see stufe_erkennen).
QString stufen_anzeige_text(int stufe);
