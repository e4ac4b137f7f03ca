// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// One search service: its name in the settings and the search address up to
// and including "?q=", to which the form-encoded terms are appended.
struct Suchmaschine
{
    const char *name;
    const char *adresse;
};

// Offered in this order by the settings dialog; the first is the fallback.
inline constexpr std::array<Suchmaschine, 4> SUCHMASCHINEN{{
    {"DuckDuckGo", "https://duckduckgo.com/?q="},
    {"Startpage", "https://www.startpage.com/do/search?q="},
    {"Ecosia", "https://www.ecosia.org/search?q="},
    {"Brave Search", "https://search.brave.com/search?q="},
}};

// The service stored under `name`, or DuckDuckGo for any other name.
const Suchmaschine &suchmaschine_fuer(const QString &name);

// HTML form encoding of UTF-8: A-Z a-z 0-9 _ . - ~ stay, a blank becomes "+",
// every other byte "%XX" with upper-case hex digits.
QByteArray formular_kodieren(const QString &text);

// Whether typed text without a scheme names a local machine: a loopback
// host (localhost, 127.0.0.0/8, [::1]) with or without a port, or a name of
// one label with a port ("router:8080").
bool lokale_eingabe(const QString &text);

// What the address bar makes of typed text: a search address, a local
// address with "http://" in front, the text with "https://" in front, or the
// text unchanged. Empty when the text is blank.
QString adresse_fuer_eingabe(const QString &eingabe, const QString &suchmaschine);

// A page title as a tab label: the first 25 code points, and "…" when it was
// longer, with "&" doubled so that the tab bar shows it instead of making it a
// mnemonic. The tab's tooltip shows the whole title.
QString tab_beschriftung(const QString &titel);
