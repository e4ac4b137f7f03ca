// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The real program, run as a user would run it, in a fresh HOME: what it
// leaves on disk after browsing, and what leaves the machine around the
// proxy. The test engine's own flags (the loopback server as HTTP proxy for
// every host name) are inherited, so whatever the program does not override
// reaches the test server.
#include "engine_helfer.h"
#include "programm_lauf.h"
#include "testserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QUrlQuery>

#include <csignal>
#include <memory>
#include <unistd.h>

using testhelfer::server;

using testhelfer::einstellungen;
using testhelfer::Lauf;

class TestSpurlos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(QStringLiteral(NK_PROGRAMM)).isExecutable(), NK_PROGRAMM);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(), "Xvfb fehlt (tools/install-deps)");
    }

    // After a browsing run (pages with storage, a WebGL drawing, a second
    // page) HOME holds the settings file and nothing else of the program.
    void nichts_bleibt_data()
    {
        QTest::addColumn<bool>("webgl");
        QTest::newRow("WebGL an") << true;
        QTest::newRow("WebGL aus") << false;
    }
    void nichts_bleibt()
    {
        QFETCH(bool, webgl);
        server().zuruecksetzen();
        Antwort seite;
        seite.body = "<!doctype html><title>Spur</title><canvas id=c width=64 height=64></canvas>\n"
"<script>\n"
"document.cookie = 'spur=1; max-age=99999';\n"
"try { localStorage.setItem('spur', 'x'.repeat(1000)); } catch (e) {}\n"
"try { indexedDB.open('spur', 1).onupgradeneeded = function (e) { e.target.result.createObjectStore('s'); }; } catch (e) {}\n"
"var gl = document.getElementById('c').getContext('webgl');\n"
"var ok = 'kein-webgl';\n"
"if (gl) {\n"
"  var vs = gl.createShader(gl.VERTEX_SHADER);\n"
"  gl.shaderSource(vs, 'attribute vec2 p; void main() { gl_Position = vec4(p * 0.731, 0.0, 1.0); }');\n"
"  gl.compileShader(vs);\n"
"  var fs = gl.createShader(gl.FRAGMENT_SHADER);\n"
"  gl.shaderSource(fs, 'precision mediump float; void main() { gl_FragColor = vec4(0.2, 0.47, 0.9, 1.0); }');\n"
"  gl.compileShader(fs);\n"
"  var pr = gl.createProgram();\n"
"  gl.attachShader(pr, vs); gl.attachShader(pr, fs); gl.linkProgram(pr); gl.useProgram(pr);\n"
"  var b = gl.createBuffer(); gl.bindBuffer(gl.ARRAY_BUFFER, b);\n"
"  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, 0, 1]), gl.STATIC_DRAW);\n"
"  var l = gl.getAttribLocation(pr, 'p'); gl.enableVertexAttribArray(l);\n"
"  gl.vertexAttribPointer(l, 2, gl.FLOAT, false, 0, 0);\n"
"  gl.drawArrays(gl.TRIANGLES, 0, 3);\n"
"  var px = new Uint8Array(4); gl.readPixels(32, 32, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);\n"
"  ok = 'webgl-' + px[2];\n"
"}\n"
"setTimeout(function () { location.href = 'https://spur.test/zwei?' + ok; }, 300);\n"
"</script>";
        server().setze(QStringLiteral("https://spur.test/"), seite);
        Antwort zwei;
        zwei.body = "<!doctype html><title>Zwei</title><img src=/bild.png>Zwei";
        zwei.kopf.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("zwei=2; Max-Age=99999; Secure")));
        server().setze(QStringLiteral("https://spur.test/zwei"), zwei);

        Lauf lauf(einstellungen(", \"startseite\": \"https://spur.test/\", \"webgl_aus\": " +
                                QByteArray(webgl ? "false" : "true")));
        QVERIFY(lauf.starten(true));
        QVERIFY2(testhelfer::warte_bis([] { return !server().anfragen_an(QStringLiteral("spur.test/zwei")).isEmpty(); },
                                       60000),
                 lauf.prozess.readAllStandardError().constData());
        const QString gl = QUrl(server().anfragen_an(QStringLiteral("spur.test/zwei")).first().url).query();
        // The drawing really ran (blue 0.9 read back) where WebGL is on. The
        // canvas noise flips the lowest bit of a channel now and then, by the
        // session's key: 230 or 231.
        if (webgl)
            QVERIFY2(gl == QLatin1String("webgl-230") || gl == QLatin1String("webgl-231"), qPrintable(gl));
        else
            QCOMPARE(gl, QStringLiteral("kein-webgl"));
        QTest::qWait(1500);
        // The profile stays in memory: its storage path (in the runtime
        // folder) holds none of the page's cookies or storage.
        const QStringList waehrend = Lauf::inhalt(lauf.laufzeit.path());
        for (const QString &p : waehrend)
            for (const char *name : {"Cookies", "Local Storage", "IndexedDB", "Session Storage", "History"})
                QVERIFY2(!p.contains(QLatin1String(name)), qPrintable(p));
        QVERIFY(lauf.beenden());
        QVERIFY2(lauf.ausgabe.contains("ende=" + QByteArray::number(128 + SIGTERM)), lauf.ausgabe + lauf.fehler);

        // The program's own folder (the settings and the folder for own block
        // lists, made at start), nothing else: the engine's certificate store
        // ("~/.pki/nssdb", found through HOME) went into the private folder.
        const QStringList programm{".nebelkauz", ".nebelkauz/blocklisten", ".nebelkauz/einstellungen.json"};
        const QStringList gefunden = Lauf::inhalt(lauf.home.path());
        QCOMPARE(gefunden.join(QLatin1Char(' ')), programm.join(QLatin1Char(' ')));
        // The private runtime folder went with the program. What stays is the
        // folder through which a later start finds the running one: its socket
        // and lock file, no browsing data; a later start takes them over.
        QCOMPARE(Lauf::inhalt(lauf.laufzeit.path()),
                 (QStringList{"nebelkauz", "nebelkauz/instanz", "nebelkauz/instanz.sperre"}));
    }

    // With the SOCKS5 switch on, nothing goes direct: an unusable address
    // gives a proxy that fails every request and a German message.
    void proxy_sperrt_data()
    {
        QTest::addColumn<QByteArray>("proxy");
        QTest::addColumn<bool>("erreicht");
        QTest::addColumn<QByteArray>("meldung");
        QTest::newRow("ohne proxy (gegenprobe)")
            << QByteArray(", \"proxy_aktiv\": false, \"proxy_adresse\": \"socks5://127.0.0.1:9050\"") << true
            << QByteArray();
        QTest::newRow("adresse mit schema")
            << QByteArray(", \"proxy_aktiv\": true, \"proxy_adresse\": \"socks5://127.0.0.1:9050\"") << false
            << QByteArray("Proxy-Adresse „socks5://127.0.0.1:9050“ ist ungültig (erwartet host:port, z. B. "
                          "127.0.0.1:9050) – alle Verbindungen sind gesperrt.");
        QTest::newRow("adresse kein text") << QByteArray(", \"proxy_aktiv\": true, \"proxy_adresse\": [9050]") << false
                                           << QByteArray("Proxy-Adresse „“ ist ungültig");
        QTest::newRow("proxy antwortet nicht") << QByteArray(", \"proxy_aktiv\": true, \"proxy_adresse\": \"127.0.0.1:1\"")
                                               << false << QByteArray();
    }
    void proxy_sperrt()
    {
        QFETCH(QByteArray, proxy);
        QFETCH(bool, erreicht);
        QFETCH(QByteArray, meldung);
        server().zuruecksetzen();
        Antwort seite;
        seite.body = "<!doctype html><title>Direkt</title><img src='http://bild.direkt.test/b.png'>Direkt";
        server().setze(QStringLiteral("https://direkt.test/"), seite);

        Lauf lauf(einstellungen(", \"startseite\": \"https://direkt.test/\"" + proxy));
        QVERIFY(lauf.starten());
        if (erreicht) {
            QVERIFY2(testhelfer::warte_bis(
                         [] { return !server().anfragen_an(QStringLiteral("direkt.test")).isEmpty(); }, 60000),
                     lauf.prozess.readAllStandardError().constData());
        } else {
            // Long enough for the start page and its image to have gone out.
            QTest::qWait(8000);
            const QList<Anfrage> direkt = server().anfragen_an(QStringLiteral("direkt.test"));
            QVERIFY2(direkt.isEmpty(), direkt.isEmpty() ? "" : qPrintable(direkt.first().url));
        }
        if (!meldung.isEmpty())
            QVERIFY2(lauf.stdout_bisher().contains(meldung), lauf.stdout_bisher().constData());
        else
            QVERIFY2(!lauf.stdout_bisher().contains("Proxy-Adresse"), lauf.stdout_bisher().constData());
        QVERIFY(lauf.beenden());
    }

    // A page's WebRTC with ICE servers on test hosts: with the proxy on it
    // has no WebRTC in any frame and nothing reaches those servers; without
    // the proxy (the counter-check) the same page reaches the STUN server.
    void webrtc_mit_proxy_data()
    {
        QTest::addColumn<bool>("proxy");
        QTest::newRow("proxy an") << true;
        QTest::newRow("ohne proxy (gegenprobe)") << false;
    }
    void webrtc_mit_proxy()
    {
        QFETCH(bool, proxy);
        server().zuruecksetzen();
        QUdpSocket stun;
        QVERIFY(stun.bind(QHostAddress::Any, 0));
        QTcpServer turn;
        QVERIFY(turn.listen(QHostAddress::Any, 0));
        int udp_pakete = 0;
        connect(&stun, &QUdpSocket::readyRead, this, [&] {
            while (stun.hasPendingDatagrams()) {
                stun.receiveDatagram();
                ++udp_pakete;
            }
        });
        int tcp_verbindungen = 0;
        connect(&turn, &QTcpServer::newConnection, this, [&] {
            while (auto *s = turn.nextPendingConnection()) {
                ++tcp_verbindungen;
                s->deleteLater();
            }
        });

        const QByteArray u = QByteArray::number(stun.localPort());
        const QByteArray t = QByteArray::number(turn.serverPort());
        Antwort seite;
        seite.body = "<!doctype html><title>RTC</title><body><script>\n"
"var e = {};\n"
"var kandidaten = [];\n"
"function sieh(name, w) {\n"
"  try { e[name] = typeof w.RTCPeerConnection; if (w.RTCPeerConnection) kandidaten.push(w.RTCPeerConnection); }\n"
"  catch (x) { e[name] = 'fehler'; }\n"
"}\n"
"sieh('haupt', window);\n"
"var f = document.createElement('iframe'); document.body.appendChild(f);\n"
"sieh('iframe', f.contentWindow);\n"
"var g = document.createElement('iframe'); document.body.append(g);\n"
"sieh('frames', frames[1]);\n"
"document.body.insertAdjacentHTML('beforeend', '<iframe></iframe>');\n"
"sieh('html', window[2]);\n"
"var w = window.open('about:blank');\n"
"if (w) sieh('fenster', w);\n"
"e.webkit = typeof window.webkitRTCPeerConnection;\n"
"var server = [{urls: 'stun:127.0.0.1:" + u + "'}, {urls: 'stun:stun.nk-test.example:" + u + "'},\n"
"  {urls: 'turn:localhost:" + t + "?transport=tcp', username: 'a', credential: 'b'}];\n"
"kandidaten.forEach(function (K) {\n"
"  try {\n"
"    var pc = new K({iceServers: server});\n"
"    pc.createDataChannel('x');\n"
"    pc.createOffer().then(function (o) { return pc.setLocalDescription(o); }).catch(function () {});\n"
"  } catch (x) {}\n"
"});\n"
"setTimeout(function () {\n"
"  new Image().src = 'http://127.0.0.1:" + QByteArray::number(server().port()) +
                     "/ergebnis?' + encodeURIComponent(JSON.stringify(e));\n"
"}, 3000);\n"
"</script>";
        server().setze(server().basis() + QStringLiteral("/rtc"), seite);

        // The page is on the loopback server, which the engine reaches without
        // the proxy; the proxy address itself leads nowhere.
        const QByteArray start = ", \"startseite\": \"http://127.0.0.1:" + QByteArray::number(server().port()) +
                                 "/rtc\", \"webrtc_ip_schutz\": false, \"popups_blocken\": false, \"proxy_adresse\": \"127.0.0.1:1\", \"proxy_aktiv\": " +
                                 QByteArray(proxy ? "true" : "false");
        Lauf lauf(einstellungen(start));
        QVERIFY(lauf.starten());
        QVERIFY2(testhelfer::warte_bis([] { return !server().anfragen_an(QStringLiteral("/ergebnis")).isEmpty(); },
                                       60000),
                 lauf.prozess.readAllStandardError().constData());
        const QString text = QUrl::fromPercentEncoding(
            QUrl(server().anfragen_an(QStringLiteral("/ergebnis")).first().url).query().toUtf8());
        const QJsonObject e = QJsonDocument::fromJson(text.toUtf8()).object();
        QVERIFY2(!e.isEmpty(), qPrintable(text));
        if (proxy) {
            for (auto it = e.begin(); it != e.end(); ++it)
                QVERIFY2(it.value().toString() == QLatin1String("undefined"), qPrintable(text));
            QVERIFY(e.contains(QStringLiteral("iframe")) && e.contains(QStringLiteral("html")));
            QTest::qWait(3000);
            QCOMPARE(udp_pakete, 0);
            QCOMPARE(tcp_verbindungen, 0);
        } else {
            QCOMPARE(e.value(QStringLiteral("haupt")).toString(), QStringLiteral("function"));
            QVERIFY2(testhelfer::warte_bis([&] { return udp_pakete > 0; }, 10000), "STUN kam nicht an");
        }
        // No name of a server went out through the test engine's proxy either.
        QVERIFY(server().anfragen_an(QStringLiteral("nk-test.example")).isEmpty());
        QVERIFY(lauf.beenden());
    }
};

NK_ENGINE_TEST_MAIN(TestSpurlos)
#include "tst_spurlos.moc"
