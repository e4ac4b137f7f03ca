// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Element hiding as the lists write it, in the real engine: exceptions, sites
// a rule leaves out, the page-level exception options, extended selectors,
// elements added late, frames.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "filter/blocker.h"
#include "window/ansicht.h"
#include "testbrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using testhelfer::js;
using testhelfer::laden;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

const char *const LISTE = "##.werbung\n"
                          "##div[data-werbung]\n"
                          "##.spaet\n"
                          "##.ausgenommen\n"
                          "ausnahme.test#@#.ausgenommen\n"
                          "#@#.gibtsnicht\n"
                          "beispiel.test##.seitlich\n"
                          "beispiel.test,~frei.beispiel.test##.seitlich2\n"
                          "~ohne.test##.fast\n"
                          "@@||generisch.test^$generichide\n"
                          "generisch.test##.eigen\n"
                          "@@||nichts.test^$elemhide\n"
                          "nichts.test##.eigen\n"
                          "@@||pfad.test/frei/$generichide\n"
                          "inhalt.test#?#div.karte:-abp-has(span.anzeige)\n"
                          "inhalt.test#?#p:-abp-contains(Gesponsert)\n"
                          "inhalt.test#?#li:has-text(/^werbung$/i)\n"
                          "inhalt.test#?#div:-abp-has(.x\n"
                          "inhalt.test#?#p:-abp-contains(a(b)\n"
                          "inhalt.test#?#:-abp-properties(width: 1px)\n"
                          "inhalt.test#?#p:has-text(/[/)\n";

Antwort html(const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8></head><body>" + body + "</body></html>";
    return a;
}

// Elements with ids a… and the classes the rules name.
const QByteArray ELEMENTE = "<div id=werbung class=werbung>w</div><div id=attr data-werbung>d</div>"
                            "<div id=ausgenommen class=ausgenommen>a</div><div id=seitlich class=seitlich>s</div>"
                            "<div id=seitlich2 class=seitlich2>s2</div><div id=fast class=fast>f</div>"
                            "<div id=eigen class=eigen>e</div><div id=gibtsnicht class=gibtsnicht>g</div>";

// In a frame: what it shows, told to the page above it once it is loaded.
const QByteArray RAHMEN_MELDUNG =
    "<script>addEventListener('load', function () { requestAnimationFrame(function () {"
    "var s = function (id) { return getComputedStyle(document.getElementById(id)).display; };"
    "parent.postMessage(location.hostname + ':' + s('werbung') + ' ' + s('ausgenommen') + ' ' + s('p'), '*');"
    "}); });</script>";

} // namespace

class TestKosmetikRegeln : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_browser = nullptr;

    QWebEnginePage *seite() const { return _browser->aktuell()->page(); }

    // The display of the elements with these ids, blank-separated.
    QString anzeige(const QStringList &ids)
    {
        QStringList aus;
        for (const QString &id : ids)
            aus << js(seite(), QStringLiteral("getComputedStyle(document.getElementById('%1')).display").arg(id))
                       .toString();
        return aus.join(QLatin1Char(' '));
    }

private slots:
    void initTestCase()
    {
        const QString ordner = DATEN_ORDNER() + QStringLiteral("/blocklisten");
        QVERIFY(QDir().mkpath(ordner));
        QFile datei(ordner + QStringLiteral("/kosmetik.txt"));
        QVERIFY(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        datei.write(LISTE);
        datei.close();

        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        _einst->daten["kosmetik_filter"] = true;
        _browser = new testhelfer::Testbrowser(_einst.get());
        // Shown: a hidden page gets no animation frames.
        _browser->show();
        QVERIFY(QTest::qWaitForWindowExposed(_browser));
        _browser->kern().blocker_neu_laden();
        QVERIFY(warte_bis([this] { return _browser->kern().blocker().kosmetik_zahlen().erweitert > 0; }));
        // The broken extended rules are refused; the three good ones are left.
        QCOMPARE(_browser->kern().blocker().kosmetik_zahlen().erweitert, 3);
        QCOMPARE(_browser->kern().blocker().kosmetik_zahlen().optionen, 3);

        for (const char *host : {"ausnahme.test", "sub.ausnahme.test", "anders.test", "www.beispiel.test",
                                 "frei.beispiel.test", "x.frei.beispiel.test", "ohne.test", "sub.ohne.test",
                                 "generisch.test", "www.generisch.test", "nichts.test"})
            server().setze(QStringLiteral("https://%1/").arg(QLatin1String(host)), html(ELEMENTE));
        server().setze(QStringLiteral("https://pfad.test/frei/x"), html(ELEMENTE));
        server().setze(QStringLiteral("https://pfad.test/anders"), html(ELEMENTE));
    }

    void cleanupTestCase() { delete _browser; }

    // Which rule applies on which site. Columns: werbung, attr (a generic
    // rule without class or id), ausgenommen, seitlich, seitlich2, fast,
    // eigen, gibtsnicht.
    void regeln_je_seite_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("erwartet");
        // "site#@#sel" un-hides exactly there and below, nothing else.
        QTest::newRow("ausnahme") << "https://ausnahme.test/" << "none none block block block none block block";
        QTest::newRow("ausnahme unten") << "https://sub.ausnahme.test/"
                                        << "none none block block block none block block";
        QTest::newRow("ohne ausnahme") << "https://anders.test/" << "none none none block block none block block";
        // "site,~sub.site##sel": that rule not on the left-out site; the
        // other rule of the site stays.
        QTest::newRow("seite") << "https://www.beispiel.test/" << "none none none none none none block block";
        QTest::newRow("seite ausgelassen") << "https://frei.beispiel.test/"
                                           << "none none none none block none block block";
        QTest::newRow("seite ausgelassen unten") << "https://x.frei.beispiel.test/"
                                                 << "none none none none block none block block";
        // "~site##sel": a generic rule everywhere but there.
        QTest::newRow("generisch ausgelassen") << "https://ohne.test/" << "none none none block block block block block";
        QTest::newRow("generisch ausgelassen unten") << "https://sub.ohne.test/"
                                                     << "none none none block block block block block";
        // "$generichide": the site's own rules only.
        QTest::newRow("generichide") << "https://generisch.test/" << "block block block block block block none block";
        QTest::newRow("generichide unten") << "https://www.generisch.test/"
                                           << "block block block block block block none block";
        // "$elemhide": nothing at all.
        QTest::newRow("elemhide") << "https://nichts.test/" << "block block block block block block block block";
        // A path-specific "$generichide": only on those addresses.
        QTest::newRow("pfad frei") << "https://pfad.test/frei/x" << "block block block block block block block block";
        QTest::newRow("pfad anders") << "https://pfad.test/anders" << "none none none block block none block block";
    }
    void regeln_je_seite()
    {
        QFETCH(QString, url);
        QFETCH(QString, erwartet);
        QVERIFY(laden(seite(), QUrl(url)));
        QCOMPARE(anzeige({"werbung", "attr", "ausgenommen", "seitlich", "seitlich2", "fast", "eigen", "gibtsnicht"}),
                 erwartet);
    }

    // Extended selectors against the parsed document and its later changes;
    // an element added by script a second after load is hidden before it is
    // painted (read in the next animation frame), and one that no longer
    // matches is shown again.
    void erweitert()
    {
        server().setze(
            QStringLiteral("https://inhalt.test/"),
            html("<div class=karte id=k1><span class=anzeige>A</span></div><div class=karte id=k2><span>B</span></div>"
                 "<p id=p1>Gesponsert von X</p><p id=p2>Artikel</p>"
                 "<ul><li id=l1>WERBUNG</li><li id=l2>Werbung und mehr</li></ul>"
                 "<script>addEventListener('load', function () { setTimeout(function () {"
                 "var p = document.createElement('p'); p.id = 'p3'; p.textContent = 'Gesponsert';"
                 "var d = document.createElement('div'); d.className = 'spaet'; d.id = 'd3';"
                 "document.body.appendChild(p); document.body.appendChild(d);"
                 "requestAnimationFrame(function () {"
                 "window.spaet = getComputedStyle(p).display + ' ' + getComputedStyle(d).display; });"
                 "}, 1000); });</script>"));
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://inhalt.test/"))));
        QCOMPARE(anzeige({"k1", "k2", "p1", "p2", "l1", "l2"}), QStringLiteral("none block none block none list-item"));
        QVERIFY(warte_bis([this] { return js(seite(), QStringLiteral("window.spaet || ''")).toString() != ""; }));
        QCOMPARE(js(seite(), QStringLiteral("window.spaet")).toString(), QStringLiteral("none none"));

        // Changes of text and of children.
        js(seite(), QStringLiteral("document.getElementById('p2').textContent = 'Gesponsert';"
                                   "document.querySelector('#k2 span').className = 'anzeige';"
                                   "document.getElementById('p1').firstChild.data = 'frei'; 1"));
        QVERIFY(warte_bis([this] { return anzeige({"k2", "p2", "p1"}) == QStringLiteral("none none block"); }, 5000));
    }

    // A page with many elements and constant changes stays responsive: the
    // search is spread over frames, and timers keep firing.
    void erweitert_grosse_seite()
    {
        server().setze(QStringLiteral("https://inhalt.test/gross"),
                       html("<div id=ort></div><script>"
                            "var ort = document.getElementById('ort'), h = '';"
                            "for (var i = 0; i < 20000; i++) h += '<p>Text ' + i + '<b>x</b></p>';"
                            "ort.innerHTML = h;"
                            "window.ticks = 0; var n = 0;"
                            "var t = setInterval(function () { window.ticks++;"
                            "  for (var j = 0; j < 200; j++) { var p = document.createElement('p');"
                            "    p.textContent = (n++ % 2) ? 'Gesponsert' : 'neutral'; ort.appendChild(p); }"
                            "  if (window.ticks >= 20) clearInterval(t); }, 50);"
                            "</script>"));
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://inhalt.test/gross"))));
        QVERIFY(warte_bis([this] { return js(seite(), QStringLiteral("window.ticks")).toInt() >= 20; }, 20000));
        // Once it has caught up, every sponsored paragraph is hidden, no other.
        QVERIFY(warte_bis(
            [this] {
                return js(seite(), QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('p'),"
                                                  "function (p) { return (getComputedStyle(p).display === 'none')"
                                                  " !== (p.textContent.indexOf('Gesponsert') >= 0); }).length"))
                           .toInt() == 0;
            },
            20000));
    }

    // Pages built to make the lookups slow: one element with 200,000 class
    // names, one with a class name of a megabyte. Both are read, the rule
    // for the class among them still applies, and the page stays usable.
    void schlechte_seite()
    {
        server().setze(QStringLiteral("https://inhalt.test/schlecht"),
                       html("<div id=viele>v</div><div id=gross>g</div><p id=p1>Gesponsert</p><script>"
                            "var k = []; for (var i = 0; i < 200000; i++) k.push('k' + i);"
                            "document.getElementById('viele').className = k.join(' ') + ' werbung';"
                            "document.getElementById('gross').className = 'x'.repeat(1 << 20) + ' werbung';"
                            "</script>"));
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://inhalt.test/schlecht"))));
        QVERIFY(warte_bis([this] { return anzeige({"viele", "gross", "p1"}) == QStringLiteral("none none none"); }));
        QCOMPARE(js(seite(), QStringLiteral("1 + 1")).toInt(), 2);
    }

    // Frames get the rules, exceptions and extended selectors of their own
    // site, whatever site the page above them is.
    void rahmen()
    {
        server().setze(QStringLiteral("https://ausnahme.test/rahmen"),
                       html("<div id=werbung class=werbung>w</div><div id=ausgenommen class=ausgenommen>a</div>"
                            "<p id=p>Gesponsert</p>" + RAHMEN_MELDUNG));
        server().setze(QStringLiteral("https://inhalt.test/rahmen"),
                       html("<div id=werbung class=werbung>w</div><div id=ausgenommen class=ausgenommen>a</div>"
                            "<p id=p>Gesponsert</p>" + RAHMEN_MELDUNG));
        server().setze(QStringLiteral("https://rahmen.test/"),
                       html("<script>window.meldungen = []; addEventListener('message', function (e) {"
                            "window.meldungen.push(e.data); });</script>"
                            "<iframe src='https://ausnahme.test/rahmen'></iframe>"
                            "<iframe src='https://inhalt.test/rahmen'></iframe>"));
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://rahmen.test/"))));
        QVERIFY(warte_bis([this] { return js(seite(), QStringLiteral("window.meldungen.length")).toInt() == 2; }));
        QStringList meldungen = js(seite(), QStringLiteral("window.meldungen")).toStringList();
        meldungen.sort();
        QCOMPARE(meldungen, (QStringList{QStringLiteral("ausnahme.test:none block block"),
                                         QStringLiteral("inhalt.test:none none none")}));
    }
};

NK_ENGINE_TEST_MAIN(TestKosmetikRegeln)
#include "tst_kosmetik_regeln.moc"
