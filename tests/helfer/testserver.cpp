// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "testserver.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The fixture lives in tests/daten; CTest names it, a hand-started test binary
// finds it next to this source file.
QString daten_pfad(const QString &name)
{
    // An NK_TESTDATEN value wins; otherwise the folder is found from this source file's
    // compile-time path, so the fallback points into the source tree at the place it was built
    // from.
    QString ordner = qEnvironmentVariable("NK_TESTDATEN");
    if (ordner.isEmpty())
        ordner = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../daten"));
    return QDir(ordner).filePath(name);
}

// A missing or unreadable fixture ends the whole test process through qFatal instead of returning
// empty bytes, so callers never go on with an empty key or certificate.
QByteArray daten_lesen(const QString &name)
{
    QFile datei(daten_pfad(name));
    if (!datei.open(QIODevice::ReadOnly))
        qFatal("Testdaten fehlen: %s (%s)", qPrintable(datei.fileName()), qPrintable(datei.errorString()));
    return datei.readAll();
}

// The key is read and parsed once per process as a function-local static and shared by every TLS
// socket; the null check repeats on each call, but the value it checks never changes after the
// first.
const QSslKey &schluessel_tls()
{
    static const QSslKey key(daten_lesen(QStringLiteral("testserver.key")), QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        qFatal("Testschlüssel unlesbar: %s", qPrintable(daten_pfad(QStringLiteral("testserver.key"))));
    return key;
}

// Built anew for each TLS socket, for CONNECT tunnels and direct TLS alike: the fixed test
// certificate and key, no certificate asked of the client (VerifyNone), TLS 1.2 or newer.
QSslConfiguration tls_konfiguration()
{
    QSslConfiguration konf = QSslConfiguration::defaultConfiguration();
    konf.setLocalCertificate(TestServer::zertifikat());
    konf.setPrivateKey(schluessel_tls());
    konf.setPeerVerifyMode(QSslSocket::VerifyNone);
    konf.setProtocol(QSsl::TlsV1_2OrLater);
    // No h2: the server speaks HTTP/1.1 only, so the client must not pick h2.
    konf.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
    return konf;
}

// Every scheme other than https counts as port 80, so schluessel and url_bauen leave out :80 for
// http and :443 for https.
int standard_port(const QString &schema)
{
    return schema == QLatin1String("https") ? 443 : 80;
}

// scheme://host[:port]/path with default ports left out – the table's key.
QString schluessel(const QUrl &url)
{
    const QString schema = url.scheme().toLower();
    QString s = schema + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower();
    const int port = url.port(standard_port(schema));
    if (port != standard_port(schema))
        s += QLatin1Char(':') + QString::number(port);
    const QString pfad = url.path(QUrl::FullyEncoded);
    s += pfad.isEmpty() ? QStringLiteral("/") : pfad;
    return s;
}

// The reason phrase for the status line; a status missing from this table gets the word "Status".
QByteArray grund(int status)
{
    static const QHash<int, QByteArray> texte = {
        {200, "OK"},
        {201, "Created"},
        {204, "No Content"},
        {206, "Partial Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {410, "Gone"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
    };
    return texte.value(status, QByteArrayLiteral("Status"));
}

// Splits "host:port" / "[v6]:port"; port stays `vorgabe` when none is given.
void host_port_teilen(const QByteArray &autoritaet, QString &host, int &port, int vorgabe)
{
    // Examples: "[::1]:8443" gives host "::1" and port 8443; "Example.org" gives host
    // "example.org" and port `vorgabe`; "example.org:abc" keeps `vorgabe` because the port text is
    // not a number.
    port = vorgabe;
    QByteArray a = autoritaet.trimmed();
    int doppelpunkt = -1;
    if (a.startsWith('[')) {
        const int zu = a.indexOf(']');
        host = QString::fromLatin1(a.mid(1, zu > 0 ? zu - 1 : -1)).toLower();
        if (zu > 0 && a.size() > zu + 1 && a.at(zu + 1) == ':')
            doppelpunkt = zu + 1;
    } else {
        doppelpunkt = a.lastIndexOf(':');
        host = QString::fromLatin1(doppelpunkt >= 0 ? a.left(doppelpunkt) : a).toLower();
    }
    // Port text that does not parse or lies outside 1..65535 leaves the default in place rather
    // than failing the request.
    if (doppelpunkt >= 0) {
        bool ok = false;
        const int p = a.mid(doppelpunkt + 1).toInt(&ok);
        if (ok && p > 0 && p < 65536)
            port = p;
    }
}

QString url_bauen(const QString &schema, const QString &host, int port, const QByteArray &ziel)
{
    QString s = schema + QStringLiteral("://") + (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host);
    if (port != standard_port(schema))
        s += QLatin1Char(':') + QString::number(port);
    s += ziel.startsWith('/') ? QString::fromLatin1(ziel) : QLatin1Char('/') + QString::fromLatin1(ziel);
    return s;
}

// QSslServer arrived only after Qt 6.4; a plain listener that hands out
// QSslSockets lets CONNECT tunnels switch to TLS and serves direct TLS.
// The plain port also answers a client that starts with a TLS handshake (an
// http page's loopback resource upgraded to https lands there): the first byte
// is peeked in the kernel's buffer, before any socket object has read it.
class Lauscher : public QTcpServer
{
public:
    using Uebergabe = std::function<void(QSslSocket *, bool tls)>;

    // With `nur_tls` every accepted connection is handed over as TLS at once; otherwise the peeked
    // first byte decides.
    Lauscher(bool nur_tls, Uebergabe uebergabe, QObject *eltern)
        : QTcpServer(eltern)
        , _nur_tls(nur_tls)
        , _uebergabe(std::move(uebergabe))
    {
    }

    // A notifier that is still enabled means its descriptor never reached a QSslSocket, so no
    // object would close it; closing those here keeps descriptors from outliving the server.
    ~Lauscher() override
    {
        // Connections still waiting for their first byte belong to nobody else.
        for (QSocketNotifier *melder : findChildren<QSocketNotifier *>()) {
            if (melder->isEnabled())
                ::close(int(melder->socket()));
        }
    }

protected:
    // Overriding this means QTcpServer makes no socket of its own; the raw descriptor stays with
    // this class until uebergeben wraps it.
    void incomingConnection(qintptr deskriptor) override
    {
        if (_nur_tls) {
            uebergeben(deskriptor, true);
            return;
        }
        // The notifier only waits for the descriptor to become readable; nothing is consumed, so
        // the QSslSocket later sees the stream from its first byte.
        auto *melder = new QSocketNotifier(deskriptor, QSocketNotifier::Read, this);
        connect(melder, &QSocketNotifier::activated, this, [this, melder, deskriptor] {
            char erstes = 0;
            // MSG_PEEK leaves the byte in the kernel buffer, and MSG_DONTWAIT keeps the event loop
            // from blocking when the wake-up had nothing behind it.
            const ssize_t n = ::recv(int(deskriptor), &erstes, 1, MSG_PEEK | MSG_DONTWAIT);
            // A spurious or interrupted wake-up keeps the notifier armed for the next one.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return;
            // Disabled before deleteLater so it cannot fire again and the destructor no longer
            // counts its descriptor as unowned.
            melder->setEnabled(false);
            melder->deleteLater();
            if (n <= 0) {
                ::close(int(deskriptor)); // closed before saying anything
                return;
            }
            // 0x16: TLS record type "handshake".
            uebergeben(deskriptor, erstes == 0x16);
        });
    }

private:
    // The QSslSocket takes over the descriptor; if that fails the descriptor is closed here, since
    // nothing else owns it. The new socket has no parent until verbindung_annehmen gives it one.
    void uebergeben(qintptr deskriptor, bool tls)
    {
        auto *sock = new QSslSocket;
        if (!sock->setSocketDescriptor(deskriptor)) {
            delete sock;
            ::close(int(deskriptor));
            return;
        }
        _uebergabe(sock, tls);
    }

    bool _nur_tls;
    Uebergabe _uebergabe;
};

} // namespace

// TestServer's private state. The plain listener always exists, the TLS-only one once tls_port has
// been called. tabelle maps schluessel() keys to fixed answers, handler is asked before it,
// verweigert holds lowercased hosts whose CONNECT gets no TLS, and protokoll records every
// request, CONNECTs included.
struct TestServer::Innen
{
    TestServer *q = nullptr;
    Lauscher *klar = nullptr;
    Lauscher *tls = nullptr;
    QHash<QString, Antwort> tabelle;
    std::function<std::optional<Antwort>(const Anfrage &)> handler;
    QSet<QString> verweigert;
    QList<Anfrage> protokoll;

    // One client connection: parses requests one after another (keep-alive and
    // pipelining), answers in order, and becomes a TLS tunnel after CONNECT.
    struct Verbindung : QObject
    {
        Innen *d = nullptr;
        QSslSocket *sock = nullptr;
        // Bytes received but not yet parsed; a request leaves it only once its headers and its
        // whole body are present.
        QByteArray puffer;
        bool tunnel = false;      // inside CONNECT + TLS
        bool tls_direkt = false;  // TLS from the first byte (no CONNECT)
        // The CONNECT target, used as host and port for every request that arrives inside the
        // tunnel.
        QString tunnel_host;
        int tunnel_port = 443;
        bool wartet = false;      // an answer is still due (delay or silence)
        bool ende = false;        // close after the current answer / no more parsing

        // Called on readyRead; inside a tunnel readAll yields decrypted bytes, so parsing is the
        // same for plain and TLS connections.
        void lesen()
        {
            puffer += sock->readAll();
            verarbeiten();
        }

        // Loops so that several pipelined requests from one read are all handled; it stops while
        // an answer is still due (wartet), which keeps answers in request order, and the delay
        // timer calls it again afterwards.
        void verarbeiten()
        {
            while (!wartet && !ende) {
                const int kopf_ende = puffer.indexOf("\r\n\r\n");
                if (kopf_ende < 0) {
                    // Without an end of headers after 1 MiB the connection is closed instead of
                    // buffering on.
                    if (puffer.size() > 1024 * 1024)
                        schliessen();
                    return;
                }
                const QList<QByteArray> zeilen = puffer.left(kopf_ende).split('\n');
                int rest = kopf_ende + 4;
                Anfrage a;
                // A request line needs method, target and version; "GET / HTTP/1.1" splits into
                // exactly these three parts.
                const QList<QByteArray> teile = zeilen.value(0).trimmed().split(' ');
                if (teile.size() < 3) {
                    antworten_roh(400, "text/plain", "kaputte Anfragezeile", {}, true);
                    return;
                }
                a.methode = teile.at(0);
                const QByteArray ziel = teile.at(1);
                const QByteArray version = teile.at(2);
                // Header names are lowercased so lookups such as "content-length" match any
                // spelling; lines without ':' or beginning with it are skipped.
                for (int i = 1; i < zeilen.size(); ++i) {
                    const QByteArray z = zeilen.at(i).trimmed();
                    const int dp = z.indexOf(':');
                    if (dp <= 0)
                        continue;
                    const QByteArray name = z.left(dp).trimmed().toLower();
                    const QByteArray wert = z.mid(dp + 1).trimmed();
                    // Repeated headers fold into one comma-separated value (Cookie uses "; ").
                    if (a.kopf.contains(name))
                        a.kopf[name] += (name == "cookie" ? QByteArrayLiteral("; ") : QByteArrayLiteral(", ")) + wert;
                    else
                        a.kopf.insert(name, wert);
                }

                // Body: Content-Length or chunked; wait for all of it.
                if (a.kopf.value("transfer-encoding").toLower().contains("chunked")) {
                    // Each chunk is a hex size line, its data and CRLF. When any piece is
                    // incomplete the loop breaks and the method returns with puffer untouched, so
                    // the whole request is parsed again on the next read. Example:
                    // "5\r\nhallo\r\n0\r\n\r\n" gives the body "hallo".
                    QByteArray body;
                    int pos = rest;
                    bool fertig = false;
                    for (;;) {
                        const int zeile_ende = puffer.indexOf("\r\n", pos);
                        if (zeile_ende < 0)
                            break;
                        bool ok = false;
                        const int laenge = puffer.mid(pos, zeile_ende - pos).split(';').value(0).trimmed().toInt(&ok, 16);
                        if (!ok || laenge < 0) {
                            antworten_roh(400, "text/plain", "kaputter Chunk", {}, true);
                            return;
                        }
                        if (laenge == 0) {
                            // Trailers end with an empty line.
                            const int trailer_ende = puffer.indexOf("\r\n\r\n", zeile_ende);
                            // Without trailers the empty line follows the zero-size line directly;
                            // otherwise the first blank line after it ends the trailers. If
                            // neither has arrived yet, fertig stays false and parsing waits.
                            if (puffer.mid(zeile_ende, 4) == "\r\n\r\n") {
                                pos = zeile_ende + 4;
                                fertig = true;
                            } else if (trailer_ende >= 0) {
                                pos = trailer_ende + 4;
                                fertig = true;
                            }
                            break;
                        }
                        if (puffer.size() < zeile_ende + 2 + laenge + 2)
                            break;
                        body += puffer.mid(zeile_ende + 2, laenge);
                        pos = zeile_ende + 2 + laenge + 2;
                    }
                    if (!fertig)
                        return;
                    a.body = body;
                    rest = pos;
                } else {
                    bool ok = true;
                    // No Content-Length means an empty body.
                    const QByteArray laenge_text = a.kopf.value("content-length", "0");
                    const qint64 laenge = laenge_text.toLongLong(&ok);
                    if (!ok || laenge < 0) {
                        antworten_roh(400, "text/plain", "kaputte Content-Length", {}, true);
                        return;
                    }
                    // Body still incomplete: return and wait for the next readyRead with the
                    // buffer intact.
                    if (puffer.size() < rest + laenge)
                        return;
                    a.body = puffer.mid(rest, laenge);
                    rest += laenge;
                }
                // Only now is the request consumed, once it is known to be complete.
                puffer.remove(0, rest);

                // Connection and Proxy-Connection both count, since a client that uses this server
                // as its proxy may send either. HTTP/1.0 closes unless keep-alive is asked for;
                // HTTP/1.1 stays open unless close is.
                const QByteArray verbindung_kopf = (a.kopf.value("connection") + ',' + a.kopf.value("proxy-connection")).toLower();
                const bool schliessen_danach = version == "HTTP/1.0" ? !verbindung_kopf.contains("keep-alive")
                                                                     : verbindung_kopf.contains("close");

                // CONNECT ends the loop: what follows is a TLS handshake, not HTTP, until
                // encryption is up.
                if (a.methode == "CONNECT") {
                    verbinden(a, ziel);
                    return;
                }
                adresse_setzen(a, ziel);
                anfrage_beantworten(a, schliessen_danach);
            }
        }

        // Fills host, port, tls and an absolute url for the three request forms, so the table is
        // always keyed by a full URL, however the request arrived.
        void adresse_setzen(Anfrage &a, const QByteArray &ziel)
        {
            const QByteArray klein = ziel.left(8).toLower();
            // Inside a tunnel the target is only a path; host and port come from the earlier
            // CONNECT.
            if (tunnel) {
                a.tls = true;
                a.host = tunnel_host;
                a.port = tunnel_port;
                a.url = url_bauen(QStringLiteral("https"), a.host, a.port, ziel);
            } else if (klein.startsWith("http://") || klein.startsWith("https://")) {
                // Absolute form: the engine uses us as its proxy.
                const int trenner = ziel.indexOf("://");
                const QString schema = QString::fromLatin1(ziel.left(trenner)).toLower();
                const int pfad_start = ziel.indexOf('/', trenner + 3);
                const QByteArray autoritaet = ziel.mid(trenner + 3, pfad_start < 0 ? -1 : pfad_start - trenner - 3);
                host_port_teilen(autoritaet, a.host, a.port, standard_port(schema));
                a.tls = false;
                a.url = url_bauen(schema, a.host, a.port, pfad_start < 0 ? QByteArray("/") : ziel.mid(pfad_start));
            } else {
                // Origin form: a direct request to this loopback server.
                const QString schema = tls_direkt ? QStringLiteral("https") : QStringLiteral("http");
                // The Host header supplies only the name; the recorded port is the socket's local
                // port, so a Host header naming another port does not change the URL.
                int unbenutzt = 0;
                host_port_teilen(a.kopf.value("host"), a.host, unbenutzt, sock->localPort());
                // A request without a Host header is recorded under 127.0.0.1.
                if (a.host.isEmpty())
                    a.host = QStringLiteral("127.0.0.1");
                a.port = sock->localPort();
                a.tls = tls_direkt;
                a.url = url_bauen(schema, a.host, a.port, ziel);
            }
        }

        // The CONNECT target has the form "host:port". a.url is recorded as "example.org:443",
        // without a scheme, so anfragen_an can find tunnels by host.
        void verbinden(Anfrage &a, const QByteArray &ziel)
        {
            host_port_teilen(ziel, a.host, a.port, 443);
            a.url = a.host + QLatin1Char(':') + QString::number(a.port);
            d->aufzeichnen(a);
            // A second CONNECT inside a tunnel or on a direct TLS connection gets 400 and the
            // connection closes.
            if (tunnel || tls_direkt) {
                antworten_roh(400, "text/plain", "CONNECT im Tunnel", {}, true);
                return;
            }
            // Whatever the client sent after CONNECT belongs to the TLS stream.
            puffer.clear();
            // The 200 goes out in plain text before any handshake starts.
            sock->write("HTTP/1.1 200 Connection established\r\n\r\n");
            // Compared with the host that host_port_teilen has lowercased; tls_verweigern
            // lowercases its entries too.
            if (d->verweigert.contains(a.host)) {
                // Like a server that speaks no TLS on this port: the client's
                // handshake gets plain HTTP back (a TLS protocol error), then
                // the connection closes.
                // After the tunnel's answer has been read on its own.
                ende = true;
                sock->flush();
                // After the 150 ms pause the plain answer follows, and the socket is closed 200 ms
                // after that; both timers belong to this Verbindung and are dropped with it.
                QTimer::singleShot(150, this, [this] {
                    sock->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    sock->flush();
                    QTimer::singleShot(200, this, [this] { schliessen(); });
                });
                return;
            }
            // From here readyRead delivers decrypted data; the server presents the certificate
            // from tls_konfiguration, whatever host the client asked for.
            tunnel = true;
            tunnel_host = a.host;
            tunnel_port = a.port;
            sock->setSslConfiguration(tls_konfiguration());
            sock->startServerEncryption();
        }

        // The request is recorded before its answer is chosen, so silent and delayed ones appear
        // in anfragen() too. The handler goes first; when it returns nullopt the table is used,
        // and a miss there yields 404.
        void anfrage_beantworten(const Anfrage &a, bool schliessen_danach)
        {
            d->aufzeichnen(a);
            std::optional<Antwort> antwort;
            if (d->handler)
                antwort = d->handler(a);
            if (!antwort)
                antwort = d->nachschlagen(a);
            // schweigen leaves wartet set for good: no answer is sent and no later pipelined
            // request on this connection is parsed.
            if (antwort->schweigen) {
                wartet = true;
                return;
            }
            const bool kopf_nur = a.methode == "HEAD";
            if (antwort->verzoegerung_ms > 0) {
                wartet = true;
                // The answer is copied into the lambda because `antwort` is a local that is gone
                // when the timer fires; the timer belongs to this Verbindung, so it is dropped if
                // the connection goes first.
                const Antwort kopie = *antwort;
                QTimer::singleShot(antwort->verzoegerung_ms, this, [this, kopie, kopf_nur, schliessen_danach] {
                    wartet = false;
                    senden(kopie, kopf_nur, schliessen_danach);
                    // Resumes parsing, so pipelined requests already waiting in puffer are
                    // answered in order.
                    verarbeiten();
                });
                return;
            }
            senden(*antwort, kopf_nur, schliessen_danach);
        }

        void senden(const Antwort &antwort, bool kopf_nur, bool schliessen_danach)
        {
            // If the client has gone away meanwhile, for example during a delay, nothing is sent.
            if (!sock || sock->state() != QAbstractSocket::ConnectedState)
                return;
            // nur_anfang sends a truncated body; a HEAD request has no body to cut, so it gets the
            // normal answer.
            if (antwort.nur_anfang >= 0 && !kopf_nur) {
                abgebrochen_senden(antwort);
                return;
            }
            // Without Content-Length the body's end can only be told by closing, so ohne_laenge
            // forces Connection: close.
            antworten_roh(antwort.status, antwort.typ, antwort.body, antwort.kopf, schliessen_danach || antwort.ohne_laenge,
                          antwort.ohne_laenge, kopf_nur);
        }

        // Announces the full length but writes only the first nur_anfang bytes. Example: a body of
        // 1000 bytes with nur_anfang 100 gets "Content-Length: 1000" and 100 bytes of body.
        void abgebrochen_senden(const Antwort &antwort)
        {
            auto kopf = antwort.kopf;
            kopf.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(antwort.body.size())));
            antworten_roh(antwort.status, antwort.typ, antwort.body.left(antwort.nur_anfang), kopf, false, true);
            // Nothing more on this connection, whatever comes.
            ende = true;
            // With danach_trennen the socket is aborted 300 ms later, a reset rather than an
            // orderly close; without it the connection stays open and silent.
            if (antwort.danach_trennen)
                QTimer::singleShot(300, this, [this] {
                    if (sock)
                        sock->abort();
                });
        }

        // Builds the whole response in one buffer and writes it at once.
        void antworten_roh(int status, const QByteArray &typ, const QByteArray &body,
                           const QList<QPair<QByteArray, QByteArray>> &kopf, bool schliessen_danach,
                           bool ohne_laenge = false, bool kopf_nur = false)
        {
            // Example: status 404 gives "HTTP/1.1 404 Not Found\r\n".
            QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + grund(status) + "\r\n";
            bool cache_gesetzt = false;
            for (const auto &[name, wert] : kopf) {
                text += name + ": " + wert + "\r\n";
                // A Cache-Control given by the caller, in any letter case, replaces the default
                // below.
                if (name.compare("cache-control", Qt::CaseInsensitive) == 0)
                    cache_gesetzt = true;
            }
            // 204, 304 and 1xx answers never get a body, Content-Type or Content-Length, even when
            // one is given.
            const bool ohne_body = status == 204 || status == 304 || (status >= 100 && status < 200);
            if (!typ.isEmpty() && !ohne_body)
                text += "Content-Type: " + typ + "\r\n";
            // Every request should reach the server, so tests see what the engine sends.
            if (!cache_gesetzt)
                text += "Cache-Control: no-store\r\n";
            if (!ohne_laenge && !ohne_body)
                text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            // The header announces the close, and the socket is closed right after the write.
            if (schliessen_danach)
                text += "Connection: close\r\n";
            text += "\r\n";
            if (!kopf_nur && !ohne_body)
                text += body;
            sock->write(text);
            if (schliessen_danach) {
                ende = true;
                schliessen();
            }
        }

        // Marks the connection as ended so verarbeiten parses nothing more; the Verbindung itself
        // is deleted once disconnected fires.
        void schliessen()
        {
            ende = true;
            if (sock->state() != QAbstractSocket::UnconnectedState)
                sock->disconnectFromHost(); // flushes what is written first
        }
    };

    // Each recorded request stays in protokoll until zuruecksetzen; the environment variable is
    // read once per process.
    void aufzeichnen(const Anfrage &a)
    {
        // NK_TESTSERVER_PROTOKOLL=1 shows every request while writing a test,
        // 2 its headers too.
        static const int zeigen = qEnvironmentVariableIntValue("NK_TESTSERVER_PROTOKOLL");
        if (zeigen > 0)
            qDebug().noquote() << "Testserver:" << a.methode << a.url << (a.tls ? "(TLS)" : "");
        if (zeigen > 1) {
            for (auto it = a.kopf.cbegin(); it != a.kopf.cend(); ++it)
                qDebug().noquote() << "    " << it.key() + ": " + it.value();
        }
        protokoll.append(a);
    }

    std::optional<Antwort> nachschlagen(const Anfrage &a) const
    {
        const QUrl url(a.url);
        auto it = tabelle.constFind(schluessel(url));
        if (it == tabelle.constEnd() && !url.host().isEmpty()) {
            // Direct loopback requests: 127.0.0.1 and localhost are one server.
            QUrl andere = url;
            if (url.host() == QLatin1String("localhost"))
                andere.setHost(QStringLiteral("127.0.0.1"));
            else if (url.host() == QLatin1String("127.0.0.1"))
                andere.setHost(QStringLiteral("localhost"));
            // Only the two loopback names change `andere`; for any other host the first miss
            // stands.
            if (andere != url)
                it = tabelle.constFind(schluessel(andere));
        }
        if (it != tabelle.constEnd())
            return *it;
        Antwort nicht_gefunden;
        nicht_gefunden.status = 404;
        nicht_gefunden.typ = "text/plain; charset=utf-8";
        nicht_gefunden.body = "nicht gefunden";
        return nicht_gefunden;
    }

    // The Verbindung is a child of the TestServer and the socket a child of the Verbindung, so
    // deleting the server frees both; a disconnect, or an error that leaves the socket
    // unconnected, deletes the Verbindung later.
    void verbindung_annehmen(QSslSocket *sock, bool tls_sofort)
    {
        auto *v = new Verbindung;
        v->setParent(q);
        v->d = this;
        v->sock = sock;
        sock->setParent(v);
        v->tls_direkt = tls_sofort;
        QObject::connect(sock, &QIODevice::readyRead, v, [v] { v->lesen(); });
        QObject::connect(sock, &QAbstractSocket::disconnected, v, [v] { v->deleteLater(); });
        QObject::connect(sock, &QAbstractSocket::errorOccurred, v, [v](QAbstractSocket::SocketError) {
            if (v->sock->state() == QAbstractSocket::UnconnectedState)
                v->deleteLater();
        });
        if (tls_sofort) {
            sock->setSslConfiguration(tls_konfiguration());
            sock->startServerEncryption();
        } else if (sock->bytesAvailable() > 0) {
            v->lesen();
        }
    }

    // Port 0 lets the system pick a free port, on loopback only; failing to listen ends the
    // process.
    Lauscher *lauscher_starten(bool nur_tls)
    {
        auto *l = new Lauscher(nur_tls, [this](QSslSocket *sock, bool tls) { verbindung_annehmen(sock, tls); }, q);
        if (!l->listen(QHostAddress::LocalHost, 0))
            qFatal("Testserver: kann nicht lauschen: %s", qPrintable(l->errorString()));
        return l;
    }
};

// Only the plain listener starts here; the TLS one waits for tls_port.
TestServer::TestServer(QObject *eltern)
    : QObject(eltern)
    , d(new Innen)
{
    d->q = this;
    d->klar = d->lauscher_starten(false);
}

TestServer::~TestServer()
{
    // The connections are children of this object and go with it; the
    // table and the record are plain data.
    delete d;
}

// The plain listener's port, which serves both as the proxy and as the direct http address.
quint16 TestServer::port() const
{
    return d->klar->serverPort();
}

// The same plain port acts as HTTP proxy; https through it arrives as CONNECT.
QString TestServer::proxy_flag() const
{
    return QStringLiteral("--proxy-server=http://127.0.0.1:") + QString::number(port());
}

QString TestServer::basis() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port());
}

// Keyed by schluessel, so a later setze for the same URL, query ignored, replaces the earlier
// answer.
void TestServer::setze(const QString &url, const Antwort &antwort)
{
    d->tabelle.insert(schluessel(QUrl(url)), antwort);
}

void TestServer::setze_handler(std::function<std::optional<Antwort>(const Anfrage &)> handler)
{
    d->handler = std::move(handler);
}

void TestServer::tls_verweigern(const QString &host)
{
    // Lowercased to match the lowercased host that verbinden compares.
    d->verweigert.insert(host.toLower());
}

QList<Anfrage> TestServer::anfragen() const
{
    return d->protokoll;
}

QList<Anfrage> TestServer::anfragen_an(const QString &teil) const
{
    QList<Anfrage> treffer;
    // A plain substring match on the recorded url; CONNECT entries read "host:port".
    for (const Anfrage &a : std::as_const(d->protokoll)) {
        if (a.url.contains(teil))
            treffer.append(a);
    }
    return treffer;
}

void TestServer::zuruecksetzen()
{
    // Only the record is cleared; table, handler and refused hosts remain.
    d->protokoll.clear();
}

quint16 TestServer::tls_port()
{
    // Starts the TLS-only listener on the first call; later calls return the same port.
    if (!d->tls)
        d->tls = d->lauscher_starten(true);
    return d->tls->serverPort();
}

QSslCertificate TestServer::zertifikat()
{
    // Read once per process and returned by value; tls_konfiguration presents this same
    // certificate, so a test can trust it.
    static const QSslCertificate zert(daten_lesen(QStringLiteral("testserver.crt")), QSsl::Pem);
    if (zert.isNull())
        qFatal("Testzertifikat unlesbar: %s", qPrintable(daten_pfad(QStringLiteral("testserver.crt"))));
    return zert;
}
