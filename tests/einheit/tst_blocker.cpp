// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/basis_domain.h"
#include "filter/blocker.h"
#include "filter/eingebaut.h"
#include "filter/listen.h"
#include "filter/muster.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Creates missing parent folders and writes the file from the start. If the open fails, QVERIFY
// records the failure and returns from this helper.
void schreibe(const QString &pfad, const QByteArray &inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

// eigene points into the user's own block folder; katalog points to the catalog list named
// key.txt.
QString eigene(const QString &name) { return BLOCK_ORDNER() + QLatin1Char('/') + name; }
QString katalog(const char *key) { return LISTEN_ORDNER() + QLatin1Char('/') + QLatin1String(key) + ".txt"; }

// A list file of about `zeilen` lines of every kind, for slow loads.
QByteArray grosse_liste(int zeilen)
{
    // Four line kinds cycle by i % 4: hosts entry, network rule with options, site element rule,
    // and exception. 400000 lines give 100000 of each, with about 40 bytes reserved per line.
    QByteArray b;
    b.reserve(zeilen * 40);
    for (int i = 0; i < zeilen; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (i % 4) {
        case 0: b += "0.0.0.0 host" + n + ".example.com\n"; break;
        case 1: b += "||ads" + n + ".example.net/banner^$third-party,image\n"; break;
        case 2: b += "site" + n + ".de##.werbung" + n + "\n"; break;
        default: b += "@@||ok" + n + ".example.org^\n"; break;
        }
    }
    return b;
}

// State for the load hook of the overlap and shutdown tests.
QSemaphore haken_wartet;
// Released by the test to let a load held by the hook go on.
QSemaphore haken_weiter;
// Counts the loads that reached phase 1.
std::atomic<int> haken_fertig{0};
// Phase 1 only counts. In any other phase, a load whose files include the easylist catalog signals
// haken_wartet and blocks until haken_weiter is released, so a test can freeze that load at this
// point.
void haken_halte_easylist(int phase, const QStringList &dateien)
{
    if (phase == 1) {
        haken_fertig.fetch_add(1);
        return;
    }
    if (dateien.contains(katalog("easylist"))) {
        haken_wartet.release();
        haken_weiter.acquire();
    }
}

} // namespace

class TstBlocker : public QObject
{
    Q_OBJECT

    QTemporaryDir heim;

private slots:
    void initTestCase()
    {
        // HOME points at a temporary directory, and init deletes its .nebelkauz folder and clears
        // the hook before each test, so no list or hold carries over between tests.
        QVERIFY(heim.isValid());
        qputenv("HOME", QFile::encodeName(heim.path()));
    }
    void init()
    {
        QDir(heim.path() + "/.nebelkauz").removeRecursively();
        _blocker_haken_setzen(nullptr);
    }

    void eingebaute_liste()
    {
        QSet<std::string_view> namen;
        int zwei = 0, drei = 0;
        // The built-in names: 35 distinct ones, all lower case, 33 with two labels and 2 with
        // three.
        for (std::string_view n : EINGEBAUTE_BLOCKLISTE) {
            namen.insert(n);
            const QString s = QString::fromUtf8(n.data(), qsizetype(n.size()));
            QCOMPARE(s, s.toLower());
            const auto labels = s.count(QLatin1Char('.')) + 1;
            zwei += labels == 2;
            drei += labels == 3;
        }
        QCOMPARE(namen.size(), 35);
        QCOMPARE(zwei, 33);
        QCOMPARE(drei, 2);
    }

    void anfangszustand()
    {
        // Before any load, the built-in names already block, including subdomains and any letter
        // case. The parent of a built-in name is not blocked, and there are no rules, no CSS and a
        // zero counter.
        Blocker b;
        QCOMPARE(b.info(), QStringLiteral("Noch nicht geladen"));
        QVERIFY(b.ist_geblockt(QStringLiteral("stats.g.doubleclick.net")));
        QVERIFY(b.ist_geblockt(QStringLiteral("Pixel.Facebook.com")));
        QVERIFY(!b.ist_geblockt(QStringLiteral("facebook.com")));
        QVERIFY(!b.hat_regeln());
        QCOMPARE(b.kosmetik_css(QStringLiteral("example.com")), QString());
        QCOMPARE(b.geblockt, 0);
    }

    void leere_ladung()
    {
        Blocker b;
        // A null JSON and an empty object both load only the 35 built-in names and create the
        // block folder.
        b.laden(Json());
        QCOMPARE(b.info(), QStringLiteral("35 Domains, 0 Netzwerkregeln, 0 Kosmetikregeln"));
        QVERIFY(QFileInfo(BLOCK_ORDNER()).isDir());
        b.laden(Json::object());
        QCOMPARE(b.info(), QStringLiteral("35 Domains, 0 Netzwerkregeln, 0 Kosmetikregeln"));
    }

    void zaehlung()
    {
        // Names already built in, or listed twice, count once; an exception adds no rule. The
        // element rule "x.de,y.de##.s" counts once per domain.
        schreibe(eigene("a.txt"), "doubleclick.net\nneu.example\n0.0.0.0 neu.example\n"
                                  "##.gen\n##.gen2\nx.de,y.de##.s\nx.de##.s\n"
                                  "||r.com^\n||r.com/x\n||q.com^$popup\n@@||r.com/ok\n");
        schreibe(katalog("easylist"), "doubleclick.net\nneu.example\n##.gen\n||s.com^\n");
        // borkhain is not switched on by the empty object, so its host stays unblocked, while
        // easylist is read.
        schreibe(katalog("borkhain"), "0.0.0.0 inaktiv.example\n");
        Blocker b;
        b.geblockt = 7;
        b.laden(Json::object());
        // 35 built-in + neu.example; rules: r.com x2, q.com (pop-ups) + s.com; selectors: .gen .gen2 + s x3.
        QCOMPARE(b.info(), QStringLiteral("36 Domains, 4 Netzwerkregeln, 5 Kosmetikregeln"));
        // The blocked counter survives a reload.
        QCOMPARE(b.geblockt, 7);
        QVERIFY(b.hat_regeln());
        QVERIFY(!b.ist_geblockt(QStringLiteral("inaktiv.example")));
        // The generic selectors come before the site ones; ".s" appears twice for x.de because two
        // lines name it.
        QCOMPARE(b.kosmetik_css(QStringLiteral("x.de")),
                 QStringLiteral(".gen{display:none!important}.gen2{display:none!important}"
                                ".s{display:none!important}.s{display:none!important}"));
    }

    void ausnahmen_allein_sind_keine_regeln()
    {
        // A list of exceptions only: no rules, and nothing is blocked.
        schreibe(eigene("a.txt"), "@@||r.com^\n");
        Blocker b;
        b.laden(Json());
        QVERIFY(!b.hat_regeln());
        QVERIFY(!b.regel_blockt("https://r.com/x", "r.com", "script", "", false));
    }

    void ist_geblockt_data()
    {
        // Against "example.com" and "localhost.x": a host matches when it equals a listed name or
        // ends in "." plus one, ignoring case. A listed name in the middle of the host, a prefix
        // such as localhost, a lone label or an empty host never match.
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("erwartet");
        QTest::newRow("unterdomain") << "cdn.ads.example.com" << true;
        QTest::newRow("gross") << "EXAMPLE.com" << true;
        QTest::newRow("angehaengt") << "example.com.evil.test" << false;
        QTest::newRow("tld eintrag") << "foo.com" << false;
        QTest::newRow("ein label") << "localhost" << false;
        QTest::newRow("ein label in menge") << "com" << false;
        QTest::newRow("leer") << "" << false;
    }
    void ist_geblockt()
    {
        schreibe(eigene("a.txt"), "example.com\n0.0.0.0 localhost.x\n");
        Blocker b;
        b.laden(Json());
        QFETCH(QString, host);
        QFETCH(bool, erwartet);
        QCOMPARE(b.ist_geblockt(host), erwartet);
    }

    void regel_blockt_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<bool>("dritt");
        QTest::addColumn<bool>("erwartet");
        QTest::newRow("unterdomain") << "https://cdn.example.com/ads/x.js" << "cdn.example.com" << "script" << false << true;
        QTest::newRow("ausnahme") << "https://cdn.example.com/ads/ok.js" << "cdn.example.com" << "script" << false << false;
        QTest::newRow("host gross") << "https://CDN.Example.com/ads/x.js" << "CDN.Example.com" << "script" << false << true;
        // The rest is taken after the host, so /ads/x here matches ||example.com/ads through the
        // suffix example.com.
        QTest::newRow("rest nach eigenem host") << "https://example.com.cdn.example.com/ads/x" << "example.com.cdn.example.com"
                                                << "image" << false << true;
        // After the host comes ":81", so the rest doesn't begin with /ads and the rule fails.
        QTest::newRow("port") << "https://example.com:81/ads/x" << "example.com" << "image" << false << false;
        // $important beats the @@ exception for w.test.
        QTest::newRow("wichtig gewinnt") << "https://w.test/a" << "w.test" << "image" << false << true;
        QTest::newRow("zweite regel") << "https://t.test/b" << "t.test" << "image" << true << true;
        // Only the $3p rule covers /b, so it blocks only third-party requests.
        QTest::newRow("erste regel passt nicht") << "https://t.test/b" << "t.test" << "image" << false << false;
        // ||test^ names a single label and does not apply to x.test.
        QTest::newRow("nur tld") << "https://x.test/" << "x.test" << "image" << false << false;
        // When the host is missing from the URL text, a rule with a path finds no rest to match.
        // ||ganz.test^ without a path still blocks by host alone.
        QTest::newRow("host fehlt in url") << "https://anders/ads/x" << "cdn.example.com" << "image" << false << false;
        QTest::newRow("host fehlt, ohne muster") << "https://anders/" << "ganz.test" << "image" << false << true;
        // The rest follows the host's first occurrence, even when that lies in the scheme.
        QTest::newRow("host im schema") << "schema.test+x://schema.test/ads/1" << "schema.test" << "image" << false
                                        << false;
        QTest::newRow("host nach schema") << "https://schema.test/ads/1" << "schema.test" << "image" << false << true;
        QTest::newRow("host nach nutzer") << "https://nutzer@schema.test/ads/1" << "schema.test" << "image" << false
                                          << true;
        QTest::newRow("host nur im pfad") << "https://anders.test/schema.test/ads" << "schema.test" << "image" << false
                                          << true;
    }
    void regel_blockt()
    {
        schreibe(eigene("a.txt"), "||example.com/ads\n@@||example.com/ads/ok\n"
                                  "||w.test^$important\n@@||w.test^\n"
                                  "||t.test/a\n||t.test/b$3p\n||test^\n||ganz.test^\n@@||frei.test^\n"
                                  "||schema.test/ads\n");
        Blocker b;
        b.laden(Json());
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(QString, typ);
        QFETCH(bool, dritt);
        QFETCH(bool, erwartet);
        QCOMPARE(b.regel_blockt(url, host, typ, QString(), dritt), erwartet);
    }

    // Every rule shape and option of the lists, each against requests it
    // must and must not block. `liste`: the list lines; `erste`: the page.
    void formen_data()
    {
        // Each row gives the list lines (several separated by \n), the request URL, its type, the
        // page ("*" stands for seite), and whether regel_blockt should answer true.
        QTest::addColumn<QString>("liste");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("erste");
        QTest::addColumn<bool>("erwartet");
        const QString seite = QStringLiteral("https://www.news.example/artikel");
        const auto zeile = [&](const char *name, const char *liste, const char *url, const char *typ, const char *erste,
                               bool erwartet) {
            QTest::newRow(name) << QString::fromUtf8(liste) << QString::fromUtf8(url) << QString::fromUtf8(typ)
                                << (qstrcmp(erste, "*") == 0 ? seite : QString::fromUtf8(erste)) << erwartet;
        };
        // Paths and substrings.
        zeile("pfad", "/fbevents.js", "https://connect.facebook.net/en_US/fbevents.js", "script", "*", true);
        zeile("pfad gross", "/fbevents.js", "https://connect.facebook.net/en_US/FBEvents.JS", "script", "*", true);
        // The leading slash is part of the pattern, so "myfbevents.js" doesn't match.
        zeile("pfad anderes wort", "/fbevents.js", "https://x.example/myfbevents.js", "script", "*", false);
        zeile("teil mit frage", "/adsct?", "https://analytics.twitter.com/i/adsct?p_id=1", "image", "*", true);
        // '?' is literal: without a query it doesn't match.
        zeile("teil ohne frage", "/adsct?", "https://analytics.twitter.com/i/adsct", "image", "*", false);
        zeile("pixel", "/pixel.gif?", "https://px.moatads.example/pixel.gif?e=1", "image", "*", true);
        zeile("bindestrich", "-didomi.js", "https://cdn.example/sdk-didomi.js", "script", "*", true);
        zeile("punkt vorn", ".skimlinks.js", "https://s.example/123.skimlinks.js", "script", "*", true);
        zeile("schema teil", "://ads.", "https://ads.example.org/x.js", "script", "*", true);
        zeile("schema teil nicht", "://ads.", "https://myads.example.org/x.js", "script", "*", false);
        zeile("adserver", "/adserver.", "https://a.example/adserver.php?z=1", "script", "*", true);
        // '*' spans several path parts; '^' matches the separator '?' but not a letter.
        zeile("stern mitten", "/ads/*/banner^", "https://a.example/ads/x/y/banner?1", "image", "*", true);
        zeile("stern mitten nicht", "/ads/*/banner^", "https://a.example/ads/x/y/bannerx", "image", "*", false);
        zeile("zwei zeichen", "/ut.js?cb=", "https://a.example/ut.js?cb=1", "script", "*", true);
        // Without an end anchor a pattern matches the start of a longer word (beacons), but never
        // a shorter one.
        zeile("einseitig", "/b/s/beacon", "https://a.example/b/s/beacons.gif", "image", "*", true);
        zeile("einseitig nicht", "/b/s/beacon", "https://a.example/b/s/bea.gif", "image", "*", false);
        zeile("einseitig hinten", "pixel/*track.js", "https://a.example/pixel/a/mytrack.js", "script", "*", true);
        zeile("stern vorn", "*/api/0/stats", "https://a.example/v1/api/0/stats?x", "xmlhttprequest", "*", true);
        zeile("stern vorn zweimal", "*/api/0/stats", "https://a.example/api/api/0/stats", "xmlhttprequest", "*",
              true);
        zeile("stern vorn offen", "*/api/0/stats", "https://a.example/api/0/statsx", "xmlhttprequest", "*", true);
        // The slash before "api" must be present: "xapi" fails.
        zeile("stern vorn anderes", "*/api/0/stats", "https://a.example/xapi/0/stats", "xmlhttprequest", "*", false);
        // Anchors.
        zeile("anfang", "|https://ads.", "https://ads.example/x", "script", "*", true);
        // A leading '|' anchors at the URL's start only, not inside a query.
        zeile("anfang nicht mitten", "|https://ads.", "https://a.example/?u=https://ads.x", "script", "*", false);
        zeile("ende", "/banner.js|", "https://a.example/banner.js", "script", "*", true);
        // A trailing '|' anchors at the URL's end, so a query breaks the match.
        zeile("ende nicht", "/banner.js|", "https://a.example/banner.js?x", "script", "*", false);
        // A domain anchor ending in '.' allows any ending and any subdomain, but only at a label
        // boundary and only in the host, not in the path.
        zeile("domain mit punkt", "||adservice.google.", "https://adservice.google.de/ddm/fls", "script", "*", true);
        zeile("domain mit punkt com", "||adservice.google.", "https://adservice.google.com/x", "script", "*", true);
        zeile("domain mit punkt label", "||adservice.google.", "https://x.adservice.google.co.uk/", "script", "*",
              true);
        zeile("domain mit punkt nicht mitten", "||adservice.google.", "https://myadservice.google.de/", "script",
              "*", false);
        zeile("domain mit punkt nur host", "||adservice.google.", "https://a.example/adservice.google.de",
              "script", "*", false);
        zeile("domain mit stern", "||google.*/pagead/", "https://www.google.de/pagead/1p-user-list/1", "image",
              "*", true);
        zeile("domain pfad frage", "||google.com/ga-audiences?", "https://www.google.com/ga-audiences?v=1",
              "image", "*", true);
        // '^' after the host also matches the ':' of a port.
        zeile("trenner am ende", "||amp.example^", "https://cdn.amp.example:8080/x", "script", "*", true);
        // Matching ignores case unless $match-case is given.
        zeile("ivw gross", "||heise.de/ivw-bin/ivw/cp/", "https://www.heise.de/ivw-bin/ivw/CP/a", "image", "*",
              true);
        zeile("match-case", "/Banner/$match-case", "https://a.example/banner/1", "image", "*", false);
        zeile("match-case gleich", "/Banner/$match-case", "https://a.example/Banner/1", "image", "*", true);
        // Regular expressions.
        zeile("regex", "/\\/ad[0-9]+\\.js/", "https://a.example/ad123.js", "script", "*", true);
        zeile("regex nicht", "/\\/ad[0-9]+\\.js/", "https://a.example/adx.js", "script", "*", false);
        zeile("regex gross", "/\\/ad[0-9]+\\.js/", "https://a.example/AD7.JS", "script", "*", true);
        // A regex that doesn't compile matches nothing, and the line after it is still read.
        zeile("regex kaputt", "/ad(/\n/fbevents.js", "https://a.example/ad(", "script", "*", false);
        // Options.
        zeile("drittanbieter", "/fbevents.js$third-party", "https://www.news.example/fbevents.js", "script", "*",
              false);
        zeile("drittanbieter ja", "/fbevents.js$3p", "https://f.example/fbevents.js", "script", "*", true);
        zeile("erstanbieter", "/tr.js$1p", "https://cdn.news.example/tr.js", "script", "*", true);
        zeile("typ", "/tr.js$image", "https://f.example/tr.js", "script", "*", false);
        zeile("seite", "/tr.js$domain=news.example|~shop.news.example", "https://f.example/tr.js", "script", "*",
              true);
        zeile("seite ausgenommen", "/tr.js$domain=news.example|~shop.news.example", "https://f.example/tr.js",
              "script", "https://shop.news.example/", false);
        // A rule made of options alone applies to every request of that type on the listed pages.
        zeile("nur optionen", "$script,domain=news.example", "https://f.example/x.js", "script", "*", true);
        zeile("nur optionen andere seite", "$script,domain=news.example", "https://f.example/x.js", "script",
              "https://anders.example/", false);
        // A redirect rule still blocks; popup and document rules never block subresource requests.
        zeile("umleitung blockt", "/tr.js$script,redirect=noop.js", "https://f.example/tr.js", "script", "*", true);
        zeile("popup blockt keine anfrage", "/tr.js$popup", "https://f.example/tr.js", "script", "*", false);
        zeile("document blockt keine anfrage", "||f.example^$document", "https://f.example/tr.js", "script", "*",
              false);
        // An unknown option makes the rule inactive.
        zeile("unbekannte option", "/tr.js$csp=script-src", "https://f.example/tr.js", "script", "*", false);
        // Lines that would match every address are ignored.
        zeile("alles", "*\n|\n^\n||.", "https://f.example/tr.js", "script", "*", false);
        // Exceptions.
        zeile("ausnahme pfad", "/ads/*\n@@/ads/ok/", "https://f.example/ads/ok/1.js", "script", "*", false);
        // An exception limited by domain= lifts the block only on that page; elsewhere the block
        // holds.
        zeile("ausnahme ueber domainregel", "||tpc.googlesyndication.com^\n"
                                             "@@||tpc.googlesyndication.com/pagead/js/$domain=googleads.g.doubleclick.net",
              "https://tpc.googlesyndication.com/pagead/js/r.js", "script", "https://googleads.g.doubleclick.net/x",
              false);
        zeile("ausnahme nur fuer ihre seite", "||tpc.googlesyndication.com^\n"
                                               "@@||tpc.googlesyndication.com/pagead/js/$domain=googleads.g.doubleclick.net",
              "https://tpc.googlesyndication.com/pagead/js/r.js", "script", "*", true);
        // $important wins over a matching exception, even when another plain rule matches first.
        zeile("wichtig ueber ausnahme", "/tr.js$important\n@@/tr.js", "https://f.example/tr.js", "script", "*", true);
        zeile("wichtig hinter anderer regel", "||f.example^\n/tr.js$important\n@@||f.example^",
              "https://f.example/tr.js", "script", "*", true);
        // $badfilter cancels a rule whose other options read the same in the same order, wherever
        // the lines stand and wherever badfilter sits among the options. "image,script" and
        // "script,image" differ.
        zeile("badfilter", "/tr.js$script\n/tr.js$script,badfilter", "https://f.example/tr.js", "script", "*",
              false);
        zeile("badfilter davor", "/tr.js$badfilter,script\n/tr.js$script", "https://f.example/tr.js", "script",
              "*", false);
        zeile("badfilter andere optionen", "/tr.js$image,script,badfilter\n/tr.js$script,image",
              "https://f.example/tr.js", "script", "*", true);
        zeile("badfilter ohne regel", "/tr.js\n/anders.js$badfilter", "https://f.example/tr.js", "script", "*",
              true);
        // badfilter on an exception cancels that exception, so the block returns.
        zeile("badfilter ausnahme", "/tr.js\n@@/tr.js$script\n@@/tr.js$script,badfilter", "https://f.example/tr.js",
              "script", "*", true);
        // Addresses.
        zeile("port", "||f.example/tr.js", "https://f.example:8443/tr.js", "script", "*", false);
        zeile("port pfad", "/tr.js", "https://f.example:8443/tr.js", "script", "*", true);
        zeile("nutzer", "||f.example/tr.js", "https://u:p@f.example/tr.js", "script", "*", true);
        // The rule in punycode matches the URL written in Unicode; the rule written in Unicode
        // does not match the punycode URL.
        zeile("idn", "||xn--bcher-kva.example^", "https://b\xc3\xbc" "cher.example/x", "script", "*", true);
        zeile("idn in liste", "||b\xc3\xbc" "cher.example^", "https://xn--bcher-kva.example/x", "script", "*", false);
    }
    void formen()
    {
        QFETCH(QString, liste);
        QFETCH(QString, url);
        QFETCH(QString, typ);
        QFETCH(QString, erste);
        QFETCH(bool, erwartet);
        schreibe(eigene("a.txt"), liste.toUtf8() + "\n");
        Blocker b;
        b.laden(Json());
        const QUrl u(url);
        const QString erste_host = QUrl(erste).host().toLower();
        // The third-party flag comes from ist_drittanbieter on the lower-case hosts; both the QUrl
        // and the string form of regel_blockt must agree.
        const bool dritt = ist_drittanbieter(u.host().toLower(), erste_host);
        QCOMPARE(b.regel_blockt(u, u.host(), typ, erste_host, dritt), erwartet);
        // The same from the URL's text, as the interceptor's old path gives it.
        QCOMPARE(b.regel_blockt(u.toString(), u.host(), typ, erste_host, dritt), erwartet);
    }

    // A regular expression that backtracks without end is stopped by PCRE2's
    // match limit, given up for the session and counted; the other rules go on.
    void regex_ohne_ende()
    {
        schreibe(eigene("a.txt"), "/(a|aa)+$/\n/fbevents.js\n");
        Blocker b;
        b.laden(Json());
        const int vorher = regex_aufgegeben();
        // Sixty 'a's then '!' make "(a|aa)+$" fail only after very many backtracking steps.
        const QString lang = QStringLiteral("https://x.example/") + QString(60, QLatin1Char('a')) + QStringLiteral("!");
        // The abort is expected to log a warning matching "abgebrochen".
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("abgebrochen")));
        QVERIFY(!b.regel_blockt(lang, QStringLiteral("x.example"), QStringLiteral("script"), QString(), false));
        // The counter of given-up expressions rises by one per expression, not per lookup.
        QCOMPARE(regex_aufgegeben(), vorher + 1);
        // Given up: no longer asked, not even where it would match at once.
        QVERIFY(!b.regel_blockt(QStringLiteral("https://x.example/aa"), QStringLiteral("x.example"),
                                QStringLiteral("script"), QString(), false));
        QCOMPARE(regex_aufgegeben(), vorher + 1);
        // Also after a reload of the lists.
        Blocker b2;
        b2.laden(Json());
        QVERIFY(!b2.regel_blockt(QStringLiteral("https://x.example/aa"), QStringLiteral("x.example"),
                                 QStringLiteral("script"), QString(), false));
        // The other rule still blocks in the new Blocker.
        QVERIFY(b2.regel_blockt(QStringLiteral("https://x.example/fbevents.js"), QStringLiteral("x.example"),
                                QStringLiteral("script"), QString(), false));
    }

    // The questions about a page rather than a request.
    void seitenfragen()
    {
        // Page-level questions: popup_blockt, dokument_blockt, dokument_ausnahme and verstecken
        // read the $popup, $document, $generichide and $elemhide rules.
        schreibe(eigene("a.txt"), "/pop.html$popup\n||pop.example^$popup,third-party\n"
                                  "||gesperrt.example^$document\n@@||frei.example^$document\n"
                                  "@@||nurseite.example^$generichide\n@@||nichts.example^$elemhide\n"
                                  "||tracker.example^\n");
        Blocker b;
        b.laden(Json());
        const QUrl seite(QStringLiteral("https://www.news.example/"));
        QVERIFY(b.popup_blockt(QUrl(QStringLiteral("https://x.example/pop.html")), seite));
        QVERIFY(b.popup_blockt(QUrl(QStringLiteral("https://pop.example/")), seite));
        // With third-party, a pop-up to the same site is not blocked.
        QVERIFY(!b.popup_blockt(QUrl(QStringLiteral("https://pop.example/")), QUrl(QStringLiteral("https://pop.example/a"))));
        QVERIFY(!b.popup_blockt(QUrl(QStringLiteral("https://x.example/seite.html")), seite));
        QVERIFY(b.dokument_blockt(QUrl(QStringLiteral("https://gesperrt.example/a"))));
        // An ordinary rule doesn't block a top-level document; only $document does.
        QVERIFY(!b.dokument_blockt(QUrl(QStringLiteral("https://tracker.example/"))));
        QVERIFY(b.dokument_ausnahme(QUrl(QStringLiteral("https://www.frei.example/a"))));
        QVERIFY(!b.dokument_ausnahme(seite));
        // Default is to hide everything; $generichide keeps only site rules; $elemhide or a
        // document exception hides nothing.
        QCOMPARE(b.verstecken(seite), Verstecken::Alles);
        QCOMPARE(b.verstecken(QUrl(QStringLiteral("https://nurseite.example/"))), Verstecken::NurSeite);
        QCOMPARE(b.verstecken(QUrl(QStringLiteral("https://nichts.example/"))), Verstecken::Nichts);
        QCOMPARE(b.verstecken(QUrl(QStringLiteral("https://frei.example/"))), Verstecken::Nichts);
        // A page exception is no request exception.
        QVERIFY(b.regel_blockt(QUrl(QStringLiteral("https://tracker.example/a")), QStringLiteral("tracker.example"),
                               QStringLiteral("script"), QStringLiteral("frei.example"), true));
    }

    // A list's exception lifts a domain-list entry (built-in names included),
    // but not one from the user's own lists.
    void ausnahmen_ueber_domainliste()
    {
        // Exceptions from enabled catalogs lift domain-list entries, including built-in names such
        // as this analytics host.
        schreibe(katalog("easyprivacy"), "@@||google-analytics.com/analytics.js$script\n"
                                         "0.0.0.0 tracker.example\n@@||tracker.example/ok.js\n");
        schreibe(eigene("a.txt"), "eigen.example\n");
        schreibe(katalog("easylist"), "@@||eigen.example^\n");
        Blocker b;
        Json aktiv = Json::object();
        aktiv["easyprivacy"] = true;
        aktiv["easylist"] = true;
        b.laden(aktiv);
        const QUrl ga(QStringLiteral("https://www.google-analytics.com/analytics.js"));
        QVERIFY(b.ist_geblockt(ga.host()));
        QVERIFY(b.ausnahme_erlaubt(ga, QStringLiteral("script"), QStringLiteral("news.example"), true));
        // The exception's $script option limits it: an image request stays blocked.
        QVERIFY(!b.ausnahme_erlaubt(ga, QStringLiteral("image"), QStringLiteral("news.example"), true));
        QVERIFY(!b.eigene_domain(ga.host()));
        QVERIFY(b.ausnahme_erlaubt(QUrl(QStringLiteral("https://tracker.example/ok.js")), QStringLiteral("script"),
                                   QString(), false));
        // eigene_domain is true for names from the user's own lists, including subdomains, and
        // false for catalog entries.
        QVERIFY(b.eigene_domain(QStringLiteral("x.eigen.example")));
        QVERIFY(!b.eigene_domain(QStringLiteral("tracker.example")));
    }

    // Lookups after the first know more about each rule (its compiled
    // pattern and how it begins); the answers must not change with it.
    void wiederholte_abfragen()
    {
        // Rules with a plain path, '^', '*' with an end anchor, UTF-8 text, a type option, and a
        // rule with an exception under it.
        schreibe(eigene("a.txt"), "||p.test/abc\n||p.test/a^b\n||p.test/x*y|\n||p.test/\xc3\xa9t\xc3\xa9\n"
                                  "||p.test^$script\n||q.test/ad\n@@||q.test/ad/ok\n");
        Blocker b;
        b.laden(Json());
        const QList<QPair<QString, bool>> faelle{
            {QStringLiteral("https://p.test/abc"), true},     {QStringLiteral("https://p.test/abd"), false},
            {QStringLiteral("https://p.test/a/b"), true},     {QStringLiteral("https://p.test/a"), false},
            {QStringLiteral("https://p.test/xzzy"), true},    {QStringLiteral("https://p.test/xzzy/"), false},
            {QStringLiteral("https://p.test/été"), true},     {QStringLiteral("https://p.test/ét"), false},
            {QStringLiteral("https://p.test/b\u00e9"), false}, {QStringLiteral("https://q.test/ad/x"), true},
            {QStringLiteral("https://q.test/ad/ok"), false},  {QStringLiteral("https://q.test/a"), false},
        };
        // Three rounds over the same cases must give identical answers each time.
        for (int runde = 0; runde < 3; ++runde)
            for (const auto &[url, erwartet] : faelle)
                QVERIFY2(b.regel_blockt(url, QUrl(url).host(), QStringLiteral("image"), QString(), false) == erwartet,
                         qPrintable(QStringLiteral("%1 (Runde %2)").arg(url).arg(runde)));
        // The type rule without a pattern still applies to every rest.
        QVERIFY(b.regel_blockt(QStringLiteral("https://p.test/zzz"), QStringLiteral("p.test"), QStringLiteral("script"),
                               QString(), false));
    }

    void kosmetik()
    {
        // Site rules for the host and each parent domain, up to "com".
        schreibe(eigene("a.txt"), "com##.c\nexample.com##.e\nshop.example.com##.s\na.shop.example.com##.a\n"
                                  "andere.de##.x\n");
        Blocker b;
        b.laden(Json());
        const QString v = QStringLiteral("{display:none!important}");
        // Host case is ignored; the site rules run from the most specific domain to the least.
        QCOMPARE(b.kosmetik_css(QStringLiteral("A.shop.example.com")), ".a" + v + ".s" + v + ".e" + v + ".c" + v);
        QCOMPARE(b.kosmetik_css(QStringLiteral("nichts.org")), QString());
        // Generic selectors are kept once each, in first-seen order, before the site ones.
        schreibe(eigene("b.txt"), "##.g\n##.h\n##.g\n");
        b.laden(Json());
        QCOMPARE(b.kosmetik_css(QStringLiteral("nichts.org")), ".g" + v + ".h" + v);
        QCOMPARE(b.kosmetik_css(QStringLiteral("example.com")), ".g" + v + ".h" + v + ".e" + v + ".c" + v);

        // The site part alone; and everything made into one script once per
        // load, shared by every caller until the next.
        QCOMPARE(b.kosmetik_seiten_css(QStringLiteral("example.com")), ".e" + v + ".c" + v);
        QCOMPARE(b.kosmetik_seiten_css(QStringLiteral("nichts.org")), QString());
        QVERIFY(b.kosmetik_skript().isEmpty()); // no function given yet
        // The function gets the generic CSS and the site text ("host\tcss" lines joined by
        // newlines). Splitting yields an empty piece, which sorts first and gives the "||" after
        // the generic part.
        b.kosmetik_aufbereitung_setzen([](const QString &generisch, const QString &seiten) {
            QStringList zeilen = seiten.split(QLatin1Char('\n'));
            zeilen.sort(); // the table's order is not fixed
            return generisch + QLatin1Char('|') + zeilen.join(QLatin1Char('|'));
        });
        b.laden(Json());
        const QString skript = b.kosmetik_skript();
        // The script holds the generic CSS, then the sorted site lines.
        QCOMPARE(skript, ".g" + v + ".h" + v + "||a.shop.example.com\t.a" + v + "|andere.de\t.x" + v + "|com\t.c" + v +
                             "|example.com\t.e" + v + "|shop.example.com\t.s" + v);
        // Repeated calls return the same shared text built during the load.
        QVERIFY(b.kosmetik_skript().isSharedWith(skript));
        b.laden(Json());
        QCOMPARE(b.kosmetik_skript(), skript);
        QVERIFY(!b.kosmetik_skript().isSharedWith(skript)); // a new load: a new text
        schreibe(eigene("b.txt"), "example.com##.nur-hier\n");
        b.laden(Json());
        // Without generic rules the script begins with the two separators.
        QVERIFY(b.kosmetik_skript().startsWith(QLatin1String("||"))); // no generic rules
        // For one domain, rules from a.txt come before those from b.txt.
        QCOMPARE(b.kosmetik_seiten_css(QStringLiteral("www.example.com")),
                 ".e" + v + ".nur-hier" + v + ".c" + v);
        QFile::remove(eigene("a.txt"));
        QFile::remove(eigene("b.txt"));
        b.laden(Json());
        QVERIFY(b.kosmetik_skript().isEmpty()); // no element hiding at all: no script
    }

    void ueberlappende_ladungen()
    {
        // The older load (with EasyList) finishes after the newer one (without):
        // the newer list choice must stay in force.
        schreibe(katalog("easylist"), "alt.example\n");
        Blocker b;
        // The hook freezes the easylist load on the thread until haken_weiter is released;
        // meanwhile the newer load without easylist runs through.
        _blocker_haken_setzen(haken_halte_easylist);
        std::thread aelter([&] { b.laden(Json{{"easylist", true}}); });
        haken_wartet.acquire();
        b.laden(Json{{"easylist", false}});
        QCOMPARE(b.info(), QStringLiteral("35 Domains, 0 Netzwerkregeln, 0 Kosmetikregeln"));
        // Only after the newer result is in place is the older load let go; its tables must not
        // replace the newer ones.
        haken_weiter.release();
        aelter.join();
        _blocker_haken_setzen(nullptr);
        QVERIFY(!b.ist_geblockt(QStringLiteral("alt.example")));
        QCOMPARE(b.info(), QStringLiteral("35 Domains, 0 Netzwerkregeln, 0 Kosmetikregeln"));

        // In call order, each later load replaces the earlier result.
        b.laden(Json{{"easylist", true}});
        QVERIFY(b.ist_geblockt(QStringLiteral("alt.example")));
    }

    void hintergrund_ladungen()
    {
        schreibe(katalog("easylist"), "alt.example\n");
        Blocker b;
        haken_fertig = 0;
        _blocker_haken_setzen(haken_halte_easylist);
        // The first background load is held by the hook. The second skips easylist, so it reaches
        // phase 1 (count 1) while the first is still held.
        b.laden_im_hintergrund(Json{{"easylist", true}});
        haken_wartet.acquire();
        b.laden_im_hintergrund(Json{{"easylist", false}, {"urlhaus", 0}});
        QTRY_COMPARE(haken_fertig.load(), 1);
        haken_weiter.release();
        // After release, the first load also reaches phase 1, and its easylist result must not
        // take over.
        QTRY_COMPARE(haken_fertig.load(), 2);
        _blocker_haken_setzen(nullptr);
        QVERIFY(!b.ist_geblockt(QStringLiteral("alt.example")));
    }

    void zerstoeren_waehrend_ladens()
    {
        // 400000 own lines make the load long enough to outlast the Blocker.
        schreibe(eigene("gross.txt"), grosse_liste(400000));
        schreibe(katalog("easylist"), grosse_liste(1000));
        haken_fertig = 0;
        _blocker_haken_setzen(haken_halte_easylist);
        auto *b = new Blocker;
        // An empty object reads easylist, so the hook holds this load after it has built its
        // tables.
        b->laden_im_hintergrund(Json::object());
        haken_wartet.acquire(); // the load has built its tables
        delete b;
        haken_weiter.release(); // ...and now publishes into a slot whose Blocker is gone
        QTRY_COMPARE(haken_fertig.load(), 1);
        _blocker_haken_setzen(nullptr);

        // Without any hold-back: destroyed right after starting a long load.
        haken_fertig = 0;
        _blocker_haken_setzen(haken_halte_easylist);
        // easylist off means the hook never holds. The Blocker is deleted at once, and the load
        // gets up to 60 s to finish.
        b = new Blocker;
        b->laden_im_hintergrund(Json{{"easylist", false}});
        delete b;
        QTRY_COMPARE_WITH_TIMEOUT(haken_fertig.load(), 1, 60000);
        _blocker_haken_setzen(nullptr);
    }

    // Last: the test program ends while a long load still runs; the exit must
    // neither wait for it nor crash.
    void ende_waehrend_ladens()
    {
        // The Blocker is deleted right after the long load starts, and the function returns
        // without waiting.
        schreibe(eigene("gross.txt"), grosse_liste(400000));
        auto *b = new Blocker;
        b->laden_im_hintergrund(Json::object());
        delete b;
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TstBlocker)
#include "tst_blocker.moc"
