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
                          "inhalt.test#?#p:has-text(/[/)\n"
                          "stil.test#?#:-abp-properties(Width: 301px; height: 251px;)\n"
                          "stil.test#?#:-abp-properties(/background-color: rgb\\(9, 9, 9\\)/)\n"
                          // Possessive: fine for the browser, not for the page's engine.
                          "stil.test#?#:-abp-properties(/x++/)\n"
                          "stil.test#?#:-abp-properties()\n"
                          "geschwister.test#?#div.kopf:-abp-has(> a.anz) + div\n"
                          "geschwister.test#?#h2:-abp-contains(Anzeige) ~ .y\n"
                          "geschwister.test#?#h2:-abp-contains(Anzeige) ~ div > b\n"
                          "geschwister.test#?#div.kopf:-abp-has(> a.anz) +\n"
                          "#?#p:-abp-contains(Fremdwerbung)\n";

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
        // Many generic keys: every even class k0…k298 and every third id v0…v297.
        for (int i = 0; i < 300; ++i) {
            if (i % 2 == 0)
                datei.write("##.k" + QByteArray::number(i) + "\n");
            if (i % 3 == 0)
                datei.write("###v" + QByteArray::number(i) + "\n");
        }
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
        // The broken extended rules are refused; the ten good ones are left
        // (one of them only the page's engine refuses).
        QCOMPARE(_browser->kern().blocker().kosmetik_zahlen().erweitert, 10);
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

    // ":-abp-properties()" against the page's own style sheets: a linked one,
    // a rule for a pseudo-element, sheets that come later; another origin's
    // sheet cannot be read and hides nothing, nor does a rule with only some
    // of the declarations. A pattern the page's engine cannot compile drops
    // its own rule only.
    void erweitert_stil()
    {
        Antwort blatt;
        blatt.typ = "text/css";
        blatt.body = ".gross { width: 301px; height: 251px; } .frei { width: 301px; height: 20px; }"
                     "#v1::before { background-color: rgb(9, 9, 9); content: 'v'; }";
        server().setze(QStringLiteral("https://stil.test/stil.css"), blatt);
        blatt.body = ".nachher { width: 301px; height: 251px; }";
        blatt.verzoegerung_ms = 300;
        server().setze(QStringLiteral("https://stil.test/nachher.css"), blatt);
        blatt.body = ".fremd { width: 301px; height: 251px; }";
        blatt.verzoegerung_ms = 0;
        server().setze(QStringLiteral("https://fremd.test/fremd.css"), blatt);
        Antwort seite_antwort;
        seite_antwort.body =
            "<!doctype html><html><head><meta charset=utf-8><link rel=stylesheet href=/stil.css>"
            "<link rel=stylesheet href=https://fremd.test/fremd.css></head><body>"
            "<div id=g1 class=gross>g</div><div id=f1 class=frei>f</div><div id=v1>v</div>"
            "<div id=x1 class=fremd>x</div>"
            "<script>addEventListener('load', function () {"
            "var neu = function (id, klasse) { var d = document.createElement('div'); d.id = id;"
            "  d.className = klasse; d.textContent = id; document.body.appendChild(d); };"
            "neu('g2', 'gross'); neu('f2', 'frei');"
            "var s = document.createElement('style');"
            "s.textContent = '.innen { width: 301px; height: 251px; }'; document.head.appendChild(s);"
            "neu('i1', 'innen');"
            "var l = document.createElement('link'); l.rel = 'stylesheet'; l.href = '/nachher.css';"
            "document.head.appendChild(l); neu('n1', 'nachher'); window.fertig = true; });</script>"
            "</body></html>";
        server().setze(QStringLiteral("https://stil.test/"), seite_antwort);
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://stil.test/"))));
        QVERIFY(warte_bis([this] { return js(seite(), QStringLiteral("!!window.fertig")).toBool(); }));
        const QStringList versteckt{"g1", "v1", "g2", "i1", "n1"};
        const QString alle_weg = QStringLiteral("none none none none none");
        warte_bis([&] { return anzeige(versteckt) == alle_weg; });
        QCOMPARE(anzeige(versteckt), alle_weg);
        QCOMPARE(anzeige({"f1", "x1", "f2"}), QStringLiteral("block block block"));
    }

    // "+" and "~" after an extended pseudo-class: the next sibling, the
    // following ones, and what lies below them; never a sibling before.
    void erweitert_geschwister()
    {
        server().setze(
            QStringLiteral("https://geschwister.test/"),
            html("<div class=kopf id=k1><a class=anz>A</a></div><div id=k1n>n</div><div id=k1nn>nn</div>"
                 "<div class=kopf id=k2><a>B</a></div><div id=k2n>n</div>"
                 "<section><p id=vor class=y>v</p><h2 id=h1>Anzeige</h2><p id=h1p class=y>p</p><p id=h1q>q</p>"
                 "<span id=h1s class=y>s</span><div><b id=h1b>b</b><i id=h1i>i</i></div></section>"
                 "<section><h2 id=h2>Artikel</h2><p id=h2p class=y>p</p></section>"
                 "<section id=ort></section>"
                 "<script>addEventListener('load', function () {"
                 "document.getElementById('ort').innerHTML = '<div class=kopf id=k3></div><div id=k3n>n</div>"
                 "<h2>Anzeige</h2><p id=h3p class=y>p</p>';"
                 "document.querySelector('#k3').innerHTML = '<a class=anz>C</a>'; window.fertig = true; });</script>"));
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://geschwister.test/"))));
        QVERIFY(warte_bis([this] { return js(seite(), QStringLiteral("!!window.fertig")).toBool(); }));
        const QStringList versteckt{"k1n", "h1p", "h1s", "h1b", "k3n", "h3p"};
        const QString alle_weg = QStringLiteral("none none none none none none");
        warte_bis([&] { return anzeige(versteckt) == alle_weg; });
        QCOMPARE(anzeige(versteckt), alle_weg);
        QCOMPARE(anzeige({"k1", "k1nn", "k2n", "vor", "h1", "h1q", "h1i", "h2p"}),
                 QStringLiteral("block block block block block block inline block"));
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

    // Among hundreds of generic keys each document finds exactly those of
    // its classes and ids: neither a name that only begins or ends like a
    // key (k1 beside k10, k2x) nor one before the first or after the last.
    void generisch_viele_schluessel()
    {
        QByteArray body;
        for (int i = 0; i < 300; ++i)
            body += "<b class='k" + QByteArray::number(i) + "'></b><i id=v" + QByteArray::number(i) + "></i>";
        body += "<b class='k2x'></b><b class='A'></b><b class='zz'></b><i id=v></i><i id=v0x></i>";
        server().setze(QStringLiteral("https://schluessel.test/"), html(body));
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://schluessel.test/"))));
        const QString versteckt =
            js(seite(), QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('b, i'), function (e) {"
                                       " return getComputedStyle(e).display === 'none'; })"
                                       ".map(function (e) { return e.className || e.id; }).join(' ')"))
                .toString();
        QStringList erwartet;
        for (int i = 0; i < 300; ++i) {
            if (i % 2 == 0)
                erwartet << QStringLiteral("k%1").arg(i);
            if (i % 3 == 0)
                erwartet << QStringLiteral("v%1").arg(i);
        }
        QCOMPARE(versteckt, erwartet.join(QLatin1Char(' ')));
    }

    // A generic extended selector applies on any site.
    void erweitert_generisch()
    {
        server().setze(QStringLiteral("https://irgendwo.test/"),
                       html("<p id=a>Fremdwerbung hier</p><p id=b>Text</p>"));
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://irgendwo.test/"))));
        QVERIFY(warte_bis([this] { return anzeige({"a", "b"}) == QStringLiteral("none block"); }));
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
