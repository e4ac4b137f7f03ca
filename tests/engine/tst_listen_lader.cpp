// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers

// The list downloader against the loopback HTTPS server (test CA), plus a raw
// TLS server for answers the table server cannot give (endless body or header,
// a body that trickles in).

#include "engine_helfer.h"
#include "testserver.h"

#include "filter/listen.h"
#include "filter/listen_lader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    // An unopenable file gives "<fehlt>", so it never equals any expected body.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<fehlt>");
    return f.readAll();
}

void schreibe(const QString &pfad, const QByteArray &inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Unlike a bare write, this also checks that every byte reached the file.
    QCOMPARE(f.write(inhalt), inhalt.size());
}

// List path for a key: LISTEN_ORDNER() + "/" + key + ".txt".
QString liste(const QString &key) { return LISTEN_ORDNER() + QLatin1Char('/') + key + QStringLiteral(".txt"); }

// A repeating, position-dependent pattern, so a cut at the wrong byte shows.
QByteArray muster(qint64 groesse)
{
    // Byte i is 'a' + (7i + i/251) mod 26, so the first three bytes are "aho". The i/251 term adds
    // one every 251 bytes, which keeps the letters from repeating every 26 bytes.
    QByteArray b(groesse, Qt::Uninitialized);
    for (qint64 i = 0; i < groesse; ++i)
        b[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return b;
}

// Speaks TLS from the first byte and answers by path in ways a well-behaved
// server never would.
class RohServer : public QTcpServer
{
public:
    // listen() with no port picks any free loopback port, which serverPort() later reports.
    explicit RohServer(QObject *eltern) : QTcpServer(eltern) { QVERIFY2(listen(QHostAddress::LocalHost), "listen"); }

protected:
    void incomingConnection(qintptr deskriptor) override
    {
        // Each connection gets its own socket, a child of the server. It presents the test
        // certificate and key and does not ask the client for a certificate. It offers only
        // http/1.1 through ALPN, so the client talks plain HTTP/1.1 to these handlers.
        auto *sock = new QSslSocket(this);
        QSslConfiguration konf = QSslConfiguration::defaultConfiguration();
        konf.setLocalCertificate(TestServer::zertifikat());
        konf.setPrivateKey(schluessel());
        konf.setPeerVerifyMode(QSslSocket::VerifyNone);
        konf.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
        sock->setSslConfiguration(konf);
        // If the descriptor cannot be taken over, the socket is freed and the connection is
        // dropped.
        if (!sock->setSocketDescriptor(deskriptor)) {
            delete sock;
            return;
        }
        // The request head is collected in a heap buffer that is freed when its socket is
        // destroyed.
        auto *kopf = new QByteArray;
        connect(sock, &QObject::destroyed, sock, [kopf] { delete kopf; });
        connect(sock, &QSslSocket::readyRead, sock, [this, sock, kopf] {
            // Once a complete head has been seen, further data is ignored, so antworten runs at
            // most once per connection.
            if (kopf->contains("\r\n\r\n"))
                return;
            *kopf += sock->readAll();
            if (kopf->contains("\r\n\r\n"))
                antworten(sock, kopf->split(' ').value(1));
        });
        // The socket removes itself once the client hangs up.
        connect(sock, &QSslSocket::disconnected, sock, &QObject::deleteLater);
        // Starts the server side of the TLS handshake on the accepted connection.
        sock->startServerEncryption();
    }

private:
    static QSslKey schluessel()
    {
        // The key comes from the folder in NK_TESTDATEN. qFatal ends the test run if the key is
        // missing.
        QFile f(qEnvironmentVariable("NK_TESTDATEN") + QStringLiteral("/testserver.key"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("testserver.key fehlt");
        return QSslKey(f.readAll(), QSsl::Rsa);
    }

    // Keeps writing `stueck` while the peer reads, until it hangs up.
    static void pumpen(QSslSocket *sock, const QByteArray &stueck)
    {
        // Writes while the socket is connected and both its buffers hold under 1 MiB (1 << 20
        // bytes). Because it runs again after each encrypted write, the stream keeps going as long
        // as the client reads and stops once it disconnects.
        auto nachlegen = [sock, stueck] {
            while (sock->state() == QAbstractSocket::ConnectedState && sock->encryptedBytesToWrite() < (1 << 20)
                   && sock->bytesToWrite() < (1 << 20))
                sock->write(stueck);
        };
        connect(sock, &QSslSocket::encryptedBytesWritten, sock, nachlegen);
        // The first call fills the buffers; after that, encryptedBytesWritten keeps them topped
        // up.
        nachlegen();
    }

    void antworten(QSslSocket *sock, const QByteArray &pfad)
    {
        if (pfad == "/endlos") {
            // Sends no Content-Length, so the pumped body has no end the client could learn from
            // the head.
            sock->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
            pumpen(sock, muster(65536));
        } else if (pfad == "/kopf_endlos") {
            // The header line is opened and never closed, so the pumped 'k' bytes are all part of
            // the head.
            sock->write("HTTP/1.1 200 OK\r\nX-Riesig: ");
            pumpen(sock, QByteArray(65536, 'k'));
        } else if (pfad == "/kopf_gross") {
            // One header line of 2 MB, then a proper list.
            sock->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nX-Riesig: " + QByteArray(2 << 20, 'k')
                        + "\r\n\r\nliste\n");
        } else if (pfad == "/tropfen") {
            // Ten bytes, one every 150 ms: slow overall, but never a long pause.
            sock->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
            // Parented to the socket, so the timer dies with the connection.
            auto *uhr = new QTimer(sock);
            // The counter lives on the heap and is freed when the timer is destroyed.
            auto *zahl = new int(0);
            connect(uhr, &QObject::destroyed, uhr, [zahl] { delete zahl; });
            connect(uhr, &QTimer::timeout, sock, [sock, uhr, zahl] {
                // Sends the digit for the current count and stops after the tenth, so the body is
                // "0123456789".
                sock->write(QByteArray(1, static_cast<char>('0' + *zahl)));
                if (++*zahl == 10)
                    uhr->stop();
            });
            uhr->start(150);
        } else {
            // Any other path, including an empty one, gets an empty 404.
            sock->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        }
    }
};

} // namespace

class TestListenLader : public QObject
{
    Q_OBJECT

    TestServer *srv = nullptr;
    // Created in initTestCase as a child of the test object; it serves the answers the table
    // server cannot give.
    RohServer *roh = nullptr;
    QString basis;     // https://localhost:TLSPORT
    QString roh_basis; // https://localhost:ROHPORT

    // Each source gets the display name "Liste " + upper-case key, so "a" becomes "Liste A". With
    // test_ca false the CA list stays empty and the test certificate is not trusted, which drives
    // the "fremdes Zertifikat" case.
    ListenLader::Optionen optionen(const QList<QPair<QString, QString>> &quellen, int zeitlimit_ms = 5000,
                                   bool test_ca = true)
    {
        ListenLader::Optionen o;
        for (const auto &[key, url] : quellen)
            o.quellen.append({key, QStringLiteral("Liste ") + key.toUpper(), url});
        if (test_ca)
            o.ca = QList<QSslCertificate>{TestServer::zertifikat()};
        o.zeitlimit_ms = zeitlimit_ms;
        return o;
    }

    // Registers a fixed answer on the table server for basis + pfad.
    void antwort(const QString &pfad, const QByteArray &body, int status = 200,
                 QList<QPair<QByteArray, QByteArray>> kopf = {})
    {
        Antwort a;
        a.status = status;
        a.typ = "text/plain";
        a.body = body;
        a.kopf = std::move(kopf);
        srv->setze(basis + pfad, a);
    }

    // Runs one loader to its end; the result text, or nothing when none came.
    std::optional<QString> lauf(const QStringList &keys, const ListenLader::Optionen &o, int ms = 60000)
    {
        // The loader lives on the stack. wait() is called before returning so it has stopped
        // before it is destroyed.
        ListenLader lader(keys, nullptr, o);
        QStringList texte;
        connect(&lader, &ListenLader::fertig, this, [&](const QString &t) { texte << t; });
        lader.start();
        const bool da = testhelfer::warte_bis([&] { return !texte.isEmpty(); }, ms);
        lader.wait();
        QCoreApplication::processEvents();
        // Gives nullopt if the wait timed out or if fertig arrived more than once.
        if (!da || texte.size() != 1)
            return std::nullopt;
        return texte.first();
    }

private slots:
    void initTestCase()
    {
        srv = &testhelfer::server();
        basis = QStringLiteral("https://localhost:") + QString::number(srv->tls_port());
        roh = new RohServer(this);
        roh_basis = QStringLiteral("https://localhost:") + QString::number(roh->serverPort());

        antwort("/crlf", "||werbung.example^\r\n! Kommentar\r\n\r\nzeile ohne ende");
        antwort("/binaer", QByteArray("0.0.0.0 a.example\n\0\xff\xfe\x80 b\r", 27));
        antwort("/leer", QByteArray());
        antwort("/fehlt", "nicht hier", 404);
        antwort("/html", "<!DOCTYPE html>\n<HTML lang=\"de\"><body>Anmelden</body></HTML>");
        antwort("/html_klein", "   <html><head>");
        antwort("/html_am_rand", QByteArray(495, ' ') + "<HtMl>");   // starts inside the first 500 bytes
        antwort("/html_dahinter", QByteArray(496, ' ') + "<html>"); // reaches past them: a list
        antwort("/fehler500", "kaputt", 500);
        Antwort still;
        // An answer marked schweigen; the time-out and shut-down cases rely on it.
        still.schweigen = true;
        srv->setze(basis + QStringLiteral("/still"), still);
        // A chain from /r1 through a 302, an absolute 301 and a relative 307 ends at /ziel, mixing
        // relative and absolute targets.
        antwort("/r1", "", 302, {{"Location", "/r2"}});
        antwort("/r2", "", 301, {{"Location", (basis + QStringLiteral("/r3")).toUtf8()}});
        antwort("/r3", "", 307, {{"Location", "/ziel"}});
        antwort("/ziel", "ziel.example\n");
        // Redirects from HTTPS to plain HTTP.
        antwort("/nach_http", "", 302, {{"Location", "http://localhost:1/liste"}});
        // Redirects to itself and so never ends.
        antwort("/kreis", "", 302, {{"Location", "/kreis"}});
        // A 302 with a body but no Location header.
        antwort("/ohne_ziel", "umgeleitet, aber wohin?", 302);
        // Two 1 MiB bodies of all 'A' and all 'B', so a whole file shows at once which download
        // wrote it.
        antwort("/gross1", QByteArray(1 << 20, 'A'));
        antwort("/gross2", QByteArray(1 << 20, 'B'));
        antwort("/alt_neu", "neue liste\n");
    }

    void init()
    {
        // Each case starts without a data folder (it may be a file after the last one).
        QFile::remove(DATEN_ORDNER());
        // Then removes the folder itself, if one exists.
        QDir(DATEN_ORDNER()).removeRecursively();
    }

    void erfolg_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QByteArray>("erwartet");
        QTest::newRow("CRLF bleibt") << "/crlf"
                                     << QByteArray("||werbung.example^\r\n! Kommentar\r\n\r\nzeile ohne ende");
        QTest::newRow("binaer") << "/binaer" << QByteArray("0.0.0.0 a.example\n\0\xff\xfe\x80 b\r", 27);
        QTest::newRow("leer") << "/leer" << QByteArray();
        QTest::newRow("<html erst nach 500 Bytes") << "/html_dahinter" << QByteArray(496, ' ') + "<html>";
    }
    void erfolg()
    {
        QFETCH(QString, pfad);
        QFETCH(QByteArray, erwartet);
        // An old list is in place so the case shows that it gets replaced.
        schreibe(liste("a"), "alte liste\n");
        // Clears recorded requests so the count below sees only this run.
        srv->zuruecksetzen();
        const auto text = lauf({"a"}, optionen({{"a", basis + pfad}}));
        // Success is reported as "✓ " plus the display name.
        QCOMPARE(text.value_or("<keine Meldung>"), QStringLiteral("✓ Liste A"));
        QCOMPARE(lies(liste("a")), erwartet);
        // No ".tmp" file is left beside the list once the loader has finished.
        QVERIFY(!QFileInfo::exists(liste("a") + QStringLiteral(".tmp")));
        const auto anfragen = srv->anfragen_an(pfad);
        // Exactly one GET over TLS, carrying the loader's user agent.
        QCOMPARE(anfragen.size(), 1);
        QCOMPARE(anfragen.first().methode, QByteArray("GET"));
        QVERIFY(anfragen.first().tls);
        QCOMPARE(anfragen.first().kopf.value("user-agent"), QByteArray("Nebelkauz-Listenupdate"));
    }

    // Every failure: its own line, the old list untouched, nothing renamed.
    void fehler_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("test_ca");
        QTest::addColumn<QString>("beschreibung"); // exact, or a part of the client's own text
        QTest::addColumn<bool>("exakt");
        QTest::newRow("404") << "/fehlt" << true << "HTTP-Status 404" << true;
        QTest::newRow("500") << "/fehler500" << true << "HTTP-Status 500" << true;
        QTest::newRow("HTML gross") << "/html" << true << "Antwort ist keine Liste" << true;
        QTest::newRow("HTML klein") << "/html_klein" << true << "Antwort ist keine Liste" << true;
        QTest::newRow("HTML am Rand") << "/html_am_rand" << true << "Antwort ist keine Liste" << true;
        QTest::newRow("schweigt") << "/still" << true << "Zeitüberschreitung: keine Antwort innerhalb von 700 ms"
                                  << true;
        // In German, never in the client's English words.
        QTest::newRow("fremdes Zertifikat") << "/crlf" << false
                                            << "TLS-Fehler: keine sichere Verbindung (Zertifikat oder Verschlüsselung)"
                                            << true;
        QTest::newRow("Umleitung auf http") << "/nach_http" << true << "Unsichere Umleitung (von HTTPS auf HTTP)"
                                            << true;
        QTest::newRow("Umleitung im Kreis") << "/kreis" << true << "Zu viele Umleitungen" << true;
        // An empty part with exakt false checks only the prefix and the single line.
        QTest::newRow("3xx ohne Ziel") << "/ohne_ziel" << true << "" << false;
        QTest::newRow("Verbindung abgelehnt") << "!abgelehnt" << true << "Verbindung abgelehnt" << true;
    }
    void fehler()
    {
        QFETCH(QString, url);
        QFETCH(bool, test_ca);
        QFETCH(QString, beschreibung);
        QFETCH(bool, exakt);
        // Binds a free port and closes it again, so nothing listens there and the connect is
        // refused.
        if (url == QLatin1String("!abgelehnt")) {
            QTcpServer frei;
            QVERIFY(frei.listen(QHostAddress::LocalHost));
            url = QStringLiteral("https://localhost:") + QString::number(frei.serverPort()) + QStringLiteral("/x");
            frei.close();
        } else {
            url = basis + url;
        }
        schreibe(liste("a"), "alte liste\r\n");
        // 700 ms is the limit whose value appears in the "schweigt" text.
        const auto text = lauf({"a"}, optionen({{"a", url}}, 700, test_ca));
        QVERIFY(text);
        const QString kopf = QStringLiteral("✗ Liste A: ");
        QVERIFY2(text->startsWith(kopf), qPrintable(*text));
        if (exakt)
            QCOMPARE(text->mid(kopf.size()), beschreibung);
        else
            QVERIFY2(text->contains(beschreibung, Qt::CaseInsensitive), qPrintable(*text));
        // Each failure is reported on a single line.
        QVERIFY(!text->contains(QLatin1Char('\n')));
        // The old list, CRLF included, is left untouched.
        QCOMPARE(lies(liste("a")), QByteArray("alte liste\r\n"));
    }

    void weiterleitungskette()
    {
        srv->zuruecksetzen();
        const auto text = lauf({"a"}, optionen({{"a", basis + "/r1"}}));
        QCOMPARE(text.value_or("<keine Meldung>"), QStringLiteral("✓ Liste A"));
        QCOMPARE(lies(liste("a")), QByteArray("ziel.example\n"));
        // Every step of the chain was requested, and each request carried the user agent.
        for (const char *schritt : {"/r1", "/r2", "/r3", "/ziel"}) {
            // Qt may send a step twice on a fresh connection; each one counts.
            const auto a = srv->anfragen_an(QString::fromLatin1(schritt));
            QVERIFY(!a.isEmpty());
            for (const auto &anfrage : a)
                QCOMPARE(anfrage.kopf.value("user-agent"), QByteArray("Nebelkauz-Listenupdate"));
        }
    }

    // A long body is cut at exactly 30,000,000 bytes and still counts.
    void kappen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("30.000.100 Bytes") << "laenge";
        QTest::newRow("endlos") << "endlos";
    }
    void kappen()
    {
        QFETCH(QString, url);
        // 30,000,100 bytes, which is 100 bytes over the cap.
        const QByteArray voll = muster(30000100);
        if (url == QLatin1String("laenge")) {
            antwort("/riesig", voll);
            url = basis + QStringLiteral("/riesig");
        } else {
            url = roh_basis + QStringLiteral("/endlos");
        }
        schreibe(liste("a"), "alt");
        // A second list b follows the capped one, showing the loader carries on and reports both.
        const auto text = lauf({"a", "b"}, optionen({{"a", url}, {"b", basis + "/ziel"}}));
        QCOMPARE(text.value_or("<keine Meldung>"), QStringLiteral("✓ Liste A\n✓ Liste B"));
        const QByteArray gespeichert = lies(liste("a"));
        QCOMPARE(gespeichert.size(), qsizetype(30000000));
        if (url.contains(QLatin1String("riesig")))
            QVERIFY(gespeichert == voll.left(30000000));
        else
            QVERIFY(gespeichert == QByteArray(muster(65536)).repeated(30000000 / 65536 + 1).left(30000000));
        // Replaces the 30 MB answer with a default Antwort once the case is done.
        srv->setze(basis + QStringLiteral("/riesig"), Antwort{});
    }

    // The time-out counts each wait, not the whole download.
    void zeitlimit_je_wartezeit()
    {
        QElapsedTimer uhr;
        uhr.start();
        // Ten bytes at 150 ms intervals take about 1.5 s in all, against a 600 ms limit; no single
        // gap comes near the limit.
        const auto text = lauf({"a"}, optionen({{"a", roh_basis + "/tropfen"}}, 600));
        QCOMPARE(text.value_or("<keine Meldung>"), QStringLiteral("✓ Liste A"));
        // More than twice the limit in total, yet the download still succeeded.
        QVERIFY(uhr.elapsed() > 1200); // longer than the limit in total
        QCOMPARE(lies(liste("a")), QByteArray("0123456789"));
    }

    // The header is not the list: a huge one is survived, an endless one ends.
    void riesige_kopfzeilen()
    {
        // A 2 MiB header line may end in success or in a failure; either way exactly one report
        // must come.
        auto text = lauf({"a"}, optionen({{"a", roh_basis + "/kopf_gross"}}, 3000));
        QVERIFY(text);
        QVERIFY2(text->startsWith(QStringLiteral("✓ Liste A")) || text->startsWith(QStringLiteral("✗ Liste A: ")),
                 qPrintable(*text));
        schreibe(liste("b"), "alt b");
        // The never-ending header must fail, and the old b must stay as it was.
        text = lauf({"b"}, optionen({{"b", roh_basis + "/kopf_endlos"}}, 3000));
        QVERIFY(text);
        QVERIFY2(text->startsWith(QStringLiteral("✗ Liste B: ")), qPrintable(*text));
        QCOMPARE(lies(liste("b")), QByteArray("alt b"));
    }

    // No proxy of any kind. The test server is also an HTTP proxy that would
    // answer for any host name; Qt never proxies loopback names, so a name
    // only a proxy could reach shows whether one was used.
    void nie_ueber_proxy_data()
    {
        QTest::addColumn<bool>("umgebung");
        QTest::newRow("Proxy der Anwendung") << false;
        QTest::newRow("Proxy der Umgebung") << true;
    }
    void nie_ueber_proxy()
    {
        QFETCH(bool, umgebung);
        // A host name only a proxy could reach; the server is given an answer for it.
        const QString url = QStringLiteral("https://listen.nk-test.example/ziel");
        Antwort a;
        a.typ = "text/plain";
        a.body = "ziel.example\n";
        srv->setze(url, a);
        srv->zuruecksetzen();
        if (umgebung) {
            QNetworkProxyFactory::setUseSystemConfiguration(true);
            // Points https_proxy at the server's plain port while the system proxy configuration
            // is enabled.
            qputenv("https_proxy", "http://127.0.0.1:" + QByteArray::number(srv->port()));
        } else {
            QNetworkProxy::setApplicationProxy(
                QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), srv->port()));
        }
        const auto text = lauf({"a"}, optionen({{"a", url}}, 5000));
        // The global proxy state is reset before any check, so a failing check cannot leave a
        // proxy set for later cases.
        qunsetenv("https_proxy");
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(text);
        QVERIFY2(text->startsWith(QStringLiteral("✗ Liste A: ")), qPrintable(*text));
        // No request for that host reached the server, so no proxy was used.
        QVERIFY(srv->anfragen_an(QStringLiteral("nk-test.example")).isEmpty());
    }

    void ergebnistext_exakt()
    {
        // c sits in the table but is only asked for in the second call.
        const auto o = optionen({{"a", basis + "/ziel"}, {"b", basis + "/html"}, {"c", basis + "/crlf"}});
        QCOMPARE(lauf({"a", "b"}, o).value_or("<keine Meldung>"),
                 QStringLiteral("✓ Liste A\n✗ Liste B: Antwort ist keine Liste"));
        // Order as given, not as in the table; unknown keys fail on their own.
        QCOMPARE(lauf({"c", "gibt_es_nicht", "a"}, o).value_or("<keine Meldung>"),
                 QStringLiteral("✓ Liste C\n✗ gibt_es_nicht: Unbekannte Liste\n✓ Liste A"));
        // An empty key list gives an empty report text.
        QCOMPARE(lauf({}, o).value_or("<keine Meldung>"), QString());
    }

    void katalog_ist_vorgabe()
    {
        // Without sources the loader knows exactly the catalogue; an unknown key
        // fails without any request.
        ListenLader::Optionen o;
        // No sources are set, so the loader falls back to its catalogue.
        o.ca = QList<QSslCertificate>{TestServer::zertifikat()};
        srv->zuruecksetzen();
        QCOMPARE(lauf({"nicht_im_katalog"}, o).value_or("<keine Meldung>"),
                 QStringLiteral("✗ nicht_im_katalog: Unbekannte Liste"));
        // The server recorded no request at all.
        QVERIFY(srv->anfragen().isEmpty());
    }

    void ordner_nicht_beschreibbar_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::newRow("listen ist eine Datei") << LISTEN_ORDNER();
        QTest::newRow("Datenordner ist eine Datei") << DATEN_ORDNER();
    }
    void ordner_nicht_beschreibbar()
    {
        QFETCH(QString, datei);
        // Puts a regular file where the folder should be; the LISTEN_ORDNER case also creates the
        // data folder above it.
        schreibe(datei, "keine Ordner hier");
        srv->zuruecksetzen();
        const auto text = lauf({"a", "b"}, optionen({{"a", basis + "/ziel"}, {"b", basis + "/ziel"}}));
        QVERIFY(text);
        QVERIFY2(text->startsWith(QStringLiteral("Ordner nicht beschreibbar: ")), qPrintable(*text));
        // The prefix is 27 characters long, so a length above 28 means at least two characters of
        // reason follow it.
        QVERIFY(text->size() > 28);
        // Neither list is fetched once the folder fails.
        QVERIFY(srv->anfragen().isEmpty()); // nothing fetched
        // The blocking file is left as it was.
        QCOMPARE(lies(datei), QByteArray("keine Ordner hier"));
    }

    void schreibfehler_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("beschreibung");
        QTest::newRow("Datenträger voll") << "voll" << "kein Speicherplatz mehr";
        QTest::newRow("Umbenennen scheitert") << "ziel_ordner" << "dort steht ein Ordner";
    }
    void schreibfehler()
    {
        QFETCH(QString, fall);
        QFETCH(QString, beschreibung);
        QDir().mkpath(LISTEN_ORDNER());
        if (fall == QLatin1String("voll")) {
            // Every write to /dev/full fails with ENOSPC, exactly like a full disk.
            schreibe(liste("a"), "alte liste");
            // The ".tmp" path is a link to /dev/full, so the loader's write to its temporary file
            // fails.
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), liste("a") + QStringLiteral(".tmp")));
        } else {
            // A non-empty folder stands at the list's path, so the final rename onto it fails.
            QVERIFY(QDir().mkpath(liste("a") + QStringLiteral("/inhalt")));
        }
        // List b comes after the failed a, showing that one write failure does not stop the rest.
        const auto text = lauf({"a", "b"}, optionen({{"a", basis + "/crlf"}, {"b", basis + "/ziel"}}));
        QCOMPARE(text.value_or("<keine Meldung>"),
                 QStringLiteral("✗ Liste A: ") + beschreibung + QStringLiteral("\n✓ Liste B"));
        if (fall == QLatin1String("voll"))
            QCOMPARE(lies(liste("a")), QByteArray("alte liste"));
        else
            QVERIFY(QFileInfo(liste("a")).isDir());
        QCOMPARE(lies(liste("b")), QByteArray("ziel.example\n"));
    }

    // A reader sees the old list or the complete new one, never a piece.
    void leser_sieht_nie_halbe_datei()
    {
        // The starting file is 1 MiB of 'A'.
        schreibe(liste("a"), QByteArray(1 << 20, 'A'));
        std::atomic<bool> stop{false};
        std::atomic<int> lesungen{0}, falsch{0};
        const std::string pfad = QFile::encodeName(liste("a")).toStdString();
        // Reads the whole file over and over on its own thread. Any read that is not exactly 1 MiB
        // of a single letter counts as wrong.
        std::thread leser([&] {
            while (!stop) {
                std::ifstream f(pfad, std::ios::binary);
                const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
                ++lesungen;
                const bool ok = s.size() == (1u << 20)
                                && (s.find_first_not_of('A') == std::string::npos
                                    || s.find_first_not_of('B') == std::string::npos);
                if (!ok)
                    ++falsch;
            }
        });
        // Six downloads alternate between bodies: i = 0 fetches /gross2 ('B'), i = 1 fetches
        // /gross1 ('A'), and so on, so the last one (i = 5) leaves 'A'.
        for (int i = 0; i < 6; ++i) {
            const QString pfad_neu = i % 2 ? QStringLiteral("/gross1") : QStringLiteral("/gross2");
            QCOMPARE(lauf({"a"}, optionen({{"a", basis + pfad_neu}})).value_or("-"), QStringLiteral("✓ Liste A"));
        }
        stop = true;
        leser.join();
        // More than six reads show that the reader really ran while the files were being swapped.
        QVERIFY(lesungen > 6);
        QCOMPARE(falsch.load(), 0);
        QCOMPARE(lies(liste("a")), QByteArray(1 << 20, 'A'));
    }

    // Two loaders at once for the same list: both finish, the file is one of
    // the two complete bodies.
    void ueberlappende_downloads()
    {
        // Each loader fetches "a" three times, one with the 'A' body and the other with the 'B'
        // body.
        ListenLader eins({"a", "a", "a"}, nullptr, optionen({{"a", basis + "/gross1"}}));
        ListenLader zwei({"a", "a", "a"}, nullptr, optionen({{"a", basis + "/gross2"}}));
        QStringList texte;
        connect(&eins, &ListenLader::fertig, this, [&](const QString &t) { texte << t; });
        connect(&zwei, &ListenLader::fertig, this, [&](const QString &t) { texte << t; });
        eins.start();
        zwei.start();
        QVERIFY(testhelfer::warte_bis([&] { return texte.size() == 2; }, 60000));
        const QString drei = QStringLiteral("✓ Liste A\n✓ Liste A\n✓ Liste A");
        QCOMPARE(texte, QStringList({drei, drei}));
        const QByteArray inhalt = lies(liste("a"));
        // Whichever rename came last, the file is one complete body, never a mix of the two.
        QVERIFY(inhalt == QByteArray(1 << 20, 'A') || inhalt == QByteArray(1 << 20, 'B'));
        QVERIFY(!QFileInfo::exists(liste("a") + QStringLiteral(".tmp")));
    }

    // The program ends while a download waits: no crash, no hang, no report,
    // the old file stays.
    void ende_waehrend_download()
    {
        schreibe(liste("a"), "alte liste");
        srv->zuruecksetzen();
        auto *fenster = new QObject; // stands for the main window, the loader's parent
        // The 30 s limit keeps the loader waiting on /still for the whole case; its parent is
        // fenster.
        auto *lader = new ListenLader({"a"}, fenster, optionen({{"a", basis + "/still"}}, 30000));
        bool gemeldet = false;
        connect(lader, &ListenLader::fertig, this, [&] { gemeldet = true; });
        lader->start();
        // Waits until the request has arrived, so the loader is truly waiting mid-download.
        QVERIFY(testhelfer::warte_bis([&] { return !srv->anfragen_an(QStringLiteral("/still")).isEmpty(); }));
        QElapsedTimer uhr;
        uhr.start();
        // Deleting the parent destroys the loader with it; this must return within 5 s.
        delete fenster;
        QVERIFY2(uhr.elapsed() < 5000, "Ende wartet auf den Download");
        QCoreApplication::processEvents();
        // Even after queued events are delivered, no fertig arrives.
        QVERIFY(!gemeldet);
        QCOMPARE(lies(liste("a")), QByteArray("alte liste"));
    }

    // The seam that lets the browser's own loaders reach the test server.
    void testvorgabe_gilt_fuer_neue_lader()
    {
        // Options set here apply to loaders built without options. Clearing them right after
        // construction shows the loader took them when it was created.
        ListenLader::testvorgabe_setzen(optionen({{"a", basis + "/alt_neu"}}));
        // The QPointer stays null-safe in case the loader is deleted elsewhere before the explicit
        // delete below.
        const QPointer<ListenLader> lader = new ListenLader({"a"}, this);
        ListenLader::testvorgabe_setzen(std::nullopt);
        QString text;
        connect(lader, &ListenLader::fertig, this, [&](const QString &t) { text = t; });
        lader->start();
        QVERIFY(testhelfer::warte_bis([&] { return !text.isEmpty(); }));
        QCOMPARE(text, QStringLiteral("✓ Liste A"));
        QCOMPARE(lies(liste("a")), QByteArray("neue liste\n"));
        delete lader;
        // Without the seam a new loader knows the catalogue only.
        ListenLader ohne({"a"}, nullptr);
        QString t2;
        connect(&ohne, &ListenLader::fertig, this, [&](const QString &t) { t2 = t; });
        ohne.start();
        QVERIFY(testhelfer::warte_bis([&] { return !t2.isEmpty(); }));
        // An unknown list is named by its bare key, because there is no display name for it.
        QCOMPARE(t2, QStringLiteral("✗ a: Unbekannte Liste"));
    }
};

NK_ENGINE_TEST_MAIN(TestListenLader)
#include "tst_listen_lader.moc"
