// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <array>
#include <utility>

// One design: its name in the settings and, for a colour theme, the colour of
// each placeholder of the stylesheet template ("@grund" ...).
struct Theme
{
    const char *name;
    bool hat_farben;
    std::array<std::pair<const char *, const char *>, 8> farben;
};

// In the order the settings dialog offers them; the first is the default.
inline constexpr std::array<Theme, 3> THEMES{{
    {"Modern dunkel",
     true,
     {{{"grund", "#1e1f26"},
       {"leiste", "#25262e"},
       {"feld", "#14151a"},
       {"rand", "#3a3c48"},
       {"text", "#e6e6ea"},
       {"gedaempft", "#a9abb8"},
       {"akzent", "#4c7bf4"},
       {"hover", "#34363f"}}}},
    {"Modern hell",
     true,
     {{{"grund", "#ffffff"},
       {"leiste", "#eef0f4"},
       {"feld", "#ffffff"},
       {"rand", "#c9ccd6"},
       {"text", "#1d1e24"},
       {"gedaempft", "#5d6070"},
       {"akzent", "#3b6cf0"},
       {"hover", "#dde0e8"}}}},
    {"Klassisch", false, {}},
}};

// The stylesheet template with its "@name" placeholders (window/stil_vorlage.qss).
QString STYLE_VORLAGE();

// The filled stylesheet of a colour theme; empty for "Klassisch" and for any
// name that is not in THEMES (no stylesheet at all).
QString stylesheet_fuer(const QString &name);
