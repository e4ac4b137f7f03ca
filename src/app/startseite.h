// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>

class Einstellungen;

// A start page as the user typed it, made into an address by the address bar's
// rule ("example.org/start" becomes "https://example.org/start"; a single word
// becomes a search). "about:blank" stays, so an empty start page remains
// possible. Blank text gives an empty result.
QString startseite_normalisieren(const QString &eingabe, const QString &suchmaschine);

// The address a new tab opens: the stored start page, normalised, so that one
// stored without a scheme by an earlier version does not open an empty tab.
QString startseite_adresse(const Einstellungen &einst);
