// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/chromium_flags.h"
#include "app/einstellungen.h"

#include <QTest>

namespace {
const QString WEBRTC = QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
const QString HAERTUNG =
    QStringLiteral("--no-pings --disable-background-networking --disable-domain-reliability --disable-breakpad");
const QString KEIN_DNS = QStringLiteral("--host-resolver-rules=\"MAP * ~NOTFOUND\"");
const QString TOT = QStringLiteral("--proxy-server=socks5://127.0.0.1:1 ") + KEIN_DNS;
} // namespace

class TestChromiumFlags : public QObject
{
    Q_OBJECT

private slots:
    // Rows show the accepted shape as host:port with an ASCII host and a port of one to five ASCII
    // digits. Any scheme, user part, brackets, blank, line end, second colon, non-ASCII character
    // or empty part fails.
    void adresspruefung_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("gueltig");
        QTest::newRow("ipv4") << "127.0.0.1:9050" << true;
        QTest::newRow("host") << "tor-proxy.lan:1" << true;
        // The port is checked by digit count, not by value: 99999 is above 65535 yet passes, while
        // the six-digit 123456 fails.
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
        // A blank after the port fails the address, so a setting cannot slip an extra engine flag
        // into the blank-joined flag string.
        QTest::newRow("flag eingeschmuggelt") << "a:1 --no-sandbox" << false;
    }
    void adresspruefung()
    {
        QFETCH(QString, adresse);
        QFETCH(bool, gueltig);
        QCOMPARE(proxy_adresse_gueltig(adresse), gueltig);
    }

    // Each row maps a settings object to the expected flags joined by single blanks. The output
    // order is fixed whatever the key order: WebRTC, then --lang, then hardening, then proxy
    // flags. Values such as 1 or "ja" count as switched on.
    void flags_data()
    {
        QTest::addColumn<QByteArray>("einstellungen");
        QTest::addColumn<QString>("erwartet");
        // An empty object yields an empty list, which joins to an empty string.
        QTest::newRow("alles aus") << QByteArray("{}") << "";
        QTest::newRow("webrtc") << QByteArray("{\"webrtc_ip_schutz\": true}") << WEBRTC;
        QTest::newRow("haertung") << QByteArray("{\"engine_haertung\": 1}") << HAERTUNG;
        // The engine's own language, so pages read en-US without a patch.
        QTest::newRow("sprache") << QByteArray("{\"sprache_vereinheitlichen\": true}") << "--lang=en-US";
        // The JSON keys are in a different order from the output, which follows the fixed flag
        // order.
        QTest::newRow("sprache und haertung")
            << QByteArray("{\"engine_haertung\": true, \"sprache_vereinheitlichen\": true, \"webrtc_ip_schutz\": true}")
            << WEBRTC + " --lang=en-US " + HAERTUNG;
        // With the proxy: WebRTC kept from UDP around it, and no name resolved
        // locally but the proxy's own.
        QTest::newRow("proxy") << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"127.0.0.1:9050\"}")
                               << WEBRTC + " --proxy-server=socks5://127.0.0.1:9050 "
                                      "--host-resolver-rules=\"MAP * ~NOTFOUND , EXCLUDE 127.0.0.1\"";
        // A named proxy host is excluded by name, so tor-proxy.lan can still be looked up while
        // every other name maps to not-found.
        QTest::newRow("proxy mit name")
            << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"tor-proxy.lan:9150\", \"webrtc_ip_schutz\": true}")
            << WEBRTC + " --proxy-server=socks5://tor-proxy.lan:9150 "
                   "--host-resolver-rules=\"MAP * ~NOTFOUND , EXCLUDE tor-proxy.lan\"";
        // With the proxy off, a valid address adds nothing at all.
        QTest::newRow("proxy aus") << QByteArray("{\"proxy_aktiv\": false, \"proxy_adresse\": \"127.0.0.1:9050\"}")
                                   << "";
        // Switched on with an unusable address: a proxy that fails every
        // request, never none.
        QTest::newRow("proxy ohne adresse") << QByteArray("{\"proxy_aktiv\": true}") << WEBRTC + " " + TOT;
        // A number instead of a string counts as no usable address, which gives the same dead
        // proxy as a missing address.
        QTest::newRow("proxy zahl") << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": 9050}")
                                    << WEBRTC + " " + TOT;
        QTest::newRow("proxy schema")
            << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"socks5://a:1\"}") << WEBRTC + " " + TOT;
        // Hardening keeps its place before the proxy flags. The address with the injected flag is
        // rejected as a whole, so --no-sandbox never reaches the output.
        QTest::newRow("proxy eingeschmuggelt")
            << QByteArray("{\"proxy_aktiv\": 1, \"proxy_adresse\": \"a:1 --no-sandbox\", \"engine_haertung\": true}")
            << WEBRTC + " " + HAERTUNG + " " + TOT;
        QTest::newRow("reihenfolge")
            << QByteArray("{\"proxy_aktiv\": \"ja\", \"proxy_adresse\": \"tor:9050\", \"engine_haertung\": true,\n"
"                              \"webrtc_ip_schutz\": [1]}")
            << WEBRTC + " " + HAERTUNG + " --proxy-server=socks5://tor:9050 "
                   "--host-resolver-rules=\"MAP * ~NOTFOUND , EXCLUDE tor\"";
    }
    void flags()
    {
        QFETCH(QByteArray, einstellungen);
        QFETCH(QString, erwartet);
        // The test parses the bytes as JSON, builds the flags and joins them with one blank, so
        // blanks inside a flag stay as they are.
        QCOMPARE(chromium_flags(Json::parse(einstellungen.toStdString())).join(' '), erwartet);
    }

    // The state is aus when the proxy is off or missing, aktiv when it is on with a valid address,
    // and ungueltig when it is on with an invalid or missing address.
    void proxy_zustand_data()
    {
        QTest::addColumn<QByteArray>("einstellungen");
        QTest::addColumn<int>("zustand");
        QTest::newRow("aus") << QByteArray("{\"proxy_aktiv\": false, \"proxy_adresse\": \"x\"}")
                             << int(ProxyZustand::aus);
        QTest::newRow("fehlt") << QByteArray("{}") << int(ProxyZustand::aus);
        QTest::newRow("aktiv") << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"a:1\"}")
                               << int(ProxyZustand::aktiv);
        QTest::newRow("ungueltig") << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"a\"}")
                                   << int(ProxyZustand::ungueltig);
        QTest::newRow("keine adresse") << QByteArray("{\"proxy_aktiv\": \"ja\"}") << int(ProxyZustand::ungueltig);
        // A top-level array is not a settings object, so the proxy counts as off even though it
        // holds true.
        QTest::newRow("kein objekt") << QByteArray("[true]") << int(ProxyZustand::aus);
    }
    void proxy_zustand()
    {
        QFETCH(QByteArray, einstellungen);
        QFETCH(int, zustand);
        QCOMPARE(int(::proxy_zustand(Json::parse(einstellungen.toStdString()))), zustand);
    }

    void warnung_nur_wenn_unwirksam()
    {
        // A default Json and a working proxy both give an empty warning. A bad address is only
        // reported while the proxy is switched on, as the next check shows.
        QCOMPARE(proxy_warnung(Json()), QString());
        QCOMPARE(proxy_warnung(Json::parse("{\"proxy_aktiv\": true, \"proxy_adresse\": \"a:1\"}")), QString());
        QCOMPARE(proxy_warnung(Json::parse("{\"proxy_aktiv\": false, \"proxy_adresse\": \"a b\"}")), QString());
        const QString w = proxy_warnung(Json::parse("{\"proxy_aktiv\": true, \"proxy_adresse\": \"socks5://a:1\"}"));
        // The message quotes the rejected address verbatim and says that every connection is
        // blocked.
        QCOMPARE(w, QStringLiteral("Proxy-Adresse „socks5://a:1“ ist ungültig (erwartet host:port, z. B. "
                                   "127.0.0.1:9050) – alle Verbindungen sind gesperrt. Bitte unter Einstellungen → "
                                   "Erweitert korrigieren und Nebelkauz neu starten."));
    }

    void start_wird_gemerkt()
    {
        // Starting from the defaults, chromium_flags_setzen records the start settings. The
        // recorded object holds only the four engine keys, even though the defaults also switch on
        // the language flag, as standardwerte shows.
        Json d = STANDARD_EINSTELLUNGEN();
        d["proxy_aktiv"] = true;
        d["proxy_adresse"] = "1.2.3.4:5";
        chromium_flags_setzen(d);
        const Json &start = start_einstellungen();
        QVERIFY(start == Json::parse("{\"webrtc_ip_schutz\": true, \"engine_haertung\": true, \"proxy_aktiv\": true, "
                                     "\"proxy_adresse\": \"1.2.3.4:5\"}"));
        // A copy: later changes of the settings are not what the engine runs with.
        d["proxy_aktiv"] = false;
        // The object was changed after the call, yet the record still says true, so it did not
        // follow the change.
        QVERIFY(start_einstellungen()["proxy_aktiv"] == Json(true));
    }

    // Each row expects the labels of restart-needing settings whose value differs between before
    // and after. Labels come in catalog order, and changes to other keys such as fp_audio are
    // ignored.
    void neustart_aenderungen_data()
    {
        QTest::addColumn<QByteArray>("vorher");
        QTest::addColumn<QByteArray>("nachher");
        QTest::addColumn<QStringList>("labels");
        const QString webrtc = QStringLiteral("WebRTC gibt keine lokalen IP-Adressen preis (Neustart nötig)");
        const QString proxy = QStringLiteral("Über SOCKS5-Proxy verbinden, z. B. Tor (Neustart nötig, Adresse unten)");
        QTest::newRow("gleich") << QByteArray("{\"proxy_aktiv\": true, \"fp_audio\": true}")
                                << QByteArray("{\"proxy_aktiv\": true, \"fp_audio\": false}") << QStringList();
        // The values 1 and true are equally truthy, so nothing changed.
        QTest::newRow("wahrheitsregel") << QByteArray("{\"webrtc_ip_schutz\": 1}")
                                        << QByteArray("{\"webrtc_ip_schutz\": true}") << QStringList();
        // Webrtc and proxy each flip, and the labels list webrtc first even though only proxy
        // appears in the before object.
        QTest::newRow("katalogreihenfolge") << QByteArray("{\"proxy_aktiv\": true}")
                                            << QByteArray("{\"webrtc_ip_schutz\": true}")
                                            << QStringList{webrtc, proxy};
        // An address change is reported only while the proxy is on in both objects, under the
        // plain label Proxy-Adresse.
        QTest::newRow("adresse mit proxy")
            << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"a:1\"}")
            << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"a:2\"}") << QStringList{"Proxy-Adresse"};
        QTest::newRow("adresse ohne proxy")
            << QByteArray("{\"proxy_aktiv\": false, \"proxy_adresse\": \"a:1\"}")
            << QByteArray("{\"proxy_aktiv\": false, \"proxy_adresse\": \"a:2\"}") << QStringList();
        // Switching the proxy on already covers the new address, so only the proxy label appears.
        QTest::newRow("proxy an mit neuer adresse")
            << QByteArray("{\"proxy_aktiv\": false, \"proxy_adresse\": \"a:1\"}")
            << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"a:2\"}") << QStringList{proxy};
    }
    void neustart_aenderungen()
    {
        QFETCH(QByteArray, vorher);
        QFETCH(QByteArray, nachher);
        QFETCH(QStringList, labels);
        QCOMPARE(::neustart_aenderungen(Json::parse(vorher.toStdString()), Json::parse(nachher.toStdString())),
                 labels);
    }

    // Inherited flags the engine would rank above the proxy go while it is on.
    void umgehung_data()
    {
        // Rows show that whole tokens --no-proxy-server, --proxy-pac-url=…, --proxy-bypass-list=…
        // and --proxy-auto-detect are cut out, including quoted values that contain blanks. The
        // blanks around a removed token stay, which explains "--a  --b".
        QTest::addColumn<QString>("geerbt");
        QTest::addColumn<QString>("rest");
        QTest::newRow("nichts") << "--a --b=1" << "--a --b=1";
        QTest::newRow("kein proxy") << "--a --no-proxy-server --b" << "--a  --b";
        QTest::newRow("pac") << "--proxy-pac-url=http://x/p.pac --a" << " --a";
        QTest::newRow("pac in anfuehrung") << "--a --proxy-pac-url=\"data:text/plain,x y\" --b" << "--a  --b";
        QTest::newRow("ausnahmen") << "--proxy-bypass-list=* --a" << " --a";
        QTest::newRow("auto") << "--proxy-auto-detect" << "";
        // Only exact tokens are removed: a longer flag name or the same text inside another flag's
        // value is kept.
        QTest::newRow("aehnlich bleibt") << "--no-proxy-servers --x=--no-proxy-server" << "--no-proxy-servers --x=--no-proxy-server";
        // An inherited --proxy-server is not removed by this function.
        QTest::newRow("proxy-server bleibt") << "--proxy-server=http://a:1" << "--proxy-server=http://a:1";
    }
    void umgehung()
    {
        QFETCH(QString, geerbt);
        QFETCH(QString, rest);
        QCOMPARE(ohne_proxy_umgehung(geerbt), rest);
    }

    void umgehung_nur_mit_proxy()
    {
        // With the proxy off, the inherited --no-proxy-server survives untouched.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-proxy-server --a");
        chromium_flags_setzen(Json::parse("{\"proxy_aktiv\": false}"));
        QCOMPARE(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-proxy-server --a"));
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-proxy-server --a");
        // The proxy is on but the address "a b" is invalid. The bypass flag is still removed, and
        // " --a" is trimmed to "--a" before the own flags and the dead proxy are appended.
        chromium_flags_setzen(Json::parse("{\"proxy_aktiv\": true, \"proxy_adresse\": \"a b\"}"));
        QCOMPARE(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), "--a " + WEBRTC + " " + TOT);
    }

    void standardwerte()
    {
        // Defaults switch on WebRTC protection, the language flag and hardening, and leave the
        // proxy off.
        QCOMPARE(chromium_flags(STANDARD_EINSTELLUNGEN()).join(' '), WEBRTC + " --lang=en-US " + HAERTUNG);
    }

    void verbinden_data()
    {
        QTest::addColumn<QString>("geerbt");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("erwartet");
        // The inherited text comes first and the own flags follow, joined by blanks. Only the two
        // ends of the result are trimmed.
        QTest::newRow("nichts") << "" << QStringList() << "";
        QTest::newRow("nur eigene") << "" << QStringList{"--a", "--b"} << "--a --b";
        QTest::newRow("geerbt zuerst") << "--x" << QStringList{"--a"} << "--x --a";
        // Only the two ends are trimmed: blanks at the end of the inherited
        // value stay inside the text.
        QTest::newRow("blanks") << "  --x  " << QStringList{"--a"} << "--x   --a";
        QTest::newRow("nur geerbt") << " --x " << QStringList() << "--x";
        // Duplicates are not merged: an inherited flag and an equal own flag both stay.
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
        // Even with no own flags and no inherited value, chromium_flags_setzen sets the variable,
        // to an empty string.
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        chromium_flags_setzen(Json::object());
        QVERIFY(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"));
        QCOMPARE(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), QString());

        // With the defaults the proxy is off, so the inherited --proxy-server with its quoted
        // blank is kept. Its trailing blank plus the joining blank give the two blanks before the
        // WebRTC flag.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", " --proxy-server=\"http://a b\" ");
        chromium_flags_setzen(STANDARD_EINSTELLUNGEN());
        QCOMPARE(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"),
                 "--proxy-server=\"http://a b\"  " + WEBRTC + " --lang=en-US " + HAERTUNG);
    }
};

// QTEST_GUILESS_MAIN builds a main that runs every private slot with a QCoreApplication, so no GUI
// is needed. Each _data slot feeds its namesake row by row.
QTEST_GUILESS_MAIN(TestChromiumFlags)
#include "tst_chromium_flags.moc"
