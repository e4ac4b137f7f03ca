// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einstellungen.h"
#include "app/schalter.h"
#include "features/bericht.h"

#include <QDateTime>
#include <QTest>

namespace {

// Fixed toolkit, Qt and engine versions, so that the report head can be compared text for text
// with what kopf builds.
const Versionen VERSIONEN{QStringLiteral("Qt-Widgets 6.4.2"), QStringLiteral("6.4.3"), QStringLiteral("102.0.5005.177")};
const QString INFO = QStringLiteral("12 Domains, 3 Netzwerkregeln, 4 Kosmetikregeln");

// kopf gives the nine head lines every report starts with: versions, engine version, update hint,
// filter line, a blank line, the root line, the sandbox line, a blank line, and the switch
// heading. Only the root and sandbox lines vary between tests.
QStringList kopf(const QString &root, const QString &sandbox)
{
    return {
        QStringLiteral("Nebelkauz mit Qt-Widgets 6.4.2 (Qt 6.4.3)"),
        QStringLiteral("Chromium-Engine: 102.0.5005.177"),
        QStringLiteral("Die Engine ist nur so sicher wie dein Update-Stand (") + update_befehl() + QStringLiteral(")."),
        QStringLiteral("Filter: 12 Domains, 3 Netzwerkregeln, 4 Kosmetikregeln"),
        QString(),
        root,
        sandbox,
        QString(),
        QStringLiteral("Schalter (✓ = an):"),
    };
}

// Expected root and sandbox lines; umgebung_data picks one of each per row.
const QString KEIN_ROOT = QStringLiteral("✓ Läuft nicht als root");
const QString ROOT = QStringLiteral("⚠ Läuft als root – die Sandbox ist dadurch unwirksam!");
const QString SANDBOX_AN = QStringLiteral("✓ Sandbox nicht per Umgebungsvariable abgeschaltet");
const QString SANDBOX_AUS = QStringLiteral("⚠ QTWEBENGINE_DISABLE_SANDBOX ist gesetzt – Sandbox abgeschaltet!");
const QString ROOT_FLAG =
    QStringLiteral("✗ Sandbox abgeschaltet (--no-sandbox): als root startet die Engine nur ohne Sandbox");
const QString NUTZER_FLAG = QStringLiteral("✗ Sandbox per Start-Flag --no-sandbox abgeschaltet");

// A process as a normal user, with everything in effect as set.
Laufzeit nutzer()
{
    Laufzeit l;
    // 1000 is a non-root id; the umgebung rows use 0 for root.
    l.euid = 1000u;
    l.websocket_kopf = true; // the label alone, as in an engine that sends them
    return l;
}

// The switch lines follow the nine head lines in SCHALTER order, so switch i sits at row 9 + i. An
// unknown key gives an empty string, which fails the comparison.
QString zeile_von(const QStringList &z, const char *key)
{
    for (std::size_t i = 0; i < SCHALTER.size(); ++i)
        if (std::string_view(SCHALTER[i].key) == key)
            return z.at(9 + int(i));
    return QString();
}

// Returns the UTF-8 label of the switch with this key, or an empty string if there is none.
QString label(const char *key)
{
    for (const auto &s : SCHALTER)
        if (std::string_view(s.key) == key)
            return QString::fromUtf8(s.label);
    return QString();
}

// One day in seconds; the reminder tests step in multiples of it from JETZT.
constexpr double TAG = 86400.0;
// A fixed "now" in seconds with a quarter-second fraction, so that the "bruchteil zu frueh" row
// lands 0.25 s short of 14 days.
constexpr double JETZT = 1.7e9 + 0.25;

} // namespace

class TestBericht : public QObject
{
    Q_OBJECT

private slots:
    void standard_bericht()
    {
        // Default settings for a normal user: one line per switch after the head, each being "  ✓
        // " or "  ✗ " plus the label. Any other form fails the test with the line's text.
        const QStringList z = bericht_zeilen(STANDARD_EINSTELLUNGEN(), nutzer(), VERSIONEN, INFO);
        QCOMPARE(z.size(), 9 + int(SCHALTER.size()));
        QCOMPARE(z.mid(0, 9), kopf(KEIN_ROOT, SANDBOX_AN));
        QStringList aus;
        int an = 0;
        for (std::size_t i = 0; i < SCHALTER.size(); ++i) {
            const QString zeile = z.at(9 + int(i));
            const QString label = QString::fromUtf8(SCHALTER[i].label);
            if (zeile == QStringLiteral("  ✓ ") + label)
                ++an;
            else if (zeile == QStringLiteral("  ✗ ") + label)
                aus << QString::fromLatin1(SCHALTER[i].key);
            else
                QFAIL(qPrintable(zeile));
        }
        // Of all switches, 27 are on by default and exactly canvas_blocken and proxy_aktiv are
        // off.
        QCOMPARE(an, 27);
        QCOMPARE(aus, QStringList({"canvas_blocken", "proxy_aktiv"}));
        // The first switch line is the third-party cookie switch and the last is the proxy switch.
        QCOMPARE(z.at(9), QStringLiteral("  ✓ Drittanbieter-Cookies blockieren"));
        QCOMPARE(z.last(), QStringLiteral("  ✗ Über SOCKS5-Proxy verbinden, z. B. Tor (Neustart nötig, Adresse unten)"));
    }

    // The filter line names the element rules by kind once there are any;
    // every other line keeps its place.
    void kosmetik_arten()
    {
        Laufzeit l = nutzer();
        // The five counts appear in this order: general, per site, extended, exceptions, and pages
        // without hiding. They are appended in brackets to the filter line.
        l.kosmetik = KosmetikZahlen{13688, 9001, 333, 375, 120};
        const QStringList z = bericht_zeilen(STANDARD_EINSTELLUNGEN(), l, VERSIONEN, INFO);
        QCOMPARE(z.at(3), QStringLiteral("Filter: 12 Domains, 3 Netzwerkregeln, 4 Kosmetikregeln (Kosmetikregeln: "
                                         "13688 allgemein, 9001 für einzelne Seiten, 333 erweitert; 375 Ausnahmen, "
                                         "120 Seiten ohne Ausblenden)"));
        QCOMPARE(z.size(), 9 + int(SCHALTER.size()));
        QCOMPARE(z.mid(4, 5), kopf(KEIN_ROOT, SANDBOX_AN).mid(4, 5));
    }

    // The sandbox line tells whether the engine runs with its sandbox: the
    // engine turns it off when the variable exists at all (even empty), and
    // the program turns it off as root with --no-sandbox.
    void umgebung_data()
    {
        QTest::addColumn<int>("euid"); // -1: the system has none
        QTest::addColumn<QByteArray>("variable"); // "-": not set
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("root_zeile");
        QTest::addColumn<QString>("sandbox_zeile");
        // Rows combine root or not, the sandbox variable and the engine flags. The variable wins
        // over the flag; --no-sandbox is named as root and as a normal user with different texts.
        const QString root_flags = QStringLiteral("--no-pings --no-sandbox");
        QTest::newRow("root mit variable") << 0 << QByteArray("1") << root_flags << ROOT << SANDBOX_AUS;
        QTest::newRow("root, no-sandbox") << 0 << QByteArray("-") << root_flags << ROOT << ROOT_FLAG;
        // As root without the flag, the sandbox line still reads as on; only the root line warns.
        QTest::newRow("root ohne flag") << 0 << QByteArray("-") << QString() << ROOT << SANDBOX_AN;
        // An empty but present variable already counts as switching the sandbox off, and so does
        // "0" below.
        QTest::newRow("variable leer") << 1000 << QByteArray() << QString() << KEIN_ROOT << SANDBOX_AUS;
        QTest::newRow("nutzer mit variable") << 1000 << QByteArray("0") << QString() << KEIN_ROOT << SANDBOX_AUS;
        // The flag is found as a whole word in a whitespace-separated list, even with a doubled
        // space.
        QTest::newRow("nutzer, geerbtes flag") << 1000 << QByteArray("-") << QStringLiteral("--a  --no-sandbox")
                                               << KEIN_ROOT << NUTZER_FLAG;
        // Near matches don't count: --no-sandboxing, or --no-sandbox inside another flag's value.
        QTest::newRow("aehnliches flag") << 1000 << QByteArray("-") << QStringLiteral("--no-sandboxing --x=--no-sandbox")
                                         << KEIN_ROOT << SANDBOX_AN;
        // With no effective user id known, the report says the process is not root.
        QTest::newRow("ohne euid") << -1 << QByteArray("-") << QString() << KEIN_ROOT << SANDBOX_AN;
    }
    void umgebung()
    {
        QFETCH(int, euid);
        QFETCH(QByteArray, variable);
        QFETCH(QString, flags);
        QFETCH(QString, root_zeile);
        QFETCH(QString, sandbox_zeile);
        Laufzeit l;
        // A negative table value leaves euid unset, modelling a system that has none.
        if (euid >= 0)
            l.euid = unsigned(euid);
        // "-" leaves sandbox_variable unset; any other value, even an empty one, sets it.
        if (variable != "-")
            l.sandbox_variable = variable;
        l.engine_flags = flags;
        const QStringList z = bericht_zeilen(STANDARD_EINSTELLUNGEN(), l, VERSIONEN, INFO);
        QCOMPARE(z.mid(0, 9), kopf(root_zeile, sandbox_zeile));
    }

    // Start-bound switches: the mark is what the engine was started with; a
    // setting changed since then says it takes effect after a restart.
    void startgebunden_data()
    {
        QTest::addColumn<QByteArray>("start"); // JSON; "null": no record of the start
        QTest::addColumn<QByteArray>("jetzt"); // changes to the defaults
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("erwartet"); // "%L" stands for the label
        const QByteArray maximal = "{\"webrtc_ip_schutz\": true, \"engine_haertung\": true, \"proxy_aktiv\": false, "
                                   "\"proxy_adresse\": \"127.0.0.1:9050\"}";
        const QByteArray proxy = "{\"webrtc_ip_schutz\": true, \"engine_haertung\": true, \"proxy_aktiv\": true, "
                                 "\"proxy_adresse\": \"127.0.0.1:9050\"}";
        const QByteArray kaputt = "{\"webrtc_ip_schutz\": false, \"engine_haertung\": true, \"proxy_aktiv\": true, "
                                  "\"proxy_adresse\": \"socks5://127.0.0.1:9050\"}";
        // Unchanged since start: a plain tick.
        QTest::newRow("haertung wie gestartet") << maximal << QByteArray("{}") << "engine_haertung" << "  ✓ %L";
        // Switched off since start: the mark still shows what runs (a tick), plus the restart
        // note.
        QTest::newRow("haertung abgeschaltet") << maximal << QByteArray("{\"engine_haertung\": false}")
                                               << "engine_haertung" << "  ✓ %L (nach Neustart)";
        // Proxy on now but off at start: a cross with the restart note.
        QTest::newRow("proxy eingeschaltet") << maximal << QByteArray("{\"proxy_aktiv\": true}") << "proxy_aktiv"
                                             << "  ✗ %L (nach Neustart)";
        QTest::newRow("proxy wirksam") << proxy << QByteArray("{\"proxy_aktiv\": true}") << "proxy_aktiv"
                                       << "  ✓ %L";
        // A changed address while the proxy stays on also counts as a change that needs a restart.
        QTest::newRow("proxy neue adresse")
            << proxy << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"10.0.0.1:9050\"}") << "proxy_aktiv"
            << "  ✓ %L (nach Neustart)";
        // "{}" means the defaults, where the proxy is off, so the tick gets the restart note.
        QTest::newRow("proxy abgeschaltet") << proxy << QByteArray("{}") << "proxy_aktiv" << "  ✓ %L (nach Neustart)";
        // A proxy started with an invalid address is a cross that warns all connections are
        // blocked. The settings are unchanged, so there is no restart note.
        QTest::newRow("proxy unwirksam")
            << kaputt << QByteArray("{\"proxy_aktiv\": true, \"proxy_adresse\": \"socks5://127.0.0.1:9050\"}")
            << "proxy_aktiv"
            << "  ✗ %L – nicht wirksam: Adresse ungültig (erwartet host:port), alle Verbindungen gesperrt";
        // Once the address is back to the default, the same warning gets the restart note.
        QTest::newRow("proxy unwirksam, repariert")
            << kaputt << QByteArray("{\"proxy_aktiv\": true}") << "proxy_aktiv"
            << "  ✗ %L – nicht wirksam: Adresse ungültig (erwartet host:port), alle Verbindungen gesperrt "
               "(nach Neustart)";
        // WebRTC protection is off both at start and now, yet it is ticked because the proxy was
        // active at start.
        QTest::newRow("webrtc mit proxy") << kaputt << QByteArray("{\"webrtc_ip_schutz\": false}")
                                          << "webrtc_ip_schutz" << "  ✓ %L – mit Proxy ist WebRTC ganz abgeschaltet";
        // "null" means no start record: the mark follows the current setting with no restart note.
        QTest::newRow("ohne startdaten") << QByteArray("null") << QByteArray("{\"engine_haertung\": false}")
                                         << "engine_haertung" << "  ✗ %L";
        // Switches not bound to the start follow the current setting directly.
        QTest::newRow("nicht startgebunden") << maximal << QByteArray("{\"fp_audio\": false}") << "fp_audio"
                                             << "  ✗ %L";
    }
    void startgebunden()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, jetzt);
        QFETCH(QString, key);
        QFETCH(QString, erwartet);
        Json d = STANDARD_EINSTELLUNGEN();
        const Json aenderungen = Json::parse(jetzt.toStdString());
        // Each key of the change object overrides the default of the same name.
        for (const auto &[k, v] : aenderungen.items())
            d[k] = v;
        Laufzeit l = nutzer();
        l.start = Json::parse(start.toStdString());
        const QStringList z = bericht_zeilen(d, l, VERSIONEN, INFO);
        const QByteArray k = key.toLatin1();
        // %L in the expected text stands for the switch's label.
        QCOMPARE(zeile_von(z, k.constData()), QString(erwartet).replace(QStringLiteral("%L"), label(k.constData())));
    }

    void gpc_ohne_websocket()
    {
        Laufzeit l = nutzer();
        l.websocket_kopf = false;
        // A default Laufzeit takes its websocket_kopf from WEBSOCKET_KOPF.
        QCOMPARE(Laufzeit().websocket_kopf, WEBSOCKET_KOPF);
        const QStringList z = bericht_zeilen(STANDARD_EINSTELLUNGEN(), l, VERSIONEN, INFO);
        // Without WebSocket headers, an active GPC switch carries a note that the handshake lacks
        // them. With the switch off, the note is gone.
        QCOMPARE(zeile_von(z, "gpc_senden"),
                 QStringLiteral("  ✓ „Nicht verfolgen“-Signale senden (GPC/DNT) – nicht beim "
                                "WebSocket-Verbindungsaufbau (von der Engine nicht unterstützt)"));
        Json d = STANDARD_EINSTELLUNGEN();
        d["gpc_senden"] = false;
        QCOMPARE(zeile_von(bericht_zeilen(d, l, VERSIONEN, INFO), "gpc_senden"),
                 QStringLiteral("  ✗ „Nicht verfolgen“-Signale senden (GPC/DNT)"));
    }

    // The network-rule switch on with no rule loaded matches nothing: the
    // report warns on that line instead of ticking it; every other line stays.
    void filterlisten_ohne_regeln_data()
    {
        // A QVariant column, so that a row can store a bool, an int or a text in the settings.
        QTest::addColumn<QVariant>("schalter");
        QTest::addColumn<bool>("regeln");
        QTest::addColumn<QString>("erwartet");
        const QString warnung = QStringLiteral("  ⚠ %L – an, aber keine Netzwerkregeln geladen: Filterlisten unter "
                                               "Einstellungen → Filter herunterladen");
        QTest::newRow("an, keine Regeln") << QVariant(true) << false << warnung;
        QTest::newRow("an, Regeln geladen") << QVariant(true) << true << QStringLiteral("  ✓ %L");
        QTest::newRow("aus, keine Regeln") << QVariant(false) << false << QStringLiteral("  ✗ %L");
        QTest::newRow("aus, Regeln geladen") << QVariant(false) << true << QStringLiteral("  ✗ %L");
        // A hand-edited value counts by its truth, here too.
        QTest::newRow("Text, keine Regeln") << QVariant(QStringLiteral("ja")) << false << warnung;
        // The number 0 counts as false: a cross, no warning.
        QTest::newRow("0, keine Regeln") << QVariant(0) << false << QStringLiteral("  ✗ %L");
    }

    void filterlisten_ohne_regeln()
    {
        QFETCH(QVariant, schalter);
        QFETCH(bool, regeln);
        QFETCH(QString, erwartet);
        Json d = STANDARD_EINSTELLUNGEN();
        // Writes the value into the JSON with the variant's own type, modelling a hand-edited
        // settings file.
        if (schalter.typeId() == QMetaType::Bool)
            d["filterlisten_nutzen"] = schalter.toBool();
        else if (schalter.typeId() == QMetaType::Int)
            d["filterlisten_nutzen"] = schalter.toInt();
        else
            d["filterlisten_nutzen"] = schalter.toString().toStdString();
        Laufzeit l = nutzer();
        QVERIFY(l.netzwerkregeln); // a report without word of the tables warns about nothing
        l.netzwerkregeln = regeln;
        const QStringList z = bericht_zeilen(d, l, VERSIONEN, INFO);
        QCOMPARE(z.size(), 9 + int(SCHALTER.size()));
        QCOMPARE(zeile_von(z, "filterlisten_nutzen"),
                 QString(erwartet).replace(QStringLiteral("%L"), label("filterlisten_nutzen")));
        // The rest of the report is the one with rules loaded.
        l.netzwerkregeln = true;
        const QStringList mit = bericht_zeilen(d, l, VERSIONEN, INFO);
        // Every line except the filter-list line (found by its text) must match the report with
        // rules loaded.
        for (int i = 0; i < z.size(); ++i)
            if (z.at(i) != zeile_von(z, "filterlisten_nutzen"))
                QCOMPARE(z.at(i), mit.at(i));
        // Exactly one warning line exists when the expected line is a warning, and none otherwise.
        int warnungen = 0;
        for (const QString &zeile : z)
            warnungen += zeile.startsWith(QStringLiteral("  ⚠ "));
        QCOMPARE(warnungen, erwartet.startsWith(QStringLiteral("  ⚠")) ? 1 : 0);
    }

    void schalter_nach_wahrheitsregel()
    {
        Json d = STANDARD_EINSTELLUNGEN();
        // Truth rule: 0 is false, "ja" is true, a missing key is false and an empty array is
        // false.
        d["drittanbieter_cookies_blocken"] = 0;
        d["canvas_blocken"] = "ja";
        d.erase("proxy_aktiv");
        d["gpc_senden"] = Json::array();
        const QStringList z = bericht_zeilen(d, nutzer(), VERSIONEN, INFO);
        QVERIFY(z.at(9).startsWith(QStringLiteral("  ✗ Drittanbieter")));
        QVERIFY(z.at(10).startsWith(QStringLiteral("  ✗ „Nicht verfolgen“")));
        // Row 9 + 15 is the canvas switch, the sixteenth in SCHALTER.
        QVERIFY(z.at(9 + 15).startsWith(QStringLiteral("  ✓ Canvas-Auslesen komplett")));
        QVERIFY(z.last().startsWith(QStringLiteral("  ✗ Über SOCKS5")));
    }

    void versionen()
    {
        QVERIFY(!chromium_version().isEmpty());
        // The toolkit text is built from the compile-time QT_VERSION_STR.
        QCOMPARE(toolkit_text(), QStringLiteral("Qt-Widgets " QT_VERSION_STR));
        QCOMPARE(toolkit_name(), QStringLiteral("Qt"));
    }

    void erinnerung_data()
    {
        // Rows give the stored last-reminder value, the reminder switch and whether a reminder is
        // due at JETZT. At least 14 days since the stored time makes it due.
        QTest::addColumn<QByteArray>("gespeichert"); // JSON text; empty: key absent
        QTest::addColumn<bool>("schalter");
        QTest::addColumn<bool>("faellig");
        QTest::newRow("standard") << QByteArray("0") << true << true;
        QTest::newRow("schluessel fehlt") << QByteArray() << true << true;
        QTest::newRow("gestern") << QByteArray::number(JETZT - TAG, 'f', 3) << true << false;
        // One second short of 14 days is not due, while exactly 14 days is, so the bound is
        // inclusive.
        QTest::newRow("eine sekunde zu frueh") << QByteArray::number(JETZT - 14 * TAG + 1, 'f', 3) << true << false;
        QTest::newRow("bruchteil zu frueh") << QByteArray::number(JETZT - 14 * TAG + 0.25, 'f', 3) << true << false;
        QTest::newRow("genau 14 tage") << QByteArray::number(JETZT - 14 * TAG, 'f', 3) << true << true;
        QTest::newRow("laenger her") << QByteArray::number(JETZT - 30 * TAG, 'f', 3) << true << true;
        // A stored time in the future is not due.
        QTest::newRow("zukunft") << QByteArray::number(JETZT + 10 * TAG, 'f', 3) << true << false;
        QTest::newRow("schalter aus") << QByteArray("0") << false << false;
        // A text, null or a list is not a time and counts as never reminded, so a reminder is due.
        QTest::newRow("text") << QByteArray("\"gestern\"") << true << true;
        QTest::newRow("null") << QByteArray("null") << true << true;
        QTest::newRow("liste") << QByteArray("[1]") << true << true;
        // 1e308 lies far in the future, so it is not due.
        QTest::newRow("riesig") << QByteArray("1e308") << true << false;
        // A whole number is read as seconds too: 13 days back is not due.
        QTest::newRow("ganzzahl") << QByteArray::number(qint64(JETZT - 13 * TAG)) << true << false;
    }
    void erinnerung()
    {
        QFETCH(QByteArray, gespeichert);
        QFETCH(bool, schalter);
        QFETCH(bool, faellig);
        Json d = STANDARD_EINSTELLUNGEN();
        d["update_hinweis"] = schalter;
        if (gespeichert.isEmpty())
            d.erase("letzte_update_erinnerung");
        else
            d["letzte_update_erinnerung"] = Json::parse(gespeichert.toStdString());
        QCOMPARE(erinnerung_faellig(d, JETZT), faellig);
    }

    // A missing switch counts as off, and the text "ja" as on.
    void erinnerung_schalter_nach_wahrheitsregel()
    {
        Json d = STANDARD_EINSTELLUNGEN();
        d.erase("update_hinweis");
        QVERIFY(!erinnerung_faellig(d, JETZT));
        d["update_hinweis"] = "ja";
        QVERIFY(erinnerung_faellig(d, JETZT));
    }

    void erinnerung_text_genau()
    {
        // The exact text: toolkit and version, engine version, the update command, and the 14-day
        // interval.
        QCOMPARE(erinnerung_text(QStringLiteral("6.4.2"), QStringLiteral("unbekannt"), QStringLiteral("Qt")),
                 QStringLiteral("Qt 6.4.2 / Chromium unbekannt\n\nDie Browser-Engine bekommt Sicherheitsupdates nur "
                                "über System- bzw. Qt-Updates. Bitte regelmäßig aktualisieren, z. B.:\n"
                                "    ")
                     + update_befehl()
                     + QStringLiteral("\n\nDiese Erinnerung kommt höchstens alle 14 Tage (abschaltbar unter "
                                      "„Erweitert“)."));
    }

    // Only the default 0 or a missing key is the first start; a damaged entry
    // still leads to one reminder.
    void erste_erinnerung_data()
    {
        QTest::addColumn<QByteArray>("gespeichert"); // empty: key absent
        QTest::addColumn<bool>("erste");
        QTest::newRow("standard") << QByteArray("0") << true;
        // 0.0 equals the default 0 and so still counts as the first start.
        QTest::newRow("0.0") << QByteArray("0.0") << true;
        QTest::newRow("schluessel fehlt") << QByteArray() << true;
        QTest::newRow("gestern") << QByteArray::number(JETZT - TAG, 'f', 3) << false;
        QTest::newRow("text") << QByteArray("\"gestern\"") << false;
        // null is damaged rather than missing: not a first start, although it makes a reminder
        // due.
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void erste_erinnerung()
    {
        QFETCH(QByteArray, gespeichert);
        QFETCH(bool, erste);
        Json d = STANDARD_EINSTELLUNGEN();
        if (gespeichert.isEmpty())
            d.erase("letzte_update_erinnerung");
        else
            d["letzte_update_erinnerung"] = Json::parse(gespeichert.toStdString());
        QCOMPARE(::erste_erinnerung(d), erste);
    }

    void wanduhr_mit_bruchteil()
    {
        // wanduhr_sekunden must lie within 5 s of Qt's clock and be later than 1.6e9 s.
        const double t = wanduhr_sekunden();
        QVERIFY(t > 1.6e9);
        QVERIFY(qAbs(t - QDateTime::currentMSecsSinceEpoch() / 1000.0) < 5.0);
    }
};

QTEST_GUILESS_MAIN(TestBericht)
#include "tst_bericht.moc"
