// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The request interceptor, the profile's identity and its cookie filter in the
// real engine: what reaches the loopback server, and what never does.
#include "engine_helfer.h"
#include "testserver.h"

#include "window/ansicht.h"
#include "app/seiten_zustand.h"
#include "testbrowser.h"
#include "kern/user_agent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineProfile>

using testhelfer::server;

namespace {

// Wraps the body in a minimal document and appends Cache-Control: no-store after any headers the
// caller passes, so a second load of the same URL goes to the server again instead of the engine's
// cache; the cookie test depends on that second request.
Antwort html(const QByteArray &body, QList<QPair<QByteArray, QByteArray>> kopf = {})
{
    Antwort a;
    a.body = "<!doctype html><html><head><title>t</title></head><body>" + body + "</body></html>";
    a.kopf = std::move(kopf);
    a.kopf.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return a;
}

// Serves an image with the same no-store rule; the caller's headers, such as a Set-Cookie, come
// first and the no-store header is always appended last.
Antwort bild(QList<QPair<QByteArray, QByteArray>> kopf = {})
{
    Antwort a;
    a.typ = "image/gif";
    // 1x1 transparent GIF
    a.body = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    a.kopf = std::move(kopf);
    a.kopf.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return a;
}

// Only whether this request reaches the server matters, not what the script does; tests that need
// the script to act replace the body.
Antwort skript()
{
    Antwort a;
    a.typ = "application/javascript";
    a.body = "var geladen = 1;";
    a.kopf.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return a;
}

// True once the server has logged at least one request matching teil; the tests pass full URLs,
// host:port pairs and bare paths here.
bool erreicht(const QString &teil) { return !server().anfragen_an(teil).isEmpty(); }

} // namespace

// One Testbrowser serves every slot, so the block counter, settings and open tabs carry over from
// test to test; each test clears the server log and restores any switch it changes.
class TestInterceptor : public QObject
{
    Q_OBJECT

    testhelfer::Testbrowser *b = nullptr;

    // Loads into whichever tab is current and returns the helper's result, which every caller
    // checks with QVERIFY.
    bool laden(const QString &url) { return testhelfer::laden(b->aktuell()->page(), QUrl(url)); }

private slots:
    void initTestCase()
    {
        // Navigation gate off for listed top-level pages: this test is about the
        // interceptor, which must let them through on its own.
        testhelfer::home_vorbereiten(QStringLiteral("{\"startseite\": \"\", \"hauptseiten_blocken\": false, \"js_standard_aus\": false}"));
        // The list is written before the Testbrowser exists so that the browser finds it when it
        // starts: one hosts-style line and one network rule that blocks tracker.test scripts only
        // when they are requested by another site.
        const QString ordner = QDir::homePath() + QStringLiteral("/.nebelkauz/blocklisten");
        QVERIFY(QDir().mkpath(ordner));
        QFile liste(ordner + QStringLiteral("/eigene.txt"));
        QVERIFY(liste.open(QIODevice::WriteOnly));
        liste.write("0.0.0.0 eigene-sperre.test\n||tracker.test^$script,third-party\n");
        liste.close();

        b = new testhelfer::Testbrowser();
        // The rules are loaded after the browser is built, so the test waits for them; checking
        // the listed host afterwards proves the hosts-style line was parsed.
        QVERIFY(testhelfer::warte_bis([this] { return b->kern().blocker().hat_regeln(); }));
        QVERIFY(b->kern().blocker().ist_geblockt(QStringLiteral("eigene-sperre.test")));
    }

    void cleanupTestCase()
    {
        // Deleting the browser here, rather than per test, matches its creation once in
        // initTestCase.
        delete b;
        b = nullptr;
    }

    // A listed sub-request never leaves the browser and is counted once; the
    // status bar shows the count after its timer.
    void domainliste_blockt_unteranfragen()
    {
        // The unlisted image is the marker: once it has arrived, the page has got past the listed
        // one. The listed image needs no response because it must never be asked for.
        server().setze(QStringLiteral("https://seite.test/liste.html"),
                       html("<img src=\"https://eigene-sperre.test/p.gif\"><img src=\"https://ok.test/b.gif\">"));
        server().setze(QStringLiteral("https://ok.test/b.gif"), bild());
        // Reset to zero so that the later comparison with exactly 1 proves one count for one
        // blocked request.
        b->kern().blocker().geblockt = 0;
        // Clears the request log but keeps the responses set above, so erreicht only sees requests
        // made by the load below.
        server().zuruecksetzen();

        QVERIFY(laden(QStringLiteral("https://seite.test/liste.html")));
        QVERIFY(testhelfer::warte_bis([] { return erreicht(QStringLiteral("https://ok.test/b.gif")); }));
        QVERIFY(!erreicht(QStringLiteral("eigene-sperre.test")));
        QCOMPARE(b->kern().blocker().geblockt, 1LL);
        // The label is updated by a timer, so its text is polled for up to 2500 ms instead of
        // being read at once.
        QVERIFY(testhelfer::warte_bis([this] { return b->lbl_geblockt()->text() == QStringLiteral("1 blockiert"); },
                                      2500));
    }

    // The interceptor never blocks the page itself, even on a listed host.
    void hauptseite_nie_geblockt()
    {
        server().setze(QStringLiteral("https://eigene-sperre.test/"), html("gelistet"));
        // The counter is read before the load so that an unchanged value proves the listed page
        // itself was not counted.
        const long long vorher = b->kern().blocker().geblockt;
        server().zuruecksetzen();
        QVERIFY(laden(QStringLiteral("https://eigene-sperre.test/")));
        QVERIFY(erreicht(QStringLiteral("https://eigene-sperre.test/")));
        QCOMPARE(b->kern().blocker().geblockt, vorher);
    }

    void netzwerkregel_nach_typ_und_partei()
    {
        const QByteArray koerper = "<script src=\"https://tracker.test/t.js\"></script><img src=\"https://tracker.test/b.gif\">";
        server().setze(QStringLiteral("https://seite.test/regel.html"), html(koerper));
        server().setze(QStringLiteral("https://www.tracker.test/regel.html"), html(koerper));
        server().setze(QStringLiteral("https://tracker.test/t.js"), skript());
        server().setze(QStringLiteral("https://tracker.test/b.gif"), bild());

        // Third party: the script is blocked, the image (other type) is not.
        server().zuruecksetzen();
        const long long vorher = b->kern().blocker().geblockt;
        QVERIFY(laden(QStringLiteral("https://seite.test/regel.html")));
        QVERIFY(testhelfer::warte_bis([] { return erreicht(QStringLiteral("https://tracker.test/b.gif")); }));
        QVERIFY(!erreicht(QStringLiteral("https://tracker.test/t.js")));
        // The engine asks for a blocked script twice (preload scanner, then the
        // parser), and each refusal counts.
        const long long danach = b->kern().blocker().geblockt;
        // Only a rise is checked, not +1, because of the double request described above.
        QVERIFY(danach > vorher);

        // First party: both arrive.
        server().zuruecksetzen();
        QVERIFY(laden(QStringLiteral("https://www.tracker.test/regel.html")));
        QVERIFY(testhelfer::warte_bis([] { return erreicht(QStringLiteral("https://tracker.test/t.js")); }));
        QVERIFY(erreicht(QStringLiteral("https://tracker.test/b.gif")));
        // On the first-party page nothing is refused, so the counter stays at its value after the
        // third-party load.
        QCOMPARE(b->kern().blocker().geblockt, danach);
    }

    // Runs identitaet_und_signale once with the privacy signals switched on and once with them
    // off.
    void identitaet_und_signale_data()
    {
        QTest::addColumn<bool>("gpc");
        QTest::newRow("GPC an") << true;
        QTest::newRow("GPC aus") << false;
    }

    // The neutral User-Agent and the uniform language reach the server; the two
    // do-not-track headers follow their switch from the next request on.
    void identitaet_und_signale()
    {
        QFETCH(bool, gpc);
        // The switch is written straight into the settings data; the test relies on it being read
        // again for each new request.
        b->kern().einst().daten["gpc_senden"] = gpc;
        server().setze(QStringLiteral("https://seite.test/kopf.html"), html("<img src=\"https://ok.test/b.gif\">"));
        server().setze(QStringLiteral("https://ok.test/b.gif"), bild());
        server().zuruecksetzen();
        QVERIFY(laden(QStringLiteral("https://seite.test/kopf.html")));
        QVERIFY(testhelfer::warte_bis([] { return erreicht(QStringLiteral("https://ok.test/b.gif")); }));

        // The expected value is derived from the engine's own User-Agent, so the test does not
        // depend on any particular engine version, only on the engine name being removed.
        const QString ua = neutraler_user_agent(b->kern().original_ua());
        QVERIFY(!ua.contains(QStringLiteral("QtWebEngine")));
        for (const QString &teil : {QStringLiteral("https://seite.test/kopf.html"), QStringLiteral("https://ok.test/b.gif")}) {
            const auto anfragen = server().anfragen_an(teil);
            QVERIFY2(!anfragen.isEmpty(), qPrintable(teil));
            const Anfrage &a = anfragen.first();
            QCOMPARE(QString::fromUtf8(a.kopf.value("user-agent")), ua);
            QCOMPARE(a.kopf.value("accept-language"), QByteArray("en-US,en;q=0.9"));
            QCOMPARE(a.kopf.value("sec-gpc"), gpc ? QByteArray("1") : QByteArray());
            QCOMPARE(a.kopf.value("dnt"), gpc ? QByteArray("1") : QByteArray());
            // value() returns an empty QByteArray both for a missing header and for an empty one,
            // so this line makes sure that with the switch off Sec-GPC is absent, not merely
            // empty.
            QCOMPARE(a.kopf.contains("sec-gpc"), gpc);
        }
        // The script-visible value must match the header, or a page could compare the two.
        QCOMPARE(testhelfer::js(b->aktuell()->page(), QStringLiteral("navigator.userAgent")).toString(), ua);
        // Restored to on so that later tests run with the default signals.
        b->kern().einst().daten["gpc_senden"] = true;
    }

    // Requests of workers outside any page carry the same identity: service and
    // shared workers, their scripts and what they fetch (the fingerprint
    // script, which does not offer them, is off here).
    void identitaet_fuer_arbeiter()
    {
        // Fingerprint protection is switched off for this test, as the comment above explains; the
        // same five keys are switched back on after the checks.
        for (const char *key : {"fp_hardware", "fp_bildschirm", "fp_canvas", "fp_audio", "fp_webgl"})
            b->kern().einst().daten[key] = false;
        server().setze(QStringLiteral("https://seite.test/sw.html"), html("<p>sw</p>"));
        Antwort sw = skript();
        sw.body = "fetch('/aus-sw');";
        server().setze(QStringLiteral("https://seite.test/sw.js"), sw);
        Antwort geteilt = skript();
        geteilt.body = "fetch('/aus-geteilt');";
        server().setze(QStringLiteral("https://seite.test/geteilt.js"), geteilt);
        server().setze(QStringLiteral("https://seite.test/aus-sw"), skript());
        server().setze(QStringLiteral("https://seite.test/aus-geteilt"), skript());
        // A tab of its own: one whose frame once had the fingerprint script may
        // keep it in the engine even after the switches are off.
        Ansicht *vorher = b->aktuell();
        Ansicht *tab = b->neuer_tab();
        QVERIFY(testhelfer::laden(tab->page(), QUrl(QStringLiteral("https://seite.test/sw.html"))));
        // Cleared after the page load so that the log only holds requests made by the workers.
        server().zuruecksetzen();
        // Service workers are only offered in a secure context; "object" shows the https test page
        // qualifies and the registration below can run.
        const QString ergebnis = testhelfer::js(tab->page(),
                                                QStringLiteral("typeof navigator.serviceWorker")).toString();
        QCOMPARE(ergebnis, QStringLiteral("object"));
        // The catch keeps a rejected registration from surfacing as an error, and the trailing 0
        // gives the script a plain result to return.
        testhelfer::js(tab->page(), QStringLiteral("navigator.serviceWorker.register('/sw.js').catch(function () {});"
                                                            " new SharedWorker('/geteilt.js'); 0"));
        // Both fetches arriving shows that both workers started and ran their scripts.
        QVERIFY(testhelfer::warte_bis([] {
            return erreicht(QStringLiteral("https://seite.test/aus-sw")) && erreicht(QStringLiteral("https://seite.test/aus-geteilt"));
        }));
        const QString ua = neutraler_user_agent(b->kern().original_ua());
        // Every logged request for each path must carry the identity, not just the first, since a
        // worker script may be fetched more than once.
        for (const QString &pfad : {QStringLiteral("https://seite.test/sw.js"), QStringLiteral("https://seite.test/aus-sw"),
                                    QStringLiteral("https://seite.test/geteilt.js"), QStringLiteral("https://seite.test/aus-geteilt")})
            for (const Anfrage &a : server().anfragen_an(pfad)) {
                QVERIFY2(QString::fromUtf8(a.kopf.value("user-agent")) == ua, qPrintable(pfad + QLatin1Char(' ') + a.kopf.value("user-agent")));
                QVERIFY2(a.kopf.value("accept-language") == "en-US,en;q=0.9", qPrintable(pfad + QLatin1Char(' ') + a.kopf.value("accept-language")));
            }
        for (const char *key : {"fp_hardware", "fp_bildschirm", "fp_canvas", "fp_audio", "fp_webgl"})
            b->kern().einst().daten[key] = true;
        // Closing the extra tab must leave the tab that was current before as the current one, so
        // later tests keep using the same page.
        b->tab_schliessen(b->tabs()->indexOf(tab));
        QCOMPARE(b->aktuell(), vorher);
    }

    // Plain-HTTP sub-requests of a loopback page: upgraded with the port rule,
    // but never for loopback names or hosts the user allowed.
    void https_hochstufung()
    {
        // The test page is served over plain HTTP on the loopback server, so its sub-requests are
        // HTTP and subject to the upgrade.
        const QString basis = server().basis();
        const QString lokal = QStringLiteral("http://localhost:%1/l.gif").arg(server().port());
        server().setze(basis + QStringLiteral("/hoch.html"),
                       html(QByteArray("<img src=\"http://bild.test/x.gif\"><img src=\"http://bild81.test:81/y.gif\">"
                                       "<img src=\"http://ausnahme.test/z.gif\"><img src=\"") +
                            lokal.toUtf8() + "\">"));
        // Responses are set at the https URLs the engine should use after the upgrade; the
        // excepted host and localhost are set at their plain-HTTP URLs.
        server().setze(QStringLiteral("https://bild.test/x.gif"), bild());
        server().setze(QStringLiteral("https://bild81.test:81/y.gif"), bild());
        server().setze(QStringLiteral("http://ausnahme.test/z.gif"), bild());
        server().setze(QStringLiteral("http://localhost:%1/l.gif").arg(server().port()), bild());
        // The host is allowed plain HTTP before the load, so its image must arrive unencrypted.
        b->kern().seiten().http_erlauben(QStringLiteral("ausnahme.test"));
        server().zuruecksetzen();

        QVERIFY(laden(basis + QStringLiteral("/hoch.html")));
        QVERIFY(testhelfer::warte_bis([] {
            return erreicht(QStringLiteral("https://bild.test/x.gif")) &&
                   erreicht(QStringLiteral("https://bild81.test:81/y.gif")) &&
                   erreicht(QStringLiteral("http://ausnahme.test/z.gif")) && erreicht(QStringLiteral("/l.gif"));
        }));
        // The page itself stayed on plain HTTP.
        QCOMPARE(server().anfragen_an(QStringLiteral("/hoch.html")).first().tls, false);
        // An upgraded request shows up at the server as CONNECT to host:443; for bild81.test the
        // explicit port 81 is kept, as the next line checks.
        QCOMPARE(server().anfragen_an(QStringLiteral("bild.test:443")).first().methode, QByteArray("CONNECT"));
        QCOMPARE(server().anfragen_an(QStringLiteral("bild81.test:81")).first().methode, QByteArray("CONNECT"));
        // No plain-HTTP request may reach the upgraded hosts, and the allowed host must never be
        // tried over https.
        QVERIFY(!erreicht(QStringLiteral("http://bild.test/")));
        QVERIFY(!erreicht(QStringLiteral("http://bild81.test:81/")));
        QVERIFY(!erreicht(QStringLiteral("ausnahme.test:443")));
        // Loopback names keep plain HTTP: the request comes in with Host localhost and without
        // TLS.
        const Anfrage l = server().anfragen_an(QStringLiteral("/l.gif")).first();
        QCOMPARE(l.host, QStringLiteral("localhost"));
        QVERIFY(!l.tls);
        b->kern().seiten().sitzung_beenden();
    }

    // Each row uses its own name, so its page, image and cookies cannot be confused with those of
    // another row.
    void cookies_data()
    {
        QTest::addColumn<bool>("blocken");
        QTest::addColumn<QString>("name");
        QTest::newRow("Drittanbieter-Cookies blockiert") << true << "a";
        QTest::newRow("Schalter aus") << false << "b";
        // The filter is taken away while the switch is off: it must come back.
        QTest::newRow("Schalter wieder an") << true << "c";
    }

    // A first-party cookie comes back; a third-party one only when the switch is
    // off, and the switch acts as soon as the settings are applied.
    void cookies()
    {
        QFETCH(bool, blocken);
        QFETCH(QString, name);
        b->kern().einst().daten["drittanbieter_cookies_blocken"] = blocken;
        // The settings are applied before cookies are cleared and the page is loaded, so the
        // switch takes effect on this row's very first request.
        b->kern().einstellungen_anwenden();
        // Every row starts with an empty cookie store, so any cookie sent below was set during
        // this row.
        b->kern().profil()->cookieStore()->deleteAllCookies();

        server().setze(QStringLiteral("https://keks.test/") + name + QStringLiteral(".html"),
                       html(QByteArray("<img src=\"https://dritt.test/") + name.toUtf8() + ".gif\">",
                            {{"Set-Cookie", "erst=1; Secure; SameSite=Lax"}}));
        server().setze(QStringLiteral("https://dritt.test/") + name + QStringLiteral(".gif"),
                       bild({{"Set-Cookie", "dritt=1; Secure; SameSite=None"}}));
        server().zuruecksetzen();
        const QString seite = QStringLiteral("https://keks.test/") + name + QStringLiteral(".html");
        // The first load sets both cookies; only the second load's requests can send them back.
        QVERIFY(laden(seite));
        QVERIFY(laden(seite));
        // The image may arrive after the second load is reported finished, so the test waits for
        // both image requests.
        QVERIFY(testhelfer::warte_bis(
            [&] { return server().anfragen_an(QStringLiteral("https://dritt.test/") + name).size() >= 2; }));

        const Anfrage zweite_seite = server().anfragen_an(seite).last();
        // The first-party cookie returns in every row, whatever the switch says.
        QCOMPARE(zweite_seite.kopf.value("cookie"), QByteArray("erst=1"));
        const Anfrage zweites_bild = server().anfragen_an(QStringLiteral("https://dritt.test/") + name).last();
        // With the filter on, the third-party image request carries no Cookie header at all; with
        // it off, it carries the cookie the first image set.
        QCOMPARE(zweites_bild.kopf.value("cookie"), blocken ? QByteArray() : QByteArray("dritt=1"));

        // Switched back on and applied, so later tests see third-party cookies blocked again.
        b->kern().einst().daten["drittanbieter_cookies_blocken"] = true;
        b->kern().einstellungen_anwenden();
    }
};

// Builds the test executable's main for this class; the included moc file provides the Q_OBJECT
// code.
NK_ENGINE_TEST_MAIN(TestInterceptor)
#include "tst_interceptor.moc"
