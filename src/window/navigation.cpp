// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/navigation.h"

#include "features/lesezeichen_liste.h"

namespace {

// Longest tab label in characters before it is cut and given an ellipsis.
constexpr int TAB_ZEICHEN = 25;

// The unreserved characters of URI syntax, which form encoding leaves as they are.
bool unveraendert(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-' || c == '~';
}

} // namespace

const Suchmaschine &suchmaschine_fuer(const QString &name)
{
    // First entry whose name matches; an unknown or empty name falls back to the first search
    // service.
    for (const auto &s : SUCHMASCHINEN)
        if (name == QLatin1String(s.name))
            return s;
    return SUCHMASCHINEN.front();
}

QByteArray formular_kodieren(const QString &text)
{
    // Each UTF-8 byte becomes at most three characters, hence the reservation. Example: "ä b" is
    // the bytes C3 A4 20 62 and encodes to "%C3%A4+b".
    static constexpr char HEX[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray aus;
    aus.reserve(utf8.size() * 3);
    for (char zeichen : utf8) {
        const auto c = static_cast<unsigned char>(zeichen);
        if (unveraendert(c)) {
            aus.append(char(c));
        } else if (c == ' ') {
            aus.append('+');
        } else {
            aus.append('%');
            // High nibble first, then low nibble, in upper-case hex.
            aus.append(HEX[c >> 4]);
            aus.append(HEX[c & 0x0f]);
        }
    }
    return aus;
}

QString adresse_fuer_eingabe(const QString &eingabe, const QString &suchmaschine)
{
    const QString text = eingabe.trimmed();
    if (text.isEmpty())
        return {};
    const bool hat_trenner = text.contains(QLatin1String("://"));
    if (text.contains(QLatin1Char(' ')) || (!text.contains(QLatin1Char('.')) && !hat_trenner))
        return QLatin1String(suchmaschine_fuer(suchmaschine).adresse) + QString::fromLatin1(formular_kodieren(text));
    if (!hat_trenner)
        return QStringLiteral("https://") + text;
    return text;
}

QString tab_beschriftung(const QString &titel)
{
    QString label = erste_zeichen(titel, TAB_ZEICHEN);
    if (label.size() < titel.size())
        label += QStringLiteral("…");
    // A single & in a tab label would be taken as a shortcut marker, so it is doubled to show
    // literally.
    label.replace(QLatin1Char('&'), QLatin1String("&&"));
    return label;
}
