// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>

class QLabel;
class QUrl;

// What the symbol left of the address bar says about the current page.
enum class Verbindung { Keine, Verschluesselt, Unverschluesselt, Fehlgeschlagen };

// From the page's address and whether its load failed: a failed load is never
// called encrypted.
Verbindung verbindung_fuer(const QUrl &url, bool fehlgeschlagen);

// The symbol's tooltip; empty for Keine.
QString verbindung_tooltip(Verbindung v);

// Draws the symbol as a compiled-in SVG icon (no emoji font needed) with its
// tooltip. The label's property "symbol" names it for tests and tools
// ("schloss", "warnung" or empty).
void verbindung_zeigen(QLabel *label, Verbindung v);
