// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <optional>

class QTcpServer;

// One answer of the test server.
struct Antwort
{
    int status = 200;
    QByteArray typ = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> kopf; // extra headers (Set-Cookie, Location, Content-Disposition ...)
    int verzoegerung_ms = 0;                   // wait before answering
    bool ohne_laenge = false;                  // no Content-Length (body ends with the connection)
    bool schweigen = false;                    // accept, then never answer
    // A transfer that breaks off: >= 0 sends the headers with the whole body's
    // length but only this many bytes of the body; then, after a moment, the
    // connection is cut (`danach_trennen`) or stays open and silent.
    qsizetype nur_anfang = -1;
    bool danach_trennen = true;
};

// One request as it reached the server.
struct Anfrage
{
    QByteArray methode;            // GET, POST, CONNECT ...
    QString url;                   // absolute: scheme://host[:port]/path?query (CONNECT: "host:port")
    QString host;                  // host name as requested
    int port = 0;                  // port as requested (80/443 when none was given)
    bool tls = false;              // came through CONNECT + TLS or the direct TLS listener
    QMap<QByteArray, QByteArray> kopf; // header names lower-case
    QByteArray body;
};

// A loopback HTTP server that is at the same time an HTTP proxy for the test
// engine (--proxy-server): it serves any host name from the test's own table,
// answers CONNECT with TLS on a test certificate, and records every request.
// Requests to 127.0.0.1:port() directly (origin form) are served as host
// "127.0.0.1" with that port.
//
// Notes for test writers:
// - Recorded `url`: proxied http "http://host[:port]/path?query" (absolute form
//   as the engine sent it), CONNECT-tunnelled https "https://host[:port]/path?query",
//   direct loopback "http://127.0.0.1:PORT/path?query" (host from the Host
//   header, so "localhost" stays "localhost"); CONNECT itself is recorded as
//   methode "CONNECT", url "host:port". Default ports are left out.
// - 127.0.0.1 and localhost are one server: a table entry under either name
//   answers both. port() also answers a client that opens with TLS (an upgraded
//   loopback URL keeps its port): scheme https, tls = true.
// - Every answer carries "Cache-Control: no-store" unless the test sets its own,
//   so repeated loads reach the server again.
// - The engine fetches "/favicon.ico" of each page (a 404 here) after
//   loadFinished; such requests can land in the next test's record. Filter by
//   url (anfragen_an) rather than counting all requests.
// - The engine reports an HTTP error status (404, 500 ...) as loadFinished(false).
// - NK_TESTSERVER_PROTOKOLL=1 prints every request, =2 also its headers.
class TestServer : public QObject
{
    Q_OBJECT

public:
    explicit TestServer(QObject *eltern = nullptr);
    ~TestServer() override;

    quint16 port() const;
    // "--proxy-server=http://127.0.0.1:PORT"
    QString proxy_flag() const;
    // "http://127.0.0.1:PORT" – direct, plain-HTTP loopback origin.
    QString basis() const;

    // Answer for an absolute URL without query: scheme://host[:port]/path.
    // A query in the request is ignored for the lookup. Unknown URLs get 404.
    void setze(const QString &url, const Antwort &antwort);
    // Consulted first for every request; std::nullopt falls back to the table.
    void setze_handler(std::function<std::optional<Antwort>(const Anfrage &)> handler);
    // CONNECT to this host is answered, but the TLS handshake is refused, so the
    // engine's HTTPS load fails.
    void tls_verweigern(const QString &host);

    QList<Anfrage> anfragen() const;
    // Requests whose url contains `teil`.
    QList<Anfrage> anfragen_an(const QString &teil) const;
    void zuruecksetzen(); // forget recorded requests (not the table)

    // A second listener that speaks TLS from the first byte (for clients that
    // connect directly, like the list downloader): https://localhost:PORT/...
    quint16 tls_port();
    // The certificate the server presents (self-signed test CA, valid for
    // localhost, 127.0.0.1 and any name through the proxy).
    static QSslCertificate zertifikat();

private:
    struct Innen;
    Innen *d;
};
