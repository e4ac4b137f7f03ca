// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/beschriftung.h"
#include "app/einstellungen.h"

#include <QString>

// The bookmark list is plain JSON from the settings file, which a user may edit
// by hand: any element may lack `titel` or `url` or hold other types. These
// helpers never throw on such elements. Only a text `url` is an address; an
// element without one is never "the current page" but stays removable.


// The member `titel`/`url` of a record when it is a text, otherwise empty.
QString lz_titel(const Json &eintrag);
QString lz_url(const Json &eintrag);
bool lz_hat_url(const Json &eintrag);

// Whether any record of `liste` has exactly this `url` (the star).
bool ist_lesezeichen(const Json &liste, const QString &url);

// Removes the first record with this `url`, or appends {titel, url} when there
// is none; an empty title is replaced by the address.
void lesezeichen_umschalten_in(Json &liste, const QString &url, const QString &titel);

// Removes the first record equal to `eintrag` in `titel` and `url`; true if one was found.
bool lesezeichen_entfernen_aus(Json &liste, const Json &eintrag);

// Menu text of a record: the first 50 code points of its title, with "&" doubled
// so that it shows as itself instead of marking a mnemonic. A record without a
// text title shows its address, one without either an empty text.
QString lz_menue_text(const Json &eintrag);
