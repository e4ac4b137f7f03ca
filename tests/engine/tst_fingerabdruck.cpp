// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The fingerprint script inside the real engine. One page carries the script
// exactly as the browser injects it ("nk_fp", main world, every frame, at
// document creation), a second page on the same profile carries none and gives
// the unaltered values. The expected noise is computed here by an independent
// implementation of the keyed hash, so a match proves the shipped one; the
// hostile pages try what a fingerprinter would do to get around it.

#include "engine_helfer.h"
#include "page/fingerabdruck.h"
#include "app/sitzungs_schluessel.h"
#include "testserver.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

using testhelfer::js;
using testhelfer::laden;

namespace {

// ---- independent reference of the keyed hash and the noise ----

using Schluessel = std::array<quint32, 4>;

// Splits the first 32 hex digits into four words of eight digits each, each group read as one
// hexadecimal number: a key starting "0000000a" gives k[0] = 10. A group missing from a shorter
// string, or not valid hex, becomes 0.
Schluessel woerter(const QString &hex)
{
    Schluessel k{};
    for (int i = 0; i < 4; ++i)
        k[size_t(i)] = hex.mid(i * 8, 8).toUInt(nullptr, 16);
    return k;
}

// Rotates left by b bits. b must be 1 to 31, since shifting a 32-bit value by 32 is undefined; prf
// only ever passes 5, 7, 8, 13 or 16.
quint32 rotl(quint32 x, int b)
{
    return (x << b) | (x >> (32 - b));
}

// A keyed hash of three 32-bit words, computed here on its own so the noise the page shows can be
// checked against it. The four key words seed the state, two of them mixed with fixed constants.
// Each input word, then a fixed closing word, is xored into v3, mixed by one round and xored into
// v0. After v2 is marked, three more rounds run and v1 ^ v3 is the result. Changing any constant,
// shift or order changes every expected pixel, sample and bin.
quint32 prf(const Schluessel &k, quint32 a, quint32 b, quint32 c)
{
    quint32 v0 = k[0], v1 = k[1], v2 = k[2] ^ 0x6c796765u, v3 = k[3] ^ 0x74656462u;
    // One round of additions, rotations and xors on the four state words. The result relies on
    // quint32 arithmetic wrapping modulo 2^32, which unsigned types keep defined.
    const auto runde = [&] {
        v0 += v1; v1 = rotl(v1, 5); v1 ^= v0; v0 = rotl(v0, 16);
        v2 += v3; v3 = rotl(v3, 8); v3 ^= v2;
        v0 += v3; v3 = rotl(v3, 7); v3 ^= v0;
        v2 += v1; v1 = rotl(v1, 13); v1 ^= v2; v2 = rotl(v2, 16);
    };
    // The caller's three words and one fixed word, absorbed in this order.
    for (const quint32 m : {a, b, c, 0x0c000000u}) {
        v3 ^= m;
        runde();
        v0 ^= m;
    }
    // Finalisation: the marked state goes through three rounds before two of its words are
    // combined.
    v2 ^= 0xff;
    runde();
    runde();
    runde();
    return v1 ^ v3;
}

// Tags passed as the first hash word, so the pixel, audio and spectrum noise of the same position
// and value come out unrelated.
constexpr quint32 T_PIXEL = 0x70697831, T_AUDIO = 0x61756431, T_SPEKTRUM = 0x73706b31;

// RGBA bytes of a rectangle whose top left is (x0, y0), `breite` pixels wide.
QByteArray canvas_erwartet(QByteArray pixel, const QString &schluessel, int breite, int x0 = 0, int y0 = 0)
{
    const Schluessel k = woerter(schluessel);
    // Walks the buffer four bytes (R, G, B, A) at a time and derives each pixel's canvas position
    // from its index. With breite 20, x0 10 and y0 5, bytes 84 to 87 are pixel 21, at x 11 and y
    // 6. Noise follows the canvas position, not the position inside the read rectangle, which is
    // why partial reads pass their offset.
    for (qsizetype i = 0; i < pixel.size(); i += 4) {
        const int x = x0 + int((i / 4) % breite), y = y0 + int((i / 4) / breite);
        const quint8 alpha = quint8(pixel[i + 3]);
        // Fully transparent pixels keep all four bytes.
        if (alpha == 0)
            continue;
        // The pixel's own value, red in the lowest byte and alpha in the highest, is hashed too,
        // so the same position with another colour gets other noise.
        const quint32 wert = quint32(quint8(pixel[i])) | quint32(quint8(pixel[i + 1])) << 8
                             | quint32(quint8(pixel[i + 2])) << 16 | quint32(alpha) << 24;
        // x and y share one word, 16 bits each; positions beyond 65535 wrap.
        const quint32 h = prf(k, T_PIXEL, quint32(x & 0xffff) | quint32(y & 0xffff) << 16, wert);
        // A pixel changes only when the hash's low three bits are zero, about one pixel in eight.
        // Then (h >> 3) % 3 picks R, G or B and its lowest bit is flipped; alpha is never touched.
        // On a 64x32 opaque canvas that comes to about 256 changed bytes.
        if ((h & 7) == 0)
            pixel[i + (h >> 3) % 3] = char(pixel[i + (h >> 3) % 3] ^ 1);
    }
    return pixel;
}

QVector<float> floats(const QByteArray &bytes)
{
    // Reinterprets the bytes as native floats, dropping a tail shorter than one float. The page's
    // Float32Array bytes come from the same machine, so the byte order matches.
    QVector<float> werte(bytes.size() / qsizetype(sizeof(float)));
    std::memcpy(werte.data(), bytes.constData(), size_t(werte.size()) * sizeof(float));
    return werte;
}

// One float step up or down for every sample that is not silent.
QVector<float> audio_erwartet(QVector<float> proben, const QString &schluessel, quint32 kanal)
{
    // Works on each sample's bit pattern. Samples with magnitude bits 0 or 1 (both zeros and the
    // smallest denormals) are left alone, and so are those with all exponent bits set (infinities,
    // NaN). Any other sample moves one unit in the last place: the hash's low bit picks b + 1
    // (away from zero) or b - 1 (towards zero). For 0.25f that gives 0.25 + 2^-25 or 0.25 - 2^-26.
    // The channel is xored into the tag, so each channel's noise is its own.
    const Schluessel k = woerter(schluessel);
    for (qsizetype i = 0; i < proben.size(); ++i) {
        quint32 b;
        std::memcpy(&b, &proben[i], 4);
        if ((b & 0x7fffffffu) > 1 && (b & 0x7f800000u) != 0x7f800000u) {
            const quint32 h = prf(k, T_AUDIO ^ kanal, quint32(i), b);
            b = (h & 1) ? b + 1 : b - 1;
            std::memcpy(&proben[i], &b, 4);
        }
    }
    return proben;
}

// The same float arithmetic as the page: double sum, stored as float.
QVector<float> analyser_erwartet(QVector<float> werte, const QString &schluessel)
{
    // Each bin gets the offset (h / 2^32 - 0.5) * 0.1, always in [-0.05, 0.05). The sum is formed
    // in double and only then rounded to float. The hash takes the bin's original bits, before the
    // offset.
    const Schluessel k = woerter(schluessel);
    for (qsizetype i = 0; i < werte.size(); ++i) {
        quint32 b;
        std::memcpy(&b, &werte[i], 4);
        werte[i] = float(double(werte[i]) + (double(prf(k, T_SPEKTRUM, quint32(i), b)) / 4294967296.0 - 0.5) * 0.1);
    }
    return werte;
}

// Compares bytes rather than using float ==. Identical NaN patterns count as equal, and +0 differs
// from -0, so a one-step change can never be hidden by float comparison.
bool gleich_bitweise(const QVector<float> &a, const QVector<float> &b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(float)) == 0;
}

// ---- pages ----

// Helpers every test page and frame carries: a deterministic opaque drawing
// and a byte view as base64.
const char *const HELFER_JS = R"JS(
function nk_malen(c) {
    var k = c.getContext('2d');
    k.fillStyle = '#0a141e'; k.fillRect(0, 0, c.width, c.height);
    k.fillStyle = '#c86432'; k.fillRect(3, 2, 20, 9);
    k.fillStyle = '#f0f0f0'; k.font = '10px sans-serif'; k.fillText('Nebelkauz', 2, 24);
    return c;
}
function nk_leinwand(b, h) {
    var c = document.createElement('canvas'); c.width = b; c.height = h; return nk_malen(c);
}
function nk_b64(a) {
    var u = new Uint8Array(a.buffer, a.byteOffset, a.byteLength), s = '';
    for (var i = 0; i < u.length; i++) s += String.fromCharCode(u[i]);
    return btoa(s);
}
)JS";

// A frame that reports its own reading to the parent.
const char *const KIND_JS = R"JS(
(function () {
    var c = nk_leinwand(64, 32);
    var name = NAME || new URLSearchParams(location.search).get('name');
    parent.postMessage({name: name, host: location.hostname, hw: navigator.hardwareConcurrency,
                        daten: nk_b64(c.getContext('2d').getImageData(0, 0, 64, 32).data)}, '*');
})();
)JS";

// The helpers and any extra head script share one script element in the head, so the helpers exist
// before anything in the body runs. koerper goes into the body as raw HTML.
QByteArray seite_html(const QByteArray &kopf_skript = {}, const QByteArray &koerper = {})
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"><script>" + QByteArray(HELFER_JS) + kopf_skript
           + "</script></head><body>" + koerper + "</body></html>";
}

// Replaces the literal NAME in KIND_JS with the quoted name, or with null when none is given. With
// null, the frame takes its name from the ?name= query of its own address. The helpers are
// prepended after the replacement, so their text is never altered.
QByteArray kind_skript(const QByteArray &name)
{
    QByteArray skript = KIND_JS;
    skript.replace("NAME", name.isEmpty() ? QByteArray("null") : "'" + name + "'");
    return QByteArray(HELFER_JS) + skript;
}

// An 8x8 PNG of one colour, served as /bild.png; verunreinigte_leinwand draws it from another
// host.
QByteArray png_bild()
{
    QImage bild(8, 8, QImage::Format_RGB32);
    bild.fill(QColor(200, 30, 40));
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return daten;
}

QByteArray rahmen_eltern()
{
    // Frames of other hosts, a sandboxed one, one without host (data:) and one
    // from srcdoc; each posts its reading.
    const QByteArray daten_url =
        "data:text/html;base64," + ("<script>" + kind_skript("daten") + "</script>").toBase64();
    // srcdoc is an attribute value, so its script is HTML-escaped; unescaped, its quotes would end
    // the attribute. The data: frame carries its page as base64 instead.
    const QByteArray srcdoc = QString::fromUtf8("<script>" + kind_skript("srcdoc") + "</script>").toHtmlEscaped().toUtf8();
    const QByteArray koerper = "<iframe src=\"http://zwei.test/kind?name=zwei\"></iframe>"
                               "<iframe sandbox=\"allow-scripts\" src=\"http://drei.test/kind?name=sandbox\"></iframe>"
                               "<iframe src=\"" + daten_url + "\"></iframe>"
                               "<iframe srcdoc=\"" + srcdoc + "\"></iframe>"
                               "<iframe src=\"http://eins.test/kind?name=gleich\"></iframe>";
    // The parent stores each frame's message under its name; rahmen waits until all five names are
    // present.
    return seite_html("window.nk_nachrichten = {};"
                      "addEventListener('message', function (e) { nk_nachrichten[e.data.name] = e.data; });",
                      koerper);
}

// A worker that reports what it sees; its canvas drawing uses only filled
// rectangles, so it is the same pixel for pixel as in the page.
const char *const ARBEITER_JS = R"JS(
function nk_rechtecke(k, b, h) {
    k.fillStyle = '#0a141e'; k.fillRect(0, 0, b, h);
    k.fillStyle = '#c86432'; k.fillRect(3, 2, 20, 9);
    k.fillStyle = '#3296c8'; k.fillRect(30, 12, 25, 15);
}
function nk_b64(a) {
    var u = new Uint8Array(a.buffer, a.byteOffset, a.byteLength), s = '';
    for (var i = 0; i < u.length; i++) s += String.fromCharCode(u[i]);
    return btoa(s);
}
var c = new OffscreenCanvas(64, 32), k = c.getContext('2d');
nk_rechtecke(k, 64, 32);
var gl = null;
try { gl = new OffscreenCanvas(4, 4).getContext('webgl'); } catch (e) { gl = null; }
var antwort = {hw: navigator.hardwareConcurrency, mem: String(navigator.deviceMemory),
               uad: typeof navigator.userAgentData, sprachen: navigator.languages.join(','),
               sprache: navigator.language, intl: new Intl.DateTimeFormat().resolvedOptions().locale,
               daten: nk_b64(k.getImageData(0, 0, 64, 32).data), gl: gl === null ? 'kein' : 'da',
               geteilt: typeof SharedWorker, ort: typeof self.nk_hilfe};
c.convertToBlob().then(function (b) { return b.arrayBuffer(); }).then(function (a) {
    antwort.blob = nk_b64(new Uint8Array(a));
    postMessage(antwort);
});
)JS";

} // namespace

// Two pages on one off-the-record profile, one protected by the fingerprint script and one not.
// Most tests load the same address into both and compare what each reads, or compare the protected
// reading with noise computed here.
class TstFingerabdruck : public QObject
{
    Q_OBJECT

    QWebEngineProfile *_profil = nullptr;
    QWebEnginePage *_mit = nullptr;  // carries the script
    QWebEnginePage *_ohne = nullptr; // never carries it
    // Filled by MitFenster::createWindow, so cleanupTestCase can delete the popups before the
    // profile.
    QList<QWebEnginePage *> _fenster; // popups of _mit

    // A page whose popups become pages on the same profile, without scripts of
    // their own: what the opener reads there is what it protects itself.
    class MitFenster : public QWebEnginePage
    {
    public:
        MitFenster(QWebEngineProfile *p, TstFingerabdruck *t) : QWebEnginePage(p, t), test(t) {}
        TstFingerabdruck *test;

    protected:
        // The returned page is where the engine opens a popup of _mit, so window.open there yields
        // a window the opener can read at once, as popup relies on.
        QWebEnginePage *createWindow(WebWindowType) override
        {
            auto *neu = new QWebEnginePage(profile(), test);
            test->_fenster << neu;
            return neu;
        }
    };

    // The key a site gets in this test run (any key would do; the browser's own function makes it).
    static QString schluessel(const QString &site)
    {
        // A fixed secret, so within a run a site always gets the same key, and expected noise
        // follows from schluessel(site) alone.
        return site_schluessel_aus(QByteArrayLiteral("nebelkauz-test-geheimnis"), site);
    }

    // Inserted exactly as the protected page does it, for the top-level `site`.
    void skript_setzen(const QString &site, const FpSchalter &schalter = alle(), QString schl = QString())
    {
        QWebEngineScriptCollection &sammlung = _mit->scripts();
        // Earlier nk_fp entries are removed first, so at most one copy is installed and the latest
        // site's wins.
        for (const QWebEngineScript &alt : sammlung.find(QStringLiteral("nk_fp")))
            sammlung.remove(alt);
        // An empty schl means the site's own key; tests pass another key to stand for another
        // session. A null text (every switch off, see alle_aus) leaves the page with no script.
        // The new script applies only to documents created afterwards, which is why callers load a
        // page after this.
        const QString text = fp_skript_text(schl.isEmpty() ? schluessel(site) : schl, site, schalter);
        if (text.isNull())
            return;
        QWebEngineScript skript;
        skript.setName(QStringLiteral("nk_fp"));
        skript.setSourceCode(text);
        skript.setInjectionPoint(QWebEngineScript::DocumentCreation);
        skript.setWorldId(QWebEngineScript::MainWorld);
        skript.setRunsOnSubFrames(true);
        sammlung.insert(skript);
    }

    // Every switch on, including webgl_aus, which takes WebGL contexts away entirely; webgl clears
    // it to observe getParameter.
    static FpSchalter alle()
    {
        FpSchalter s;
        s.hardware = s.bildschirm = s.canvas = s.audio = s.webgl = true;
        s.webgl_aus = s.sprache = s.kosmetik = true;
        return s;
    }

    // Runs an expression that may yield a promise; returns {ok, wert}.
    static QVariantMap js_async(QWebEnginePage *seite, const QString &ausdruck, int ms = 15000)
    {
        // Wraps the expression in a promise chain, so a plain value, a promise and a thrown error
        // all end up in nk_ergebnis; errors arrive as "name: message". The trailing 0 keeps the
        // script's own result a number rather than the promise. Polling stops once the object has
        // an ok key or after ms. On a timeout the last, possibly empty, read is returned and the
        // callers' ok checks fail.
        js(seite, QStringLiteral("window.nk_ergebnis = undefined;"
                                 "Promise.resolve().then(function () { return (%1); }).then("
                                 "function (w) { window.nk_ergebnis = {ok: true, wert: w}; },"
                                 "function (e) { window.nk_ergebnis = {ok: false, wert: e && e.name + ': ' + e.message}; });"
                                 "0")
                          .arg(ausdruck));
        QVariantMap ergebnis;
        testhelfer::warte_bis(
            [&] {
                ergebnis = js(seite, QStringLiteral("window.nk_ergebnis || null")).toMap();
                return ergebnis.contains(QStringLiteral("ok"));
            },
            ms);
        return ergebnis;
    }

    static QByteArray b64(QWebEnginePage *seite, const QString &ausdruck)
    {
        // Runs nk_b64 on the page and decodes its base64; only documents built by seite_html carry
        // that helper.
        return QByteArray::fromBase64(js(seite, QStringLiteral("nk_b64(%1)").arg(ausdruck)).toString().toLatin1());
    }

    bool beide_laden(const QString &url)
    {
        // The host is passed as the site unchanged, not through fp_site. If _mit fails to load, &&
        // skips loading _ohne.
        skript_setzen(QUrl(url).host());
        return laden(_mit, QUrl(url)) && laden(_ohne, QUrl(url));
    }

    static QString lesen(int b = 64, int h = 32)
    {
        // Returns the expression text, not its result: a fresh b x h canvas drawn by nk_malen,
        // read whole. %1 and %2 each occur twice and are both filled.
        return QStringLiteral("nk_leinwand(%1, %2).getContext('2d').getImageData(0, 0, %1, %2).data").arg(b).arg(h);
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void feste_werte_data();
    void feste_werte();
    void nichts_sichtbar();
    void wie_eingebaut_data();
    void wie_eingebaut();
    void stapel_ohne_skript();
    void canvas_rauschen_data();
    void canvas_rauschen();
    void anderes_muster();
    void stueckweise();
    void bekannter_inhalt();
    void leere_leinwand_data();
    void leere_leinwand();
    void kopie_fuer_export_data();
    void kopie_fuer_export();
    void offscreen();
    void verunreinigte_leinwand();
    void videobild();
    void audio_puffer();
    void stiller_puffer();
    void analyser();
    void webgl();
    void webgl_aus();
    void rahmen();
    void tracker_auf_zwei_sites();
    void frische_rahmen_data();
    void frische_rahmen();
    void statische_rahmen();
    void verschachtelt();
    void spaete_rahmen_data();
    void spaete_rahmen();
    void popup();
    void fremdes_skript();
    void arbeiter_data();
    void arbeiter();
    void geteilte_arbeiter();
    void kanaele();
    void medienabfragen();
    void sprache();
    void alle_aus();
    void nur_webgl();
};

void TstFingerabdruck::initTestCase()
{
    // The engine takes its language from the application's locale when it
    // starts: German here, so unified values can be told from the engine's.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TestServer &server = testhelfer::server();
    const QByteArray bild = png_bild();
    // Answers every request by its path, whatever the host, so eins.test, zwei.test and
    // tracker.test all get the same pages. /mit-tracker alone uses the request's host. Any unknown
    // path gets the empty helper page.
    server.setze_handler([bild](const Anfrage &anfrage) -> std::optional<Antwort> {
        const QUrl url(anfrage.url);
        Antwort antwort;
        // A frame that reads its name from its own ?name= query, since kind_skript gets no name
        // here.
        if (url.path() == QLatin1String("/kind")) {
            antwort.body = seite_html({}, "<script>" + kind_skript({}) + "</script>");
            // A slow frame keeps its blank first document long enough for the
            // page to read it however busy the machine is.
            if (QUrlQuery(url).hasQueryItem(QStringLiteral("langsam")))
                antwort.verzoegerung_ms = 3000;
        }
        else if (url.path() == QLatin1String("/eltern"))
            antwort.body = rahmen_eltern();
        else if (url.path() == QLatin1String("/statisch"))
            // A blank frame from the parser, read by the next script at once: by
            // index, and by its name on window; one with an address shows its
            // blank first document until that address has loaded.
            antwort.body = seite_html({}, "<iframe></iframe><iframe srcdoc=\"<p>s</p>\"></iframe>"
                                          "<iframe name=\"nk_benannt\"></iframe><iframe src=\"/kind?name=statisch\"></iframe><script>"
                                          "window.nk_statisch = [frames[0].navigator.hardwareConcurrency,"
                                          " frames[1].navigator.hardwareConcurrency, frames[0].screen.width,"
                                          " window.nk_benannt.navigator.hardwareConcurrency, window[3].navigator.hardwareConcurrency].join(',');</script>");
        else if (url.path() == QLatin1String("/tracker"))
            antwort.body = seite_html(
                "addEventListener('message', function (e) {"
                " if (e.data === 'lies') parent.postMessage({tracker: nk_b64(nk_leinwand(64, 32).getContext('2d')"
                "  .getImageData(0, 0, 64, 32).data), host: location.hostname, hw: navigator.hardwareConcurrency}, '*');"
                " if (e.data === 'kanal') parent.postMessage({kanal: typeof BroadcastChannel}, '*');"
                " if (e.data === 'kanal-arbeiter') { var a = new Worker(URL.createObjectURL(new Blob("
                "  ['postMessage(typeof BroadcastChannel)'], {type: 'text/javascript'})));"
                "  a.onmessage = function (m) { parent.postMessage({kanal: 'arbeiter ' + m.data}, '*'); }; }"
                " if (e.data === 'hoeren') { window.nk_gehoert = 0; try { var b = new BroadcastChannel('nk');"
                "  b.onmessage = function () { nk_gehoert++; }; window.nk_bc = b; } catch (x) {} }"
                " if (e.data === 'senden') { try { new BroadcastChannel('nk').postMessage('hallo'); } catch (x) {} }"
                " if (e.data === 'gehoert') parent.postMessage({gehoert: window.nk_gehoert || 0}, '*');"
                "});");
        else if (url.path() == QLatin1String("/mit-tracker"))
            antwort.body = seite_html({}, "<iframe src=\"http://tracker.test/tracker\"></iframe>"
                                          "<iframe src=\"" + url.scheme().toLatin1() + "://" + url.host().toLatin1()
                                          + "/tracker\"></iframe>");
        else if (url.path() == QLatin1String("/arbeiter.js") || url.path() == QLatin1String("/unter/arbeiter.js")) {
            // Workers are given a script content type; module workers refuse a non-script MIME
            // type.
            antwort.typ = "text/javascript";
            antwort.body = ARBEITER_JS;
        } else if (url.path() == QLatin1String("/unter/laden.js")) {
            antwort.typ = "text/javascript";
            // hilfe.js is relative, so inside /unter/laden.js it resolves to /unter/hilfe.js and
            // sets self.nk_hilfe; arbeiter checks that it arrived.
            antwort.body = "importScripts('hilfe.js'); " + QByteArray(ARBEITER_JS);
        } else if (url.path() == QLatin1String("/unter/hilfe.js")) {
            antwort.typ = "text/javascript";
            antwort.body = "self.nk_hilfe = 1;";
        } else if (url.path() == QLatin1String("/bild.png")) {
            antwort.typ = "image/png";
            antwort.body = bild;
        } else
            antwort.body = seite_html();
        return antwort;
    });

    // A profile built without a storage name keeps nothing on disk. The check confirms this, so
    // nothing from one run reaches the next.
    _profil = new QWebEngineProfile(this); // off the record
    QVERIFY(_profil->isOffTheRecord());
    // A MitFenster, so popups it opens become pages the test can see.
    _mit = new MitFenster(_profil, this);
    _ohne = new QWebEnginePage(_profil, this);
}

void TstFingerabdruck::cleanupTestCase()
{
    // Pages before their profile.
    qDeleteAll(_fenster);
    delete _mit;
    delete _ohne;
    delete _profil;
}

void TstFingerabdruck::feste_werte_data()
{
    // One row per fixed value the script reports: the property `name` read on `objekt`, whose
    // getter lives on `schnittstelle`.prototype.
    QTest::addColumn<QString>("objekt");
    QTest::addColumn<QString>("schnittstelle");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("wert");

    QTest::newRow("kerne") << "navigator" << "Navigator" << "hardwareConcurrency" << QVariant(4);
    QTest::newRow("speicher") << "navigator" << "Navigator" << "deviceMemory" << QVariant(8);
    QTest::newRow("breite") << "screen" << "Screen" << "width" << QVariant(1920);
    QTest::newRow("hoehe") << "screen" << "Screen" << "height" << QVariant(1080);
    QTest::newRow("nutzbare breite") << "screen" << "Screen" << "availWidth" << QVariant(1920);
    QTest::newRow("nutzbare hoehe") << "screen" << "Screen" << "availHeight" << QVariant(1040);
    QTest::newRow("farbtiefe") << "screen" << "Screen" << "colorDepth" << QVariant(24);
    QTest::newRow("pixeltiefe") << "screen" << "Screen" << "pixelDepth" << QVariant(24);
}

void TstFingerabdruck::feste_werte()
{
    QFETCH(QString, objekt);
    QFETCH(QString, schnittstelle);
    QFETCH(QString, name);
    QFETCH(QVariant, wert);

    // https: deviceMemory and userAgentData exist natively only in secure contexts.
    QVERIFY(beide_laden(QStringLiteral("https://eins.test/")));

    // Gathers into one JSON string the value, its type and whether the name is found on the
    // object. From the prototype's descriptor it takes the getter and setter types, configurable,
    // enumerable and presence in Object.keys. It also takes the getter's name, length and source
    // text. A missing descriptor reads as {}, so the expression itself never throws.
    const QString lesen = QStringLiteral(
                              "(function () { var d = Object.getOwnPropertyDescriptor(%2.prototype, '%3') || {};"
                              "return JSON.stringify({wert: %1['%3'], typ: typeof %1['%3'], da: '%3' in %1,"
                              "getter: typeof d.get, setter: typeof d.set, konfig: d.configurable,"
                              "aufz: d.enumerable, schluessel: Object.keys(%1).indexOf('%3') >= 0,"
                              "name: d.get && d.get.name, laenge: d.get && d.get.length,"
                              "text: d.get && Function.prototype.toString.call(d.get)}); })()")
                              .arg(objekt, schnittstelle, name);
    const QVariantMap mit = QJsonDocument::fromJson(js(_mit, lesen).toString().toUtf8()).toVariant().toMap();
    const QVariantMap ohne = QJsonDocument::fromJson(js(_ohne, lesen).toString().toUtf8()).toVariant().toMap();

    // Every row carries a valid value. The else branch stands for a property the script removes,
    // where the real engine must have an object.
    if (wert.isValid()) {
        QCOMPARE(mit.value("wert").toInt(), wert.toInt());
        QCOMPARE(mit.value("typ").toString(), QStringLiteral("number"));
    } else {
        QCOMPARE(mit.value("typ").toString(), QStringLiteral("undefined"));
        // The real engine does have it here, so the script really replaced something.
        QCOMPARE(ohne.value("typ").toString(), QStringLiteral("object"));
    }
    // The descriptor is the engine's in every visible respect.
    for (const char *feld : {"da", "getter", "setter", "konfig", "aufz", "schluessel", "name", "laenge", "text"})
        QVERIFY2(mit.value(feld) == ohne.value(feld), feld);
    // The getter's source must read as a native getter of that very name, e.g. "function get
    // width() { [native code] }".
    QCOMPARE(mit.value("text").toString(), QStringLiteral("function get %1() { [native code] }").arg(name));
    // Read with a foreign receiver, the getter fails as the engine's does.
    const QString fremd = QStringLiteral("(function () { try { return String(Object.getOwnPropertyDescriptor("
                                         "%1.prototype, '%2').get.call({})); } catch (e) { return e.name + ': ' + e.message; } })()")
                              .arg(schnittstelle, name);
    // A getter called on a plain object must throw the engine's error, name and message word for
    // word.
    QCOMPARE(js(_mit, fremd).toString(), js(_ohne, fremd).toString());
}

void TstFingerabdruck::nichts_sichtbar()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // All own names of window, sorted, so any global added or removed shows up as a difference.
    const QString namen = QStringLiteral("Object.getOwnPropertyNames(window).sort().join(',')");
    const QString mit = js(_mit, namen).toString(), ohne = js(_ohne, namen).toString();
    // Only what is taken away on purpose (shared workers, the engine's empty
    // client hints) may differ.
    QCOMPARE(QString(mit), QString(ohne)
                               .replace(QLatin1String(",SharedWorker"), QString())
                               .replace(QLatin1String(",NavigatorUAData"), QString()));
}

void TstFingerabdruck::wie_eingebaut_data()
{
    QTest::addColumn<QString>("f");
    // Each row is the source expression of one function or accessor the script replaces, evaluated
    // on the page; the row is named by that text.
    for (const char *f : {"CanvasRenderingContext2D.prototype.getImageData", "HTMLCanvasElement.prototype.toDataURL",
                          "HTMLCanvasElement.prototype.toBlob", "HTMLCanvasElement.prototype.getContext",
                          "OffscreenCanvas.prototype.convertToBlob", "OffscreenCanvasRenderingContext2D.prototype.getImageData",
                          "AudioBuffer.prototype.getChannelData", "AudioBuffer.prototype.copyFromChannel", "VideoFrame",
                          "AnalyserNode.prototype.getFloatFrequencyData", "WebGLRenderingContext.prototype.getParameter",
                          "Function.prototype.toString", "Node.prototype.appendChild", "window.open", "window.matchMedia",
                          "Intl.DateTimeFormat", "Date.prototype.toLocaleString", "Worker",
                          "Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentWindow').get",
                          "Object.getOwnPropertyDescriptor(window, 'length').get",
                          "Object.getOwnPropertyDescriptor(Document.prototype, 'adoptedStyleSheets').get",
                          "Object.getOwnPropertyDescriptor(Document.prototype, 'adoptedStyleSheets').set"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// Every function the script puts in place passes the checks a page uses to
// tell a patched function from the engine's own.
void TstFingerabdruck::wie_eingebaut()
{
    QFETCH(QString, f);
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Reads the function's source three ways, then its name, its length and whether it has a
    // prototype. It also reads its own property names, its prototype and how `new` on it fails or
    // succeeds. Last comes the source of Function.prototype.toString itself, which is replaced
    // too. The JSON gives one string to compare between the pages.
    const QString pruefen = QStringLiteral(
        "(function () { var f = %1; var r = {};"
        " r.text = Function.prototype.toString.call(f); r.text2 = f.toString(); r.kette = String(f);"
        " r.name = f.name; r.laenge = f.length; r.proto = 'prototype' in f;"
        " r.eigene = Object.getOwnPropertyNames(f).sort().join(',');"
        " r.pp = Object.getPrototypeOf(f) === Function.prototype;"
        " try { new f(); r.neu = 'gebaut'; } catch (e) { r.neu = e.name + ': ' + e.message; }"
        " r.tt = Function.prototype.toString.call(Function.prototype.toString);"
        " return JSON.stringify(r); })()")
                                .arg(f);
    const QString mit = js(_mit, pruefen).toString();
    QVERIFY(!mit.isEmpty());
    QCOMPARE(mit, js(_ohne, pruefen).toString());
    // Equal strings alone would pass if neither page produced a native source text; this makes
    // sure one was read.
    QVERIFY2(mit.contains(QLatin1String("[native code]")), qPrintable(mit));
}

// An error raised by the engine inside a patched function shows no frame of ours.
void TstFingerabdruck::stapel_ohne_skript()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Each call makes the engine throw from inside something the script covers: a replaced method,
    // the core-count getter, an AudioBuffer, the Intl constructor or the adopted style sheet
    // array.
    for (const QString &aufruf :
         {QStringLiteral("HTMLCanvasElement.prototype.toDataURL.call({})"),
          QStringLiteral("document.createElement('canvas').getContext('2d').getImageData(0, 0, 0, 0)"),
          QStringLiteral("Object.getOwnPropertyDescriptor(Navigator.prototype, 'hardwareConcurrency').get.call(1)"),
          QStringLiteral("new AudioBuffer({length: 8, sampleRate: 44100}).getChannelData(5)"),
          QStringLiteral("new Intl.DateTimeFormat('xx-invalid-!!')"),
          QStringLiteral("Object.getOwnPropertyDescriptor(Document.prototype, 'adoptedStyleSheets').set.call(document, [1])"),
          QStringLiteral("document.adoptedStyleSheets.push(document.styleSheets)"),
          QStringLiteral("document.adoptedStyleSheets.length = -1")}) {
        // The named wrapper puts the same calling frame in both stacks, so the whole text, stack
        // included, must match. 'kein Fehler' would expose a call that no longer throws.
        const QString versuch = QStringLiteral("(function nk_aufrufer() { try { %1; return 'kein Fehler'; } catch (e) {"
                                               " return e.name + '|' + e.message + '|' + e.stack; } })()")
                                    .arg(aufruf);
        const QString mit = js(_mit, versuch).toString();
        // Neither "userscript" nor the script's name "nk_fp" may show in message or stack.
        QVERIFY2(!mit.contains(QLatin1String("userscript")) && !mit.contains(QLatin1String("nk_fp")), qPrintable(mit));
        QCOMPARE(mit, js(_ohne, versuch).toString());
    }
}

void TstFingerabdruck::canvas_rauschen_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("schluessel");
    // An empty key means the site's own key from schluessel(). The third row uses a key made from
    // another secret.
    QTest::newRow("eins") << "http://eins.test/" << QString();
    QTest::newRow("zwei") << "http://zwei.test/" << QString();
    QTest::newRow("eins, neue sitzung") << "http://eins.test/" << site_schluessel_aus("anders", "eins.test");
    // Upper case and a subdomain. The site comes from fp_site applied to this host, so the test
    // uses the same site the script is set for.
    QTest::newRow("gross geschrieben") << "http://Sub.Eins.TEST/" << QString();
    // The loopback server's own base address, a host of a different form from the test names.
    QTest::newRow("loopback") << testhelfer::server().basis() + "/" << QString();
}

void TstFingerabdruck::canvas_rauschen()
{
    QFETCH(QString, url);
    QFETCH(QString, schluessel);

    // The key is fixed before the script is set, so the expectation below uses exactly the key the
    // page gets.
    const QString site = fp_site(QUrl(url).host());
    const QString k = schluessel.isEmpty() ? TstFingerabdruck::schluessel(site) : schluessel;
    skript_setzen(site, alle(), k);
    QVERIFY(laden(_mit, QUrl(url)) && laden(_ohne, QUrl(url)));
    const QByteArray echt = b64(_ohne, lesen());
    // 64 x 32 pixels of four bytes: 8192 bytes.
    QCOMPARE(echt.size(), 64 * 32 * 4);

    const QByteArray erwartet = canvas_erwartet(echt, k, 64);
    // The drawing must get at least one change; otherwise the next comparison would prove nothing.
    QVERIFY(erwartet != echt);
    QCOMPARE(b64(_mit, lesen()), erwartet);
    // Tiny: one lowest bit of one channel, in some pixels only, alpha never.
    int geaendert = 0;
    for (qsizetype i = 0; i < echt.size(); ++i) {
        const int d = qAbs(int(quint8(erwartet[i])) - int(quint8(echt[i])));
        QVERIFY(d <= 1);
        QVERIFY(i % 4 != 3 || d == 0);
        geaendert += d;
    }
    // About one pixel in eight of the 2048 changes by one, so near 256. The bounds 128 and 512
    // catch noise that is missing or far too dense.
    QVERIFY2(geaendert > 64 * 32 / 16 && geaendert < 64 * 32 / 4, qPrintable(QString::number(geaendert)));

    // Reading again, even a hundred times, gives the same: averaging learns nothing.
    QCOMPARE(js(_mit, QStringLiteral("(function () { var k = nk_leinwand(64, 32).getContext('2d');"
                                     " var erst = nk_b64(k.getImageData(0, 0, 64, 32).data);"
                                     " for (var i = 0; i < 100; i++) if (nk_b64(k.getImageData(0, 0, 64, 32).data) !== erst)"
                                     "  return false; return true; })()")),
             QVariant(true));
}

void TstFingerabdruck::anderes_muster()
{
    // Returns an empty array when loading fails, which the isEmpty check below catches.
    const auto muster = [&](const QString &url, const QString &k) {
        skript_setzen(QUrl(url).host(), alle(), k);
        return laden(_mit, QUrl(url)) ? b64(_mit, lesen()) : QByteArray();
    };
    const QByteArray eins = muster(QStringLiteral("http://eins.test/"), schluessel("eins.test"));
    QVERIFY(!eins.isEmpty());
    // The same site and key again give the same bytes, so the noise is stable across loads. The
    // next lines change first the site, then the secret.
    QCOMPARE(muster(QStringLiteral("http://eins.test/"), schluessel("eins.test")), eins);
    QVERIFY(muster(QStringLiteral("http://zwei.test/"), schluessel("zwei.test")) != eins);
    QVERIFY(muster(QStringLiteral("http://eins.test/"), site_schluessel_aus("neue sitzung", "eins.test")) != eins);
}

// Reading pixel by pixel gives what the whole read gives, so the noise cannot be
// stripped by small reads; and the change differs per site, so what 1x1 reads
// give is no cross-site constant either.
void TstFingerabdruck::stueckweise()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Assembles the whole image from 2048 single-pixel reads of one canvas.
    const QString einzeln = QStringLiteral(
        "(function () { var k = nk_leinwand(64, 32).getContext('2d'); var aus = new Uint8Array(64 * 32 * 4);"
        " for (var y = 0; y < 32; y++) for (var x = 0; x < 64; x++) aus.set(k.getImageData(x, y, 1, 1).data, (y * 64 + x) * 4);"
        " return nk_b64(aus); })()");
    const QByteArray echt = b64(_ohne, lesen());
    const QByteArray ganz = b64(_mit, lesen());
    const QByteArray stuecke = QByteArray::fromBase64(js(_mit, einzeln).toString().toLatin1());
    QCOMPARE(stuecke, ganz);
    QVERIFY(stuecke != echt);
    // A rectangle inside the canvas, and one given with negative size.
    const QByteArray teil = b64(_mit, QStringLiteral("nk_leinwand(64, 32).getContext('2d').getImageData(10, 5, 20, 12).data"));
    // Negative width and height count back from (30, 17), giving the same 20 x 12 rectangle at
    // (10, 5).
    const QByteArray teil_neg = b64(_mit, QStringLiteral("nk_leinwand(64, 32).getContext('2d').getImageData(30, 17, -20, -12).data"));
    const QByteArray teil_echt = b64(_ohne, QStringLiteral("nk_leinwand(64, 32).getContext('2d').getImageData(10, 5, 20, 12).data"));
    // The expected noise uses canvas positions, via x0 10 and y0 5, so the part equals the
    // matching region of the whole read.
    QCOMPARE(teil, canvas_erwartet(teil_echt, schluessel("eins.test"), 20, 10, 5));
    QCOMPARE(teil_neg, teil);

    // The same single-pixel reads on zwei.test must follow zwei.test's key over the same drawing.
    skript_setzen(QStringLiteral("zwei.test"));
    QVERIFY(laden(_mit, QUrl(QStringLiteral("http://zwei.test/"))));
    const QByteArray zwei = QByteArray::fromBase64(js(_mit, einzeln).toString().toLatin1());
    QCOMPARE(zwei, canvas_erwartet(echt, schluessel("zwei.test"), 64));
    QVERIFY(zwei != stuecke);
}

// A canvas of known content (one flat colour, same size) read beside the real
// one: its change says nothing about the change of the real drawing.
void TstFingerabdruck::bekannter_inhalt()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // A canvas of the drawing's size, filled with its background colour.
    const QString flach = QStringLiteral(
        "(function () { var c = document.createElement('canvas'); c.width = 64; c.height = 32;"
        " var k = c.getContext('2d'); k.fillStyle = '#0a141e'; k.fillRect(0, 0, 64, 32);"
        " return k.getImageData(0, 0, 64, 32).data; })()");
    // Every flat pixel has the same value, so its change reflects position alone.
    const QByteArray flach_mit = b64(_mit, flach), flach_echt = b64(_ohne, flach);
    const QByteArray mit = b64(_mit, lesen()), echt = b64(_ohne, lesen());
    QVERIFY(flach_mit != flach_echt);
    // The attack: take the known change off the real read.
    QByteArray versuch = mit;
    // Xoring with the flat canvas's change would undo the real noise if the noise depended on
    // position only.
    for (qsizetype i = 0; i < versuch.size(); ++i)
        versuch[i] = char(versuch[i] ^ (flach_mit[i] ^ flach_echt[i]));
    QVERIFY(versuch != echt);
    // Even where the drawing has the flat colour, the other pixels' noise is not
    // that of the flat canvas: the noise follows position and value together.
    int anders = 0;
    for (qsizetype i = 0; i < echt.size(); ++i)
        anders += (versuch[i] != echt[i]);
    QVERIFY2(anders > 100, qPrintable(QString::number(anders)));
}

void TstFingerabdruck::leere_leinwand_data()
{
    QTest::addColumn<QString>("ausdruck");
    // %1 and %2 become width and height. A canvas without pixels has nothing to noise, and its
    // exports must come out exactly as the engine's.
    const QString leer = QStringLiteral("(function () { var c = document.createElement('canvas'); c.width = %1;"
                                        " c.height = %2; return c; })()");
    QTest::newRow("0x0 png") << leer.arg(0).arg(0) + ".toDataURL()";
    QTest::newRow("0x0 jpeg") << leer.arg(0).arg(0) + ".toDataURL('image/jpeg', 0.5)";
    QTest::newRow("0x10 png") << leer.arg(0).arg(10) + ".toDataURL()";
    QTest::newRow("0x0 blob") << "new Promise(function (fertig) { " + leer.arg(0).arg(0)
                                     + ".toBlob(function (b) { fertig(String(b)); }); })";
}

void TstFingerabdruck::leere_leinwand()
{
    QFETCH(QString, ausdruck);
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QVariantMap ohne = js_async(_ohne, ausdruck);
    // Confirms the expression works on the engine before comparing the whole result maps, ok and
    // wert.
    QVERIFY(ohne.value("ok").toBool());
    QCOMPARE(js_async(_mit, ausdruck), ohne);
}

void TstFingerabdruck::kopie_fuer_export_data()
{
    QTest::addColumn<QString>("ausdruck");
    QTest::newRow("toDataURL") << "nk_bild.toDataURL()";
    QTest::newRow("toDataURL png") << "nk_bild.toDataURL('image/png')";
    QTest::newRow("toBlob") << "new Promise(function (fertig) { nk_bild.toBlob(function (b) {"
                               " var r = new FileReader(); r.onload = function () { fertig(r.result); };"
                               " r.readAsDataURL(b); }); })";
}

void TstFingerabdruck::kopie_fuer_export()
{
    QFETCH(QString, ausdruck);
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // The same canvas is read and then exported, so a change made by the export itself would show
    // in the read after it. The trailing 0 keeps the canvas out of js's result.
    const QString anlegen = QStringLiteral("window.nk_bild = nk_leinwand(64, 32); 0");
    js(_mit, anlegen);
    js(_ohne, anlegen);
    const QString lesen = QStringLiteral("nk_bild.getContext('2d').getImageData(0, 0, 64, 32).data");
    const QByteArray echt = b64(_ohne, lesen);
    const QByteArray erwartet = canvas_erwartet(echt, schluessel("eins.test"), 64);

    const QVariantMap ergebnis = js_async(_mit, ausdruck);
    QVERIFY2(ergebnis.value("ok").toBool(), qPrintable(ergebnis.value("wert").toString()));
    const QString url = ergebnis.value("wert").toString();
    QVERIFY(url.startsWith(QLatin1String("data:image/png;base64,")));
    QImage bild;
    // Decodes the base64 after the first comma of the data URL as PNG.
    QVERIFY(bild.loadFromData(QByteArray::fromBase64(url.mid(url.indexOf(',') + 1).toLatin1()), "PNG"));
    // RGBA8888 has getImageData's byte order. A 64-pixel line is 256 bytes with no padding, so the
    // whole image is exactly the 8192 bytes to compare.
    bild = bild.convertToFormat(QImage::Format_RGBA8888);
    QCOMPARE(bild.size(), QSize(64, 32));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(bild.constBits()), int(bild.sizeInBytes())), erwartet);

    // The page's own canvas is untouched: reading it still gives the drawing with
    // the noise added once, not twice (which would cancel it out).
    QCOMPARE(b64(_mit, lesen), erwartet);
    // Without the script the export carries exactly the drawing.
    const QString ohne_url = js_async(_ohne, ausdruck).value("wert").toString();
    QImage ohne_bild;
    QVERIFY(ohne_bild.loadFromData(QByteArray::fromBase64(ohne_url.mid(ohne_url.indexOf(',') + 1).toLatin1())));
    ohne_bild = ohne_bild.convertToFormat(QImage::Format_RGBA8888);
    // Without the script the export equals the drawing byte for byte. PNG therefore loses nothing
    // here, which makes the noised comparison above exact.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(ohne_bild.constBits()), int(ohne_bild.sizeInBytes())), echt);
}

void TstFingerabdruck::verunreinigte_leinwand()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // An image of another host without CORS taints the canvas.
    const QString anlegen = QStringLiteral(
        "new Promise(function (fertig, fehler) { var b = new Image(); b.onload = function () {"
        " window.nk_bild = document.createElement('canvas'); nk_bild.width = 8; nk_bild.height = 8;"
        " nk_bild.getContext('2d').drawImage(b, 0, 0); fertig(true); }; b.onerror = fehler;"
        " b.src = 'http://zwei.test/bild.png'; })");
    // The image comes from zwei.test while the page is on eins.test, without CORS. Both pages must
    // have drawn it before the reads below.
    QCOMPARE(js_async(_mit, anlegen).value("ok").toBool(), true);
    QCOMPARE(js_async(_ohne, anlegen).value("ok").toBool(), true);

    for (const QString &aufruf : {QStringLiteral("nk_bild.toDataURL()"), QStringLiteral("nk_bild.toDataURL('image/jpeg')"),
                                  QStringLiteral("nk_bild.toBlob(function () {})"),
                                  QStringLiteral("nk_bild.getContext('2d').getImageData(0, 0, 8, 8)")}) {
        // Compares the error's class, name, code and message, so the script must throw exactly the
        // engine's SecurityError.
        const QString versuch = QStringLiteral("(function () { try { %1; return 'kein Fehler'; } catch (e) {"
                                               " return Object.prototype.toString.call(e) + ' ' + e.name + ' ' + e.code"
                                               " + ' ' + e.message; } })()")
                                    .arg(aufruf);
        const QString ohne = js(_ohne, versuch).toString();
        QVERIFY2(ohne.contains(QLatin1String("SecurityError")), qPrintable(ohne));
        QCOMPARE(js(_mit, versuch).toString(), ohne);
    }
}

void TstFingerabdruck::offscreen()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // All three paths must show the page canvas's noise exactly once. Drawing it into an
    // OffscreenCanvas at (0, 0) keeps the positions, and a second noise would break the equality.
    const QByteArray echt = b64(_ohne, lesen());
    const QByteArray erwartet = canvas_erwartet(echt, schluessel("eins.test"), 64);
    // An OffscreenCanvas, drawn by copying the page's canvas in, read directly ...
    const QString kopiert = QStringLiteral(
        "(function () { var o = new OffscreenCanvas(64, 32); var k = o.getContext('2d');"
        " k.drawImage(nk_leinwand(64, 32), 0, 0); return nk_b64(k.getImageData(0, 0, 64, 32).data); })()");
    QCOMPARE(QByteArray::fromBase64(js(_mit, kopiert).toString().toLatin1()), erwartet);
    // ... through an ImageBitmap ...
    const QString bitmap = QStringLiteral(
        "createImageBitmap(nk_leinwand(64, 32)).then(function (b) { var o = new OffscreenCanvas(64, 32);"
        " var k = o.getContext('2d'); k.drawImage(b, 0, 0); return nk_b64(k.getImageData(0, 0, 64, 32).data); })");
    const QVariantMap ueber_bitmap = js_async(_mit, bitmap);
    QVERIFY(ueber_bitmap.value("ok").toBool());
    QCOMPARE(QByteArray::fromBase64(ueber_bitmap.value("wert").toString().toLatin1()), erwartet);
    // ... and exported with convertToBlob: the PNG holds the same noised pixels.
    const QString blob = QStringLiteral(
        "(function () { var o = new OffscreenCanvas(64, 32); o.getContext('2d').drawImage(nk_leinwand(64, 32), 0, 0);"
        " return o.convertToBlob().then(function (b) { return b.arrayBuffer(); })"
        ".then(function (a) { return nk_b64(new Uint8Array(a)); }); })()");
    const QVariantMap png = js_async(_mit, blob);
    QVERIFY2(png.value("ok").toBool(), qPrintable(png.value("wert").toString()));
    QImage bild;
    QVERIFY(bild.loadFromData(QByteArray::fromBase64(png.value("wert").toString().toLatin1()), "PNG"));
    bild = bild.convertToFormat(QImage::Format_RGBA8888);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(bild.constBits()), int(bild.sizeInBytes())), erwartet);
}

// A canvas read through WebCodecs: a video frame made from it (directly, as an
// OffscreenCanvas or through an ImageBitmap) holds the noised pixels.
void TstFingerabdruck::videobild()
{
    QVERIFY(beide_laden(QStringLiteral("https://eins.test/")));
    if (!js(_ohne, QStringLiteral("typeof VideoFrame === 'function'")).toBool())
        QSKIP("This engine has no WebCodecs.");
    // Makes a VideoFrame from %1 and copies its pixels out. BGRA and BGRX become RGBA by swapping
    // bytes 0 and 2, and the X formats get alpha 255, so any format compares with getImageData
    // bytes. The result is "format:base64"; the function is async because one source uses await.
    const QString lesen_vf = QStringLiteral(
        "(async function () { var f = new VideoFrame(%1, {timestamp: 0}); var a = new Uint8Array(f.allocationSize());"
        " return f.copyTo(a).then(function () { var fmt = f.format; f.close();"
        "  if (fmt === 'BGRA' || fmt === 'BGRX') for (var i = 0; i < a.length; i += 4) { var t = a[i]; a[i] = a[i + 2]; a[i + 2] = t; }"
        "  if (fmt === 'RGBX' || fmt === 'BGRX') for (var j = 3; j < a.length; j += 4) a[j] = 255;"
        "  return fmt + ':' + nk_b64(a); }); })()");
    const QByteArray echt = b64(_ohne, lesen());
    const QByteArray erwartet = canvas_erwartet(echt, schluessel("eins.test"), 64);
    for (const QString &quelle : {QStringLiteral("nk_leinwand(64, 32)"),
                                  QStringLiteral("await createImageBitmap(nk_leinwand(64, 32))"),
                                  QStringLiteral("(function () { var o = new OffscreenCanvas(64, 32);"
                                                 " o.getContext('2d').drawImage(nk_leinwand(64, 32), 0, 0); return o; })()")}) {
        const QVariantMap mit = js_async(_mit, lesen_vf.arg(quelle));
        QVERIFY2(mit.value("ok").toBool(), qPrintable(mit.value("wert").toString()));
        const QString wert = mit.value("wert").toString();
        // Drops the format prefix up to the first colon.
        const QByteArray pixel = QByteArray::fromBase64(wert.mid(wert.indexOf(':') + 1).toLatin1());
        QCOMPARE(pixel, erwartet);
        const QString ohne = js_async(_ohne, lesen_vf.arg(quelle)).value("wert").toString();
        // Without the script the frame holds the drawing unchanged, so the format conversion above
        // is exact.
        QCOMPARE(QByteArray::fromBase64(ohne.mid(ohne.indexOf(':') + 1).toLatin1()), echt);
    }
}

void TstFingerabdruck::audio_puffer()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // A constant signal rendered offline; both channels carry it.
    const QString rendern = QStringLiteral(
        "(function () { var ctx = new OfflineAudioContext(2, 4096, 44100);"
        " var quelle = new ConstantSourceNode(ctx, {offset: 0.25}); quelle.connect(ctx.destination); quelle.start();"
        " return ctx.startRendering().then(function (puffer) {"
        "  var kopie = new Float32Array(4096); puffer.copyFromChannel(kopie, 1);"
        "  var erst = nk_b64(puffer.getChannelData(0)), zweit = nk_b64(puffer.getChannelData(0)),"
        "      andere = nk_b64(puffer.getChannelData(1)), teil = new Float32Array(100);"
        "  puffer.copyFromChannel(teil, 0, 1000);"
        "  return {erst: erst, zweit: zweit, andere: andere, kopie: nk_b64(kopie), teil: nk_b64(teil),"
        "          namen: Object.getOwnPropertyNames(puffer).join(',')}; }); })()");
    // rendern renders 4096 frames of a constant 0.25 on two channels. It reads channel 0 twice,
    // and channel 1 both by getChannelData and by copyFromChannel. It also reads 100 samples of
    // channel 0 from offset 1000, and the buffer's own property names.
    const QVariantMap ohne = js_async(_ohne, rendern).value("wert").toMap();
    const QVariantMap mit = js_async(_mit, rendern).value("wert").toMap();
    const auto kanal = [](const QVariantMap &m, const char *name) {
        return floats(QByteArray::fromBase64(m.value(QLatin1String(name)).toString().toLatin1()));
    };
    const QVector<float> echt = kanal(ohne, "erst");
    QCOMPARE(echt.size(), 4096);
    // Every real sample is exactly 0.25, so each noised sample must sit one step from it.
    QCOMPARE(echt.count(0.25f), 4096);

    const QVector<float> erwartet = audio_erwartet(echt, schluessel("eins.test"), 0);
    const QVector<float> erst = kanal(mit, "erst");
    QVERIFY(gleich_bitweise(erst, erwartet));
    // Tiny: one float step at most (at 0.25 that is 2^-25).
    for (qsizetype i = 0; i < erst.size(); ++i)
        QVERIFY(std::fabs(double(erst[i]) - 0.25) <= std::ldexp(1.0, -25));
    // Reading again gives the same; the other channel has noise of its own; a
    // copy (copyFromChannel), whole or in part, reads what getChannelData reads.
    QVERIFY(gleich_bitweise(kanal(mit, "zweit"), erst));
    const QVector<float> andere = kanal(mit, "andere");
    // Channel 1 carries the same signal, but kanal 1 enters the tag. Its noise is computed apart
    // and must differ from channel 0's.
    QVERIFY(gleich_bitweise(andere, audio_erwartet(echt, schluessel("eins.test"), 1)));
    QVERIFY(!gleich_bitweise(andere, erst));
    QVERIFY(gleich_bitweise(kanal(mit, "kopie"), andere));
    // The copy starting at 1000 equals samples 1000 to 1099 of channel 0. Noise follows buffer
    // positions, not positions in the copy.
    QVERIFY(gleich_bitweise(kanal(mit, "teil"), erst.mid(1000, 100)));
    // Without the script channel 1 reads plainly, so it differs from the protected one.
    QVERIFY(!gleich_bitweise(kanal(ohne, "kopie"), andere));
    // The script adds no own property to the buffer.
    QCOMPARE(mit.value("namen").toString(), ohne.value("namen").toString());

    // An error of the engine's own method reaches the page as it is.
    const QString falsch = QStringLiteral("(function () { try { new AudioBuffer({length: 8, sampleRate: 44100})"
                                          ".getChannelData(3); return 'kein Fehler'; } catch (e) {"
                                          " return e.name + ' ' + e.message; } })()");
    // Channel 3 of a one-channel buffer is out of range; the error text must be the engine's.
    QCOMPARE(js(_mit, falsch).toString(), js(_ohne, falsch).toString());
}

// Silence stays silence, and what a known buffer's change shows cannot be
// taken off a real one.
void TstFingerabdruck::stiller_puffer()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QString puffer = QStringLiteral(
        "(function () { var b = new AudioBuffer({length: 2000, sampleRate: 44100}); var d = new Float32Array(2000);"
        " for (var i = 0; i < 2000; i++) d[i] = %1; b.copyToChannel(d, 0); return nk_b64(b.getChannelData(0)); })()");
    // 2000 zero samples stay exactly zero, as audio_erwartet leaves zero alone.
    const QVector<float> still = floats(QByteArray::fromBase64(js(_mit, puffer.arg(0)).toString().toLatin1()));
    QCOMPARE(still.size(), 2000);
    QCOMPARE(still.count(0.0f), 2000);

    // Known: a constant 0.5. Real: a signal the page does not know.
    const QString bekannt = puffer.arg(QStringLiteral("0.5"));
    const QString signal = puffer.arg(QStringLiteral("0.5 + Math.sin(i / 7) * 1e-3"));
    const QVector<float> b_mit = floats(QByteArray::fromBase64(js(_mit, bekannt).toString().toLatin1()));
    const QVector<float> s_mit = floats(QByteArray::fromBase64(js(_mit, signal).toString().toLatin1()));
    const QVector<float> s_echt = floats(QByteArray::fromBase64(js(_ohne, signal).toString().toLatin1()));
    QVERIFY(gleich_bitweise(s_mit, audio_erwartet(s_echt, schluessel("eins.test"), 0)));
    QVector<float> versuch = s_mit;
    for (qsizetype i = 0; i < versuch.size(); ++i)
        versuch[i] = float(double(s_mit[i]) - (double(b_mit[i]) - 0.5));
    QVERIFY(!gleich_bitweise(versuch, s_echt));
}

void TstFingerabdruck::analyser()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Offline rendering is deterministic; the spectrum is taken at a fixed frame.
    const QString spektrum = QStringLiteral(
        "(function () { var ctx = new OfflineAudioContext(1, 8192, 44100);"
        " var ton = new OscillatorNode(ctx, {frequency: 1000, type: 'sawtooth'});"
        " var an = new AnalyserNode(ctx, {fftSize: 256}); ton.connect(an); an.connect(ctx.destination); ton.start();"
        " var ergebnis = null;"
        " ctx.suspend(4096 / 44100).then(function () { var a = new Float32Array(an.frequencyBinCount);"
        "  var r = an.getFloatFrequencyData(a); var z = new Float32Array(an.fftSize); an.getFloatTimeDomainData(z);"
        "  var bz = new Uint8Array(an.fftSize); an.getByteTimeDomainData(bz);"
        "  ergebnis = {daten: nk_b64(a), rueckgabe: typeof r, zeit: nk_b64(z), bytes: nk_b64(bz)}; ctx.resume(); });"
        " return ctx.startRendering().then(function () { return ergebnis; }); })()");
    // The spectrum is taken once, at frame 4096, while rendering is suspended; fftSize 256 gives
    // 128 bins. The float and byte time-domain reads are returned as well.
    const QVariantMap ohne = js_async(_ohne, spektrum).value("wert").toMap();
    const QVariantMap mit = js_async(_mit, spektrum).value("wert").toMap();
    const QVector<float> echt = floats(QByteArray::fromBase64(ohne.value("daten").toString().toLatin1()));
    const QVector<float> verrauscht = floats(QByteArray::fromBase64(mit.value("daten").toString().toLatin1()));
    QCOMPARE(echt.size(), 128);
    QCOMPARE(verrauscht.size(), 128);
    // getFloatFrequencyData still returns undefined.
    QCOMPARE(mit.value("rueckgabe").toString(), QStringLiteral("undefined"));
    int endlich = 0;
    for (qsizetype i = 0; i < echt.size(); ++i) {
        if (std::isfinite(echt[i])) {
            ++endlich;
            // Each bin moves by less than 0.05; the extra 1e-4 leaves room for the float rounding
            // of the sum.
            QVERIFY(std::fabs(double(verrauscht[i]) - double(echt[i])) <= 0.05 + 1e-4);
        }
    }
    QVERIFY2(endlich == 128, "the offline engine produced no full spectrum");
    // Bit for bit, so the page must add in double and store as float, as analyser_erwartet does.
    QVERIFY(gleich_bitweise(verrauscht, analyser_erwartet(echt, schluessel("eins.test"))));
    // The time-domain reads are noised too.
    QVERIFY(mit.value("zeit") != ohne.value("zeit"));
    QVERIFY(mit.value("bytes") != ohne.value("bytes"));
}

void TstFingerabdruck::webgl()
{
    // webgl_aus cleared, so contexts are handed out and getParameter can be observed.
    FpSchalter ohne_aus = alle();
    ohne_aus.webgl_aus = false;
    skript_setzen(QStringLiteral("eins.test"), ohne_aus);
    QVERIFY(laden(_mit, QUrl(QStringLiteral("http://eins.test/"))) && laden(_ohne, QUrl(QStringLiteral("http://eins.test/"))));
    // The WebGL interfaces are left alone until a context is handed out (the
    // engine builds them on first touch, which would cost every page).
    for (const QString &schnittstelle : {QStringLiteral("WebGLRenderingContext"), QStringLiteral("WebGL2RenderingContext")}) {
        // getParameter on each interface's prototype, called without a context, must fail exactly
        // as the engine's does.
        const QString frage = QStringLiteral("(function () { try { return JSON.stringify(%1.prototype.getParameter.call(null, 37445)); }"
                                             " catch (e) { return e.name + ' ' + e.message; } })()")
                                  .arg(schnittstelle);
        QCOMPARE(js(_mit, frage).toString(), js(_ohne, frage).toString());
    }

    const QStringList arten = {QStringLiteral("webgl"), QStringLiteral("webgl2")};
    int geprueft = 0;
    for (const QString &art : arten) {
        const QString kontext = QStringLiteral("document.createElement('canvas').getContext('%1')").arg(art);
        if (!js(_mit, QStringLiteral("!!%1").arg(kontext)).toBool())
            continue;
        ++geprueft;
        // Only %1 is filled now, with the context expression; %2 stays for each parameter below.
        const QString frage = QStringLiteral("(function () { var gl = %1; try { return JSON.stringify(gl.getParameter(%2)); }"
                                             " catch (e) { return e.name; } })()")
                                  .arg(kontext);
        // The two numeric parameters the script answers report fixed strings.
        QCOMPARE(js(_mit, frage.arg(37445)).toString(), QStringLiteral("\"Google Inc.\""));
        QCOMPARE(js(_mit, frage.arg(37446)).toString(), QStringLiteral("\"ANGLE (Generic Renderer)\""));
        // The same numbers as strings, the context's VENDOR and RENDERER constants and a
        // non-integer must reach the engine unchanged. Only the exact numeric parameters are
        // answered.
        for (const QString &anders : {QStringLiteral("'37445'"), QStringLiteral("'37446'"), QStringLiteral("gl.VENDOR"),
                                      QStringLiteral("gl.RENDERER"), QStringLiteral("37445.5")})
            QCOMPARE(js(_mit, frage.arg(anders)).toString(), js(_ohne, frage.arg(anders)).toString());
    }
    // Skips only when neither kind gave a context; otherwise at least one kind was checked.
    if (geprueft == 0)
        QSKIP("The offscreen engine offers no WebGL context here; getParameter cannot be observed.");
}

// "WebGL komplett abschalten": no context of any WebGL kind, from any canvas.
void TstFingerabdruck::webgl_aus()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Three WebGL names, each asked on an OffscreenCanvas and on a page canvas; all six answers
    // must be null.
    const QString frage = QStringLiteral(
        "['webgl', 'webgl2', 'experimental-webgl'].map(function (art) {"
        " return [new OffscreenCanvas(4, 4).getContext(art), document.createElement('canvas').getContext(art)]"
        "  .map(function (k) { return k === null ? 'null' : 'da'; }).join('/'); }).join(',')");
    QCOMPARE(js(_mit, frage).toString(), QStringLiteral("null/null,null/null,null/null"));
    // 2d contexts are untouched.
    QCOMPARE(js(_mit, QStringLiteral("!!new OffscreenCanvas(4, 4).getContext('2d')")).toBool(), true);
}

void TstFingerabdruck::rahmen()
{
    // Both pages load eins.test first, to read the real drawing and set the script for eins.test.
    // /eltern then loads on the same site.
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QByteArray echt = b64(_ohne, lesen());

    QVERIFY(laden(_mit, QUrl(QStringLiteral("http://eins.test/eltern"))));
    const QStringList namen = {QStringLiteral("zwei"), QStringLiteral("sandbox"), QStringLiteral("daten"),
                               QStringLiteral("srcdoc"), QStringLiteral("gleich")};
    QVariantMap nachrichten;
    // Waits until all five frames have posted their reading, each from its own origin or from
    // none.
    QVERIFY(testhelfer::warte_bis([&] {
        nachrichten = js(_mit, QStringLiteral("nk_nachrichten")).toMap();
        return nachrichten.size() == namen.size();
    }));
    // Every frame, whatever its own host or none, uses the top-level site's key.
    const QByteArray erwartet = canvas_erwartet(echt, schluessel("eins.test"), 64);
    for (const QString &name : namen) {
        const QVariantMap n = nachrichten.value(name).toMap();
        // Every frame also sees the fixed core count.
        QCOMPARE(n.value("hw").toInt(), 4);
        QVERIFY2(QByteArray::fromBase64(n.value("daten").toString().toLatin1()) == erwartet, qPrintable(name));
    }
}

// One tracker frame embedded on two sites reads different noise on each, and
// each time the noise of the site it is embedded on.
void TstFingerabdruck::tracker_auf_zwei_sites()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QByteArray echt = b64(_ohne, lesen());
    // /tracker listens to commands from its parent. 'lies' answers with the canvas reading, host
    // and core count; the other words concern BroadcastChannel, see kanaele.
    QByteArray gelesen[2];
    int i = 0;
    for (const QString &site : {QStringLiteral("eins.test"), QStringLiteral("zwei.test")}) {
        // The embedding site's key is set before each load, so the same tracker frame should read
        // two different noises.
        skript_setzen(site);
        QVERIFY(laden(_mit, QUrl(QStringLiteral("http://%1/mit-tracker").arg(site))));
        js(_mit, QStringLiteral("window.nk_t = null; addEventListener('message', function (e) {"
                                " if (e.data && e.data.tracker) nk_t = e.data; }); 0"));
        QVariantMap antwort;
        QVERIFY(testhelfer::warte_bis([&] {
            // 'lies' is posted on every poll, since the frame may not yet have its listener when
            // the first one is sent. nk_t keeps the latest answer.
            js(_mit, QStringLiteral("frames.length && frames[0].postMessage('lies', '*'); 0"));
            antwort = js(_mit, QStringLiteral("nk_t")).toMap();
            return !antwort.isEmpty();
        }));
        QCOMPARE(antwort.value("host").toString(), QStringLiteral("tracker.test"));
        QCOMPARE(antwort.value("hw").toInt(), 4);
        gelesen[i] = QByteArray::fromBase64(antwort.value("tracker").toString().toLatin1());
        QCOMPARE(gelesen[i], canvas_erwartet(echt, schluessel(site), 64));
        ++i;
    }
    // Beyond matching each site's key, the two readings differ.
    QVERIFY(gelesen[0] != gelesen[1]);
}

void TstFingerabdruck::frische_rahmen_data()
{
    // Each row's script defines w, the new frame's window. The document.write row also sets
    // parent.nk_kind from inside the frame.
    QTest::addColumn<QString>("anlegen");
    // Each creates a frame and reads it in the same task, right after insertion.
    QTest::newRow("ohne src") << "var f = document.createElement('iframe'); document.body.appendChild(f); var w = f.contentWindow;";
    QTest::newRow("window[0]") << "var f = document.createElement('iframe'); document.body.appendChild(f); var w = window[0];";
    QTest::newRow("frames[0] nach append") << "var f = document.createElement('iframe'); document.body.append(f); var w = frames[0];";
    QTest::newRow("about:blank") << "var f = document.createElement('iframe'); f.src = 'about:blank'; document.body.appendChild(f); var w = window[0];";
    QTest::newRow("srcdoc") << "var f = document.createElement('iframe'); f.srcdoc = '<p>x</p>'; document.body.appendChild(f); var w = window[0];";
    QTest::newRow("innerHTML") << "document.body.insertAdjacentHTML('beforeend', '<div><iframe></iframe></div>'); var w = window[0];";
    QTest::newRow("innerHTML setzen") << "var d = document.createElement('div'); document.body.appendChild(d); d.innerHTML = '<iframe></iframe>'; var w = window[0];";
    QTest::newRow("fragment") << "var t = document.createDocumentFragment(); t.appendChild(document.createElement('iframe')); document.body.appendChild(t); var w = window[0];";
    QTest::newRow("replaceChildren") << "var d = document.createElement('div'); document.body.appendChild(d); d.replaceChildren(document.createElement('iframe')); var w = window[0];";
    QTest::newRow("Range.insertNode") << "var r = document.createRange(); r.selectNodeContents(document.body); r.insertNode(document.createElement('iframe')); var w = window[0];";
    QTest::newRow("document.write") << "var f = document.createElement('iframe'); document.body.appendChild(f); f.contentDocument.write('<script>parent.nk_kind = {hw: navigator.hardwareConcurrency}<\\/script>'); var w = window[0];";
    QTest::newRow("blob") << "var f = document.createElement('iframe'); f.src = URL.createObjectURL(new Blob(['<p>b</p>'], {type: 'text/html'})); document.body.appendChild(f); var w = window[0];";
    // A frame's Function is the page's to replace; read again afterwards, the
    // frame must be neither left alone nor covered a second time (noise twice).
    QTest::newRow("Function ersetzt") << "var f = document.createElement('iframe'); document.body.appendChild(f); f.contentWindow.Function = {prototype: {}}; var w = f.contentWindow;";
    QTest::newRow("Function vom Elternfenster") << "var f = document.createElement('iframe'); document.body.appendChild(f); f.contentWindow.Function = {prototype: Object.create(Function.prototype)}; var w = f.contentWindow; w = window[0]; w.length;";
}

// Frames made by script and read at once carry the top document's values and noise.
void TstFingerabdruck::frische_rahmen()
{
    QFETCH(QString, anlegen);
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // The canvas is made in the frame's document, drawn by the parent's nk_malen and read at once.
    // export checks that the frame's own toDataURL and the canvas's toDataURL give the same.
    const QString lesen_im_rahmen = QStringLiteral(
        "(function () { window.nk_kind = null; %1"
        " var c = w.document.createElement('canvas'); c.width = 64; c.height = 32; nk_malen(c);"
        " return JSON.stringify({hw: w.navigator.hardwareConcurrency, breite: w.screen.width,"
        "  uad: typeof w.navigator.userAgentData, kind: window.nk_kind,"
        "  daten: nk_b64(c.getContext('2d').getImageData(0, 0, 64, 32).data),"
        "  export: w.HTMLCanvasElement.prototype.toDataURL.call(c) === c.toDataURL()}); })()")
                                        .arg(anlegen);
    const QVariantMap mit = QJsonDocument::fromJson(js(_mit, lesen_im_rahmen).toString().toUtf8()).toVariant().toMap();
    const QVariantMap ohne = QJsonDocument::fromJson(js(_ohne, lesen_im_rahmen).toString().toUtf8()).toVariant().toMap();
    QVERIFY2(!mit.isEmpty(), "the frame could not be read");
    const QByteArray echt = QByteArray::fromBase64(ohne.value("daten").toString().toLatin1());
    QCOMPARE(mit.value("hw").toInt(), 4);
    QCOMPARE(mit.value("breite").toInt(), 1920);
    QCOMPARE(mit.value("uad").toString(), QStringLiteral("undefined"));
    QCOMPARE(QByteArray::fromBase64(mit.value("daten").toString().toLatin1()), canvas_erwartet(echt, schluessel("eins.test"), 64));
    QCOMPARE(mit.value("export").toBool(), true);
    // kind is set only where the frame's own script ran on the unprotected page (the
    // document.write row); then the protected frame's count must be 4 as well.
    if (!ohne.value("kind").isNull())
        QCOMPARE(mit.value("kind").toMap().value("hw").toInt(), 4);
}

// Blank frames from the page's own HTML, read by its next script through frames[i].
void TstFingerabdruck::statische_rahmen()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    int geschuetzt = 0;
    // Ten loads, since whether the blank frames are covered before the parser's next script reads
    // them can depend on timing; every load must be protected.
    for (int i = 0; i < 10; ++i) {
        QVERIFY(laden(_mit, QUrl(QStringLiteral("http://eins.test/statisch"))));
        // Expected: the core count of frames 0 and 1, frame 0's screen width, then the core count
        // of the named frame and of the frame with an address, still on its blank first document.
        geschuetzt += js(_mit, QStringLiteral("nk_statisch")).toString() == QStringLiteral("4,4,1920,4,4");
    }
    QCOMPARE(geschuetzt, 10);
}

// A blank frame inside a blank frame, both made by script.
void TstFingerabdruck::verschachtelt()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // f is in the page, g in f's document and h in g's; w is g's window, reached as
    // f.contentWindow[0]. Expected: 4 for w and for h, the fixed height 1080 in w, and one frame
    // in f.
    const QString lesen_tief = QStringLiteral(
        "(function () { var f = document.createElement('iframe'); document.body.appendChild(f);"
        " var d = f.contentDocument; var g = d.createElement('iframe'); d.body.appendChild(g);"
        " var w = f.contentWindow[0]; var h = g.contentWindow.document.createElement('iframe');"
        " g.contentDocument.documentElement.appendChild(h);"
        " return [w.navigator.hardwareConcurrency, h.contentWindow.navigator.hardwareConcurrency,"
        "         w.screen.height, f.contentWindow.frames.length].join(','); })()");
    QCOMPARE(js(_mit, lesen_tief).toString(), QStringLiteral("4,4,1080,1"));
    // The real values differ somewhere, so the expected string proves the script acted.
    QVERIFY(js(_ohne, lesen_tief).toString() != QStringLiteral("4,4,1080,1"));
}

void TstFingerabdruck::spaete_rahmen_data()
{
    // Each row inserts an element e whose frame appears only after a while. Rows with gezeigt true
    // need a shown view, so that the engine lays out on its own.
    QTest::addColumn<QString>("anlegen");
    QTest::addColumn<bool>("gezeigt"); // the engine lays out and paints on its own
    // These elements get their frame some time after insertion, not at once.
    QTest::newRow("embed") << "var e = document.createElement('embed'); e.type = 'text/html'; e.src = 'about:blank'; document.body.appendChild(e);" << false;
    QTest::newRow("object") << "var e = document.createElement('object'); e.type = 'text/html'; e.data = 'about:blank'; document.body.appendChild(e);" << false;
    QTest::newRow("embed fremd") << "var e = document.createElement('embed'); e.type = 'text/html'; e.src = 'http://zwei.test/kind?name=e'; document.body.appendChild(e);" << false;
    QTest::newRow("object fremd") << "var e = document.createElement('object'); e.type = 'text/html'; e.data = 'http://zwei.test/kind?name=o'; document.body.appendChild(e);" << false;
    // Put into a frame's document with the top page's own function.
    QTest::newRow("object im Rahmen") << "var f = document.createElement('iframe'); document.body.appendChild(f); var quelle = f.contentWindow; var e = f.contentDocument.createElement('object'); e.type = 'text/html'; e.data = 'http://zwei.test/kind?name=o'; Node.prototype.appendChild.call(f.contentDocument.body, e);" << false;
    QTest::newRow("embed per innerHTML") << "var d = document.createElement('div'); document.body.appendChild(d); d.innerHTML = '<embed type=text/html src=http://zwei.test/kind?name=i>'; var e = d.firstChild;" << false;
    // Open: hidden at insertion, shown and laid out by the page's own script,
    // which reads the frame in the same breath.
    QTest::newRow("object im selben Skript gezeigt") << "var e = document.createElement('object'); e.type = 'text/html'; e.data = 'http://zwei.test/kind?name=o&langsam=1'; e.style.display = 'none'; document.body.appendChild(e); e.style.display = '';" << false;
    // Frameless at insertion: the frame comes with a later layout of the
    // engine's own, in a page that is shown.
    QTest::newRow("object später gezeigt") << "var e = document.createElement('object'); e.type = 'text/html'; e.data = 'http://zwei.test/kind?name=o&langsam=1'; e.style.display = 'none'; document.body.appendChild(e); setTimeout(function () { e.style.display = ''; }, 20);" << true;
    QTest::newRow("object Vorfahr gezeigt") << "var s = document.createElement('style'); s.textContent = '.nk_weg { display: none }'; document.head.appendChild(s); var d = document.createElement('div'); d.className = 'nk_weg'; var e = document.createElement('object'); e.type = 'text/html'; e.data = 'http://zwei.test/kind?name=o&langsam=1'; d.appendChild(e); document.body.appendChild(d); setTimeout(function () { d.className = ''; }, 20);" << true;
}

// Frames that appear later, read through window[0] as soon as they exist.
void TstFingerabdruck::spaete_rahmen()
{
    QFETCH(QString, anlegen);
    QFETCH(bool, gezeigt);
    std::unique_ptr<QWebEngineView> ansicht_mit, ansicht_ohne;
    // For shown rows both pages get a visible 800 x 600 view; the unique_ptrs drop the views when
    // the function ends.
    if (gezeigt) {
        ansicht_mit = std::make_unique<QWebEngineView>();
        ansicht_ohne = std::make_unique<QWebEngineView>();
        ansicht_mit->setPage(_mit);
        ansicht_ohne->setPage(_ohne);
        ansicht_mit->resize(800, 600);
        ansicht_ohne->resize(800, 600);
        ansicht_mit->show();
        ansicht_ohne->show();
    }
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Without a layout forced here: that would make the frame in the page's
    // own script (see the limits in the README).
    const QString lesen = QStringLiteral(
        "new Promise(function (fertig) { %1 if (!%2) e.offsetWidth;"
        " (function warten(n) { try { var w = (typeof quelle === 'undefined' ? window : quelle)[0];"
        "  if (w) fertig([w.navigator.hardwareConcurrency, w.screen.width].join(','));"
        "  else if (n > 200) fertig('kein Rahmen'); else setTimeout(warten, 5, n + 1); } catch (x) { fertig(x.name); } })(0); })").arg(anlegen).arg(gezeigt);
    // lesen runs the row's script and forces layout through offsetWidth only for rows not shown.
    // It then polls window[0] (or quelle[0]) every 5 ms and gives up after about 200 tries with
    // 'kein Rahmen'. A thrown error returns its name.
    const QVariantMap ohne = js_async(_ohne, lesen);
    if (ohne.value("wert").toString() == QLatin1String("kein Rahmen"))
        QSKIP("this engine makes no frame for the element");
    // The engine's own frame must read other values; otherwise the row proves nothing.
    QVERIFY(ohne.value("wert").toString() != QLatin1String("4,1920"));
    // Marks only the row where the page's own layout makes the frame; the comparison below runs
    // for every row.
    QEXPECT_FAIL("object im selben Skript gezeigt", "a frame the page's own layout makes is not covered before the page reads it", Continue);
    QCOMPARE(js_async(_mit, lesen).value("wert").toString(), QStringLiteral("4,1920"));
}

// A popup opened blank and read by its opener at once.
void TstFingerabdruck::popup()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QByteArray echt = b64(_ohne, lesen());
    // Opens one popup at about:blank and one with an empty address, then reads both at once. It
    // takes their core count and screen width, and the canvas drawn inside the first.
    const QString oeffnen = QStringLiteral(
        "(function () { var w = window.open('about:blank', '_blank'); if (!w) return 'kein Fenster';"
        " var c = w.document.createElement('canvas'); c.width = 64; c.height = 32; nk_malen(c);"
        " var w2 = window.open('', '_blank');"
        " return JSON.stringify({hw: w.navigator.hardwareConcurrency, breite: w.screen.width, hw2: w2 && w2.navigator.hardwareConcurrency,"
        "  daten: nk_b64(c.getContext('2d').getImageData(0, 0, 64, 32).data)}); })()");
    const QString antwort = js(_mit, oeffnen).toString();
    const QVariantMap mit = QJsonDocument::fromJson(antwort.toUtf8()).toVariant().toMap();
    QVERIFY2(!mit.isEmpty(), qPrintable(antwort));
    // Both popups, opened as MitFenster pages on the same profile, report the fixed values.
    QCOMPARE(mit.value("hw").toInt(), 4);
    QCOMPARE(mit.value("hw2").toInt(), 4);
    QCOMPARE(mit.value("breite").toInt(), 1920);
    QCOMPARE(QByteArray::fromBase64(mit.value("daten").toString().toLatin1()), canvas_erwartet(echt, schluessel("eins.test"), 64));
}

// A document that got the script made for another site (the engine hands a new
// frame its scripts when it makes it) never uses that site's key.
void TstFingerabdruck::fremdes_skript()
{
    QVERIFY(beide_laden(QStringLiteral("http://zwei.test/")));
    const QByteArray echt = b64(_ohne, lesen());
    // The script for eins.test now runs on a zwei.test document.
    skript_setzen(QStringLiteral("eins.test"));
    QVERIFY(laden(_mit, QUrl(QStringLiteral("http://zwei.test/"))));
    const QByteArray erst = b64(_mit, lesen());
    QCOMPARE(js(_mit, QStringLiteral("navigator.hardwareConcurrency")).toInt(), 4);
    QVERIFY(erst != echt);
    // Neither site's key applies; the mismatched document gets noise of its own.
    QVERIFY(erst != canvas_erwartet(echt, schluessel("eins.test"), 64));
    QVERIFY(erst != canvas_erwartet(echt, schluessel("zwei.test"), 64));
    // A key of its own for each such document: nothing that links two of them.
    QVERIFY(laden(_mit, QUrl(QStringLiteral("http://zwei.test/"))));
    // A reload gets a fresh key, so two such documents cannot be linked.
    QVERIFY(b64(_mit, lesen()) != erst);
}

void TstFingerabdruck::arbeiter_data()
{
    QTest::addColumn<QString>("anlegen");
    QTest::newRow("klassisch") << "new Worker('/arbeiter.js')";
    QTest::newRow("klassisch, relativ nachgeladen") << "new Worker('unter/laden.js')";
    QTest::newRow("modul") << "new Worker('/arbeiter.js', {type: 'module'})";
    QTest::newRow("blob") << "new Worker(URL.createObjectURL(new Blob([nk_arbeiter_text], {type: 'text/javascript'})))";
}

// Dedicated workers see the same identity and noise as their page.
void TstFingerabdruck::arbeiter()
{
    QFETCH(QString, anlegen);
    QVERIFY(beide_laden(QStringLiteral("https://eins.test/")));
    // The worker's text as a one-element JSON array, which is also a valid JavaScript array
    // literal; %2[0] takes the string out in the page.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(ARBEITER_JS)}).toJson(QJsonDocument::Compact));
    // arg with two strings fills %1 and %2 in one pass. The page returns the worker's report as
    // JSON, and a worker error rejects the promise.
    const QString starten = QStringLiteral(
        "window.nk_arbeiter_text = %2[0], new Promise(function (fertig, fehler) { var a = %1;"
        " a.onmessage = function (e) { fertig(JSON.stringify(e.data)); }; a.onerror = function (e) { fehler(new Error('Fehler im Worker: ' + e.message)); }; })")
                                .arg(anlegen, text);
    const QVariantMap mit_e = js_async(_mit, starten);
    QVERIFY2(mit_e.value("ok").toBool(), qPrintable(mit_e.value("wert").toString()));
    const QVariantMap ohne_e = js_async(_ohne, starten);
    QVERIFY2(ohne_e.value("ok").toBool(), qPrintable(ohne_e.value("wert").toString()));
    const QVariantMap mit = QJsonDocument::fromJson(mit_e.value("wert").toString().toUtf8()).toVariant().toMap();
    const QVariantMap ohne = QJsonDocument::fromJson(ohne_e.value("wert").toString().toUtf8()).toVariant().toMap();

    QCOMPARE(mit.value("hw").toInt(), 4);
    QCOMPARE(mit.value("mem").toString(), QStringLiteral("8"));
    QCOMPARE(mit.value("uad").toString(), QStringLiteral("undefined"));
    // Unified language values, although the application runs in German (see initTestCase).
    QCOMPARE(mit.value("sprachen").toString(), QStringLiteral("en-US,en"));
    QCOMPARE(mit.value("sprache").toString(), QStringLiteral("en-US"));
    QCOMPARE(mit.value("intl").toString(), QStringLiteral("en-US"));
    // 'kein' because alle() takes WebGL away, in workers too.
    QCOMPARE(mit.value("gl").toString(), QStringLiteral("kein"));
    QCOMPARE(mit.value("geteilt").toString(), QStringLiteral("undefined"));
    if (anlegen.contains(QLatin1String("laden.js")))
        QCOMPARE(mit.value("ort").toString(), QStringLiteral("number")); // its relative importScripts still works
    const QByteArray echt = QByteArray::fromBase64(ohne.value("daten").toString().toLatin1());
    // getImageData in the worker: 64 x 32 x 4 bytes.
    QCOMPARE(echt.size(), 64 * 32 * 4);
    // The page's key, in the worker too.
    QCOMPARE(QByteArray::fromBase64(mit.value("daten").toString().toLatin1()), canvas_erwartet(echt, schluessel("eins.test"), 64));
    QImage bild;
    QVERIFY(bild.loadFromData(QByteArray::fromBase64(mit.value("blob").toString().toLatin1()), "PNG"));
    bild = bild.convertToFormat(QImage::Format_RGBA8888);
    // The worker's convertToBlob PNG holds the same noised pixels as its getImageData.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(bild.constBits()), int(bild.sizeInBytes())),
             canvas_erwartet(echt, schluessel("eins.test"), 64));
}

// Shared and service workers and audio worklets cannot be entered before
// their own code runs: they are not offered at all.
void TstFingerabdruck::geteilte_arbeiter()
{
    QVERIFY(beide_laden(QStringLiteral("https://eins.test/")));
    // Over https, where service workers and audio worklets exist natively, as the unprotected page
    // confirms.
    const QString frage = QStringLiteral("[typeof SharedWorker, 'serviceWorker' in navigator,"
                                         " 'audioWorklet' in new OfflineAudioContext(1, 1, 44100)].join(',')");
    QCOMPARE(js(_mit, frage).toString(), QStringLiteral("undefined,false,false"));
    QCOMPARE(js(_ohne, frage).toString(), QStringLiteral("function,true,true"));
}

// A frame of another site has no channel to itself on other sites; a frame of
// the page's own site keeps it.
void TstFingerabdruck::kanaele()
{
    // _mit is on eins.test with the script, _ohne on zwei.test without it. In both, frame 0 is
    // tracker.test and frame 1 is the page's own host.
    skript_setzen(QStringLiteral("eins.test"));
    QVERIFY(laden(_mit, QUrl(QStringLiteral("http://eins.test/mit-tracker"))));
    QVERIFY(laden(_ohne, QUrl(QStringLiteral("http://zwei.test/mit-tracker"))));
    QVERIFY(testhelfer::warte_bis([&] { return js(_mit, QStringLiteral("frames.length")).toInt() == 2; }));
    QVERIFY(testhelfer::warte_bis([&] { return js(_ohne, QStringLiteral("frames.length")).toInt() == 2; }));
    // Posts 'kanal' to frame %1, which answers with typeof BroadcastChannel; the listener keeps
    // that in nk_k.
    const QString frage = QStringLiteral(
        "window.nk_k = null; addEventListener('message', function (e) { if (e.data && e.data.kanal) nk_k = e.data.kanal; });"
        " frames[%1].postMessage('kanal', '*'); 0");
    // Each call resets nk_k and adds one more listener. On a timeout k stays empty and the
    // comparison fails.
    const auto kanal = [&](QWebEnginePage *seite, int rahmen) {
        js(seite, frage.arg(rahmen));
        QString k;
        testhelfer::warte_bis([&] {
            k = js(seite, QStringLiteral("nk_k")).toString();
            return !k.isEmpty();
        });
        return k;
    };
    QCOMPARE(kanal(_mit, 0), QStringLiteral("undefined"));  // tracker.test on eins.test
    QCOMPARE(kanal(_mit, 1), QStringLiteral("function"));   // eins.test on eins.test
    QCOMPARE(kanal(_ohne, 0), QStringLiteral("function"));  // without the script
    // Nor in a worker the tracker frame starts.
    const auto kanal_arbeiter = [&](QWebEnginePage *seite, int rahmen) {
        // The frame starts a worker from a blob, which reports typeof BroadcastChannel; the frame
        // passes it on as "arbeiter ...".
        js(seite, QStringLiteral("window.nk_k = null; frames[%1].postMessage('kanal-arbeiter', '*'); 0").arg(rahmen));
        QString k;
        testhelfer::warte_bis([&] {
            k = js(seite, QStringLiteral("nk_k")).toString();
            return !k.isEmpty();
        });
        return k;
    };
    QCOMPARE(kanal_arbeiter(_mit, 0), QStringLiteral("arbeiter undefined"));
    QCOMPARE(kanal_arbeiter(_mit, 1), QStringLiteral("arbeiter function"));
    QCOMPARE(kanal_arbeiter(_ohne, 0), QStringLiteral("arbeiter function"));

    // The live test: the tracker frame on eins.test (protected) and the same
    // frame on zwei.test (unprotected page) try to reach each other.
    js(_ohne, QStringLiteral("frames[0].postMessage('hoeren', '*'); 0"));
    // The unprotected tracker frame now listens on channel 'nk', and the protected one tries to
    // send there. BroadcastChannel is missing in the protected frame, so its attempt throws and is
    // caught.
    js(_mit, QStringLiteral("frames[0].postMessage('senden', '*'); 0"));
    // Half a second for any message to arrive.
    QTest::qWait(500);
    js(_ohne, QStringLiteral("window.nk_g = null; addEventListener('message', function (e) { if (e.data && 'gehoert' in e.data) nk_g = e.data.gehoert; });"
                             " frames[0].postMessage('gehoert', '*'); 0"));
    QVariant gehoert;
    QVERIFY(testhelfer::warte_bis([&] {
        gehoert = js(_ohne, QStringLiteral("nk_g"));
        return !gehoert.isNull();
    }));
    // The listener counted no message.
    QCOMPARE(gehoert.toInt(), 0);
}

void TstFingerabdruck::medienabfragen()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Six device media queries against the fixed 1920x1080 screen; each also checks that media
    // reads back the query text as written.
    const QString frage = QStringLiteral(
        "['(device-width: 1920px)', '(device-height: 1080px)', '(min-device-width: 1900px)',"
        " '(max-device-width: 1000px)', 'screen and (max-device-height: 1079px)', '(device-aspect-ratio: 16/9)'"
        "].map(function (q) { var m = matchMedia(q); return m.matches + ':' + (m.media === q); }).join(',')");
    QCOMPARE(js(_mit, frage).toString(),
             QStringLiteral("true:true,true:true,true:true,false:true,false:true,true:true"));
    // Other features reach the engine unchanged.
    const QString andere = QStringLiteral("[matchMedia('(min-width: 1px)').matches, matchMedia('(color)').matches].join()");
    QCOMPARE(js(_mit, andere).toString(), js(_ohne, andere).toString());
    // The real (offscreen) screen is not 1920x1080, so without us this differs.
    QVERIFY(js(_ohne, frage).toString() != js(_mit, frage).toString());
    // The window is never larger than the screen.
    QVERIFY(js(_mit, QStringLiteral("outerWidth <= screen.width && outerHeight <= screen.availHeight")).toBool());
}

void TstFingerabdruck::sprache()
{
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Reads the default locales of date, number and collation formats, a formatted number and
    // date, and navigator.language. It also checks the constructor's identity, an explicitly
    // requested locale and instanceof.
    const QString frage = QStringLiteral(
        "[new Intl.DateTimeFormat().resolvedOptions().locale, Intl.NumberFormat().resolvedOptions().locale,"
        " (1234.5).toLocaleString(), new Date(0).toLocaleDateString(undefined, {timeZone: 'UTC'}),"
        " new Intl.Collator().resolvedOptions().locale, navigator.language,"
        " Intl.DateTimeFormat.prototype.constructor === Intl.DateTimeFormat,"
        " new Intl.DateTimeFormat('de').resolvedOptions().locale, new Intl.DateTimeFormat() instanceof Intl.DateTimeFormat].join('|')");
    const QString ohne = js(_ohne, frage).toString();
    if (ohne.startsWith(QLatin1String("en-US")))
        QSKIP("The engine runs in en-US here already; the unification cannot be told apart.");
    // Default locales become en-US, and formatting follows (1,234.5, and 1/1/1970 in UTC). An
    // explicit 'de' stays de, and the replaced constructor keeps its prototype and instanceof.
    QCOMPARE(js(_mit, frage).toString(), QStringLiteral("en-US|en-US|1,234.5|1/1/1970|en-US|en-US|true|de|true"));
}

void TstFingerabdruck::alle_aus()
{
    // With every switch off there is no script text at all, so nothing is inserted and nothing may
    // differ.
    QVERIFY(fp_skript_text(schluessel("eins.test"), QStringLiteral("eins.test"), FpSchalter{}).isNull());
    skript_setzen(QStringLiteral("eins.test"), FpSchalter{});
    QVERIFY(_mit->scripts().find(QStringLiteral("nk_fp")).isEmpty());
    QVERIFY(laden(_mit, QUrl(QStringLiteral("https://eins.test/"))) && laden(_ohne, QUrl(QStringLiteral("https://eins.test/"))));
    for (const QString &frage :
         {QStringLiteral("navigator.hardwareConcurrency"), QStringLiteral("String(navigator.deviceMemory)"),
          QStringLiteral("typeof navigator.userAgentData"), QStringLiteral("[screen.width, screen.height, screen.availHeight, screen.colorDepth].join()"),
          QStringLiteral("nk_b64(nk_leinwand(64, 32).getContext('2d').getImageData(0, 0, 64, 32).data)"),
          QStringLiteral("nk_leinwand(16, 16).toDataURL()"), QStringLiteral("typeof SharedWorker"),
          QStringLiteral("nk_b64(new AudioBuffer({length: 500, sampleRate: 44100}).getChannelData(0))")})
        QCOMPARE(js(_mit, frage), js(_ohne, frage));
}

void TstFingerabdruck::nur_webgl()
{
    FpSchalter nur;
    nur.webgl = true;
    // The generated text lists the switches. This checks the exact fragment, with only webgl on.
    QVERIFY(fp_skript_text(QStringLiteral("00"), QStringLiteral("eins.test"), nur).contains(
        QLatin1String(R"("hardware": false, "bildschirm": false, "canvas": false, "audio": false, "webgl": true)")));
    skript_setzen(QStringLiteral("eins.test"), nur);
    QVERIFY(laden(_mit, QUrl(QStringLiteral("http://eins.test/"))) && laden(_ohne, QUrl(QStringLiteral("http://eins.test/"))));
    for (const QString &frage :
         {QStringLiteral("navigator.hardwareConcurrency"), QStringLiteral("[screen.width, screen.height].join()"),
          QStringLiteral("nk_b64(nk_leinwand(64, 32).getContext('2d').getImageData(0, 0, 64, 32).data)"),
          QStringLiteral("nk_b64(new AudioBuffer({length: 500, sampleRate: 44100}).getChannelData(0))")})
        QCOMPARE(js(_mit, frage), js(_ohne, frage));
    // getContext, which the WebGL section covers, reads as the engine's own.
    const QString kontext = QStringLiteral("Function.prototype.toString.call(HTMLCanvasElement.prototype.getContext)");
    // Even with only WebGL covered, getContext must read as native.
    QCOMPARE(js(_mit, kontext).toString(), js(_ohne, kontext).toString());
}

NK_ENGINE_TEST_MAIN(TstFingerabdruck)
#include "tst_fingerabdruck.moc"
