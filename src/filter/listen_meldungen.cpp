// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/listen_meldungen.h"

#include <QNetworkReply>
#include <QStringList>

#include <cerrno>
#include <cstring>

namespace {

// Pairs one QNetworkReply error with its German message; netzfehler_text scans MELDUNGEN in order
// and takes the first entry whose error matches.
struct Meldung
{
    QNetworkReply::NetworkError fehler;
    const char *text;
};

// Several errors share one text (the three proxy errors, the two lost-network errors); an error
// missing here is shown by its number instead.
constexpr Meldung MELDUNGEN[] = {
    {QNetworkReply::HostNotFoundError, "Server nicht gefunden"},
    {QNetworkReply::ConnectionRefusedError, "Verbindung abgelehnt"},
    {QNetworkReply::RemoteHostClosedError, "Verbindung vom Server beendet"},
    {QNetworkReply::TimeoutError, "Zeitüberschreitung"},
    {QNetworkReply::OperationCanceledError, "Abgebrochen"},
    {QNetworkReply::SslHandshakeFailedError, "TLS-Fehler: keine sichere Verbindung (Zertifikat oder Verschlüsselung)"},
    {QNetworkReply::TemporaryNetworkFailureError, "Keine Netzwerkverbindung"},
    {QNetworkReply::NetworkSessionFailedError, "Keine Netzwerkverbindung"},
    {QNetworkReply::TooManyRedirectsError, "Zu viele Umleitungen"},
    {QNetworkReply::InsecureRedirectError, "Unsichere Umleitung (von HTTPS auf HTTP)"},
    {QNetworkReply::ProxyConnectionRefusedError, "Proxy nicht erreichbar"},
    {QNetworkReply::ProxyNotFoundError, "Proxy nicht erreichbar"},
    {QNetworkReply::ProxyTimeoutError, "Proxy nicht erreichbar"},
    {QNetworkReply::ProtocolUnknownError, "Unbekanntes Protokoll in der Adresse"},
    {QNetworkReply::ProtocolFailure, "Fehlerhafte Antwort des Servers"},
};

// Pairs one errno value with its German message, looked up by systemfehler_text in table order.
struct Systemfehler
{
    int fehler;
    const char *text;
};

// Several values share one text (EACCES and EPERM); a value not listed falls back to
// std::strerror, decoded in the local 8-bit encoding.
constexpr Systemfehler SYSTEMFEHLER[] = {
    {ENOTDIR, "kein Ordner (dort steht eine Datei)"},
    {EISDIR, "dort steht ein Ordner"},
    {EACCES, "keine Berechtigung"},
    {EPERM, "keine Berechtigung"},
    {ENOSPC, "kein Speicherplatz mehr"},
    {EDQUOT, "Speicherkontingent erschöpft"},
    {EROFS, "Dateisystem ist schreibgeschützt"},
    {ENOENT, "nicht vorhanden"},
    {EIO, "Ein-/Ausgabefehler"},
    {ENAMETOOLONG, "Name zu lang"},
};

// Counts the result's lines that begin with `marke`, splitting on '\n' only; an empty result is
// one empty line and so counts 0.
int zaehle(const QString &ergebnis, const QString &marke)
{
    int n = 0;
    for (const QString &zeile : ergebnis.split(QLatin1Char('\n')))
        if (zeile.startsWith(marke))
            ++n;
    return n;
}

} // namespace

// The status is checked before the table: a 404 gives "HTTP-Status 404" whatever `fehler` holds,
// while 0 or a 3xx falls through to the error number.
QString netzfehler_text(int fehler, int http_status)
{
    if (http_status >= 400)
        return QStringLiteral("HTTP-Status ") + QString::number(http_status);
    for (const auto &m : MELDUNGEN)
        if (m.fehler == fehler)
            return QString::fromUtf8(m.text);
    return QStringLiteral("Netzwerkfehler (Nr. ") + QString::number(fehler) + QStringLiteral(")");
}

QString systemfehler_text(int fehler)
{
    for (const auto &f : SYSTEMFEHLER)
        if (f.fehler == fehler)
            return QString::fromUtf8(f.text);
    return QString::fromLocal8Bit(std::strerror(fehler));
}

QString listen_ergebnis_text(const QString &ergebnis)
{
    // Without any "✓ " line no list was saved, so the result is shown unchanged.
    if (zaehle(ergebnis, QStringLiteral("✓ ")) == 0)
        return ergebnis;
    return ergebnis + QStringLiteral("\n\nListen werden jetzt eingelesen.");
}

QString listen_status_text(const QString &ergebnis)
{
    // Example: two "✓ " lines and one "✗ " line give "Download beendet: 2 von 3 Listen geladen.";
    // with no marked line at all the whole text is taken for one failure message.
    const int gut = zaehle(ergebnis, QStringLiteral("✓ "));
    const int alle = gut + zaehle(ergebnis, QStringLiteral("✗ "));
    if (alle == 0)
        return QStringLiteral("Download fehlgeschlagen: ") + ergebnis;
    return QStringLiteral("Download beendet: ") + QString::number(gut) + QStringLiteral(" von ")
        + QString::number(alle) + (alle == 1 ? QStringLiteral(" Liste geladen.") : QStringLiteral(" Listen geladen."));
}
