// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/themes.h"

#include <QFile>

QString STYLE_VORLAGE()
{
    // Built on the first call and kept for the program's life; a missing resource gives an empty
    // template, so every colour theme then yields an empty stylesheet.
    static const QString vorlage = [] {
        QFile datei(QStringLiteral(":/nk/window/stil_vorlage.qss"));
        if (!datei.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(datei.readAll());
    }();
    return vorlage;
}

QString stylesheet_fuer(const QString &name)
{
    for (const auto &theme : THEMES) {
        if (name != QString::fromUtf8(theme.name))
            continue;
        // Themes without colours return before the template is read; the first theme whose name
        // matches decides.
        if (!theme.hat_farben)
            return {};
        QString stil = STYLE_VORLAGE();
        for (const auto &[platzhalter, farbe] : theme.farben)
            stil.replace(QLatin1Char('@') + QLatin1String(platzhalter), QLatin1String(farbe));
        return stil;
    }
    return {};
}
