// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/fehlerseite.h"

namespace {

// Chromium's network error codes that we tell apart (net_error_list).
constexpr int ERR_ABORTED = -3;
// Only these codes are told apart by number; any other falls to the range and domain checks in
// fehlerart_fuer.
constexpr int ERR_TIMED_OUT = -7;
constexpr int ERR_CONNECTION_REFUSED = -102;
constexpr int ERR_NAME_NOT_RESOLVED = -105;
constexpr int ERR_INTERNET_DISCONNECTED = -106;
constexpr int ERR_SSL_PROTOCOL_ERROR = -107;
constexpr int ERR_ADDRESS_UNREACHABLE = -109;
constexpr int ERR_SSL_VERSION_OR_CIPHER_MISMATCH = -113;
constexpr int ERR_CONNECTION_TIMED_OUT = -118;
constexpr int ERR_SOCKS_CONNECTION_FAILED = -120;
constexpr int ERR_PROXY_CONNECTION_FAILED = -130;
constexpr int ERR_NAME_RESOLUTION_FAILED = -137;
constexpr int ERR_SSL_HANDSHAKE_NOT_COMPLETED = -148;

// One row of ZUORDNUNG: a network error code and the kind shown for it.
struct Zuordnung
{
    int code;
    Fehlerart art;
};

// Several codes may share a kind, e.g. both timeouts give Zeitueberschreitung; the search takes
// the first row whose code matches.
constexpr Zuordnung ZUORDNUNG[] = {
    {ERR_TIMED_OUT, Fehlerart::Zeitueberschreitung},
    {ERR_CONNECTION_TIMED_OUT, Fehlerart::Zeitueberschreitung},
    {ERR_CONNECTION_REFUSED, Fehlerart::VerbindungAbgelehnt},
    {ERR_NAME_NOT_RESOLVED, Fehlerart::HostNichtGefunden},
    {ERR_NAME_RESOLUTION_FAILED, Fehlerart::HostNichtGefunden},
    {ERR_INTERNET_DISCONNECTED, Fehlerart::Offline},
    {ERR_ADDRESS_UNREACHABLE, Fehlerart::Offline},
    {ERR_SSL_PROTOCOL_ERROR, Fehlerart::Tls},
    {ERR_SSL_VERSION_OR_CIPHER_MISMATCH, Fehlerart::Tls},
    {ERR_SSL_HANDSHAKE_NOT_COMPLETED, Fehlerart::Tls},
    {ERR_SOCKS_CONNECTION_FAILED, Fehlerart::ProxyNichtErreichbar},
    {ERR_PROXY_CONNECTION_FAILED, Fehlerart::ProxyNichtErreichbar},
};

// Heading and explanation of one kind as UTF-8 literals, turned into QString where used.
struct Texte
{
    Fehlerart art;
    const char *ueberschrift;
    const char *erklaerung;
};

// Sonstiges must stay the last row: texte falls back to the last row for a kind it does not find.
constexpr Texte TEXTE[] = {
    {Fehlerart::HostNichtGefunden, "Server nicht gefunden",
     "Der Name des Servers ließ sich nicht auflösen. Bitte die Adresse auf Tippfehler prüfen; "
     "vielleicht gibt es die Seite nicht (mehr)."},
    {Fehlerart::VerbindungAbgelehnt, "Verbindung abgelehnt",
     "Der Server ist erreichbar, nimmt aber keine Verbindung an. Vielleicht läuft der Dienst gerade nicht."},
    {Fehlerart::Zeitueberschreitung, "Zeitüberschreitung",
     "Der Server hat nicht rechtzeitig geantwortet. Er ist vielleicht überlastet, oder die Verbindung ist gestört."},
    {Fehlerart::Tls, "Verschlüsselte Verbindung fehlgeschlagen",
     "Eine sichere Verbindung (TLS) zum Server kam nicht zustande. Die Seite wurde nicht geladen, damit "
     "niemand mitlesen oder etwas unterschieben kann."},
    {Fehlerart::Zertifikat, "Zertifikat nicht vertrauenswürdig",
     "Das Zertifikat des Servers ist ungültig, abgelaufen oder gehört nicht zu dieser Adresse. Die Seite wurde "
     "nicht geladen, weil sich jemand dazwischengeschaltet haben könnte."},
    {Fehlerart::Offline, "Keine Netzwerkverbindung",
     "Dieser Rechner scheint offline zu sein. Bitte die Netzwerkverbindung prüfen."},
    {Fehlerart::ProxyNichtErreichbar, "Proxy nicht erreichbar",
     "Der eingestellte SOCKS5-Proxy antwortet nicht. Läuft der Proxy- oder Tor-Dienst? Die Adresse steht in den "
     "Einstellungen unter „Erweitert“. Ohne Proxy wird nichts geladen, damit deine Adresse verborgen bleibt."},
    {Fehlerart::HttpFehler, "Der Server meldet einen Fehler",
     "Der Server hat die Seite nicht geliefert. Der Fehlercode unten ist der HTTP-Status seiner Antwort."},
    {Fehlerart::Sonstiges, "Seite konnte nicht geladen werden", "Beim Laden der Seite ist ein Fehler aufgetreten."},
};

const Texte &texte(Fehlerart art)
{
    for (const auto &t : TEXTE)
        if (t.art == art)
            return t;
    return TEXTE[std::size(TEXTE) - 1];
}

} // namespace

bool fehlerseite_noetig(Fehlerbereich bereich, int code, bool engine_fehlerseite)
{
    // Here the code is an HTTP status, not a network code, so only the engine's own flag decides,
    // and a site that sent its own error page keeps it.
    if (bereich == Fehlerbereich::HttpStatus)
        return engine_fehlerseite;
    // No domain means no failure; otherwise every code but ERR_ABORTED gets a page.
    return bereich != Fehlerbereich::Keiner && code != ERR_ABORTED;
}

Fehlerart fehlerart_fuer(Fehlerbereich bereich, int code)
{
    // Decided before the table is searched, since a status code is not a network code.
    if (bereich == Fehlerbereich::HttpStatus)
        return Fehlerart::HttpFehler;
    // E.g. domain Dns with code -105 finds HostNichtGefunden in the table; code -201 is not listed
    // and lands in the certificate range below.
    for (const auto &z : ZUORDNUNG)
        if (z.code == code)
            return z.art;
    // Chromium numbers its certificate errors from -200 to -299 and the other
    // SSL failures between -100 and -199 with "SSL" in the name; those listed
    // above are the ones a server commonly causes.
    if (bereich == Fehlerbereich::Zertifikat || (code <= -200 && code > -300))
        return Fehlerart::Zertifikat;
    // A DNS failure missing from the table still reads as host not found; anything left is
    // Sonstiges.
    if (bereich == Fehlerbereich::Dns)
        return Fehlerart::HostNichtGefunden;
    return Fehlerart::Sonstiges;
}

QString fehler_ueberschrift(Fehlerart art) { return QString::fromUtf8(texte(art).ueberschrift); }

QString seitenhinweis_html(const QString &ueberschrift, const QString &erklaerung, const QUrl &url,
                           const QString &knopf, const QString &fuss)
{
    // The readable form is shown as text; the link below uses the encoded form.
    const QString adresse = url.toDisplayString();
    // Any other scheme, e.g. file or data, gets no button.
    const bool wiederholbar = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");

    QString html;
    html += QStringLiteral(
        "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\">"
        "<meta name=\"color-scheme\" content=\"light dark\">"
        "<title>");
    // Every caller text is escaped, so a quote or angle bracket in any of them stays text.
    html += ueberschrift.toHtmlEscaped();
    html += QStringLiteral(
        "</title><style>"
        "body{font-family:sans-serif;max-width:40em;margin:4em auto;padding:0 1em;line-height:1.5}"
        "h1{font-size:1.5em}"
        ".adresse{font-family:monospace;word-break:break-all;padding:.3em .5em;border:1px solid #8884}"
        ".knopf{display:inline-block;margin-top:1em;padding:.5em 1.2em;border:1px solid #888;border-radius:4px;"
        "text-decoration:none;color:inherit}"
        ".code{opacity:.6;font-size:.85em}"
        "</style></head><body><h1>");
    html += ueberschrift.toHtmlEscaped();
    html += QStringLiteral("</h1><p>");
    html += erklaerung.toHtmlEscaped();
    html += QStringLiteral("</p><p class=\"adresse\">");
    html += adresse.toHtmlEscaped();
    html += QStringLiteral("</p>");
    // The button is a plain link, so it works with JavaScript off and retries by navigating to the
    // failed address.
    if (wiederholbar) {
        // The encoded form: it holds no quote or angle bracket, and the escaping
        // keeps it so even if the URL class ever lets one through.
        html += QStringLiteral("<p><a class=\"knopf\" href=\"");
        html += QString::fromLatin1(url.toEncoded()).toHtmlEscaped();
        html += QStringLiteral("\">") + knopf.toHtmlEscaped() + QStringLiteral("</a></p>");
    }
    // The last line is written even when fuss is empty.
    html += QStringLiteral("<p class=\"code\">") + fuss.toHtmlEscaped() + QStringLiteral("</p>");
    html += QStringLiteral("</body></html>");
    return html;
}

// The same frame as the crash page, filled from the kind's fixed texts.
QString fehlerseite_html(Fehlerart art, const QUrl &url, int code)
{
    const Texte &t = texte(art);
    // The footer shows the engine's code as it came, e.g. "Fehlercode -105", or the HTTP status
    // for HttpFehler.
    return seitenhinweis_html(QString::fromUtf8(t.ueberschrift), QString::fromUtf8(t.erklaerung), url,
                              QStringLiteral("Erneut versuchen"), QStringLiteral("Fehlercode ") + QString::number(code));
}

bool http_versuch_sinnvoll(Fehlerart art, const QUrl &url, bool ohne_https_verlangt)
{
    if (!ohne_https_verlangt || url.scheme() != QLatin1String("https"))
        return false;
    switch (art) {
    case Fehlerart::Tls:
    case Fehlerart::Zertifikat:
        return true;
    case Fehlerart::VerbindungAbgelehnt:
        // Refused on 443; plain HTTP then tries port 80. With a port of its
        // own the HTTP address would knock on the same refusing port.
        return url.port() == -1;
    default:
        // Timeouts, unknown hosts, offline, proxy and HTTP errors ask nothing.
        return false;
    }
}
