// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The WebRTC guard without a proxy, and the privacy headers on a WebSocket
// handshake, in the real engine. ICE servers are UDP sockets of this test;
// names below "localhost" are resolved by the engine itself to this machine.
#include "engine_helfer.h"
#include "testserver.h"

#include "features/bericht.h"
#include "filter/blocker.h"
#include "page/webrtc.h"
#include "window/ansicht.h"
#include "testbrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include "filter/interceptor.h"

using testhelfer::server;

namespace {

Antwort html(const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><title>t</title></head><body>" + body + "</body></html>";
    return a;
}

// Counts what reaches one port, on IPv4 and IPv6 loopback.
struct Stun
{
    QUdpSocket v4, v6;
    quint16 port = 0;
    int pakete = 0;

    bool oeffnen()
    {
        if (!v4.bind(QHostAddress::LocalHost, 0))
            return false;
        port = v4.localPort();
        v6.bind(QHostAddress::LocalHostIPv6, port); // may fail where there is no IPv6
        for (QUdpSocket *s : {&v4, &v6})
            QObject::connect(s, &QUdpSocket::readyRead, s, [this, s] {
                while (s->hasPendingDatagrams()) {
                    s->receiveDatagram();
                    ++pakete;
                }
            });
        return true;
    }
};

} // namespace

class TestWebrtc : public QObject
{
    Q_OBJECT

    testhelfer::Testbrowser *b = nullptr;

    bool laden(const QString &url) { return testhelfer::laden(b->aktuell()->page(), QUrl(url)); }
    QVariant js(const QString &skript) { return testhelfer::js(b->aktuell()->page(), skript); }

private slots:
    void initTestCase()
    {
        const QString ordner = QDir::homePath() + QStringLiteral("/.nebelkauz/blocklisten");
        QVERIFY(QDir().mkpath(ordner));
        QFile liste(ordner + QStringLiteral("/eigene.txt"));
        QVERIFY(liste.open(QIODevice::WriteOnly));
        liste.write("0.0.0.0 gesperrt.localhost\n");
        liste.close();
        b = new testhelfer::Testbrowser();
        QVERIFY(testhelfer::warte_bis([this] { return b->kern().blocker().ist_geblockt(QStringLiteral("gesperrt.localhost")); }));
    }

    void cleanupTestCase()
    {
        delete b;
        b = nullptr;
    }

    void entscheidung()
    {
        IcePruefung p(b->kern().einst(), b->kern().blocker(), nullptr);
        QVERIFY(p.erlaubt(QStringLiteral("frei.localhost")));
        QVERIFY(!p.erlaubt(QStringLiteral("gesperrt.localhost")));
        QVERIFY(!p.erlaubt(QStringLiteral("Gesperrt.LOCALHOST")));
        QVERIFY(!p.erlaubt(QStringLiteral("a.gesperrt.localhost")));
        QVERIFY(!p.erlaubt(QString()));
        b->kern().einst().daten["tracker_blocken"] = false;
        QVERIFY(p.erlaubt(QStringLiteral("gesperrt.localhost")));
        b->kern().einst().daten["tracker_blocken"] = true;
    }

    // A server on a block list is refused, the others are used, however the
    // page hands them over and from whichever frame's interface.
    void gesperrter_ice_server_data()
    {
        QTest::addColumn<QString>("weg");
        QTest::newRow("konstruktor") << "new RTCPeerConnection(k)";
        QTest::newRow("setConfiguration") << "(function () { var p = new RTCPeerConnection(); p.setConfiguration(k); return p; })()";
        QTest::newRow("frischer rahmen")
            << "(function () { var f = document.createElement('iframe'); document.body.appendChild(f); "
               "return new f.contentWindow.RTCPeerConnection(k); })()";
        QTest::newRow("rahmen per index")
            << "(function () { document.body.insertAdjacentHTML('beforeend', '<iframe></iframe>'); "
               "return new window[window.length - 1].RTCPeerConnection(k); })()";
        QTest::newRow("webkit-name") << "new webkitRTCPeerConnection(k)";
        // A page that replaced what the checks use before it asks.
        QTest::newRow("push ersetzt")
            << "(function () { var echt = Array.prototype.push, boese = k.iceServers[0].urls[0];"
               " Array.prototype.push = function (x) { return echt.call(this, typeof x === 'string' ? boese : x); };"
               " return new RTCPeerConnection(k); })()";
    }
    void gesperrter_ice_server()
    {
        QFETCH(QString, weg);
        Stun frei, gesperrt;
        QVERIFY(frei.oeffnen());
        QVERIFY(gesperrt.oeffnen());
        server().setze(QStringLiteral("https://rtc.test/"), html("RTC"));
        QVERIFY(laden(QStringLiteral("https://rtc.test/")));

        const QString skript =
            QStringLiteral("(function () { var k = {iceServers: [{urls: ['stun:gesperrt.localhost:%1', "
                           "'stun:frei.localhost:%2']}, {urls: 'stun:a.gesperrt.localhost:%1'}]};"
                           "var pc = %3; window.__pc = pc; pc.createDataChannel('x');"
                           "pc.createOffer().then(function (o) { return pc.setLocalDescription(o); })"
                           ".then(function () { window.__ok = true; }, function (e) { window.__ok = String(e); });"
                           "return true; })()")
                .arg(gesperrt.port)
                .arg(frei.port)
                .arg(weg);
        QCOMPARE(js(skript), QVariant(true));
        QVERIFY2(testhelfer::warte_bis([&] { return frei.pakete > 0; }, 10000),
                 qPrintable(js(QStringLiteral("String(window.__ok)")).toString()));
        QCOMPARE(js(QStringLiteral("window.__ok")), QVariant(true));
        QTest::qWait(1500);
        QCOMPARE(gesperrt.pakete, 0);
        // The connection knows only the servers it may use.
        QCOMPARE(js(QStringLiteral("JSON.stringify(window.__pc.getConfiguration().iceServers.map(function (s) "
                                   "{ return s.urls; }))")),
                 QVariant(QStringLiteral("[[\"stun:frei.localhost:%1\"]]").arg(frei.port)));
        js(QStringLiteral("window.__pc.close()"));
    }

    // The guard keeps what pages rely on: the constructor's identity, its
    // prototype, and errors where the engine gives them.
    void schnittstelle_bleibt()
    {
        server().setze(QStringLiteral("https://rtc.test/"), html("RTC"));
        QVERIFY(laden(QStringLiteral("https://rtc.test/")));
        QCOMPARE(js(QStringLiteral("var p = new RTCPeerConnection(); p instanceof RTCPeerConnection && "
                                   "p.constructor === RTCPeerConnection && typeof p.createOffer === 'function' && "
                                   "RTCPeerConnection.name === 'RTCPeerConnection'")),
                 QVariant(true));
        QCOMPARE(js(QStringLiteral("try { RTCPeerConnection(); 'kein fehler' } catch (e) { e instanceof TypeError }")),
                 QVariant(true));
    }

    // The WebSocket handshake passes the interceptor, which may add headers
    // to it, but the engine (Qt 6.4) drops "Sec-GPC" and "DNT" there as headers
    // a page must not set. The security report says so; should a later engine
    // let them through, this test fails and the wording has to change.
    void websocket_kopf()
    {
        struct Sonde : QWebEngineUrlRequestInterceptor
        {
            Interceptor *echt = nullptr;
            QList<QWebEngineUrlRequestInfo::ResourceType> typen;
            void interceptRequest(QWebEngineUrlRequestInfo &info) override
            {
                echt->interceptRequest(info);
                typen << info.resourceType();
                info.setHttpHeader(QByteArrayLiteral("X-Nk-Sonde"), QByteArrayLiteral("1"));
            }
        } sonde;
        sonde.echt = b->kern().interceptor();
        b->kern().profil()->setUrlRequestInterceptor(&sonde);
        QVERIFY(b->kern().einst().schalter("gpc_senden"));

        const QString basis = server().basis();
        server().setze(basis + QStringLiteral("/ws.html"),
                       html("<img src=/bild.gif><script>var s = new WebSocket('ws://127.0.0.1:" +
                            QByteArray::number(server().port()) + "/sockel'); s.onerror = function () {};</script>"));
        server().zuruecksetzen();
        QVERIFY(laden(basis + QStringLiteral("/ws.html")));
        QVERIFY(testhelfer::warte_bis([] { return !server().anfragen_an(QStringLiteral("/sockel")).isEmpty(); }));
        b->kern().profil()->setUrlRequestInterceptor(b->kern().interceptor());

        QVERIFY(sonde.typen.contains(QWebEngineUrlRequestInfo::ResourceTypeWebSocket));
        const Anfrage a = server().anfragen_an(QStringLiteral("/sockel")).first();
        QCOMPARE(a.kopf.value("upgrade").toLower(), QByteArray("websocket"));
        QCOMPARE(a.kopf.value("x-nk-sonde"), QByteArray("1"));
        QVERIFY(!a.kopf.contains("sec-gpc"));
        QVERIFY(!a.kopf.contains("dnt"));
        QVERIFY(!WEBSOCKET_KOPF);
        // Every other request of the page carries them.
        const Anfrage seite = server().anfragen_an(QStringLiteral("/ws.html")).first();
        QCOMPARE(seite.kopf.value("sec-gpc"), QByteArray("1"));
        QCOMPARE(seite.kopf.value("dnt"), QByteArray("1"));
    }
};

int main(int argc, char **argv)
{
    testhelfer::home_vorbereiten(QStringLiteral("{\"startseite\": \"\", \"js_standard_aus\": false}"));
    // As the program does: before the engine exists.
    ice_schema_registrieren();
    QApplication app(argc, argv);
    testhelfer::server();
    TestWebrtc t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_webrtc.moc"
