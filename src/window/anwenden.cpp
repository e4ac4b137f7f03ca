// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"
#include "page/seiten_zustand.h"
#include "window/engine_attribute.h"
#include "window/stufen_anzeige.h"
#include "window/symbole.h"
#include "window/themes.h"
#include "window/user_agent.h"

#include <QApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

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

void Browser::einstellungen_anwenden()
{
    // The cookie filter on its engine thread reads a copy of its switch.
    einst.schalter_spiegeln();

    QApplication::setStyle(QStringLiteral("Fusion"));
    const QString theme = theme_name(einst.daten);
    qApp->setStyleSheet(stylesheet_fuer(theme));
    symbole_setzen(this, symbol_farbe(theme));

    profil->setHttpUserAgent(einst.schalter("ua_vereinheitlichen") ? neutraler_user_agent(original_ua) : original_ua);
    profil->setHttpAcceptLanguage(einst.schalter("sprache_vereinheitlichen") ? QStringLiteral("en-US,en;q=0.9")
                                                                               : original_sprache);

    QWebEngineSettings *einstellungen = profil->settings();
    for (const auto &zeile : ENGINE_ATTRIBUTE) {
        const auto attribut = engine_attribut(zeile.name);
        if (!attribut)
            continue;
        const QString name = QString::fromLatin1(zeile.name);
        // Remembered before our first change, so "off" restores the engine's
        // own default rather than the opposite of the protective value.
        if (!attr_original.contains(name))
            attr_original.insert(name, einstellungen->testAttribute(*attribut));
        einstellungen->setAttribute(*attribut,
                                    einst.schalter(zeile.schalter) ? zeile.schutzwert : attr_original.value(name));
    }
    // Every new window a page asks for reaches the page (Seite), which knows
    // whether the user asked for it and refuses script pop-ups with a note;
    // the engine's own blocker would drop them without a word.
    einstellungen->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);

    // The sites with protection off, as the settings now hold them.
    seiten().neu_lesen();
    schutz_aus_skript_setzen();
    stufen_anzeige_zeigen(this, einst.daten);
}
