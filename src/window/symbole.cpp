// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/symbole.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

QIcon symbol_icon(const QString &zeichen, const QColor &farbe)
{
    for (const Symbol &s : SYMBOLE) {
        if (zeichen != QString::fromUtf8(s.zeichen))
            continue;
        QFile datei(QStringLiteral(":/nk/window/symbole/") + QLatin1String(s.datei) + QStringLiteral(".svg"));
        if (!datei.open(QIODevice::ReadOnly))
            return QIcon();
        QByteArray svg = datei.readAll();
        svg.replace("currentColor", farbe.name().toLatin1());
        // Drawn large and scaled down by the icon: sharp at every size the
        // toolbar asks for.
        svg.replace("width=\"16\" height=\"16\"", "width=\"64\" height=\"64\"");
        QImage bild;
        if (!bild.loadFromData(svg, "SVG"))
            return QIcon();
        return QIcon(QPixmap::fromImage(bild));
    }
    return QIcon();
}

namespace {

bool hat_symbol(const QString &text)
{
    return std::any_of(SYMBOLE.begin(), SYMBOLE.end(),
                       [&](const Symbol &s) { return text == QString::fromUtf8(s.zeichen); });
}

// The glyph an action's icon was drawn for, and in which colour.
const char *const GEZEICHNET = "nk_symbol";
const char *const FARBE = "nk_symbolfarbe";

void zeichnen(QAction *aktion)
{
    const QString text = aktion->text();
    if (aktion->property(GEZEICHNET).toString() == text)
        return;
    aktion->setProperty(GEZEICHNET, text); // first: setIcon reports a change too
    aktion->setIcon(symbol_icon(text, aktion->property(FARBE).value<QColor>()));
}

} // namespace

void symbole_setzen(QWidget *fenster, const QColor &farbe)
{
    for (QAction *aktion : fenster->findChildren<QAction *>()) {
        if (!hat_symbol(aktion->text()) && !aktion->property(FARBE).isValid())
            continue;
        if (!aktion->property(FARBE).isValid()) {
            // A glyph that changes (the bookmark star) takes its icon along.
            QObject::connect(aktion, &QAction::changed, aktion, [aktion] { zeichnen(aktion); });
        }
        aktion->setProperty(FARBE, farbe);
        aktion->setProperty(GEZEICHNET, QVariant());
        zeichnen(aktion);
    }
}
