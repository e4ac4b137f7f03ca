// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// The test harness itself: what the engine sends must reach the loopback
// server as it was sent, through the proxy role, CONNECT + TLS and directly.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/einstellungen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// Registering Antwort as a metatype lets QTest::addColumn<Antwort> and QFETCH carry whole answers
// through the rows of antworten_data.
Q_DECLARE_METATYPE(Antwort)

using testhelfer::js;
using testhelfer::laden;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

// Wraps a body fragment in a minimal HTML document and leaves every other Antwort field at its
// default; eine_verbindung also uses it to know the exact bytes a table answer ends with.
Antwort html(const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><title>t</title></head><body>" + body + "</body></html>";
    return a;
}

// The first recorded request with this method and exactly this url.
std::optional<Anfrage> gefunden(const QString &url, const QByteArray &methode = "GET")
{
    // Linear search in recording order, so a repeated request yields its first occurrence. The
    // match is returned as a copy inside the optional. The callers look up CONNECT requests by
    // their "host:port" authority rather than by a URL.
    for (const Anfrage &a : server().anfragen()) {
        if (a.url == url && a.methode == methode)
            return a;
    }
    return std::nullopt;
}

// The outcome of one plain QNetworkAccessManager request; all fields keep their defaults (status
// 0, NoError, empty) when the reply does not finish in time.
struct Ergebnis
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError fehler = QNetworkReply::NoError;
    QList<QNetworkReply::RawHeaderPair> kopf;
};

// Sends any method through sendCustomRequest and spins the event loop until the reply is finished
// or 10 s pass. On a time-out it returns the default Ergebnis, so the caller's comparison fails.
Ergebnis holen(QNetworkRequest anfrage, const QByteArray &methode = "GET", const QByteArray &body = {})
{
    QNetworkAccessManager nam;
    QNetworkReply *antwort = nam.sendCustomRequest(anfrage, methode, body);
    Ergebnis e;
    // A blocking wait would starve the server, which runs in this same thread; warte_bis keeps
    // processing events instead.
    if (!warte_bis([antwort] { return antwort->isFinished(); }, 10000))
        return e;
    e.status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The body is read only from an open reply; otherwise it stays empty while status and error
    // are still recorded.
    if (antwort->isOpen())
        e.body = antwort->readAll();
    e.fehler = antwort->error();
    e.kopf = antwort->rawHeaderPairs();
    delete antwort;
    return e;
}

} // namespace

// One engine profile and one page serve every test in this class, while init() resets the server
// before each test. As a result, each recorded-request lookup only sees what the current test
// caused.
class TstTestserver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A profile built without a storage name is off-the-record, so cookies live only in memory
        // for this run.
        profil = new QWebEngineProfile(this);
        seite = new QWebEnginePage(profil, this);
    }
    void cleanupTestCase()
    {
        // The page is deleted before the profile it was created on.
        delete seite;
        delete profil;
    }
    void init()
    {
        // Resetting here is meant to keep lookups from matching an earlier test's requests. The
        // empty handler undoes the one that handler_und_body installs.
        server().zuruecksetzen();
        server().setze_handler({});
    }

    // Any host name goes through the proxy role: absolute-form GET for http,
    // CONNECT and a TLS tunnel for https.
    void proxy_rollen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("port");
        // The port column is the one the request must report: 80 or 443 when the URL names none.
        QTest::newRow("http") << "http://beispiel.test/seite?x=1" << false << 80;
        QTest::newRow("http, eigener Port") << "http://beispiel.test:8080/seite" << false << 8080;
        QTest::newRow("https") << "https://beispiel.test/seite?x=1" << true << 443;
        QTest::newRow("https, eigener Port") << "https://sicher.test:8443/seite" << true << 8443;
    }
    void proxy_rollen()
    {
        QFETCH(QString, url);
        QFETCH(bool, tls);
        QFETCH(int, port);
        const QUrl u(url);
        // The table is keyed by the full URL including its query, exactly as the page will ask for
        // it.
        server().setze(url, html("<p id=p>vom Testserver</p>"));
        // laden is true only when the engine reports a successful load, which the text check then
        // confirms came from this entry.
        QVERIFY(laden(seite, u));
        QCOMPARE(js(seite, "document.getElementById('p').textContent").toString(), QString("vom Testserver"));

        const auto a = gefunden(url);
        QVERIFY2(a, qPrintable(url));
        QCOMPARE(a->host, u.host());
        QCOMPARE(a->port, port);
        QCOMPARE(a->tls, tls);
        QVERIFY(a->kopf.contains("user-agent"));
        QVERIFY(a->kopf.value("user-agent").contains("Mozilla"));
        QVERIFY(a->kopf.contains("accept"));
        const QByteArray host_kopf = port == (tls ? 443 : 80) ? u.host().toLatin1() : u.host().toLatin1() + ':' + QByteArray::number(port);
        QCOMPARE(a->kopf.value("host"), host_kopf);

        // The tunnel is recorded as its own request under "host:port", e.g. "sicher.test:8443". It
        // must exist for the https rows and must be absent for http.
        const auto tunnel = gefunden(u.host() + ':' + QString::number(port), "CONNECT");
        QCOMPARE(bool(tunnel), tls);
        if (tunnel) {
            QCOMPARE(tunnel->host, u.host());
            QCOMPARE(tunnel->port, port);
            // The CONNECT line itself travels in clear text; only the request inside the tunnel is
            // marked as TLS.
            QVERIFY(!tunnel->tls);
        }
    }

    // Loopback addresses bypass the proxy: origin form, host from the Host
    // header, port of the listener that took the request.
    void direkt_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("host");
        // This column chooses the listener: the TLS port when true, the plain port when false,
        // independent of the scheme.
        QTest::addColumn<bool>("tls_port");
        QTest::newRow("http 127.0.0.1") << "http" << "127.0.0.1" << false;
        QTest::newRow("http localhost") << "http" << "localhost" << false;
        QTest::newRow("https 127.0.0.1") << "https" << "127.0.0.1" << true;
        QTest::newRow("https localhost") << "https" << "localhost" << true;
        // An upgraded loopback URL keeps the plain port; TLS is told by its first byte.
        QTest::newRow("https auf dem Klartext-Port") << "https" << "127.0.0.1" << false;
    }
    void direkt()
    {
        QFETCH(QString, schema);
        QFETCH(QString, host);
        QFETCH(bool, tls_port);
        const bool tls = schema == "https";
        // For the last row this gives an https URL on the plain port, so the server has to detect
        // TLS on a listener that also takes clear text.
        const int port = tls_port ? server().tls_port() : server().port();
        const QString ursprung = schema + "://" + host + ':' + QString::number(port);
        // Entered under the other loopback name: both names are one server.
        const QString anderer = host == "localhost" ? "127.0.0.1" : "localhost";
        server().setze(schema + "://" + anderer + ':' + QString::number(port) + "/direkt", html("<p id=p>direkt</p>"));
        QVERIFY(laden(seite, QUrl(ursprung + "/direkt?q=1")));
        QCOMPARE(js(seite, "document.getElementById('p').textContent").toString(), QString("direkt"));
        // The recorded URL keeps the name the client used, not the one the entry was stored under.
        const auto a = gefunden(ursprung + "/direkt?q=1");
        QVERIFY(a);
        QCOMPARE(a->host, host);
        QCOMPARE(a->port, port);
        QCOMPARE(a->tls, tls);
        QVERIFY(a->kopf.contains("user-agent"));
        // Loopback traffic bypasses the proxy, so no tunnel may appear for it.
        QVERIFY(!gefunden(host + ':' + QString::number(port), "CONNECT"));
    }

    // Loads a page from one host that embeds an image from another, and checks that the
    // subresource request carries the page's Referer and an image Accept header.
    void unterressource()
    {
        Antwort bild;
        bild.typ = "image/svg+xml";
        bild.body = "<svg xmlns='http://www.w3.org/2000/svg' width='7' height='3'/>";
        server().setze("http://bilder.test/b.svg", bild);
        server().setze("http://seite.test/", html("<img id=i src='http://bilder.test/b.svg'>"));
        QVERIFY(laden(seite, QUrl("http://seite.test/")));
        // The image request is awaited separately rather than assumed to be recorded by the time
        // loadFinished fires.
        QVERIFY(warte_bis([] { return bool(gefunden("http://bilder.test/b.svg")); }));
        const auto a = gefunden("http://bilder.test/b.svg");
        QCOMPARE(a->kopf.value("referer"), QByteArray("http://seite.test/"));
        QVERIFY(a->kopf.value("accept").contains("image/"));
        // naturalWidth reaching 7 (the SVG's width attribute) shows the engine decoded the body
        // under the given image/svg+xml type.
        QVERIFY(warte_bis([this] { return js(seite, "document.getElementById('i').naturalWidth").toInt() == 7; }));
    }

    // Two Set-Cookie headers in one answer; both come back on the next request.
    void cookies()
    {
        Antwort setzen = html("gesetzt");
        setzen.kopf = {{"Set-Cookie", "eins=1; Path=/"}, {"Set-Cookie", "zwei=2; Path=/"}};
        server().setze("http://keks.test/setzen", setzen);
        server().setze("http://keks.test/lesen", html("gelesen"));
        QVERIFY(laden(seite, QUrl("http://keks.test/setzen")));
        // The first request must carry no cookie at all; the profile is fresh for this run and
        // nothing has set one yet.
        QVERIFY(!gefunden("http://keks.test/setzen")->kopf.contains("cookie"));
        QVERIFY(laden(seite, QUrl("http://keks.test/lesen")));
        const QByteArray keks = gefunden("http://keks.test/lesen")->kopf.value("cookie");
        QVERIFY2(keks.contains("eins=1") && keks.contains("zwei=2"), keks.constData());
        // The page sees both cookies in the order they were set.
        QCOMPARE(js(seite, "document.cookie").toString(), QString("eins=1; zwei=2"));
    }

    // The server refuses the TLS handshake for this host, so the tunnel is opened but no request
    // ever arrives inside it, and the load fails.
    void tls_verweigert()
    {
        server().setze("https://kaputt.test/", html("nie zu sehen"));
        server().tls_verweigern("kaputt.test");
        QVERIFY(!laden(seite, QUrl("https://kaputt.test/")));
        QVERIFY(gefunden("kaputt.test:443", "CONNECT"));
        QVERIFY(!gefunden("https://kaputt.test/"));
    }

    // The engine counts an HTTP error status as a failed load, but shows the body.
    void unbekannt_404()
    {
        // A path missing from the table gets the server's 404 answer with the body "nicht
        // gefunden".
        QVERIFY(!laden(seite, QUrl("http://beispiel.test/gibt/es/nicht")));
        QCOMPARE(js(seite, "document.body.innerText").toString(), QString("nicht gefunden"));
        QVERIFY(gefunden("http://beispiel.test/gibt/es/nicht"));
        // The same path asked for directly, with no engine involved, confirms the status is really
        // 404.
        QCOMPARE(holen(QNetworkRequest(QUrl(server().basis() + "/gibt/es/nicht"))).status, 404);
    }

    // The answer's fields as a plain client sees them.
    void antworten_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<Antwort>("antwort");
        Antwort a;
        a.body = "einfach";
        QTest::newRow("einfach") << "/einfach" << a;
        // Resetting to defaults between rows keeps the fields of one row from leaking into the
        // next.
        a = {};
        a.status = 302;
        a.kopf = {{"Location", "/ziel"}};
        QTest::newRow("weiterleitung") << "/weiter" << a;
        a = {};
        a.status = 500;
        a.typ = "application/json";
        a.body = "{\"x\":1}";
        QTest::newRow("500") << "/fehler" << a;
        a = {};
        a.body = "langsam";
        a.verzoegerung_ms = 300;
        QTest::newRow("verzoegert") << "/langsam" << a;
        a = {};
        // A 100000-byte body without Content-Length can only end when the connection closes; the
        // client must still receive all of it.
        a.body = QByteArray(100000, 'x');
        a.ohne_laenge = true;
        QTest::newRow("ohne Länge") << "/offen" << a;
    }
    void antworten()
    {
        QFETCH(QString, pfad);
        QFETCH(Antwort, antwort);
        server().setze(server().basis() + pfad, antwort);
        QNetworkRequest anfrage(QUrl(server().basis() + pfad));
        // With manual redirects the 302 itself is returned; otherwise QNetworkAccessManager would
        // follow it to /ziel, which has no table entry.
        anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QElapsedTimer uhr;
        uhr.start();
        const Ergebnis e = holen(anfrage);
        QCOMPARE(e.status, antwort.status);
        QCOMPARE(e.body, antwort.body);
        // The delay is a lower bound: the answer must not come sooner than verzoegerung_ms.
        QVERIFY(uhr.elapsed() >= antwort.verzoegerung_ms);
        for (const auto &[name, wert] : antwort.kopf)
            QVERIFY(e.kopf.contains({name, wert}));
        // Content-Type is always sent and equals typ, so rows that leave typ unset check the
        // default type.
        QVERIFY(e.kopf.contains({"Content-Type", antwort.typ}));
        // Content-Length is present exactly when ohne_laenge is false; for "einfach" it must read
        // "7".
        QCOMPARE(e.kopf.contains({"Content-Length", QByteArray::number(antwort.body.size())}), !antwort.ohne_laenge);
    }

    // A delayed answer holds only its own connection.
    void verzoegerung_blockiert_nicht()
    {
        Antwort langsam;
        langsam.body = "langsam";
        langsam.verzoegerung_ms = 1500;
        server().setze(server().basis() + "/langsam", langsam);
        server().setze(server().basis() + "/schnell", html("schnell"));
        QNetworkAccessManager nam;
        QNetworkReply *l = nam.get(QNetworkRequest(QUrl(server().basis() + "/langsam")));
        // Waiting until the slow request is recorded ensures it is in flight before the fast one
        // starts and the clock runs.
        QVERIFY(warte_bis([] { return bool(gefunden(server().basis() + "/langsam")); }));
        QElapsedTimer uhr;
        uhr.start();
        QNetworkReply *s = nam.get(QNetworkRequest(QUrl(server().basis() + "/schnell")));
        QVERIFY(warte_bis([s] { return s->isFinished(); }));
        QVERIFY(!l->isFinished());
        // Staying under 1000 ms against a 1500 ms delay shows the fast answer did not wait behind
        // the slow one. QNetworkAccessManager opens parallel connections to the same host, so each
        // request has its own connection.
        QVERIFY(uhr.elapsed() < 1000);
        QVERIFY(warte_bis([l] { return l->isFinished(); }));
        QCOMPARE(l->readAll(), QByteArray("langsam"));
        delete s;
        delete l;
    }

    void schweigen()
    {
        Antwort a;
        a.schweigen = true;
        // The server records the request but never answers it.
        server().setze(server().basis() + "/still", a);
        QNetworkRequest anfrage(QUrl(server().basis() + "/still"));
        // After 500 ms without data QNetworkAccessManager aborts with OperationCanceledError, well
        // before holen's own 10 s limit.
        anfrage.setTransferTimeout(500);
        QCOMPARE(holen(anfrage).fehler, QNetworkReply::OperationCanceledError);
        QVERIFY(gefunden(server().basis() + "/still"));
    }

    // Handler first, table second; the handler sees the body of a POST.
    void handler_und_body()
    {
        server().setze(server().basis() + "/tabelle", html("aus der Tabelle"));
        // Returning nullopt passes the request on to the table. So the same URL answers "echo:…"
        // to a POST and the table page to a GET.
        server().setze_handler([](const Anfrage &a) -> std::optional<Antwort> {
            if (a.methode != "POST")
                return std::nullopt;
            Antwort antwort;
            antwort.typ = "text/plain";
            antwort.body = "echo:" + a.body;
            return antwort;
        });
        QNetworkRequest anfrage(QUrl(server().basis() + "/tabelle"));
        anfrage.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        QCOMPARE(holen(anfrage, "POST", "hallo").body, QByteArray("echo:hallo"));
        QVERIFY(holen(anfrage).body.contains("aus der Tabelle"));
        // The recorded request keeps the POST body as sent, not the echoed answer.
        QCOMPARE(gefunden(server().basis() + "/tabelle", "POST")->body, QByteArray("hallo"));
    }

    // Keep-alive and pipelining: several requests on one connection, answered
    // in order, chunked bodies included.
    void eine_verbindung()
    {
        server().setze(server().basis() + "/a", html("A"));
        Antwort b = html("B");
        b.verzoegerung_ms = 100; // must not overtake the next answer
        server().setze(server().basis() + "/b", b);
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, server().port());
        QVERIFY(sock.waitForConnected(5000));
        // Three requests in one write, sent without waiting for any answer. The chunked body "3
        // abc, 2 de" must reassemble to "abcde". The final Connection: close makes the server
        // close the socket after the third answer, which ends the wait below.
        sock.write("GET /b HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                   "POST /a HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"
                   "GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray alles;
        QVERIFY(warte_bis([&] {
            // Reading inside the wait collects data as it arrives; the read after the loop takes
            // whatever came together with the close.
            alles += sock.readAll();
            return sock.state() == QAbstractSocket::UnconnectedState;
        }));
        alles += sock.readAll();
        QCOMPARE(alles.count("HTTP/1.1 200 OK"), 3);
        // Both POST /a and GET /a answer with ">A<", so the first ">A<" belongs to the POST. It
        // must still come after ">B<" despite /b's 100 ms delay, proving answers keep request
        // order.
        QVERIFY(alles.indexOf(">B<") < alles.indexOf(">A<"));
        // The connection must end exactly at the last answer's body, with nothing after it.
        QVERIFY(alles.endsWith(html("A").body));
        QCOMPARE(gefunden(server().basis() + "/a", "POST")->body, QByteArray("abcde"));
    }

    // Broken requests get a 400 and the connection ends; the server lives on.
    void kaputte_anfragen_data()
    {
        QTest::addColumn<QByteArray>("roh");
        QTest::newRow("Anfragezeile") << QByteArray("KAPUTT\r\n\r\n");
        // Each row must get a 400 answer: an unparsable request line, a negative Content-Length,
        // and "zz", which is not a hex chunk size.
        QTest::newRow("Content-Length") << QByteArray("POST /a HTTP/1.1\r\nContent-Length: -5\r\n\r\n");
        QTest::newRow("Chunk") << QByteArray("POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n");
        // The empty row stands for the CONNECT-inside-TLS case that the test sends itself.
        QTest::newRow("CONNECT im Tunnel") << QByteArray();
    }
    void kaputte_anfragen()
    {
        QFETCH(QByteArray, roh);
        QByteArray antwort;
        if (roh.isEmpty()) {
            // CONNECT on the direct TLS listener: no tunnel inside a tunnel.
            QSslSocket sock;
            QSslConfiguration konf = QSslConfiguration::defaultConfiguration();
            // Trusting only the test certificate lets the handshake succeed without ignoring
            // errors.
            konf.setCaCertificates({TestServer::zertifikat()});
            sock.setSslConfiguration(konf);
            sock.connectToHostEncrypted("localhost", server().tls_port());
            // Server and client share this thread: wait by spinning, not blocking.
            QVERIFY(warte_bis([&] { return sock.isEncrypted(); }, 5000));
            sock.write("CONNECT x.test:443 HTTP/1.1\r\nHost: x.test:443\r\n\r\n");
            QVERIFY(warte_bis([&] {
                antwort += sock.readAll();
                return sock.state() == QAbstractSocket::UnconnectedState;
            }));
        } else {
            QTcpSocket sock;
            sock.connectToHost(QHostAddress::LocalHost, server().port());
            QVERIFY(sock.waitForConnected(5000));
            sock.write(roh);
            QVERIFY(warte_bis([&] {
                antwort += sock.readAll();
                return sock.state() == QAbstractSocket::UnconnectedState;
            }));
        }
        // The wait above ended only when the server closed the socket, so this 400 was the last
        // thing it sent.
        QVERIFY2(antwort.startsWith("HTTP/1.1 400 "), antwort.constData());
        server().setze(server().basis() + "/danach", html("danach"));
        // A normal request afterwards proves the broken connection did not take the server down.
        QCOMPARE(holen(QNetworkRequest(QUrl(server().basis() + "/danach"))).status, 200);
    }

    // The TLS-from-the-first-byte listener for clients that connect directly.
    void tls_direkt_data()
    {
        QTest::addColumn<bool>("vertrauen");
        QTest::newRow("vertraut dem Test-CA") << true;
        QTest::newRow("ohne Vertrauen") << false;
    }
    void tls_direkt()
    {
        QFETCH(bool, vertrauen);
        Antwort a;
        a.typ = "text/plain";
        a.body = "||werbung.test^\n";
        server().setze("https://localhost:" + QString::number(server().tls_port()) + "/liste.txt", a);
        QNetworkRequest anfrage(QUrl("https://localhost:" + QString::number(server().tls_port()) + "/liste.txt"));
        // Without the test CA, the default configuration cannot verify the server's certificate.
        if (vertrauen) {
            QSslConfiguration konf = QSslConfiguration::defaultConfiguration();
            konf.setCaCertificates({TestServer::zertifikat()});
            anfrage.setSslConfiguration(konf);
        }
        const Ergebnis e = holen(anfrage);
        if (vertrauen) {
            QCOMPARE(e.fehler, QNetworkReply::NoError);
            QCOMPARE(e.body, a.body);
            const auto gesehen = gefunden(anfrage.url().toString());
            QVERIFY(gesehen);
            QVERIFY(gesehen->tls);
            QCOMPARE(gesehen->host, QString("localhost"));
        } else {
            // Without trust the handshake fails, so the server never reads a request and records
            // nothing for the path.
            QCOMPARE(e.fehler, QNetworkReply::SslHandshakeFailedError);
            QVERIFY(server().anfragen_an("/liste.txt").isEmpty());
        }
    }

    // A fresh HOME per call with the settings file; the update reminder is off
    // unless the test names it.
    void home_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("erwartet");
        // Rows show that keys keep the order given, with update_hinweis appended last, and that an
        // explicit update_hinweis and non-ASCII text survive unchanged.
        QTest::newRow("leer") << "" << R"({"update_hinweis":false})";
        QTest::newRow("eigene Werte") << R"({"b":1,"a":[true]})" << R"({"b":1,"a":[true],"update_hinweis":false})";
        QTest::newRow("Hinweis genannt") << R"({"update_hinweis":true,"x":"ä"})" << R"({"update_hinweis":true,"x":"ä"})";
    }
    void home()
    {
        QFETCH(QString, json);
        QFETCH(QString, erwartet);
        // HOME is captured before the call so the test can prove it was replaced.
        const QByteArray vorher = qgetenv("HOME");
        testhelfer::home_vorbereiten(json);
        const QString home = qEnvironmentVariable("HOME");
        QVERIFY(home.toUtf8() != vorher);
        QCOMPARE(QDir::homePath(), home);
        QFile datei(home + "/.nebelkauz/einstellungen.json");
        QVERIFY(datei.open(QIODevice::ReadOnly));
        // Parsing and re-dumping compactly compares the content independently of the indented form
        // the file is written in.
        QCOMPARE(QString::fromStdString(Json::parse(datei.readAll().toStdString()).dump()), erwartet);
        // The User flags refer to the current user and overlap the Owner flags. Masking them out
        // leaves owner bits plus any group or other bits, so equality means the file is read/write
        // for its owner only.
        QCOMPARE(datei.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // The directory must be read, write and execute for its owner only.
        QCOMPARE(QFileInfo(home + "/.nebelkauz").permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QWebEngineProfile *profil = nullptr;
    QWebEnginePage *seite = nullptr;
};

NK_ENGINE_TEST_MAIN(TstTestserver)
#include "tst_testserver.moc"
