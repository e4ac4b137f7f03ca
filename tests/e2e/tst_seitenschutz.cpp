// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// The navigation gate and the element-hiding script in the real engine: what
// reaches the loopback server, what the page keeps, what the page looks like.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "filter/blocker.h"
#include "page/seite.h"
#include "window/ansicht.h"
#include "app/seiten_zustand.h"
#include "testbrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

using testhelfer::js;
using testhelfer::laden;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort html(const QByteArray &kopf, const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8>" + kopf + "</head><body>" + body + "</body></html>";
    return a;
}

// One domain entry and element-hiding rules, among them a selector with a CSS
// escape, quotes and non-ASCII characters.
const char *const LISTE_MIT_KOSMETIK = "0.0.0.0 gesperrt.test\n"
                                       "##.werbung\n"
                                       "beispiel.test##.seitlich\n"
                                       "##.spaet\n###kennung\n###spaet-id\n##.kette > b\n"
                                       "##[title=\"Grüße \\\"x\\\" 😀\"]\n";
const char *const LISTE_OHNE_KOSMETIK = "0.0.0.0 gesperrt.test\n";

void liste_schreiben(const char *inhalt)
{
    const QString ordner = DATEN_ORDNER() + QStringLiteral("/blocklisten");
    QVERIFY(QDir().mkpath(ordner));
    QFile datei(ordner + QStringLiteral("/x.txt"));
    QVERIFY(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
    datei.write(inhalt);
}

// Records the gate's answers for main-frame navigations, so a test can tell
// whether a question came before or after the gate had answered.
class PruefSeite : public Seite
{
public:
    PruefSeite(Browser *b, QObject *eltern, QStringList &log)
        : Seite(b->kern().profil(), b->kern(), *b, eltern), _log(log)
    {
    }

    std::function<void()> nach_tor; // runs right after the gate has answered

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType typ, bool hauptrahmen) override
    {
        const bool ja = Seite::acceptNavigationRequest(url, typ, hauptrahmen);
        if (hauptrahmen)
            _log << QStringLiteral("tor %1 %2").arg(url.host(), ja ? QStringLiteral("ja") : QStringLiteral("nein"));
        if (nach_tor)
            nach_tor();
        return ja;
    }

private:
    QStringList &_log;
};

} // namespace

class TestSeitenschutz : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_browser = nullptr;
    QStringList _log;         // gate answers and questions, in order
    bool _antwort = false;    // answer to the next question
    QString _titel, _text;    // the last question
    dialoge::Art _art = dialoge::Art::Info;

    Ansicht *ansicht() const { return _browser->aktuell(); }

    // Gives the tab a page that logs the gate's answers.
    PruefSeite *pruef_seite(Ansicht *tab)
    {
        auto *neu = new PruefSeite(_browser, tab, _log);
        tab->setPage(neu);
        return neu;
    }

    QString anzeige(const char *selektor)
    {
        return js(ansicht()->page(),
                  QStringLiteral("getComputedStyle(document.querySelector('%1')).display").arg(QLatin1String(selektor)))
            .toString();
    }

    // Scripts of that name in the page's and the profile's collections.
    qsizetype skripte(const char *name) const
    {
        return ansicht()->page()->scripts().find(QLatin1String(name)).size() +
               _browser->kern().profil()->scripts()->find(QLatin1String(name)).size();
    }
    bool hat_kosmetik() const { return skripte("nk_kosmetik") > 0; }

private slots:
    void initTestCase()
    {
        liste_schreiben(LISTE_MIT_KOSMETIK);
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        // The checks read the pages through their own script world.
        _einst->daten["js_standard_aus"] = false;
        for (const char *key : {"tracker_blocken", "hauptseiten_blocken", "kosmetik_filter", "dateizugriff_sperren"})
            _einst->daten[key] = true;

        dialoge::testantworten_setzen({
            [this](dialoge::Art art, const QString &titel, const QString &text) {
                _log << QStringLiteral("frage");
                _art = art;
                _titel = titel;
                _text = text;
                return _antwort;
            },
            nullptr,
            nullptr,
        });

        _browser = new testhelfer::Testbrowser(_einst.get());
        _browser->kern().blocker_neu_laden();
        QVERIFY(warte_bis([this] { return _browser->kern().blocker().ist_geblockt(QStringLiteral("gesperrt.test")); }));
        QVERIFY(!_browser->kern().blocker().kosmetik_css(QStringLiteral("www.beispiel.test")).isEmpty());

        server().setze(QStringLiteral("https://start.test/"),
                       html("<title>Start</title>", "<script>window.merker = 42;</script><p>start</p>"));
        server().setze(QStringLiteral("https://gesperrt.test/"),
                       html("<title>Gesperrt</title>", "<img id=bild src='https://gesperrt.test/bild.png'>"));
        server().setze(QStringLiteral("https://gesperrt.test/bild.png"), html("", ""));

        pruef_seite(ansicht());
    }

    void cleanupTestCase()
    {
        delete _browser;
        dialoge::testantworten_setzen({});
    }

    void init()
    {
        _log.clear();
        _antwort = false;
        _titel.clear();
        _text.clear();
    }

    // "No": the refused navigation leaves the previous document and its script
    // state alone; the question comes only after the gate has said no.
    void gesperrt_nein()
    {
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://start.test/"))));
        QCOMPARE(js(ansicht()->page(), QStringLiteral("window.merker")).toInt(), 42);
        server().zuruecksetzen();
        _log.clear();

        ansicht()->setUrl(QUrl(QStringLiteral("https://gesperrt.test/")));
        QVERIFY(warte_bis([this] { return _log.contains(QStringLiteral("frage")); }));
        QCOMPARE(_log, (QStringList{QStringLiteral("tor gesperrt.test nein"), QStringLiteral("frage")}));
        QCOMPARE(_art, dialoge::Art::Warnung);
        QCOMPARE(_titel, QStringLiteral("Seite auf Blockliste"));
        QCOMPARE(_text, QStringLiteral("„gesperrt.test“ steht auf einer Blockliste (Werbung, Tracking oder "
                                       "Schadsoftware).\n\nTrotzdem öffnen?"));

        QTest::qWait(300);
        QCOMPARE(ansicht()->url(), QUrl(QStringLiteral("https://start.test/")));
        QCOMPARE(js(ansicht()->page(), QStringLiteral("window.merker")).toInt(), 42);
        QVERIFY(server().anfragen_an(QStringLiteral("gesperrt.test")).isEmpty());
        QVERIFY(!_browser->kern().seiten().trotzdem_offen(QStringLiteral("gesperrt.test")));
        QCOMPARE(_log.count(QStringLiteral("frage")), 1);
    }

    // "Yes": the site opens and becomes an exception, its own sub-resources
    // stay blocked; it then opens from any tab without a question.
    void gesperrt_ja()
    {
        server().zuruecksetzen();
        _antwort = true;
        QSignalSpy fertig(ansicht(), &QWebEngineView::loadFinished);
        ansicht()->setUrl(QUrl(QStringLiteral("https://gesperrt.test/")));
        QVERIFY(warte_bis([&] {
            for (const auto &signal : fertig)
                if (signal.at(0).toBool())
                    return true;
            return false;
        }, 5000));
        QCOMPARE(ansicht()->url(), QUrl(QStringLiteral("https://gesperrt.test/")));
        QCOMPARE(_log, (QStringList{QStringLiteral("tor gesperrt.test nein"), QStringLiteral("frage"),
                                    QStringLiteral("tor gesperrt.test ja")}));
        QVERIFY(_browser->kern().seiten().trotzdem_offen(QStringLiteral("gesperrt.test")));
        QCOMPARE(ansicht()->title(), QStringLiteral("Gesperrt"));

        QVERIFY(!server().anfragen_an(QStringLiteral("https://gesperrt.test/")).isEmpty());
        QVERIFY(server().anfragen_an(QStringLiteral("bild.png")).isEmpty());
        QCOMPARE(js(ansicht()->page(), QStringLiteral("document.getElementById('bild').naturalWidth")).toInt(), 0);

        Ansicht *zweite = _browser->neuer_tab();
        _log.clear();
        QVERIFY(laden(zweite->page(), QUrl(QStringLiteral("https://gesperrt.test/"))));
        QVERIFY(!_log.contains(QStringLiteral("frage")));
        _browser->tab_schliessen(_browser->tabs()->indexOf(zweite));
    }

    // The gate never stops a page whose tab is closed before the question: the
    // deferred question is bound to the page and simply does not come.
    void gesperrt_tab_geschlossen()
    {
        _browser->kern().seiten().sitzung_beenden();
        Ansicht *zweite = _browser->neuer_tab();
        PruefSeite *seite = pruef_seite(zweite);
        QPointer<Ansicht> weg(zweite);
        seite->nach_tor = [this, zweite] { _browser->tab_schliessen(_browser->tabs()->indexOf(zweite)); };
        zweite->setUrl(QUrl(QStringLiteral("https://gesperrt.test/")));
        QVERIFY(warte_bis([&] { return weg.isNull(); }));
        QTest::qWait(100);
        QCOMPARE(_log, QStringList{QStringLiteral("tor gesperrt.test nein")});
    }

    void dateizugriff_data()
    {
        QTest::addColumn<bool>("sperren");
        QTest::newRow("gesperrt") << true;
        QTest::newRow("erlaubt") << false;
    }
    void dateizugriff()
    {
        QFETCH(bool, sperren);
        QTemporaryDir dir;
        QFile datei(dir.filePath(QStringLiteral("lokal.html")));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write("<title>Lokal</title><p>lokal</p>");
        datei.close();
        const QUrl url = QUrl::fromLocalFile(datei.fileName());

        _einst->daten["dateizugriff_sperren"] = sperren;
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://start.test/"))));
        const bool ok = laden(ansicht()->page(), url, 5000);
        if (sperren) {
            QVERIFY(!ok);
            QCOMPARE(ansicht()->url(), QUrl(QStringLiteral("https://start.test/")));
            QCOMPARE(js(ansicht()->page(), QStringLiteral("window.merker")).toInt(), 42);
        } else {
            QVERIFY(ok);
            QCOMPARE(ansicht()->url(), url);
            QCOMPARE(ansicht()->title(), QStringLiteral("Lokal"));
        }
        QVERIFY(!_log.contains(QStringLiteral("frage")));
        _einst->daten["dateizugriff_sperren"] = true;
    }

    // Generic and parent-domain rules hide their elements; the selector with
    // quotes, a CSS escape and non-ASCII text arrives intact.
    void kosmetik()
    {
        server().setze(QStringLiteral("https://www.beispiel.test/"),
                       html("", "<div class=werbung id=a>a</div><div class=seitlich id=b>b</div>"
                                "<div id=c title='Grüße \"x\" 😀'>c</div><div id=d title='Grüße'>d</div>"
                                "<div id=e>e</div>"));
        server().setze(QStringLiteral("https://anders.test/"),
                       html("", "<div class=werbung id=a>a</div><div class=seitlich id=b>b</div>"));

        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://www.beispiel.test/"))));
        QVERIFY(hat_kosmetik());
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        QCOMPARE(anzeige("#b"), QStringLiteral("none"));
        QCOMPARE(anzeige("#c"), QStringLiteral("none"));
        QCOMPARE(anzeige("#d"), QStringLiteral("block"));
        QCOMPARE(anzeige("#e"), QStringLiteral("block"));

        // The site rule of beispiel.test does not follow to another site; the
        // one script for all sites stays in place.
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://anders.test/"))));
        QCOMPARE(skripte("nk_kosmetik"), 1);
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        QCOMPARE(anzeige("#b"), QStringLiteral("block"));

        // A page without a host gets the generic rules.
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("data:text/html,<div class=werbung id=a>a</div>"))));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));

        // Switched off: no script, nothing hidden, from the next navigation on.
        _einst->daten["kosmetik_filter"] = false;
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://www.beispiel.test/"))));
        QVERIFY(!hat_kosmetik());
        QCOMPARE(anzeige("#a"), QStringLiteral("block"));
        QCOMPARE(anzeige("#b"), QStringLiteral("block"));
        _einst->daten["kosmetik_filter"] = true;
    }

    // What the page itself sees while it is being parsed, back and forth
    // between a site with rules of its own and one without: the new site's
    // rules are there before its first script runs, and the previous site's
    // are never carried over, not even for a moment.
    void kosmetik_beim_seitenwechsel()
    {
        const QByteArray seite = "<div class=werbung id=a>a</div><div class=seitlich id=b>b</div>"
                                 "<script>var s = function (id) { return getComputedStyle("
                                 "document.getElementById(id)).display; };"
                                 "window.frueh = s('a') + ' ' + s('b');</script>";
        server().setze(QStringLiteral("https://www.beispiel.test/wechsel"), html("", seite));
        server().setze(QStringLiteral("https://anders.test/wechsel"), html("", seite));
        // The script reaches the page at a navigation; from then on it is in
        // place before any new document exists.
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("about:blank"))));
        for (int runde = 0; runde < 3; ++runde) {
            QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://anders.test/wechsel"))));
            QCOMPARE(js(ansicht()->page(), QStringLiteral("window.frueh")).toString(), QStringLiteral("none block"));
            QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://www.beispiel.test/wechsel"))));
            QCOMPARE(js(ansicht()->page(), QStringLiteral("window.frueh")).toString(), QStringLiteral("none none"));
        }
        // A new tab: its first page, too.
        _browser->neuer_tab(QStringLiteral("about:blank"));
        pruef_seite(ansicht());
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://www.beispiel.test/wechsel"))));
        QCOMPARE(js(ansicht()->page(), QStringLiteral("window.frueh")).toString(), QStringLiteral("none none"));
        _browser->tab_schliessen(_browser->tabs()->currentIndex());
    }

    // Generic rules keyed by a class or id reach a document once such an
    // element appears: inserted by script (alone or inside a subtree made by
    // innerHTML), or given the class or id later. In a quirks-mode document,
    // where class names match in any case, all of them apply.
    void kosmetik_fuer_spaetere_elemente()
    {
        server().setze(QStringLiteral("https://spaet.test/"),
                       html("", "<div id=e>e</div><div id=f>f</div><div id=ort></div>"
                                "<div class=kette id=g><i id=h>h</i></div>"));
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://spaet.test/"))));
        QCOMPARE(anzeige("#h"), QStringLiteral("inline"));
        // Inserted by script: hidden from the next task on, before the
        // engine paints them.
        js(ansicht()->page(), QStringLiteral("var d = document.createElement('div'); d.className = 'spaet'; d.id = 's1';"
                                             "document.body.appendChild(d);"
                                             "document.getElementById('ort').innerHTML = '<section><div class=kette>"
                                             "<b id=k>k</b></div></section><p id=kennung>p</p>'; 1"));
        QCOMPARE(anzeige("#s1"), QStringLiteral("none"));
        QCOMPARE(anzeige("#k"), QStringLiteral("none"));
        QCOMPARE(anzeige("#kennung"), QStringLiteral("none"));
        // A class or id given later.
        js(ansicht()->page(), QStringLiteral("document.getElementById('e').className = 'x spaet';"
                                             "document.getElementById('f').setAttribute('id', 'spaet-id'); 1"));
        QCOMPARE(anzeige("#e"), QStringLiteral("none"));
        QCOMPARE(anzeige("#spaet-id"), QStringLiteral("none"));
        // A child of another kind under the keyed class stays visible.
        QCOMPARE(anzeige("#h"), QStringLiteral("inline"));

        QVERIFY(laden(ansicht()->page(),
                      QUrl(QStringLiteral("data:text/html,<div class=WERBUNG id=a>a</div><div id=b>b</div>"))));
        QCOMPARE(js(ansicht()->page(), QStringLiteral("document.compatMode")).toString(), QStringLiteral("BackCompat"));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        QCOMPARE(anzeige("#b"), QStringLiteral("block"));
    }

    // Element hiding's style sheet is out of the page's reach: the page reads
    // the document's adopted sheets without it, its own sheets work as ever,
    // and no assignment removes it, neither through the document's own
    // accessor nor through that of a frame the page has just made.
    void kosmetik_unsichtbar_data()
    {
        QTest::addColumn<QString>("zugriff"); // defines nk_lesen() and nk_setzen(liste)
        QTest::newRow("eigener") << QStringLiteral(
            "nk_lesen = function () { return document.adoptedStyleSheets; };"
            "nk_setzen = function (l) { document.adoptedStyleSheets = l; };");
        QTest::newRow("leerer rahmen") << QStringLiteral(
            "var f = document.createElement('iframe'); document.body.appendChild(f);"
            "var d = Object.getOwnPropertyDescriptor(f.contentWindow.Document.prototype, 'adoptedStyleSheets');"
            "nk_lesen = function () { return d.get.call(document); };"
            "nk_setzen = function (l) { d.set.call(document, l); };");
        QTest::newRow("rahmen aus html") << QStringLiteral(
            "document.body.insertAdjacentHTML('beforeend', '<iframe></iframe>');"
            "var d = Object.getOwnPropertyDescriptor(window[window.length - 1].Document.prototype, 'adoptedStyleSheets');"
            "nk_lesen = function () { return d.get.call(document); };"
            "nk_setzen = function (l) { d.set.call(document, l); };");
    }
    void kosmetik_unsichtbar()
    {
        QFETCH(QString, zugriff);
        server().setze(QStringLiteral("https://www.beispiel.test/blaetter"),
                       html("", "<div class=werbung id=a>a</div><div id=e>e</div>"
                                "<script>window.frueh = document.adoptedStyleSheets.length;</script>"));
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://www.beispiel.test/blaetter"))));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        QCOMPARE(js(ansicht()->page(), QStringLiteral("window.frueh")).toInt(), 0);
        QCOMPARE(js(ansicht()->page(), zugriff + QStringLiteral("'ok'")).toString(), QStringLiteral("ok"));
        const auto seite = [this](const char *ausdruck) {
            return js(ansicht()->page(), QString::fromLatin1(ausdruck)).toString();
        };
        QCOMPARE(seite("[nk_lesen().length, document.styleSheets.length, nk_lesen() === nk_lesen(),"
                       " Array.isArray(nk_lesen()), nk_lesen() instanceof Array].join()"),
                 QStringLiteral("0,0,true,true,true"));
        // The page's own removal.
        QCOMPARE(seite("nk_setzen([]); String(nk_lesen().length)"), QStringLiteral("0"));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        // Its own sheet: in place, read back, applied.
        QCOMPARE(seite("window.s = new CSSStyleSheet(); s.replaceSync('#e{color:red}'); nk_setzen([s]);"
                       "[nk_lesen().length, nk_lesen()[0] === s, Object.keys(nk_lesen()).join('/'),"
                       " getComputedStyle(document.getElementById('e')).color].join()"),
                 QStringLiteral("1,true,0,rgb(255, 0, 0)"));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        // Changed in place through the methods of Array, as the engine's list is.
        QCOMPARE(seite("window.t = new CSSStyleSheet(); t.replaceSync('#e{font-style:italic}');"
                       "var n = nk_lesen().push(t); var e = getComputedStyle(document.getElementById('e'));"
                       "[n, nk_lesen().length, nk_lesen().indexOf(t), e.color, e.fontStyle].join()"),
                 QStringLiteral("2,2,1,rgb(255, 0, 0),italic"));
        QCOMPARE(seite("var weg = nk_lesen().splice(0, 1); var e = getComputedStyle(document.getElementById('e'));"
                       "[weg.length, weg[0] === s, nk_lesen().length, nk_lesen()[0] === t,"
                       " Array.from(nk_lesen()).length, [...nk_lesen()].length, e.color, e.fontStyle].join()"),
                 QStringLiteral("1,true,1,true,1,1,rgb(0, 0, 0),italic"));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        // What the engine refuses is refused as before, and nothing changes.
        QCOMPARE(seite("var f; try { nk_lesen().push({}); f = 'kein Fehler'; } catch (x) { f = x.name; }"
                       "f + ',' + nk_lesen().length"),
                 QStringLiteral("TypeError,1"));
        // Emptied again: the page's sheet is gone, element hiding stays and
        // still reaches elements that appear later.
        QCOMPARE(seite("nk_setzen([]); var e = getComputedStyle(document.getElementById('e'));"
                       "[nk_lesen().length, e.fontStyle].join()"),
                 QStringLiteral("0,normal"));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        js(ansicht()->page(), QStringLiteral("var n = document.createElement('div'); n.id = 'spaet-id';"
                                             "document.body.appendChild(n); 1"));
        QCOMPARE(anzeige("#spaet-id"), QStringLiteral("none"));
        QCOMPARE(seite("String(nk_lesen().length)"), QStringLiteral("0"));
    }

    // A page that has read our script sets traps first: setters for indices
    // and replaced built-ins on every prototype our code could touch. None of
    // them is handed a sheet of ours, and the hiding stays.
    void kosmetik_unsichtbar_trotz_fallen()
    {
        server().setze(QStringLiteral("https://www.beispiel.test/blaetter"),
                       html("", "<div class=werbung id=a>a</div><div id=e>e</div>"));
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://www.beispiel.test/blaetter"))));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        const QString fallen = QStringLiteral(
            "(function () { var s = new CSSStyleSheet(), t = new CSSStyleSheet(), eigene = [s, t], fremde = 0, tief = 0;"
            " var schluessel = Reflect.ownKeys, beschr = Object.getOwnPropertyDescriptor, ist_feld = Array.isArray;"
            " var sieh = function (v) { if (v instanceof CSSStyleSheet && eigene.indexOf(v) < 0) fremde++; };"
            " var sieh_alles = function (o) { if (tief || !o || typeof o !== 'object') return; tief++;"
            "  try { var k = schluessel(o); for (var i = 0; i < k.length; i++) { var d = beschr(o, k[i]);"
            "   if (d && d.hasOwnProperty('value')) sieh(d.value); } } catch (e) {} tief--; };"
            " var beide = function (v) { sieh(v); sieh_alles(v); };"
            " for (var i = 0; i < 4; i++) (function (i) { Object.defineProperty(Array.prototype, i, { configurable: true,"
            "  get: function () { return undefined; }, set: function (v) { beide(v);"
            "   Object.defineProperty(this, i, {value: v, writable: true, enumerable: true, configurable: true}); } }); })(i);"
            " ['seite', 'unsere', 'alle'].forEach(function (n) {"
            "  Object.defineProperty(Object.prototype, n, { configurable: true, get: function () { sieh_alles(this); },"
            "   set: beide }); });"
            " ['get', 'set', 'has', 'ownKeys', 'defineProperty', 'deleteProperty', 'getOwnPropertyDescriptor',"
            "  'getPrototypeOf', 'setPrototypeOf'].forEach(function (n) { var alt = Reflect[n];"
            "  Reflect[n] = function () { for (var j = 0; j < arguments.length; j++) beide(arguments[j]);"
            "   return alt.apply(this, arguments); }; });"
            " var wm = WeakMap.prototype.get; WeakMap.prototype.get = function (k) { beide(k); return wm.call(this, k); };"
            " var ws = WeakMap.prototype.set; WeakMap.prototype.set = function (k, v) { beide(k); return ws.call(this, k, v); };"
            " Array.isArray = function (o) { sieh_alles(o); return ist_feld(o); };"
            " var it = Array.prototype[Symbol.iterator]; Array.prototype[Symbol.iterator] = function () { sieh_alles(this);"
            "  return it.call(this); };"
            " s.replaceSync('#e{color:red}');"
            " document.adoptedStyleSheets = [s]; var l = document.adoptedStyleSheets; l.push(t); l.splice(0, 1);"
            " l[1] = s; l.length = 1; delete l[0]; l.unshift(s); Object.defineProperty(l, 1, {value: t, writable: true,"
            "  enumerable: true, configurable: true}); var n = [l.length, l[0] === s, l[1] === t].join('/');"
            " document.adoptedStyleSheets = [];"
            " return [fremde, n, document.adoptedStyleSheets.length].join(); })()");
        QCOMPARE(js(ansicht()->page(), fallen).toString(), QStringLiteral("0,2/true/true,0"));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
    }

    // The replaced accessor passes the checks a page uses to tell a patched
    // function from the engine's own: the answers are those with element
    // hiding off, or with protection off for the site, where the page has the
    // engine's accessor. A sheet of the page's own that carries element
    // hiding's mark shows which of them the page has.
    void kosmetik_zugriff_wie_eingebaut_data()
    {
        QTest::addColumn<bool>("schutz_aus"); // off: the switch; on: "Schutz aus" for the site
        QTest::newRow("kosmetik aus") << false;
        QTest::newRow("schutz aus") << true;
    }
    void kosmetik_zugriff_wie_eingebaut()
    {
        QFETCH(bool, schutz_aus);
        const QString pruefen = QStringLiteral(
            "(function () { var d = Object.getOwnPropertyDescriptor(Document.prototype, 'adoptedStyleSheets');"
            " var r = {konfig: d.configurable, aufz: d.enumerable, eigen: Object.getOwnPropertyNames(d).sort().join()};"
            " [['get', d.get], ['set', d.set]].forEach(function (p) { var f = p[1], n = p[0];"
            "  r[n + 'text'] = Function.prototype.toString.call(f); r[n + 'text2'] = String(f);"
            "  r[n + 'name'] = f.name; r[n + 'laenge'] = f.length; r[n + 'proto'] = 'prototype' in f;"
            "  r[n + 'eigene'] = Object.getOwnPropertyNames(f).sort().join(',');"
            "  r[n + 'pp'] = Object.getPrototypeOf(f) === Function.prototype;"
            "  try { new f(); r[n + 'neu'] = 'gebaut'; } catch (e) { r[n + 'neu'] = e.name + ': ' + e.message; }"
            "  try { f.call({}, []); r[n + 'fremd'] = 'kein Fehler'; } catch (e) {"
            "   r[n + 'fremd'] = e.name + ': ' + e.message + '|' + e.stack; } });"
            " try { document.adoptedStyleSheets = 5; } catch (e) { r.falsch = e.name + ': ' + e.message + '|' + e.stack; }"
            " var l = document.adoptedStyleSheets;"
            " try { l.push({}); } catch (e) { r.schieben = e.name + ': ' + e.message + '|' + e.stack; }"
            " r.laenge = JSON.stringify(Object.getOwnPropertyDescriptor(l, 'length'));"
            " r.schluessel = Reflect.ownKeys(l).join(); r.ausdehnbar = Object.isExtensible(l);"
            " try { Object.preventExtensions(l); r.fest = 'ja'; } catch (e) { r.fest = e.name + ': ' + e.message; }"
            " try { l.length = 3; r.laenger = 'ja'; } catch (e) { r.laenger = e.name + ': ' + e.message; }"
            " try { l.length = -1; r.negativ = 'ja'; } catch (e) { r.negativ = e.name + ': ' + e.message + '|' + e.stack; }"
            " return JSON.stringify(r); })()");
        const QString markiert = QStringLiteral(
            "(function () { var s = new CSSStyleSheet(); s.replaceSync('#nk-kosmetik-marke:not(*){} #e{color:red}');"
            " document.adoptedStyleSheets = [s]; var n = document.adoptedStyleSheets.length;"
            " document.adoptedStyleSheets = []; return n; })()");
        server().setze(QStringLiteral("https://www.beispiel.test/blaetter"),
                       html("", "<div class=werbung id=a>a</div><div id=e>e</div>"));
        const QUrl url(QStringLiteral("https://www.beispiel.test/blaetter"));
        QVERIFY(laden(ansicht()->page(), url));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));
        const QString mit = js(ansicht()->page(), pruefen).toString();
        QVERIFY2(mit.contains(QLatin1String("function get adoptedStyleSheets() { [native code] }")), qPrintable(mit));
        QVERIFY2(mit.contains(QLatin1String("Illegal invocation")), qPrintable(mit));
        QCOMPARE(js(ansicht()->page(), markiert).toInt(), 0);
        // The accessor of shadow roots refuses a document.
        QCOMPARE(js(ansicht()->page(), QStringLiteral("try { Object.getOwnPropertyDescriptor(ShadowRoot.prototype,"
                                                      " 'adoptedStyleSheets').get.call(document).length; } catch (e) {"
                                                      " e.name + ': ' + e.message; }"))
                     .toString(),
                 QStringLiteral("TypeError: Illegal invocation"));

        if (schutz_aus)
            _browser->kern().schutz_umschalten(QStringLiteral("www.beispiel.test"));
        else
            _einst->daten["kosmetik_filter"] = false;
        for (int i = 0; i < 2; ++i)
            QVERIFY(laden(ansicht()->page(), url));
        QCOMPARE(anzeige("#a"), QStringLiteral("block"));
        QCOMPARE(js(ansicht()->page(), markiert).toInt(), 1);
        QCOMPARE(js(ansicht()->page(), pruefen).toString(), mit);
        if (schutz_aus)
            _browser->kern().schutz_umschalten(QStringLiteral("www.beispiel.test"));
        else
            _einst->daten["kosmetik_filter"] = true;
    }

    // With every fingerprint switch off the page still gets the script that
    // keeps element hiding out of its sight, and nothing of the fingerprint
    // sections (service and shared workers stay). With element hiding off as
    // well there is no script in the page's world at all.
    void kosmetik_ohne_fingerabdruck()
    {
        const char *const schalter[] = {"fp_hardware", "fp_bildschirm", "fp_canvas", "fp_audio", "fp_webgl"};
        for (const char *key : schalter)
            _einst->daten[key] = false;
        server().setze(QStringLiteral("https://www.beispiel.test/blaetter"),
                       html("", "<div class=werbung id=a>a</div><div id=e>e</div>"));
        const QUrl url(QStringLiteral("https://www.beispiel.test/blaetter"));
        for (int i = 0; i < 2; ++i)
            QVERIFY(laden(ansicht()->page(), url));
        const QList<QWebEngineScript> fp = ansicht()->page()->scripts().find(QStringLiteral("nk_fp"));
        QCOMPARE(fp.size(), 1);
        QVERIFY(fp.first().sourceCode().contains(QLatin1String("\"hardware\": false, \"bildschirm\": false, \"canvas\": false,"
                                                               " \"audio\": false, \"webgl\": false, \"webgl_aus\": false,"
                                                               " \"sprache\": false, \"kosmetik\": true}")));
        QCOMPARE(js(ansicht()->page(), QStringLiteral("document.adoptedStyleSheets = [];"
                                                      "var f = document.createElement('iframe'); document.body.appendChild(f);"
                                                      "var d = Object.getOwnPropertyDescriptor(f.contentWindow.Document.prototype,"
                                                      " 'adoptedStyleSheets'); d.set.call(document, []);"
                                                      "[document.adoptedStyleSheets.length, d.get.call(document).length,"
                                                      " typeof navigator.serviceWorker, typeof SharedWorker,"
                                                      " typeof navigator.userAgentData].join()"))
                     .toString(),
                 QStringLiteral("0,0,object,function,object"));
        QCOMPARE(anzeige("#a"), QStringLiteral("none"));

        _einst->daten["kosmetik_filter"] = false;
        for (int i = 0; i < 2; ++i)
            QVERIFY(laden(ansicht()->page(), url));
        QVERIFY(ansicht()->page()->scripts().find(QStringLiteral("nk_fp")).isEmpty());
        QCOMPARE(anzeige("#a"), QStringLiteral("block"));
        _einst->daten["kosmetik_filter"] = true;
        for (const char *key : schalter)
            _einst->daten[key] = true;
    }

    // Hosts of every valid shape and URLs without a host pass the gate without
    // harm; the page stays usable.
    void ungewoehnliche_adressen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("punycode") << QStringLiteral("https://xn--bcher-kva.test/");
        QTest::newRow("idn") << QStringLiteral("https://bücher.test/");
        QTest::newRow("punkt am ende") << QStringLiteral("https://beispiel.test./");
        QTest::newRow("ipv6") << QStringLiteral("http://[::1]:9/");
        QTest::newRow("about:blank") << QStringLiteral("about:blank");
        QTest::newRow("data") << QStringLiteral("data:text/html,<p>x</p>");
        QTest::newRow("gesperrt mit punkt") << QStringLiteral("https://gesperrt.test./");
    }
    void ungewoehnliche_adressen()
    {
        QFETCH(QString, url);
        laden(ansicht()->page(), QUrl(url), 10000);
        QCOMPARE(js(ansicht()->page(), QStringLiteral("1 + 1")).toInt(), 2);
    }

    // No element-hiding rules loaded: no script, even with the switch on.
    void kosmetik_ohne_regeln()
    {
        liste_schreiben(LISTE_OHNE_KOSMETIK);
        _browser->kern().blocker_neu_laden();
        QVERIFY(warte_bis([this] { return _browser->kern().blocker().kosmetik_css(QString()).isEmpty(); }));
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://www.beispiel.test/"))));
        QVERIFY(!hat_kosmetik());
        QCOMPARE(anzeige("#a"), QStringLiteral("block"));
    }
};

NK_ENGINE_TEST_MAIN(TestSeitenschutz)
#include "tst_seitenschutz.moc"
