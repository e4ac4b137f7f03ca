// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/chromium_flags.h"
#include "app/einstellungen.h"

#include <QTest>

namespace {
const QString WEBRTC = QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
const QString HAERTUNG =
    QStringLiteral("--no-pings --disable-background-networking --disable-domain-reliability --disable-breakpad");
} // namespace

class TestChromiumFlags : public QObject
{
    Q_OBJECT

private slots:
    void adresspruefung_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("gueltig");
        QTest::newRow("ipv4") << "127.0.0.1:9050" << true;
        QTest::newRow("host") << "tor-proxy.lan:1" << true;
        QTest::newRow("fuenf ziffern") << "a:99999" << true;
        QTest::newRow("sechs ziffern") << "a:123456" << false;
        QTest::newRow("ohne port") << "127.0.0.1" << false;
        QTest::newRow("leerer port") << "127.0.0.1:" << false;
        QTest::newRow("schema") << "socks5://127.0.0.1:9050" << false;
        QTest::newRow("benutzer") << "user@127.0.0.1:9050" << false;
        QTest::newRow("klammern") << "[::1]:9050" << false;
        QTest::newRow("blank") << "127.0.0.1 :9050" << false;
        QTest::newRow("blank vorn") << " 127.0.0.1:9050" << false;
        QTest::newRow("zeilenende") << "127.0.0.1:9050\n" << false;
        QTest::newRow("zwei doppelpunkte") << "a:1:2" << false;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("nicht-ascii ziffer") << "a:٩٠٥٠" << false;
        QTest::newRow("umlaut") << "bär.lan:9050" << false;
        QTest::newRow("flag eingeschmuggelt") << "a:1 --no-sandbox" << false;
    }
    void adresspruefung()
    {
        QFETCH(QString, adresse);
        QFETCH(bool, gueltig);
        QCOMPARE(proxy_adresse_gueltig(adresse), gueltig);
    }

    void flags_data()
    {
        QTest::addColumn<QByteArray>("einstellungen");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("alles aus") << QByteArray("{}") << "";
        QTest::newRow("webrtc") << QByteArray("{\"webrtc_ip_schutz\": true}") << WEBRTC;
        QTest::newRow("haertung") << QByteArray("{\"engine_haertung\": 1}") << HAERTUNG;
        QTest::newRow("proxy") << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"127.0.0.1:9050\"}")
                               << "--proxy-server=socks5://127.0.0.1:9050";
        QTest::newRow("proxy aus") << QByteArray("{\"proxy_aktiv\": false, \"proxy_adresse\": \"127.0.0.1:9050\"}")
                                   << "";
        QTest::newRow("proxy ohne adresse") << QByteArray("{\"proxy_aktiv\": true}") << "";
        QTest::newRow("proxy zahl") << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": 9050}") << "";
        QTest::newRow("proxy schema")
            << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"socks5://a:1\"}") << "";
        QTest::newRow("reihenfolge")
            << QByteArray("{\"proxy_aktiv\": \"ja\", \"proxy_adresse\": \"tor:9050\", \"engine_haertung\": true,\n"
"                              \"webrtc_ip_schutz\": [1]}")
            << WEBRTC + " " + HAERTUNG + " --proxy-server=socks5://tor:9050";
    }
    void flags()
    {
        QFETCH(QByteArray, einstellungen);
        QFETCH(QString, erwartet);
        QCOMPARE(chromium_flags(Json::parse(einstellungen.toStdString())).join(' '), erwartet);
    }

    void standardwerte()
    {
        QCOMPARE(chromium_flags(STANDARD_EINSTELLUNGEN()).join(' '), WEBRTC + " " + HAERTUNG);
    }

    void verbinden_data()
    {
        QTest::addColumn<QString>("geerbt");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("nichts") << "" << QStringList() << "";
        QTest::newRow("nur eigene") << "" << QStringList{"--a", "--b"} << "--a --b";
        QTest::newRow("geerbt zuerst") << "--x" << QStringList{"--a"} << "--x --a";
        // Only the two ends are trimmed: blanks at the end of the inherited
        // value stay inside the text.
        QTest::newRow("blanks") << "  --x  " << QStringList{"--a"} << "--x   --a";
        QTest::newRow("nur geerbt") << " --x " << QStringList() << "--x";
        QTest::newRow("doppelt bleibt") << "--a" << QStringList{"--a"} << "--a --a";
    }
    void verbinden()
    {
        QFETCH(QString, geerbt);
        QFETCH(QStringList, flags);
        QFETCH(QString, erwartet);
        QCOMPARE(chromium_flags_verbinden(geerbt, flags), erwartet);
    }

    void umgebungsvariable()
    {
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        chromium_flags_setzen(Json::object());
        QVERIFY(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"));
        QCOMPARE(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), QString());

        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", " --proxy-server=\"http://a b\" ");
        chromium_flags_setzen(STANDARD_EINSTELLUNGEN());
        QCOMPARE(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"),
                 "--proxy-server=\"http://a b\"  " + WEBRTC + " " + HAERTUNG);
    }
};

QTEST_GUILESS_MAIN(TestChromiumFlags)
#include "tst_chromium_flags.moc"
