// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The page scripts must not give themselves away and must not break pages.
// One profile carries the fingerprint script and the WebRTC guard exactly as
// the browser puts them on a page (every switch on, the neutral User-Agent),
// a second profile carries nothing. A walker runs the tests a fingerprinting
// page uses to tell a patched function from the engine's own over every
// function and accessor of the top document, a frame and a worker, on both,
// and the answers must be the same.

#include "engine_helfer.h"
#include "page/fingerabdruck.h"
#include "app/sitzungs_schluessel.h"
#include "page/skript.h"
#include "page/webrtc.h"
#include "testserver.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using testhelfer::js;
using testhelfer::laden;

namespace {

// Walks every function of the realm `g` and answers, for each, what a
// fingerprinting page asks. Defined as text: it runs in pages and workers.
const char WALKER[] = R"JS(
function nk_walk(g, mit_aufruf) {
    var ergebnis = {};
    var text = g.Function.prototype.toString;
    function stapel(e) {
        return e && typeof e.stack === 'string' ? e.stack.split('\n').slice(0, 3).join('|') : String(e && e.stack);
    }
    function fehler(e) {
        // A worker's blob address differs from run to run.
        return (e ? e.name + ': ' + e.message + ' @ ' + stapel(e) : String(e))
            .replace(/blob:https?:\/\/[^\/]+\/[0-9a-f-]+/g, 'blob');
    }
    function pruefe(pfad, f) {
        if (typeof f !== 'function' || ergebnis[pfad] !== undefined)
            return;
        var r = [];
        try { r.push(text.call(f)); } catch (e) { r.push(fehler(e)); }
        try { r.push(String(f)); } catch (e) { r.push(fehler(e)); }
        r.push(f.name, f.length, 'prototype' in f, Object.getOwnPropertyNames(f).sort().join(','),
               Reflect.ownKeys(f).length, Object.getPrototypeOf(f) === g.Function.prototype);
        // The source text's own error: toString of an object made from f.
        try { text.call(Object.create(f)); r.push('kein Fehler'); } catch (e) { r.push(fehler(e)); }
        try { class X extends f {} r.push('erweitert'); } catch (e) { r.push(fehler(e)); }
        // A cycle in the prototype chain is refused; a proxy would accept it.
        var proto = Object.getPrototypeOf(f);
        try { Object.setPrototypeOf(f, Object.create(f)); r.push('zyklus angenommen'); } catch (e) { r.push(fehler(e)); }
        Object.setPrototypeOf(f, proto);
        try { r.push(Reflect.setPrototypeOf(f, Object.create(f))); } catch (e) { r.push('reflect ' + fehler(e)); }
        Object.setPrototypeOf(f, proto);
        try { f.__proto__ = Object.create(f); r.push('__proto__ angenommen'); } catch (e) { r.push(fehler(e)); }
        Object.setPrototypeOf(f, proto);
        if (mit_aufruf && (pfad.indexOf('.prototype.') > 0 || /\.[gs]et$/.test(pfad))) {
            // A wrong receiver fails as the engine's function fails, with its
            // stack (methods and accessors of interfaces only: a window's own
            // functions might act on the window).
            try {
                var x = f.call(Object.create(null));
                if (x && typeof x.then === 'function')
                    x.then(null, function () {});
                r.push('aufgerufen');
            } catch (e) { r.push(fehler(e)); }
        }
        ergebnis[pfad] = r;
    }
    var namen = Object.getOwnPropertyNames(g);
    for (var i = 0; i < namen.length; i++) {
        var name = namen[i];
        if (name === 'nk_walk')
            continue;
        var d = Object.getOwnPropertyDescriptor(g, name);
        if (!d)
            continue;
        if (d.get) pruefe(name + '.get', d.get);
        if (d.set) pruefe(name + '.set', d.set);
        var wert = d.value;
        if (typeof wert === 'function' && /^[A-Z]/.test(name)) {
            pruefe(name, wert);
            Object.getOwnPropertyNames(wert).forEach(function (n) {
                var ds = Object.getOwnPropertyDescriptor(wert, n);
                if (ds && typeof ds.value === 'function')
                    pruefe(name + '.' + n, ds.value);
            });
            var p = wert.prototype;
            if (p && (typeof p === 'object' || typeof p === 'function')) {
                var eigene = Object.getOwnPropertyNames(p);
                for (var j = 0; j < eigene.length; j++) {
                    var dp = Object.getOwnPropertyDescriptor(p, eigene[j]);
                    if (dp.get) pruefe(name + '.prototype.' + eigene[j] + '.get', dp.get);
                    if (dp.set) pruefe(name + '.prototype.' + eigene[j] + '.set', dp.set);
                    if (typeof dp.value === 'function' && eigene[j] !== 'constructor')
                        pruefe(name + '.prototype.' + eigene[j], dp.value);
                }
            }
        } else if (typeof wert === 'function') {
            pruefe(name, wert);
        } else if (wert && typeof wert === 'object' && (name === 'Intl' || name === 'Reflect' || name === 'Math')) {
            Object.getOwnPropertyNames(wert).forEach(function (n) { pruefe(name + '.' + n, wert[n]); });
        }
    }
    return ergebnis;
}
)JS";

// The worker's walk: the walker in a classic blob worker of the page.
const char WORKER_WALK[] = R"JS(
new Promise(function (fertig) {
    var w = new Worker(URL.createObjectURL(new Blob([nk_walk.toString() +
        ';postMessage(JSON.stringify(nk_walk(self, true)));'], {type: 'text/javascript'})));
    w.onmessage = function (m) { fertig(m.data); };
    w.onerror = function (e) { fertig('fehler ' + e.message); };
})
)JS";

// Page whose createWindow hands the engine a new page of the same class for every window that page
// code opens. The test can then reach popups through neue, and cleanupTestCase can delete them.
class Fensterseite : public QWebEnginePage
{
public:
    Fensterseite(QWebEngineProfile *p, QObject *eltern) : QWebEnginePage(p, eltern) {}
    // Pages created for opened windows, in creation order. popup_user_agent takes the last one,
    // and cleanupTestCase deletes all of them before their opener.
    QList<QWebEnginePage *> neue;

protected:
    // The window type is ignored. The new page gets this page's profile, so a popup carries the
    // same scripts and User-Agent as its opener, and it also gets this page's parent.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        auto *neu = new Fensterseite(profile(), parent());
        neue << neu;
        return neu;
    }
};

// The neutral User-Agent the browser sends: the engine's major version, no product token.
QString neutral_von(const QString &engine)
{
    const QString major = engine.section(QStringLiteral("Chrome/"), 1).section(QLatin1Char('.'), 0, 0);
    return QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/") + major
           + QStringLiteral(".0.0.0 Safari/537.36");
}

// Wraps a body fragment in a minimal UTF-8 document with one paragraph; with the default empty
// fragment it is a plain page.
QByteArray seite(const QByteArray &koerper = {})
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><p>Seite</p>" + koerper
           + "</body></html>";
}

} // namespace

// Holds two profiles and one page on each; all of them live from initTestCase to cleanupTestCase.
// Each test loads the same URL into _mit (protected) and _ohne (bare) and compares what page code
// sees in both.
class TstTarnung : public QObject
{
    Q_OBJECT

    QWebEngineProfile *_geschuetzt = nullptr;
    // Carries no scripts and keeps the engine's default User-Agent, so it serves as the baseline.
    QWebEngineProfile *_nackt = nullptr;
    // Page on the protected profile; it stays loaded between test functions, so each test reloads
    // it through beide_laden.
    Fensterseite *_mit = nullptr;
    // Page on the bare profile, loaded with the same URL as _mit.
    Fensterseite *_ohne = nullptr;
    // Computed once from the protected profile's default User-Agent before that is replaced; every
    // User-Agent check compares against it.
    QString _neutral;

    // Every FpSchalter switch turned on except user_agent, which skripte_setzen fills in.
    static FpSchalter alle()
    {
        FpSchalter s;
        s.hardware = s.bildschirm = s.canvas = s.audio = s.webgl = true;
        s.sprache = true;
        return s;
    }

    // The fingerprint script's text depends on the site, so it is rebuilt before each load. Old
    // copies are removed first so only one copy runs. The WebRTC script inserted in initTestCase
    // stays in place.
    void skripte_setzen(const QString &site)
    {
        QWebEngineScriptCollection *sammlung = _geschuetzt->scripts();
        for (const QWebEngineScript &alt : sammlung->find(skript_namen::FP))
            sammlung->remove(alt);
        FpSchalter schalter = alle();
        schalter.user_agent = _neutral;
        // The site key comes from the fixed bytes "tarnung" and the host, so each test host gets
        // its own script text, as a browser session would.
        const QString fp = fp_skript_text(site_schluessel_aus(QByteArrayLiteral("tarnung"), site), site, schalter);
        sammlung->insert(mache_skript(skript_namen::FP, fp, QWebEngineScript::MainWorld, true));
    }

    // Runs an expression that may give a promise, in the page; its value as text.
    static QString js_warten(QWebEnginePage *p, const QString &ausdruck, int ms = 30000)
    {
        // Wrapping the expression in a promise chain handles plain values and promises alike. The
        // outcome lands in window.nk_w with an "ok " or "fehler " prefix, and nk_w is cleared
        // first so an earlier call's value is not read. The trailing 0 makes js return a plain
        // number instead of the promise.
        js(p, QStringLiteral("window.nk_w = undefined; Promise.resolve().then(function () { return (%1); }).then("
                             "function (w) { window.nk_w = 'ok ' + w; }, function (e) { window.nk_w = 'fehler ' + e; }); 0")
                  .arg(ausdruck));
        // The warte_bis result is ignored: on timeout wert stays empty, and callers treat any text
        // not starting with "ok " as failure.
        QString wert;
        testhelfer::warte_bis(
            [&] {
                wert = js(p, QStringLiteral("window.nk_w || ''")).toString();
                return !wert.isEmpty();
            },
            ms);
        return wert;
    }

    // Scripts are set for the URL's host before loading, because inserted scripts apply to the
    // next load. Thanks to &&, _ohne is not loaded if _mit fails.
    bool beide_laden(const QString &url)
    {
        skripte_setzen(QUrl(url).host());
        return laden(_mit, QUrl(url)) && laden(_ohne, QUrl(url));
    }

    // The walker's answers on both pages, compared for every path both have;
    // returns the paths compared.
    QStringList vergleichen(const QString &ausdruck_mit, const QString &ausdruck_ohne, const QStringList &muss)
    {
        // Both pages run their own expression one after the other, each with js_warten's default
        // timeout.
        const QString mit_text = js_warten(_mit, ausdruck_mit);
        const QString ohne_text = js_warten(_ohne, ausdruck_ohne);
        // A failed or timed-out walk prints the first 300 characters of each result and returns an
        // empty list. That makes walker's count check fail.
        if (!mit_text.startsWith(QLatin1String("ok ")) || !ohne_text.startsWith(QLatin1String("ok "))) {
            qWarning() << mit_text.left(300) << ohne_text.left(300);
            return {};
        }
        // mid(3) drops the "ok " prefix, so the rest is the walker's JSON object of path to answer
        // array.
        const QJsonObject mit = QJsonDocument::fromJson(mit_text.mid(3).toUtf8()).object();
        const QJsonObject ohne = QJsonDocument::fromJson(ohne_text.mid(3).toUtf8()).object();
        QStringList verglichen;
        QStringList abweichend;
        // Only paths both sides have are compared. A path missing on one side is skipped here but
        // caught below if it is in muss.
        for (auto it = mit.begin(); it != mit.end(); ++it) {
            if (!ohne.contains(it.key()))
                continue;
            verglichen << it.key();
            // Arrays are compared as compact JSON text. On a mismatch, the first differing index
            // is reported with both values, e.g. "Node.prototype.appendChild [0]" followed by the
            // mit and ohne entries.
            const QByteArray a = QJsonDocument(it.value().toArray()).toJson(QJsonDocument::Compact);
            const QByteArray b = QJsonDocument(ohne.value(it.key()).toArray()).toJson(QJsonDocument::Compact);
            if (a != b) {
                const QJsonArray am = it.value().toArray(), ao = ohne.value(it.key()).toArray();
                // at(i) past the end of the shorter array gives an undefined value, so arrays of
                // different length still yield a report.
                for (qsizetype i = 0; i < qMax(am.size(), ao.size()); ++i)
                    if (am.at(i) != ao.at(i)) {
                        abweichend << it.key() + QStringLiteral(" [%1]\n  mit:  ").arg(i)
                                          + QJsonDocument(QJsonArray{am.at(i)}).toJson(QJsonDocument::Compact)
                                          + QStringLiteral("\n  ohne: ")
                                          + QJsonDocument(QJsonArray{ao.at(i)}).toJson(QJsonDocument::Compact);
                        break;
                    }
            }
            // Even an answer equal on both sides fails if its text names one of the scripts.
            if (a.contains("userscript") || a.contains("nk_fp") || a.contains("nk_webrtc"))
                abweichend << it.key() + QStringLiteral(" nennt ein Skript: ") + QString::fromUtf8(a);
        }
        // Each required path must have been compared, so protection cannot pass by making a
        // patched function vanish from the walk.
        for (const QString &m : muss)
            if (!verglichen.contains(m))
                abweichend << QStringLiteral("nicht geprüft: ") + m;
        // Only the first 12 differences are printed, to keep the log short.
        if (!abweichend.isEmpty())
            qWarning().noquote() << abweichend.mid(0, 12).join(QLatin1Char('\n'));
        // Any difference empties the result, so the caller's size check fails as well.
        return abweichend.isEmpty() ? verglichen : QStringList();
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void walker_data();
    void walker();
    void stapel_nennt_nichts();
    void ua_daten();
    void blob_arbeiter_data();
    void blob_arbeiter();
    void popup_user_agent();
};

void TstTarnung::initTestCase()
{
    // /hilfe.js is a script that sets nk_hilfe, used by importScripts in blob_arbeiter. /walker
    // embeds WALKER so nk_walk exists in the page, and every other path gets a plain page.
    TestServer &server = testhelfer::server();
    server.setze_handler([](const Anfrage &anfrage) -> std::optional<Antwort> {
        const QUrl url(anfrage.url);
        Antwort antwort;
        if (url.path() == QLatin1String("/hilfe.js")) {
            antwort.typ = "text/javascript";
            antwort.body = "self.nk_hilfe = 'geladen';";
        } else
            antwort.body = seite(url.path() == QLatin1String("/walker")
                                     ? QByteArray("<script>") + WALKER + "</script>"
                                     : QByteArray());
        return antwort;
    });
    // Both profiles are created without a storage name, so they are off the record and independent
    // of each other.
    _geschuetzt = new QWebEngineProfile(this);
    _nackt = new QWebEngineProfile(this);
    // The neutral value is derived from the engine's default before setHttpUserAgent overwrites
    // it.
    _neutral = neutral_von(_geschuetzt->httpUserAgent());
    _geschuetzt->setHttpUserAgent(_neutral);
    // The WebRTC guard goes in once for the whole run; only the fingerprint script changes per
    // site.
    _geschuetzt->scripts()->insert(
        mache_skript(skript_namen::WEBRTC, webrtc_skript(false), QWebEngineScript::MainWorld, true));
    // The pages are created after the profile setup, and each is bound to its profile for the
    // whole run.
    _mit = new Fensterseite(_geschuetzt, this);
    _ohne = new Fensterseite(_nackt, this);
}

void TstTarnung::cleanupTestCase()
{
    // Popups are deleted before their opener, and all pages before the profiles they use.
    for (Fensterseite *s : {_mit, _ohne}) {
        qDeleteAll(s->neue);
        delete s;
    }
    delete _geschuetzt;
    delete _nackt;
}

void TstTarnung::walker_data()
{
    // wo selects the realm to walk; muss lists paths that must appear on both sides. The top
    // document and the frame share the same list.
    QTest::addColumn<QString>("wo");
    QTest::addColumn<QStringList>("muss");
    const QStringList oben = {
        QStringLiteral("Node.prototype.appendChild"), QStringLiteral("Node.prototype.insertBefore"),
        QStringLiteral("Element.prototype.append"), QStringLiteral("Element.prototype.insertAdjacentHTML"),
        QStringLiteral("Element.prototype.innerHTML.set"), QStringLiteral("Document.prototype.write"),
        QStringLiteral("HTMLIFrameElement.prototype.contentWindow.get"),
        QStringLiteral("HTMLIFrameElement.prototype.contentDocument.get"), QStringLiteral("open"),
        QStringLiteral("Function.prototype.toString"), QStringLiteral("HTMLCanvasElement.prototype.toDataURL"),
        QStringLiteral("CanvasRenderingContext2D.prototype.getImageData"),
        QStringLiteral("Navigator.prototype.hardwareConcurrency.get"), QStringLiteral("Screen.prototype.width.get"),
        QStringLiteral("Worker"), QStringLiteral("URL.createObjectURL"),
        QStringLiteral("RTCPeerConnection"), QStringLiteral("RTCPeerConnection.prototype.setConfiguration"),
        QStringLiteral("AudioBuffer.prototype.getChannelData"), QStringLiteral("length.get"),
        QStringLiteral("matchMedia")};
    // The "oben" and "rahmen" rows require patched and unpatched functions alike, such as
    // appendChild, toDataURL and getChannelData.
    QTest::newRow("oben") << QStringLiteral("oben") << oben;
    QTest::newRow("rahmen") << QStringLiteral("rahmen") << oben;
    // A worker has no DOM, so its list holds only functions a worker global exposes.
    QTest::newRow("arbeiter") << QStringLiteral("arbeiter")
                              << QStringList{QStringLiteral("Function.prototype.toString"), QStringLiteral("Worker"),
                                             QStringLiteral("WorkerGlobalScope.prototype.importScripts"),
                                             QStringLiteral("XMLHttpRequest.prototype.open"),
                                             QStringLiteral("WorkerNavigator.prototype.hardwareConcurrency.get"),
                                             QStringLiteral("OffscreenCanvas.prototype.convertToBlob")};
}

// Every function and accessor, patched or not, answers the detection tests
// as the engine's own does.
void TstTarnung::walker()
{
    QFETCH(QString, wo);
    QFETCH(QStringList, muss);
    // The /walker path is the one whose page defines nk_walk.
    QVERIFY(beide_laden(QStringLiteral("https://walker.test/walker")));
    QString ausdruck;
    if (wo == QLatin1String("oben"))
        ausdruck = QStringLiteral("JSON.stringify(nk_walk(window, true))");
    else if (wo == QLatin1String("rahmen"))
        ausdruck = QStringLiteral("(function () { var f = document.createElement('iframe');"
                                  " document.body.appendChild(f); return JSON.stringify(nk_walk(f.contentWindow, true)); })()");
    else
        ausdruck = QString::fromLatin1(WORKER_WALK);
    // Both pages get the same expression; the two parameters exist only for vergleichen's
    // signature.
    const QStringList verglichen = vergleichen(ausdruck, ausdruck, muss);
    // More than 500 compared paths are required, so a walk that stops early or returns little
    // fails even without differences.
    QVERIFY2(verglichen.size() > 500, qPrintable(QString::number(verglichen.size())));
}

// No stack a page can read names a script of ours, also where page code runs
// inside one of our functions (a custom element's callback during insertion).
void TstTarnung::stapel_nennt_nichts()
{
    QVERIFY(beide_laden(QStringLiteral("https://stapel.test/")));
    // Collects five stacks joined by "\n#\n". The first is an Error made in a custom element's
    // connectedCallback during appendChild. The others come from engine errors: appending body to
    // itself, toString on a plain object, toDataURL on a wrong receiver, and RTCPeerConnection
    // with a number.
    const QString versuch = QStringLiteral(
        "(function () { var s = [];"
        " customElements.define('nk-el', class extends HTMLElement { connectedCallback() { s.push(new Error('x').stack); } });"
        " document.body.appendChild(document.createElement('nk-el'));"
        " try { document.body.appendChild(document.body); } catch (e) { s.push(e.stack); }"
        " try { Function.prototype.toString.call({}); } catch (e) { s.push(e.stack); }"
        " try { HTMLCanvasElement.prototype.toDataURL.call({}); } catch (e) { s.push(e.stack); }"
        " try { new RTCPeerConnection(5); } catch (e) { s.push(e.stack); }"
        " return s.join('\\n#\\n'); })()");
    const QString mit = js(_mit, versuch).toString();
    // An empty string would mean the expression threw before returning, which would make the name
    // checks pass trivially.
    QVERIFY(!mit.isEmpty());
    QVERIFY2(!mit.contains(QLatin1String("userscript")) && !mit.contains(QLatin1String("nk_fp"))
                 && !mit.contains(QLatin1String("nk_webrtc")),
             qPrintable(mit));
    // Errors the engine raises carry exactly the engine's stack.
    const QStringList mit_teile = mit.split(QStringLiteral("\n#\n"));
    const QStringList ohne_teile = js(_ohne, versuch).toString().split(QStringLiteral("\n#\n"));
    QCOMPARE(mit_teile.size(), ohne_teile.size());
    // Index 0, the page-made Error, is only checked for script names above; from index 1 on, each
    // engine error must equal the baseline's text exactly.
    for (int i = 1; i < mit_teile.size(); ++i)
        QCOMPARE(mit_teile[i], ohne_teile[i]);
}

// The engine (Qt 6.4) fills navigator.userAgentData with nothing (no
// brands, no platform) and sends no Sec-CH-UA headers: the protected page
// has no such object at all, as on http, in Firefox and in Safari, and a
// page's usual feature detection falls back to the (neutral) User-Agent.
void TstTarnung::ua_daten()
{
    QVERIFY(beide_laden(QStringLiteral("https://hinweise.test/")));
    // Records whether navigator has userAgentData, the type of NavigatorUAData, whether
    // Navigator.prototype owns the property, and what a usual detection gets. That detection is
    // "hinweise N" for N brands, or "ua " plus the major version taken from navigator.userAgent.
    const QString lesen = QStringLiteral(
        "JSON.stringify({da: 'userAgentData' in navigator, schnittstelle: typeof NavigatorUAData,"
        " eigen: Object.getOwnPropertyNames(Navigator.prototype).indexOf('userAgentData') >= 0,"
        " erkennung: (function () { try { var d = navigator.userAgentData;"
        "  return d && d.brands ? 'hinweise ' + d.brands.length : 'ua ' + /Chrome\\/(\\d+)/.exec(navigator.userAgent)[1]; }"
        "  catch (e) { return e.name; } })()})");
    const QJsonObject mit = QJsonDocument::fromJson(js(_mit, lesen).toString().toUtf8()).object();
    const QJsonObject ohne = QJsonDocument::fromJson(js(_ohne, lesen).toString().toUtf8()).object();
    // The engine's own: present, but empty.
    QCOMPARE(ohne.value("da").toBool(), true);
    // Baseline: the object exists with zero brands, so detection reports "hinweise 0".
    QCOMPARE(ohne.value("erkennung").toString(), QStringLiteral("hinweise 0"));
    // Protected: the property is absent from the instance, the prototype and the global interface
    // name.
    QCOMPARE(mit.value("da").toBool(), false);
    QCOMPARE(mit.value("eigen").toBool(), false);
    QCOMPARE(mit.value("schnittstelle").toString(), QStringLiteral("undefined"));
    // Same derivation as in neutral_von, so the detection must fall back to the neutral
    // User-Agent's major version.
    const QString major = _neutral.section(QStringLiteral("Chrome/"), 1).section(QLatin1Char('.'), 0, 0);
    QCOMPARE(mit.value("erkennung").toString(), QStringLiteral("ua ") + major);
    // Also in a worker.
    const QString arbeiter = js_warten(_mit, QStringLiteral(
        "new Promise(function (fertig) { var w = new Worker(URL.createObjectURL(new Blob(["
        "'postMessage(String(\\'userAgentData\\' in navigator))'], {type: 'text/javascript'})));"
        " w.onmessage = function (m) { fertig(m.data); }; })"));
    // "ok " is js_warten's prefix; false is String('userAgentData' in navigator) inside the
    // worker.
    QCOMPARE(arbeiter, QStringLiteral("ok false"));
}

void TstTarnung::blob_arbeiter_data()
{
    // The classic and module rows exercise both worker loading paths.
    QTest::addColumn<QString>("art");
    QTest::newRow("klassisch") << QStringLiteral("classic");
    QTest::newRow("modul") << QStringLiteral("module");
}

// A worker the page builds from its own blobs (and revokes at once, as pages
// commonly do) runs as it runs without protection, and reads the neutral values.
void TstTarnung::blob_arbeiter()
{
    QFETCH(QString, art);
    QVERIFY(beide_laden(QStringLiteral("https://arbeiter.test/")));
    // Classic worker. It loads a blob helper and the server's /hilfe.js with importScripts, and
    // its own URL is revoked right after construction. It replies with '|'-joined fields: the
    // message, nk_blob, nk_hilfe, User-Agent, typeof userAgentData and hardwareConcurrency > 0.
    const QString klassisch = QStringLiteral(
        "new Promise(function (fertig) {"
        " var hilfe = URL.createObjectURL(new Blob(['self.nk_blob = \"blob\";'], {type: 'text/javascript'}));"
        " var code = 'importScripts(' + JSON.stringify(hilfe) + ', ' + JSON.stringify(location.origin + '/hilfe.js') + ');'"
        "  + 'onmessage = function (m) { postMessage([m.data, self.nk_blob, self.nk_hilfe, navigator.userAgent,"
        "  typeof navigator.userAgentData, navigator.hardwareConcurrency > 0].join(\"|\")); };';"
        " var u = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));"
        " var w = new Worker(u); URL.revokeObjectURL(u);"
        " w.onmessage = function (m) { fertig(m.data); };"
        " w.onerror = function (e) { fertig('fehler ' + e.message); };"
        " w.postMessage('hallo'); })");
    // Module worker. It imports a value from another blob and reports the first five characters of
    // import.meta.url. Its fields are in the same order as the classic one, so index 3 is the
    // User-Agent and index 4 the userAgentData type.
    const QString modul = QStringLiteral(
        "new Promise(function (fertig) {"
        " var teil = URL.createObjectURL(new Blob(['export const wert = \"modul\";'], {type: 'text/javascript'}));"
        " var code = 'import { wert } from ' + JSON.stringify(teil) + ';'"
        "  + 'onmessage = function (m) { postMessage([m.data, wert, import.meta.url.slice(0, 5), navigator.userAgent,"
        "  typeof navigator.userAgentData, navigator.hardwareConcurrency > 0].join(\"|\")); };';"
        " var u = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));"
        " var w = new Worker(u, {type: 'module'});"
        " w.onmessage = function (m) { fertig(m.data); };"
        " w.onerror = function (e) { fertig('fehler ' + e.message); };"
        " w.postMessage('hallo'); })");
    const QString ausdruck = art == QLatin1String("module") ? modul : klassisch;
    const QString mit = js_warten(_mit, ausdruck);
    const QString ohne = js_warten(_ohne, ausdruck);
    // "ok hallo|" means the worker started, imported its parts and echoed the posted message.
    QVERIFY2(mit.startsWith(QLatin1String("ok hallo|")), qPrintable(mit));
    QVERIFY2(ohne.startsWith(QLatin1String("ok hallo|")), qPrintable(ohne));
    const QStringList teile = mit.mid(3).split(QLatin1Char('|'));
    QCOMPARE(teile.value(3), _neutral);
    // The same answers as without protection, but for the User-Agent.
    QStringList ohne_teile = ohne.mid(3).split(QLatin1Char('|'));
    // The baseline's User-Agent and userAgentData type are replaced by the protected values. All
    // other fields must then match exactly; the baseline must first report "object" so the
    // replacement stands for a real difference.
    ohne_teile[3] = _neutral;
    QCOMPARE(ohne_teile[4], QStringLiteral("object"));
    ohne_teile[4] = QStringLiteral("undefined"); // no client hints (see ua_daten)
    QCOMPARE(teile, ohne_teile);
}

// A blank popup the page opens, and the first page loaded into it, read the
// neutral User-Agent.
void TstTarnung::popup_user_agent()
{
    QVERIFY(beide_laden(QStringLiteral("https://popup.test/")));
    QCOMPARE(js(_mit, QStringLiteral("navigator.userAgent")).toString(), _neutral);
    // The popup reference is kept in window.nk_popup for the later navigation. Its User-Agent and
    // appVersion are read synchronously from the blank document.
    const QString leer =
        js(_mit, QStringLiteral("(function () { var w = window.open('about:blank'); window.nk_popup = w;"
                                " return w ? w.navigator.userAgent + '|' + w.navigator.appVersion : 'kein Fenster'; })()"))
            .toString();
    QCOMPARE(leer.section(QLatin1Char('|'), 0, 0), _neutral);
    // appVersion is the User-Agent without the "Mozilla/" prefix, e.g. "5.0 (X11; Linux x86_64)
    // ...".
    QCOMPARE(leer.section(QLatin1Char('|'), 1), _neutral.mid(QStringLiteral("Mozilla/").size()));
    // createWindow has to have run before the popup's page object can be taken from neue.
    QVERIFY(testhelfer::warte_bis([&] { return !_mit->neue.isEmpty(); }));
    QWebEnginePage *popup = _mit->neue.last();
    QCOMPARE(js(popup, QStringLiteral("navigator.userAgent")).toString(), _neutral);
    // Its first page.
    js(_mit, QStringLiteral("window.nk_popup.location.href = 'https://popup.test/erste'; 0"));
    QVERIFY(testhelfer::warte_bis([&] { return popup->url().path() == QLatin1String("/erste"); }));
    // Waiting for readyState "complete" after the URL change means the checked User-Agent belongs
    // to the loaded first page and not to about:blank.
    QVERIFY(testhelfer::warte_bis(
        [&] { return js(popup, QStringLiteral("document.readyState")).toString() == QLatin1String("complete"); }));
    QCOMPARE(js(popup, QStringLiteral("navigator.userAgent")).toString(), _neutral);
    // Every request the server saw for the popup's first page; the last one is checked.
    const QList<Anfrage> anfragen = testhelfer::server().anfragen_an(QStringLiteral("popup.test/erste"));
    QVERIFY(!anfragen.isEmpty());
    // The engine sends its own User-Agent header for the first request of a
    // popup a page opened (the profile's is not applied to it yet); the
    // browser's request interceptor sets the header, this bare profile has none.
    QEXPECT_FAIL("", "the engine's own header on a popup's first request; the interceptor sets it", Continue);
    QCOMPARE(QString::fromUtf8(anfragen.last().kopf.value("user-agent")), _neutral);
}

NK_ENGINE_TEST_MAIN(TstTarnung)
#include "tst_tarnung.moc"
