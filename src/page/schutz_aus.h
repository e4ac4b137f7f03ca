// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

class QWebEngineProfile;
class SeitenZustand;

// Element hiding stays away from the sites with protection off: a small script
// in the profile's collection names them (none while there are none).
void schutz_aus_skript_setzen(QWebEngineProfile *profil, const SeitenZustand &seiten);
