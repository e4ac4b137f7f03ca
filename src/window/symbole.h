// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <array>

class QAction;
class QWidget;

// The toolbar's symbols as compiled-in SVG icons (src/window/symbole/), so
// that they show on a stock install without an emoji font. An action keeps
// its glyph as text: tests, accessibility and the fallback read it.
struct Symbol
{
    const char *zeichen; // UTF-8
    const char *datei;   // name in src/window/symbole/, without ".svg"
};
inline constexpr std::array<Symbol, 9> SYMBOLE{{
    {"←", "zurueck"},
    {"→", "vor"},
    {"⟳", "neu_laden"},
    {"✕", "stopp"},
    {"☆", "stern"},
    {"★", "stern_voll"},
    {"⬇", "downloads"},
    {"⚙", "einstellungen"},
    {"+", "neuer_tab"},
}};

// The icon for `zeichen`, drawn in `farbe`; a null icon when the glyph has none.
QIcon symbol_icon(const QString &zeichen, const QColor &farbe);

// Gives every action of `fenster` whose text is a glyph of SYMBOLE its icon in
// `farbe`, again after each change of the design.
void symbole_setzen(QWidget *fenster, const QColor &farbe);
