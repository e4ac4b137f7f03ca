// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/blocker.h"
#include "filter/interceptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Typ = QWebEngineUrlRequestInfo::ResourceType;

namespace {

// Switches of one case, as bits.
constexpr int T = 1, F = 2, G = 4, H = 8, ALLE = T | F | G | H;

// Starts from the default settings and overrides only the four switches. For example, G | H = 12
// turns tracker blocking and filter lists off, and GPC and HTTPS-only on.
Json daten_mit(int schalter)
{
    Json d = STANDARD_EINSTELLUNGEN();
    d["tracker_blocken"] = bool(schalter & T);
    d["filterlisten_nutzen"] = bool(schalter & F);
    d["gpc_senden"] = bool(schalter & G);
    d["https_only"] = bool(schalter & H);
    return d;
}

} // namespace

// Table-driven tests of entscheide, the per-request choice of blocking, the privacy header and the
// HTTPS redirect, against a Blocker loaded from a custom list.
class TestInterceptorEntscheidung : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Loaded once in initTestCase and shared by every test that does not need other lists.
    std::unique_ptr<Blocker> blocker;
    // Hosts exempted from the HTTPS upgrade. The rows for erlaubt.test expect no redirect but
    // still expect the header.
    QSet<QString> ausnahmen{QStringLiteral("erlaubt.test")};

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        // The custom list must exist under HOME before the Blocker loads.
        QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/.nebelkauz/blocklisten")));
        QFile liste(home.path() + QStringLiteral("/.nebelkauz/blocklisten/eigene.txt"));
        QVERIFY(liste.open(QIODevice::WriteOnly));
        // Mixes a hosts-file line, a rule restricted by type and party, a rule without options
        // plus its exception, and a third-party rule under the two-part ending co.xq.
        liste.write("0.0.0.0 eigene-sperre.test\n"
                    "||tracker.test^$script,third-party\n"
                    "||werbung.test^\n"
                    "@@||werbung.test/erlaubt^\n"
                    "||b.example.co.xq^$third-party\n");
        liste.close();
        // An empty object enables no optional list. hat_regeln then shows that the custom rules
        // were read.
        blocker = std::make_unique<Blocker>();
        blocker->laden(Json::object());
        QVERIFY(blocker->hat_regeln());
    }

    // kopf is whether the privacy header is added. umleitung is the expected redirect, empty when
    // there is none.
    void entscheidung_data()
    {
        QTest::addColumn<int>("schalter");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("erste_partei");
        QTest::addColumn<bool>("blocken");
        QTest::addColumn<bool>("kopf");
        QTest::addColumn<QString>("umleitung");

        // Resource types are stored as ints in the table and cast back to Typ in entscheidung.
        const int bild = Typ::ResourceTypeImage, skript = Typ::ResourceTypeScript, seite = Typ::ResourceTypeMainFrame,
                  rahmen = Typ::ResourceTypeSubFrame, xhr = Typ::ResourceTypeXhr;
        const QString fp = QStringLiteral("https://seite.test/");

        // Domain lists
        QTest::newRow("eingebaut, Bild") << ALLE << "https://ad.doubleclick.net/p.gif" << bild << fp << true << false << "";
        // The hosts-file line of the custom list blocks like a built-in domain.
        QTest::newRow("eigene Liste, Skript") << ALLE << "https://eigene-sperre.test/a.js" << skript << fp << true << false << "";
        QTest::newRow("Unterrahmen") << ALLE << "https://doubleclick.net/f" << rahmen << fp << true << false << "";
        // A listed domain as the top-level page is not blocked. It still gets the header and the
        // upgrade, and plain http becomes https.
        QTest::newRow("Hauptseite gelistet: Kopf und Hochstufung")
            << ALLE << "http://doubleclick.net/" << seite << "" << false << true << "https://doubleclick.net/";
        // With both the tracker and filter-list switches off, the built-in domain passes and only
        // the header remains.
        QTest::newRow("Listen aus") << (G | H) << "https://doubleclick.net/p.gif" << bild << fp << false << true << "";
        // The filter-list switch alone does not turn on the built-in domain list.
        QTest::newRow("nur Tracker aus, Regel greift nicht auf Domainliste")
            << (F | G | H) << "https://doubleclick.net/p.gif" << bild << fp << false << true << "";
        // Host matching ignores case.
        QTest::newRow("Groß geschriebener Host") << ALLE << "https://AD.DoubleClick.NET/p.gif" << bild << fp << true << false << "";

        // Network rules: type, third party, exceptions
        QTest::newRow("Regel: Skript Dritter") << ALLE << "https://tracker.test/t.js" << skript << fp << true << false << "";
        QTest::newRow("Regel: Skript erste Partei")
            << ALLE << "https://tracker.test/t.js" << skript << "https://www.tracker.test/" << false << true << "";
        QTest::newRow("Regel: falscher Typ") << ALLE << "https://tracker.test/t.png" << bild << fp << false << true << "";
        // With an empty first party, a request is never treated as third party.
        QTest::newRow("Regel: ohne erste Partei nie Dritter")
            << ALLE << "https://tracker.test/t.js" << skript << "" << false << true << "";
        // Without the filter-list switch the network rules are not applied, even with tracker
        // blocking on.
        QTest::newRow("Regel: Filterlisten aus") << (T | G | H) << "https://tracker.test/t.js" << skript << fp << false << true << "";
        QTest::newRow("Regel ohne Optionen") << ALLE << "https://cdn.werbung.test/x" << xhr << fp << true << false << "";
        // The "@@" exception for the path wins over the broader rule for the whole domain.
        QTest::newRow("Ausnahme schlägt Regel") << ALLE << "https://werbung.test/erlaubt/x" << xhr << fp << false << true << "";
        // A top-level page is never blocked by a network rule, even one without options.
        QTest::newRow("Hauptseite nie durch Regeln") << ALLE << "https://werbung.test/" << seite << fp << false << true << "";
        // Both hosts end in example.co.xq, and the row expects them to count as one party.
        QTest::newRow("co.xq: erste Partei") << ALLE << "https://b.example.co.xq/x" << bild << "https://a.example.co.xq/"
                                            << false << true << "";
        // other.xq differs before the xq ending, so the request counts as third party and is
        // blocked.
        QTest::newRow("co.xq: Dritter") << ALLE << "https://b.example.co.xq/x" << bild << "https://other.xq/" << true
                                       << false << "";

        // Privacy headers
        QTest::newRow("GPC aus") << (T | F | H) << "https://seite.test/" << seite << "" << false << false << "";

        // HTTPS upgrade
        QTest::newRow("Port 80 fällt weg") << ALLE << "http://bild.test:80/x.png?a=1" << bild << fp << false << true
                                          << "https://bild.test/x.png?a=1";
        // The upgrade drops the default port 80 and keeps any other port. In both cases the query
        // is kept.
        QTest::newRow("Port 81 bleibt") << ALLE << "http://bild.test:81/x" << bild << fp << false << true
                                       << "https://bild.test:81/x";
        QTest::newRow("localhost") << ALLE << "http://localhost:8080/" << seite << "" << false << true << "";
        QTest::newRow("127.0.0.1") << ALLE << "http://127.0.0.1/" << seite << "" << false << true << "";
        QTest::newRow("::1") << ALLE << "http://[::1]:81/" << seite << "" << false << true << "";
        QTest::newRow("127.0.0.2 wird hochgestuft") << ALLE << "http://127.0.0.2/" << seite << "" << false << true
                                                   << "https://127.0.0.2/";
        QTest::newRow("localhost.localdomain wird hochgestuft")
            << ALLE << "http://localhost.localdomain/" << seite << "" << false << true << "https://localhost.localdomain/";
        // An exempted host is not upgraded, whether as the page itself or as a subrequest.
        QTest::newRow("Ausnahme: Seite") << ALLE << "http://erlaubt.test/" << seite << "" << false << true << "";
        QTest::newRow("Ausnahme: Unteranfrage") << ALLE << "http://erlaubt.test/b.png" << bild << "http://erlaubt.test/"
                                               << false << true << "";
        QTest::newRow("WebSocket bleibt") << ALLE << "ws://bild.test/s" << int(Typ::ResourceTypeWebSocket) << fp << false
                                         << true << "";
        QTest::newRow("HTTPS-only aus") << (T | F | G) << "http://bild.test/" << seite << "" << false << true << "";
        // With every switch off there is no block, no header and no redirect.
        QTest::newRow("alles aus") << 0 << "http://doubleclick.net/p.gif" << bild << fp << false << false << "";
    }

    // Rows where blocken is true also expect kopf to be false, so a blocked request gets no
    // header.
    void entscheidung()
    {
        QFETCH(int, schalter);
        QFETCH(QString, url);
        QFETCH(int, typ);
        QFETCH(QString, erste_partei);
        QFETCH(bool, blocken);
        QFETCH(bool, kopf);
        QFETCH(QString, umleitung);

        // The first party is passed as a QUrl. An empty string gives an empty QUrl, the "no first
        // party" case.
        const Entscheidung e = entscheide(daten_mit(schalter), *blocker, ausnahmen, QUrl(url), Typ(typ),
                                          QUrl(erste_partei));
        QCOMPARE(e.blocken, blocken);
        QCOMPARE(e.datenschutz_kopf, kopf);
        QCOMPARE(e.umleitung.toString(), umleitung);
    }

    // A list's exceptions reach the domain lists (the built-in names too), but
    // not what the user's own lists name; a page a list exempts with
    // "$document" gets nothing blocked but those; rules of every shape block.
    void listen_ausnahmen_data()
    {
        // Rows for a second Blocker that loads only the rewritten EasyPrivacy file.
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("erste_partei");
        QTest::addColumn<bool>("blocken");
        const int bild = Typ::ResourceTypeImage, skript = Typ::ResourceTypeScript;
        const QString fp = QStringLiteral("https://seite.test/");
        // The list's image-only exception lifts the built-in block for images and not for scripts.
        QTest::newRow("eingebaut, Ausnahme der Liste") << "https://ad.doubleclick.net/ok.gif" << bild << fp << false;
        QTest::newRow("eingebaut, Ausnahme nur für Bilder") << "https://ad.doubleclick.net/ok.gif" << skript << fp << true;
        QTest::newRow("eingebaut, ohne Ausnahme") << "https://ad.doubleclick.net/p.gif" << bild << fp << true;
        // The list's "@@" for eigene-sperre.test does not reach the user's own hosts line.
        QTest::newRow("eigene Liste bleibt") << "https://eigene-sperre.test/a.js" << skript << fp << true;
        // A bare path rule blocks on any host, and the row with a capitalised path expects it to
        // match regardless of case.
        QTest::newRow("Pfadregel") << "https://connect.fb.test/en_US/fbevents.js" << skript << fp << true;
        QTest::newRow("Pfadregel gross") << "https://connect.fb.test/en_US/FBEvents.js" << skript << fp << true;
        QTest::newRow("freie Seite: Regel") << "https://connect.fb.test/en_US/fbevents.js" << skript
                                           << "https://www.frei.test/" << false;
        QTest::newRow("freie Seite: Domainliste") << "https://ad.doubleclick.net/p.gif" << bild << "https://frei.test/"
                                                 << false;
        // On an exempted page, the user's own list and an "$important" rule still block.
        QTest::newRow("freie Seite: eigene Liste") << "https://eigene-sperre.test/a.js" << skript
                                                  << "https://frei.test/" << true;
        QTest::newRow("freie Seite: wichtig") << "https://wichtig.test/a.js" << skript << "https://frei.test/" << true;
    }
    // The file is rewritten with Truncate and a new Blocker is loaded for every row, so earlier
    // rows leave nothing behind.
    void listen_ausnahmen()
    {
        QFile liste(home.path() + QStringLiteral("/.nebelkauz/listen/easyprivacy.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(liste).absolutePath()));
        QVERIFY(liste.open(QIODevice::WriteOnly | QIODevice::Truncate));
        liste.write("@@||ad.doubleclick.net/ok.gif$image\n"
                    "@@||eigene-sperre.test^\n"
                    "/fbevents.js\n"
                    "@@||frei.test^$document\n"
                    "||wichtig.test^$important\n"
                    "||gesperrt.test^$document\n");
        liste.close();
        Blocker b;
        // Enabling "easyprivacy" makes laden read the file written above.
        Json aktiv = Json::object();
        aktiv["easyprivacy"] = true;
        b.laden(aktiv);
        QFETCH(QString, url);
        QFETCH(int, typ);
        QFETCH(QString, erste_partei);
        QFETCH(bool, blocken);
        // All four switches are on, and the exemption set still holds erlaubt.test.
        QCOMPARE(entscheide(daten_mit(ALLE), b, ausnahmen, QUrl(url), Typ(typ), QUrl(erste_partei)).blocken, blocken);

        // The top-level page: domain lists and "$document" rules, with the switch.
        Json d = daten_mit(ALLE);
        // Blocking top-level pages needs this switch on top of the others.
        d["hauptseiten_blocken"] = true;
        // A "$document" rule and a built-in domain block a top-level page. An "$important" rule
        // without "$document" does not, and neither does an unlisted host.
        QVERIFY(hauptseite_blockiert(d, b, QUrl(QStringLiteral("https://gesperrt.test/a"))));
        QVERIFY(hauptseite_blockiert(d, b, QUrl(QStringLiteral("https://doubleclick.net/"))));
        QVERIFY(!hauptseite_blockiert(d, b, QUrl(QStringLiteral("https://wichtig.test/"))));
        QVERIFY(!hauptseite_blockiert(d, b, QUrl(QStringLiteral("https://seite.test/"))));
        d["hauptseiten_blocken"] = false;
        // With the switch off, even a "$document" rule leaves the page open.
        QVERIFY(!hauptseite_blockiert(d, b, QUrl(QStringLiteral("https://gesperrt.test/a"))));
        // Removing the file keeps it out of any later load in the same run.
        liste.remove();
    }

    // Before the first load has published, only the built-in names block.
    void vor_dem_laden()
    {
        // This Blocker is never loaded. Built-in names already block, while the custom list's
        // rules do not.
        Blocker frisch;
        const Json d = daten_mit(ALLE);
        const QUrl fp(QStringLiteral("https://seite.test/"));
        QVERIFY(entscheide(d, frisch, {}, QUrl(QStringLiteral("https://doubleclick.net/x")), Typ::ResourceTypeImage, fp)
                    .blocken);
        QVERIFY(!entscheide(d, frisch, {}, QUrl(QStringLiteral("https://tracker.test/t.js")), Typ::ResourceTypeScript, fp)
                     .blocken);
    }

    // A hand-edited file may hold any JSON type; the truth rule decides.
    void schalter_beliebigen_typs()
    {
        // Settings are read from a file and may hold any JSON type. Here null counts as off (no
        // header) and a non-empty array counts as on (the upgrade happens).
        Json d = daten_mit(0);
        d["tracker_blocken"] = "ja";
        d["https_only"] = Json::array({1});
        d["gpc_senden"] = nullptr;
        // A listed domain as a main frame is not blocked whatever the switches, so this call
        // mainly checks the header and the redirect.
        const Entscheidung e = entscheide(d, *blocker, {}, QUrl(QStringLiteral("http://doubleclick.net/")),
                                          Typ::ResourceTypeMainFrame, QUrl());
        QVERIFY(!e.blocken);
        QVERIFY(!e.datenschutz_kopf);
        QCOMPARE(e.umleitung, QUrl(QStringLiteral("https://doubleclick.net/")));
        // With none of the keys present, the listed domain is not blocked.
        Json leer = Json::object(); // not even the keys
        QVERIFY(!entscheide(leer, *blocker, {}, QUrl(QStringLiteral("https://doubleclick.net/")),
                            Typ::ResourceTypeImage, QUrl())
                     .blocken);
    }

    // Protection off for the first-party site: nothing is blocked, neither by
    // domain nor by rule; the upgrade and the privacy headers stay. The reason
    // of a block says which table decided.
    void schutz_aus()
    {
        // The seventh argument of entscheide turns protection off for the page being asked about.
        const Json d = daten_mit(ALLE);
        const QUrl fp(QStringLiteral("https://seite.test/"));
        const auto frage = [&](const char *url, Typ typ, bool aus) {
            return entscheide(d, *blocker, {}, QUrl(QString::fromLatin1(url)), typ, fp, aus);
        };
        Entscheidung e = frage("https://doubleclick.net/x", Typ::ResourceTypeImage, false);
        QVERIFY(e.blocken);
        // The built-in domain reports Blockgrund::Domain, while werbung.test, caught by the custom
        // rule "||werbung.test^", reports Blockgrund::Regel.
        QCOMPARE(e.grund, Blockgrund::Domain);
        e = frage("https://werbung.test/a.png", Typ::ResourceTypeImage, false);
        QVERIFY(e.blocken);
        QCOMPARE(e.grund, Blockgrund::Regel);
        // With protection off, the built-in domain, the network rule and the custom hosts line all
        // pass.
        for (const char *url : {"https://doubleclick.net/x", "https://werbung.test/a.png", "https://eigene-sperre.test/"})
            QVERIFY2(!frage(url, Typ::ResourceTypeImage, true).blocken, url);
        // Even with protection off, an http request keeps its upgrade and the privacy header, and
        // its reason is Keiner.
        e = frage("http://doubleclick.net/x", Typ::ResourceTypeImage, true);
        QVERIFY(!e.blocken);
        QCOMPARE(e.grund, Blockgrund::Keiner);
        QVERIFY(e.datenschutz_kopf);
        QCOMPARE(e.umleitung, QUrl(QStringLiteral("https://doubleclick.net/x")));
    }

    // typ_name gives the type option names used in filter lists. Main frames, WebSockets and
    // favicons all fall back to "other".
    void typ_namen()
    {
        QCOMPARE(typ_name(Typ::ResourceTypeSubFrame), QStringLiteral("subdocument"));
        QCOMPARE(typ_name(Typ::ResourceTypeXhr), QStringLiteral("xmlhttprequest"));
        QCOMPARE(typ_name(Typ::ResourceTypeFontResource), QStringLiteral("font"));
        QCOMPARE(typ_name(Typ::ResourceTypeMainFrame), QStringLiteral("other"));
        QCOMPARE(typ_name(Typ::ResourceTypeWebSocket), QStringLiteral("other"));
        QCOMPARE(typ_name(Typ::ResourceTypeFavicon), QStringLiteral("other"));
    }
};

// No widgets are created here, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestInterceptorEntscheidung)
#include "tst_interceptor_entscheidung.moc"
