// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QString>

// Whether JavaScript may run on `host` by the per-site lists of the settings.
bool js_erlaubt_fuer(const Einstellungen &einst, const QString &host);

// Removes the first entry equal to `host` from the list, or appends `host`
// when there is none. Entries that are no text stay where they are.
// Returns whether `host` is in the list afterwards.
bool js_liste_umschalten(Json &liste, const QString &host);
