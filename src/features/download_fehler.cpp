// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/download_fehler.h"

namespace {

using Grund = QWebEngineDownloadRequest::DownloadInterruptReason;

// One reason paired with its German text, as a literal so the table can be constexpr.
struct Text
{
    Grund grund;
    const char *text;
};

// Searched from the top, the first match wins; each reason appears once, and two different reasons
// share the text "Server nicht erreichbar".
constexpr Text TEXTE[] = {
    {QWebEngineDownloadRequest::FileFailed, "Datei konnte nicht geschrieben werden"},
    {QWebEngineDownloadRequest::FileAccessDenied, "keine Schreibberechtigung im Ordner"},
    {QWebEngineDownloadRequest::FileNoSpace, "kein Speicherplatz mehr"},
    {QWebEngineDownloadRequest::FileNameTooLong, "Dateiname zu lang"},
    {QWebEngineDownloadRequest::FileTooLarge, "Datei zu groß für das Dateisystem"},
    {QWebEngineDownloadRequest::FileVirusInfected, "als Schadsoftware erkannt"},
    {QWebEngineDownloadRequest::FileTransientError, "Datei vorübergehend nicht schreibbar"},
    {QWebEngineDownloadRequest::FileBlocked, "Datei gesperrt"},
    {QWebEngineDownloadRequest::FileSecurityCheckFailed, "Sicherheitsprüfung fehlgeschlagen"},
    {QWebEngineDownloadRequest::FileTooShort, "Datei unvollständig"},
    {QWebEngineDownloadRequest::FileHashMismatch, "Prüfsumme stimmt nicht"},
    {QWebEngineDownloadRequest::NetworkFailed, "Netzwerkfehler"},
    {QWebEngineDownloadRequest::NetworkTimeout, "Zeitüberschreitung"},
    {QWebEngineDownloadRequest::NetworkDisconnected, "Verbindung getrennt"},
    {QWebEngineDownloadRequest::NetworkServerDown, "Server nicht erreichbar"},
    {QWebEngineDownloadRequest::NetworkInvalidRequest, "ungültige Anfrage"},
    {QWebEngineDownloadRequest::ServerFailed, "Fehler auf dem Server"},
    {QWebEngineDownloadRequest::ServerBadContent, "Datei auf dem Server nicht gefunden"},
    {QWebEngineDownloadRequest::ServerUnauthorized, "Anmeldung nötig"},
    {QWebEngineDownloadRequest::ServerCertProblem, "Zertifikat des Servers ungültig"},
    {QWebEngineDownloadRequest::ServerForbidden, "Zugriff vom Server verweigert"},
    {QWebEngineDownloadRequest::ServerUnreachable, "Server nicht erreichbar"},
    {QWebEngineDownloadRequest::UserCanceled, "abgebrochen"},
    // The engine passes on reasons that Qt's enumeration does not name.
    {Grund(31), "Server kann den Download nicht fortsetzen"},
    {Grund(38), "Verbindung vorzeitig beendet"},
    {Grund(39), "Umleitung auf einen anderen Server"},
    {Grund(41), "beim Beenden abgebrochen"},
    {Grund(50), "Absturz der Web-Engine"},
};

} // namespace

// A linear scan over the table; any reason not listed, NoReason included, gives "unbekannter
// Fehler".
QString download_fehler_text(Grund grund)
{
    for (const auto &t : TEXTE)
        if (t.grund == grund)
            return QString::fromUtf8(t.text);
    return QStringLiteral("unbekannter Fehler");
}

// Joined with one '/' and nothing normalised: a folder that ends in '/' gives "//", and two empty
// folders give "/name".
QString download_startpfad(const QString &letzter_ordner, const QString &download_ordner, const QString &name)
{
    const QString ordner = letzter_ordner.isEmpty() ? download_ordner : letzter_ordner;
    return ordner + QLatin1Char('/') + name;
}
