// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/verbindungssymbol.h"

#include <QIcon>
#include <QLabel>
#include <QUrl>

namespace {

struct Zeile
{
    Verbindung v;
    const char *symbol; // file in window/symbole, without ".svg"; empty: none
    const char *tooltip;
};

// One row per state; Keine carries an empty symbol and tooltip, and that emptiness is what clears
// the label.
constexpr Zeile TABELLE[] = {
    {Verbindung::Keine, "", ""},
    {Verbindung::Verschluesselt, "schloss", "Verschlüsselte Verbindung (HTTPS)"},
    {Verbindung::Unverschluesselt, "warnung", "Unverschlüsselte Verbindung (HTTP)"},
    {Verbindung::Fehlgeschlagen, "warnung", "Seite konnte nicht geladen werden"},
};

// A linear search; a value without a row falls back to the Keine row and so shows nothing.
const Zeile &zeile(Verbindung v)
{
    for (const auto &z : TABELLE)
        if (z.v == v)
            return z;
    return TABELLE[0];
}

} // namespace

Verbindung verbindung_fuer(const QUrl &url, bool fehlgeschlagen)
{
    // Failure is checked before the scheme, so a failed https load never counts as encrypted; any
    // scheme other than https or http, such as file or about, gives Keine.
    if (fehlgeschlagen)
        return Verbindung::Fehlgeschlagen;
    if (url.scheme() == QLatin1String("https"))
        return Verbindung::Verschluesselt;
    if (url.scheme() == QLatin1String("http"))
        return Verbindung::Unverschluesselt;
    return Verbindung::Keine;
}

QString verbindung_tooltip(Verbindung v) { return QString::fromUtf8(zeile(v).tooltip); }

void verbindung_zeigen(QLabel *label, Verbindung v)
{
    const Zeile &z = zeile(v);
    const QString symbol = QString::fromLatin1(z.symbol);
    // Set before the early return, so the property reads empty for Keine too.
    label->setProperty("symbol", symbol);
    label->setToolTip(verbindung_tooltip(v));
    label->setAccessibleName(verbindung_tooltip(v));
    // The icon follows the font's line height, and the minimum width is set even when empty, so
    // the label keeps its width while the symbol comes and goes.
    const int groesse = label->fontMetrics().height();
    label->setMinimumWidth(groesse + 6);
    if (symbol.isEmpty()) {
        label->clear();
        return;
    }
    const QIcon icon(QStringLiteral(":/nk/window/symbole/") + symbol + QStringLiteral(".svg"));
    label->setPixmap(icon.pixmap(groesse, groesse));
}
