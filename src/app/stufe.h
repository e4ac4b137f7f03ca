// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QString>

// The level columns of SCHALTER are 0, 1, 2 ("Standard", "Streng", "Maximal").
// "Alles aus" is a choice of the settings dialog too, so it gets a name; any
// other mix of switches is the user's own.
inline constexpr int STUFE_ALLES_AUS = -1;
inline constexpr int STUFE_EIGENE = -2;

// Which loadable choice the switches of `daten` match, each switch read by the
// truth rule as everywhere else (a missing key or a map that is no object
// reads as off): a level index, STUFE_ALLES_AUS or STUFE_EIGENE.
int stufe_erkennen(const Json &daten);

// "Standard", "Streng", "Maximal", "Alles aus" or "Eigene Auswahl".
QString stufe_name(int stufe);
