// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/navigation.h"

#include "app/beschriftung.h"

#include <QHostAddress>
#include <QRegularExpression>


namespace {

// Length limit handed to erste_zeichen when a page title becomes a tab label.
constexpr int TAB_ZEICHEN = 25;

// The unreserved bytes of form encoding; every byte of a multi-byte UTF-8 sequence is 0x80 or
// higher, so such bytes never pass here and are always percent-encoded.
bool unveraendert(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-' || c == '~';
}

} // namespace

const Suchmaschine &suchmaschine_fuer(const QString &name)
{
    // The comparison is exact and case-sensitive; an unknown or empty name ends at the first
    // entry.
    for (const auto &s : SUCHMASCHINEN)
        if (name == QLatin1String(s.name))
            return s;
    return SUCHMASCHINEN.front();
}

QByteArray formular_kodieren(const QString &text)
{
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
            // High nibble first, then low nibble: "ä" (UTF-8 C3 A4) becomes "%C3%A4".
            aus.append(HEX[c >> 4]);
            aus.append(HEX[c & 0x0f]);
        }
    }
    return aus;
}

bool lokale_eingabe(const QString &text)
{
    // A blank means a search and "://" means a scheme was typed, so neither counts as local.
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1String("://")))
        return false;
    // The authority ends at the first "/", "?" or "#"; without any of them the whole text is the
    // authority.
    const qsizetype ende = text.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    const QString autoritaet = ende < 0 ? text : text.left(ende);
    // Host and port: "[::1]:8080", "localhost:8080", "router:8080", "127.0.0.1".
    static const QRegularExpression FORM(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([^:\\[\\]@]+))(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch m = FORM.match(autoritaet);
    if (!m.hasMatch())
        return false;
    // Group 1 holds a bracketed address without its brackets, group 2 any other host: "[::1]:8080"
    // gives host "::1" and port "8080".
    const QString host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    const QString port = m.captured(3);
    // Five digits allow up to 99999, so the range is checked here; port 0 is refused as well.
    if (!port.isEmpty() && (port.toInt() < 1 || port.toInt() > 65535))
        return false;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    const QHostAddress adresse(host);
    if (!adresse.isNull())
        return adresse.isLoopback();
    // A name of one label is a machine on the local network only with a port
    // ("router:8080"); alone it is a search.
    return !port.isEmpty() && !host.contains(QLatin1Char('.'));
}

QString adresse_fuer_eingabe(const QString &eingabe, const QString &suchmaschine)
{
    const QString text = eingabe.trimmed();
    if (text.isEmpty())
        return {};
    // Loopback has no certificate to upgrade to, and a machine named by one
    // label has none a public authority signed.
    if (lokale_eingabe(text))
        return QStringLiteral("http://") + text;
    const bool hat_trenner = text.contains(QLatin1String("://"));
    // Text with a blank, or with neither a dot nor a scheme, becomes a search: "wetter" and
    // "wetter berlin" go to the search service, "example.com" does not.
    if (text.contains(QLatin1Char(' ')) || (!text.contains(QLatin1Char('.')) && !hat_trenner))
        return QLatin1String(suchmaschine_fuer(suchmaschine).adresse) + QString::fromLatin1(formular_kodieren(text));
    if (!hat_trenner)
        return QStringLiteral("https://") + text;
    return text;
}

QString tab_beschriftung(const QString &titel)
{
    QString label = erste_zeichen(titel, TAB_ZEICHEN);
    // The ellipsis is added only when erste_zeichen cut something off, judged by comparing the two
    // lengths.
    if (label.size() < titel.size())
        label += QStringLiteral("…");
    // Doubling comes after the cut, so an "&" never counts toward the length limit.
    label.replace(QLatin1Char('&'), QLatin1String("&&"));
    return label;
}
