// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "kern/schutzkern.h"
#include "window/browser.h"
#include "window/ruhiger_stil.h"
#include "window/stufen_anzeige.h"
#include "window/symbole.h"
#include "window/themes.h"

#include <QApplication>

namespace {

QString theme_name(const Json &daten)
{
    auto it = daten.find("theme");
    if (it == daten.end())
        return QStringLiteral("Modern dunkel");
    // Any other type is no name of a design, which means no colours at all.
    return it->is_string() ? QString::fromStdString(it->get_ref<const std::string &>()) : QString();
}

// The colour of the design's text, or of the system's for a design without colours.
QColor symbol_farbe(const QString &theme)
{
    for (const Theme &t : THEMES)
        if (t.hat_farben && theme == QString::fromUtf8(t.name))
            for (const auto &[name, wert] : t.farben)
                if (std::string_view(name) == "text")
                    return QColor(QLatin1String(wert));
    return QApplication::palette().color(QPalette::ButtonText);
}

} // namespace

void Browser::_darstellung_anwenden()
{
    // Every window applies the settings: the style is made once.
    ruhigen_stil_setzen();
    const QString theme = theme_name(_kern.einst().daten);
    // One style sheet for the whole application: set once, not once per window.
    const QString blatt = stylesheet_fuer(theme);
    if (qApp->styleSheet() != blatt)
        qApp->setStyleSheet(blatt);
    symbole_setzen(this, symbol_farbe(theme));
    stufen_anzeige_zeigen(this, _kern.einst().daten);
    anzeige_aktualisieren();
}
