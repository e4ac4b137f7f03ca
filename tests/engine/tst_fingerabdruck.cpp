// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The fingerprint script inside the real engine. One page carries the script
// exactly as the browser injects it ("nk_fp", main world, every frame, at
// document creation), a second page on the same profile carries none and gives
// the unaltered values. The expected noise is computed here by an independent
// FNV-1a and Mulberry32, so a match proves the shipped generator and hash.

#include "engine_helfer.h"
#include "page/fingerabdruck.h"
#include "testserver.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <cmath>
#include <cstring>

using testhelfer::js;
using testhelfer::laden;

namespace {

// ---- independent reference of the generator and the per-site seed ----

quint32 fnv1a(const QString &text)
{
    quint32 h = 2166136261u;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

struct Mulberry32
{
    quint32 zustand;
    double operator()()
    {
        zustand += 0x6D2B79F5u;
        quint32 t = (zustand ^ (zustand >> 15)) * (zustand | 1u);
        t = (t + (t ^ (t >> 7)) * (t | 61u)) ^ t;
        return double(t ^ (t >> 14)) / 4294967296.0;
    }
};

quint32 seite_seed(const QString &host, qint64 seed)
{
    return fnv1a(host + QLatin1Char(':') + QString::number(seed));
}

// Red byte of the first pixel, then one every 1-60 pixels.
QByteArray canvas_erwartet(QByteArray pixel, quint32 seed)
{
    Mulberry32 zufall{seed};
    for (qsizetype pos = 0; pos < pixel.size(); pos += 4 * (1 + qsizetype(std::floor(zufall() * 60))))
        pixel[pos] = char(pixel[pos] ^ 1);
    return pixel;
}

QVector<float> floats(const QByteArray &bytes)
{
    QVector<float> werte(bytes.size() / qsizetype(sizeof(float)));
    std::memcpy(werte.data(), bytes.constData(), size_t(werte.size()) * sizeof(float));
    return werte;
}

// The same float arithmetic as the page: double sum, stored as float.
QVector<float> audio_erwartet(QVector<float> proben, quint32 seed)
{
    Mulberry32 zufall{seed ^ 0x9E3779B9u};
    qsizetype pos = 0;
    while (pos < proben.size()) {
        proben[pos] = float(double(proben[pos]) + (zufall() - 0.5) * 1e-7);
        pos += 1 + qsizetype(std::floor(zufall() * 100));
    }
    return proben;
}

QVector<float> analyser_erwartet(QVector<float> werte, quint32 seed)
{
    Mulberry32 zufall{seed ^ 0x85EBCA6Bu};
    for (float &w : werte)
        w = float(double(w) + (zufall() - 0.5) * 0.1);
    return werte;
}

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

QByteArray seite_html(const QByteArray &kopf_skript = {}, const QByteArray &koerper = {})
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"><script>" + QByteArray(HELFER_JS) + kopf_skript
           + "</script></head><body>" + koerper + "</body></html>";
}

QByteArray kind_skript(const QByteArray &name)
{
    QByteArray skript = KIND_JS;
    skript.replace("NAME", name.isEmpty() ? QByteArray("null") : "'" + name + "'");
    return QByteArray(HELFER_JS) + skript;
}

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
    const QByteArray srcdoc = QString::fromUtf8("<script>" + kind_skript("srcdoc") + "</script>").toHtmlEscaped().toUtf8();
    const QByteArray koerper = "<iframe src=\"http://zwei.test/kind?name=zwei\"></iframe>"
                               "<iframe sandbox=\"allow-scripts\" src=\"http://drei.test/kind?name=sandbox\"></iframe>"
                               "<iframe src=\"" + daten_url + "\"></iframe>"
                               "<iframe srcdoc=\"" + srcdoc + "\"></iframe>"
                               "<iframe src=\"http://eins.test/kind?name=gleich\"></iframe>";
    return seite_html("window.nk_nachrichten = {};"
                      "addEventListener('message', function (e) { nk_nachrichten[e.data.name] = e.data; });",
                      koerper);
}

} // namespace

class TstFingerabdruck : public QObject
{
    Q_OBJECT

    static constexpr qint64 SEED = 424242;

    QWebEngineProfile *_profil = nullptr;
    QWebEnginePage *_mit = nullptr;  // carries the script
    QWebEnginePage *_ohne = nullptr; // never carries it

    // Inserted exactly as the protected page does it.
    void skript_setzen(qint64 seed, const FpSchalter &schalter)
    {
        QWebEngineScriptCollection &sammlung = _mit->scripts();
        for (const QWebEngineScript &alt : sammlung.find(QStringLiteral("nk_fp")))
            sammlung.remove(alt);
        const QString text = fp_skript_text(seed, schalter);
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

    static FpSchalter alle()
    {
        FpSchalter s;
        s.hardware = s.bildschirm = s.canvas = s.audio = s.webgl = true;
        return s;
    }

    // Runs an expression that may yield a promise; returns {ok, wert}.
    static QVariantMap js_async(QWebEnginePage *seite, const QString &ausdruck, int ms = 15000)
    {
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
        return QByteArray::fromBase64(js(seite, QStringLiteral("nk_b64(%1)").arg(ausdruck)).toString().toLatin1());
    }

    bool beide_laden(const QString &url)
    {
        return laden(_mit, QUrl(url)) && laden(_ohne, QUrl(url));
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void feste_werte_data();
    void feste_werte();
    void nichts_sichtbar();
    void canvas_rauschen_data();
    void canvas_rauschen();
    void anderes_muster();
    void ein_pixel();
    void leere_leinwand_data();
    void leere_leinwand();
    void kopie_fuer_export_data();
    void kopie_fuer_export();
    void verunreinigte_leinwand();
    void audio_puffer();
    void analyser();
    void generator_data();
    void generator();
    void webgl();
    void rahmen();
    void leerer_rahmen_data();
    void leerer_rahmen();
    void alle_aus();
    void nur_webgl();
};

void TstFingerabdruck::initTestCase()
{
    TestServer &server = testhelfer::server();
    const QByteArray bild = png_bild();
    server.setze_handler([bild](const Anfrage &anfrage) -> std::optional<Antwort> {
        const QUrl url(anfrage.url);
        Antwort antwort;
        if (url.path() == QLatin1String("/kind"))
            antwort.body = seite_html({}, "<script>" + kind_skript({}) + "</script>");
        else if (url.path() == QLatin1String("/eltern"))
            antwort.body = rahmen_eltern();
        else if (url.path() == QLatin1String("/bild.png")) {
            antwort.typ = "image/png";
            antwort.body = bild;
        } else
            antwort.body = seite_html();
        return antwort;
    });

    _profil = new QWebEngineProfile(this); // off the record
    QVERIFY(_profil->isOffTheRecord());
    _mit = new QWebEnginePage(_profil, this);
    _ohne = new QWebEnginePage(_profil, this);
}

void TstFingerabdruck::cleanupTestCase()
{
    // Pages before their profile.
    delete _mit;
    delete _ohne;
    delete _profil;
}

void TstFingerabdruck::feste_werte_data()
{
    QTest::addColumn<QString>("objekt");
    QTest::addColumn<QString>("schnittstelle");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("wert");

    QTest::newRow("kerne") << "navigator" << "Navigator" << "hardwareConcurrency" << QVariant(4);
    QTest::newRow("speicher") << "navigator" << "Navigator" << "deviceMemory" << QVariant(8);
    QTest::newRow("client-hints") << "navigator" << "Navigator" << "userAgentData" << QVariant();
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

    skript_setzen(SEED, alle());
    // https: deviceMemory and userAgentData exist natively only in secure contexts.
    QVERIFY(beide_laden(QStringLiteral("https://eins.test/")));

    const QString lesen = QStringLiteral(
                              "(function () { var d = Object.getOwnPropertyDescriptor(%2.prototype, '%3') || {};"
                              "return JSON.stringify({wert: %1['%3'], typ: typeof %1['%3'], da: '%3' in %1,"
                              "getter: typeof d.get, setter: typeof d.set, konfig: d.configurable,"
                              "aufz: d.enumerable, schluessel: Object.keys(%1).indexOf('%3') >= 0}); })()")
                              .arg(objekt, schnittstelle, name);
    const QVariantMap mit = QJsonDocument::fromJson(js(_mit, lesen).toString().toUtf8()).toVariant().toMap();
    const QVariantMap ohne = QJsonDocument::fromJson(js(_ohne, lesen).toString().toUtf8()).toVariant().toMap();

    if (wert.isValid()) {
        QCOMPARE(mit.value("wert").toInt(), wert.toInt());
        QCOMPARE(mit.value("typ").toString(), QStringLiteral("number"));
    } else {
        QCOMPARE(mit.value("typ").toString(), QStringLiteral("undefined"));
        // The real engine does have it here, so the script really replaced something.
        QCOMPARE(ohne.value("typ").toString(), QStringLiteral("object"));
    }
    QCOMPARE(mit.value("da").toBool(), true);
    QCOMPARE(mit.value("getter").toString(), QStringLiteral("function"));
    QCOMPARE(mit.value("setter").toString(), QStringLiteral("undefined"));
    QCOMPARE(mit.value("konfig").toBool(), true);
    QCOMPARE(mit.value("aufz").toBool(), false);
    QCOMPARE(mit.value("schluessel").toBool(), false);
}

void TstFingerabdruck::nichts_sichtbar()
{
    skript_setzen(SEED, alle());
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QString namen = QStringLiteral("Object.getOwnPropertyNames(window).sort().join(',')");
    QCOMPARE(js(_mit, namen).toString(), js(_ohne, namen).toString());
    // Wrappers keep the visible shape of the methods they replace.
    const QString form = QStringLiteral(
        "[CanvasRenderingContext2D.prototype.getImageData, HTMLCanvasElement.prototype.toDataURL,"
        " HTMLCanvasElement.prototype.toBlob, AudioBuffer.prototype.getChannelData,"
        " AnalyserNode.prototype.getFloatFrequencyData, WebGLRenderingContext.prototype.getParameter]"
        ".map(function (f) { return f.name + '/' + f.length; }).join(',')");
    QCOMPARE(js(_mit, form).toString(), js(_ohne, form).toString());
}

void TstFingerabdruck::canvas_rauschen_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<qint64>("seed");
    QTest::newRow("eins") << "http://eins.test/" << SEED;
    QTest::newRow("zwei") << "http://zwei.test/" << SEED;
    QTest::newRow("eins, neue sitzung") << "http://eins.test/" << qint64(1);
    QTest::newRow("gross geschrieben") << "http://Sub.Eins.TEST/" << qint64(2147483647);
    QTest::newRow("loopback") << testhelfer::server().basis() + "/" << SEED;
}

void TstFingerabdruck::canvas_rauschen()
{
    QFETCH(QString, url);
    QFETCH(qint64, seed);

    skript_setzen(seed, alle());
    QVERIFY(beide_laden(url));
    const QString lesen = QStringLiteral("nk_leinwand(64, 32).getContext('2d').getImageData(0, 0, 64, 32).data");
    const QByteArray echt = b64(_ohne, lesen);
    QCOMPARE(echt.size(), 64 * 32 * 4);

    const QByteArray erwartet = canvas_erwartet(echt, seite_seed(QUrl(url).host(), seed));
    QVERIFY(erwartet != echt);
    QCOMPARE(b64(_mit, lesen), erwartet);

    // The same read again on the same site: the same altered pixels.
    QCOMPARE(js(_mit, QStringLiteral("(function () { var k = nk_leinwand(64, 32).getContext('2d');"
                                     "return nk_b64(k.getImageData(0, 0, 64, 32).data)"
                                     " === nk_b64(k.getImageData(0, 0, 64, 32).data); })()")),
             QVariant(true));
}

void TstFingerabdruck::anderes_muster()
{
    const QString lesen = QStringLiteral("nk_leinwand(64, 32).getContext('2d').getImageData(0, 0, 64, 32).data");
    const auto muster = [&](const QString &url, qint64 seed) {
        skript_setzen(seed, alle());
        return laden(_mit, QUrl(url)) ? b64(_mit, lesen) : QByteArray();
    };
    const QByteArray eins = muster(QStringLiteral("http://eins.test/"), SEED);
    QVERIFY(!eins.isEmpty());
    QCOMPARE(muster(QStringLiteral("http://eins.test/"), SEED), eins);
    QVERIFY(muster(QStringLiteral("http://zwei.test/"), SEED) != eins);
    QVERIFY(muster(QStringLiteral("http://eins.test/"), SEED + 1) != eins);
}

void TstFingerabdruck::ein_pixel()
{
    skript_setzen(SEED, alle());
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QString lesen = QStringLiteral("nk_leinwand(64, 32).getContext('2d').getImageData(%1, %2, 1, 1).data");
    for (const auto &[x, y] : {std::pair{0, 0}, std::pair{5, 5}, std::pair{40, 20}}) {
        const QByteArray echt = b64(_ohne, lesen.arg(x).arg(y));
        const QByteArray mit = b64(_mit, lesen.arg(x).arg(y));
        QCOMPARE(echt.size(), 4);
        QCOMPARE(mit.size(), 4);
        QCOMPARE(qAbs(int(quint8(mit[0])) - int(quint8(echt[0]))), 1);
        QCOMPARE(mit.mid(1), echt.mid(1));
    }
}

void TstFingerabdruck::leere_leinwand_data()
{
    QTest::addColumn<QString>("ausdruck");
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
    skript_setzen(SEED, alle());
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QVariantMap ohne = js_async(_ohne, ausdruck);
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
    skript_setzen(SEED, alle());
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QString anlegen = QStringLiteral("window.nk_bild = nk_leinwand(64, 32); 0");
    js(_mit, anlegen);
    js(_ohne, anlegen);
    const QString lesen = QStringLiteral("nk_bild.getContext('2d').getImageData(0, 0, 64, 32).data");
    const QByteArray echt = b64(_ohne, lesen);
    const QByteArray erwartet = canvas_erwartet(echt, seite_seed(QStringLiteral("eins.test"), SEED));

    const QVariantMap ergebnis = js_async(_mit, ausdruck);
    QVERIFY2(ergebnis.value("ok").toBool(), qPrintable(ergebnis.value("wert").toString()));
    const QString url = ergebnis.value("wert").toString();
    QVERIFY(url.startsWith(QLatin1String("data:image/png;base64,")));
    QImage bild;
    QVERIFY(bild.loadFromData(QByteArray::fromBase64(url.mid(url.indexOf(',') + 1).toLatin1()), "PNG"));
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
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(ohne_bild.constBits()), int(ohne_bild.sizeInBytes())), echt);
}

void TstFingerabdruck::verunreinigte_leinwand()
{
    skript_setzen(SEED, alle());
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // An image of another host without CORS taints the canvas.
    const QString anlegen = QStringLiteral(
        "new Promise(function (fertig, fehler) { var b = new Image(); b.onload = function () {"
        " window.nk_bild = document.createElement('canvas'); nk_bild.width = 8; nk_bild.height = 8;"
        " nk_bild.getContext('2d').drawImage(b, 0, 0); fertig(true); }; b.onerror = fehler;"
        " b.src = 'http://zwei.test/bild.png'; })");
    QCOMPARE(js_async(_mit, anlegen).value("ok").toBool(), true);
    QCOMPARE(js_async(_ohne, anlegen).value("ok").toBool(), true);

    for (const QString &aufruf : {QStringLiteral("nk_bild.toDataURL()"), QStringLiteral("nk_bild.toDataURL('image/jpeg')"),
                                  QStringLiteral("nk_bild.toBlob(function () {})"),
                                  QStringLiteral("nk_bild.getContext('2d').getImageData(0, 0, 8, 8)")}) {
        const QString versuch = QStringLiteral("(function () { try { %1; return 'kein Fehler'; } catch (e) {"
                                               " return Object.prototype.toString.call(e) + ' ' + e.name + ' ' + e.code"
                                               " + ' ' + e.message; } })()")
                                    .arg(aufruf);
        const QString ohne = js(_ohne, versuch).toString();
        QVERIFY2(ohne.contains(QLatin1String("SecurityError")), qPrintable(ohne));
        QCOMPARE(js(_mit, versuch).toString(), ohne);
    }
}

void TstFingerabdruck::audio_puffer()
{
    skript_setzen(SEED, alle());
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // A constant signal rendered offline; both channels carry it.
    const QString rendern = QStringLiteral(
        "(function () { var ctx = new OfflineAudioContext(2, 4096, 44100);"
        " var quelle = new ConstantSourceNode(ctx, {offset: 0.25}); quelle.connect(ctx.destination); quelle.start();"
        " return ctx.startRendering().then(function (puffer) {"
        "  var erst = nk_b64(puffer.getChannelData(0)), zweit = nk_b64(puffer.getChannelData(0)),"
        "      andere = nk_b64(puffer.getChannelData(1));"
        "  var d = Object.getOwnPropertyDescriptor(puffer, '__nk') || {};"
        "  return {erst: erst, zweit: zweit, andere: andere, marke: [d.value, d.writable, d.enumerable,"
        "          d.configurable].join(','), schluessel: Object.keys(puffer).join(',')}; }); })()");
    const QVariantMap ohne = js_async(_ohne, rendern).value("wert").toMap();
    const QVariantMap mit = js_async(_mit, rendern).value("wert").toMap();
    const auto kanal = [](const QVariantMap &m, const char *name) {
        return floats(QByteArray::fromBase64(m.value(QLatin1String(name)).toString().toLatin1()));
    };
    const QVector<float> echt = kanal(ohne, "erst");
    QCOMPARE(echt.size(), 4096);
    QCOMPARE(echt.count(0.25f), 4096);

    const QVector<float> erwartet = audio_erwartet(echt, seite_seed(QStringLiteral("eins.test"), SEED));
    const QVector<float> erst = kanal(mit, "erst");
    QVERIFY(gleich_bitweise(erst, erwartet));
    // Small and sparse: at most 5e-8 off (plus half a float step at 0.25, 2^-26),
    // at least one sample in 100 touched.
    int geaendert = 0;
    for (qsizetype i = 0; i < erst.size(); ++i) {
        QVERIFY(std::fabs(double(erst[i]) - 0.25) <= 5e-8 + std::ldexp(1.0, -26));
        geaendert += erst[i] != echt[i];
    }
    QVERIFY2(geaendert >= 4096 / 100, qPrintable(QString::number(geaendert)));
    // Once per buffer: no more noise on the second read or on the other channel.
    QVERIFY(gleich_bitweise(kanal(mit, "zweit"), erst));
    QVERIFY(gleich_bitweise(kanal(mit, "andere"), kanal(ohne, "andere")));
    QCOMPARE(mit.value("marke").toString(), QStringLiteral("1,false,false,false"));
    QCOMPARE(mit.value("schluessel").toString(), ohne.value("schluessel").toString());

    // An error of the engine's own method reaches the page as it is.
    const QString falsch = QStringLiteral("(function () { try { new AudioBuffer({length: 8, sampleRate: 44100})"
                                          ".getChannelData(3); return 'kein Fehler'; } catch (e) {"
                                          " return e.name + ' ' + e.message; } })()");
    QCOMPARE(js(_mit, falsch).toString(), js(_ohne, falsch).toString());
}

void TstFingerabdruck::analyser()
{
    skript_setzen(SEED, alle());
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Offline rendering is deterministic; the spectrum is taken at a fixed frame.
    const QString spektrum = QStringLiteral(
        "(function () { var ctx = new OfflineAudioContext(1, 8192, 44100);"
        " var ton = new OscillatorNode(ctx, {frequency: 1000, type: 'sawtooth'});"
        " var an = new AnalyserNode(ctx, {fftSize: 256}); ton.connect(an); an.connect(ctx.destination); ton.start();"
        " var ergebnis = null;"
        " ctx.suspend(4096 / 44100).then(function () { var a = new Float32Array(an.frequencyBinCount);"
        "  var r = an.getFloatFrequencyData(a); ergebnis = {daten: nk_b64(a), rueckgabe: typeof r}; ctx.resume(); });"
        " return ctx.startRendering().then(function () { return ergebnis; }); })()");
    const QVariantMap ohne = js_async(_ohne, spektrum).value("wert").toMap();
    const QVariantMap mit = js_async(_mit, spektrum).value("wert").toMap();
    const QVector<float> echt = floats(QByteArray::fromBase64(ohne.value("daten").toString().toLatin1()));
    const QVector<float> verrauscht = floats(QByteArray::fromBase64(mit.value("daten").toString().toLatin1()));
    QCOMPARE(echt.size(), 128);
    QCOMPARE(verrauscht.size(), 128);
    QCOMPARE(mit.value("rueckgabe").toString(), QStringLiteral("undefined"));
    int endlich = 0;
    for (qsizetype i = 0; i < echt.size(); ++i) {
        if (std::isfinite(echt[i])) {
            ++endlich;
            QVERIFY(std::fabs(double(verrauscht[i]) - double(echt[i])) <= 0.05 + 1e-4);
        }
    }
    QVERIFY2(endlich == 128, "the offline engine produced no full spectrum");
    QVERIFY(gleich_bitweise(verrauscht, analyser_erwartet(echt, seite_seed(QStringLiteral("eins.test"), SEED))));
}

void TstFingerabdruck::generator_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<qint64>("seed");
    QTest::newRow("eins 1") << "eins.test" << qint64(1);
    QTest::newRow("eins 2") << "eins.test" << qint64(2);
    QTest::newRow("zwei groesster") << "zwei.test" << qint64(2147483647);
    QTest::newRow("tief verschachtelt") << "a.b.c.d.zwei.test" << SEED;
    QTest::newRow("punycode") << "xn--mnchen-3ya.test" << qint64(99);
}

// The first draws of the page's generator, seen through a silent audio buffer:
// each noised sample is (r - 0.5) * 1e-7 and each gap is 1 + floor(r' * 100),
// so sample values and positions reveal the sequence for seed ^ 0x9E3779B9.
// The hash is covered because the seed is derived from the page's host.
void TstFingerabdruck::generator()
{
    QFETCH(QString, host);
    QFETCH(qint64, seed);
    skript_setzen(seed, alle());
    QVERIFY(laden(_mit, QUrl(QStringLiteral("http://") + host + QStringLiteral("/"))));
    QCOMPARE(js(_mit, QStringLiteral("location.hostname")).toString(), host);
    const QVector<float> proben = floats(
        b64(_mit, QStringLiteral("new AudioBuffer({length: 2000, sampleRate: 44100}).getChannelData(0)")));
    QCOMPARE(proben.size(), 2000);

    Mulberry32 zufall{seite_seed(host, seed) ^ 0x9E3779B9u};
    qsizetype pos = 0;
    for (int zug = 0; pos < proben.size(); ++zug) {
        const double r = zufall();
        const double r_schritt = zufall();
        // The value the engine produced, mapped back to the draw.
        const double r_seite = double(proben[pos]) / 1e-7 + 0.5;
        QVERIFY2(std::fabs(r_seite - r) < 1e-6,
                 qPrintable(QStringLiteral("draw %1: engine %2, reference %3").arg(zug).arg(r_seite).arg(r)));
        QCOMPARE(proben[pos], float((r - 0.5) * 1e-7));
        const qsizetype naechste = pos + 1 + qsizetype(std::floor(r_schritt * 100));
        for (qsizetype i = pos + 1; i < qMin(naechste, proben.size()); ++i)
            QCOMPARE(proben[i], 0.0f);
        pos = naechste;
    }
}

void TstFingerabdruck::webgl()
{
    skript_setzen(SEED, alle());
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    // Without a context the wrapper still decides on the argument alone: only the
    // numbers are answered, everything else reaches the engine (which then
    // refuses the missing receiver exactly as without the script).
    for (const QString &schnittstelle : {QStringLiteral("WebGLRenderingContext"), QStringLiteral("WebGL2RenderingContext")}) {
        const QString frage = QStringLiteral("(function () { try { return JSON.stringify(%1.prototype.getParameter.call(null, %2)); }"
                                             " catch (e) { return e.name + ' ' + e.message; } })()")
                                  .arg(schnittstelle);
        QCOMPARE(js(_mit, frage.arg(37445)).toString(), QStringLiteral("\"Google Inc.\""));
        QCOMPARE(js(_mit, frage.arg(37446)).toString(), QStringLiteral("\"ANGLE (Generic Renderer)\""));
        for (const QString &anders : {QStringLiteral("'37445'"), QStringLiteral("'37446'"), QStringLiteral("7936"),
                                      QStringLiteral("new Number(37445)")}) {
            const QString ohne = js(_ohne, frage.arg(anders)).toString();
            QVERIFY2(ohne.startsWith(QLatin1String("TypeError")), qPrintable(ohne));
            QCOMPARE(js(_mit, frage.arg(anders)).toString(), ohne);
        }
    }

    const QStringList arten = {QStringLiteral("webgl"), QStringLiteral("webgl2")};
    int geprueft = 0;
    for (const QString &art : arten) {
        const QString kontext = QStringLiteral("document.createElement('canvas').getContext('%1')").arg(art);
        if (!js(_mit, QStringLiteral("!!%1").arg(kontext)).toBool())
            continue;
        ++geprueft;
        const QString frage = QStringLiteral("(function () { var gl = %1; try { return JSON.stringify(gl.getParameter(%2)); }"
                                             " catch (e) { return e.name; } })()")
                                  .arg(kontext);
        QCOMPARE(js(_mit, frage.arg(37445)).toString(), QStringLiteral("\"Google Inc.\""));
        QCOMPARE(js(_mit, frage.arg(37446)).toString(), QStringLiteral("\"ANGLE (Generic Renderer)\""));
        for (const QString &anders : {QStringLiteral("'37445'"), QStringLiteral("'37446'"), QStringLiteral("gl.VENDOR"),
                                      QStringLiteral("gl.RENDERER"), QStringLiteral("37445.5")})
            QCOMPARE(js(_mit, frage.arg(anders)).toString(), js(_ohne, frage.arg(anders)).toString());
    }
    if (geprueft == 0)
        QSKIP("The offscreen engine offers no WebGL context here; getParameter cannot be observed.");
}

void TstFingerabdruck::rahmen()
{
    skript_setzen(SEED, alle());
    QVERIFY(laden(_ohne, QUrl(QStringLiteral("http://eins.test/"))));
    const QByteArray echt = b64(_ohne, QStringLiteral("nk_leinwand(64, 32).getContext('2d').getImageData(0, 0, 64, 32).data"));

    QVERIFY(laden(_mit, QUrl(QStringLiteral("http://eins.test/eltern"))));
    const QStringList namen = {QStringLiteral("zwei"), QStringLiteral("sandbox"), QStringLiteral("daten"),
                               QStringLiteral("srcdoc"), QStringLiteral("gleich")};
    QVariantMap nachrichten;
    QVERIFY(testhelfer::warte_bis([&] {
        nachrichten = js(_mit, QStringLiteral("nk_nachrichten")).toMap();
        return nachrichten.size() == namen.size();
    }));
    // Each frame hashes its own host; frames without one hash ":" and the seed.
    const QMap<QString, QString> hosts = {{QStringLiteral("zwei"), QStringLiteral("zwei.test")},
                                          {QStringLiteral("sandbox"), QStringLiteral("drei.test")},
                                          {QStringLiteral("daten"), QString()},
                                          {QStringLiteral("srcdoc"), QString()},
                                          {QStringLiteral("gleich"), QStringLiteral("eins.test")}};
    for (const QString &name : namen) {
        const QVariantMap n = nachrichten.value(name).toMap();
        QCOMPARE(n.value("host").toString(), hosts.value(name));
        QCOMPARE(n.value("hw").toInt(), 4);
        QVERIFY2(QByteArray::fromBase64(n.value("daten").toString().toLatin1())
                     == canvas_erwartet(echt, seite_seed(hosts.value(name), SEED)),
                 qPrintable(name));
    }
}

void TstFingerabdruck::leerer_rahmen_data()
{
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<int>("warten");
    QTest::addColumn<bool>("verlaesslich");
    QTest::newRow("srcdoc") << "f.srcdoc = '<p>x</p>';" << 300 << true;
    // Qt WebEngine 6.4 hands the user scripts to a new frame asynchronously: an
    // about:blank document that the frame builds at once may come before them,
    // and then runs without the script (seen in about one run out of five).
    QTest::newRow("about:blank geladen") << "f.src = 'about:blank';" << 300 << false;
    QTest::newRow("erstes leeres Dokument, sofort") << QString() << 0 << false;
    QTest::newRow("erstes leeres Dokument, spaeter") << QString() << 300 << false;
}

// Frames without a host of their own, reached from the parent.
void TstFingerabdruck::leerer_rahmen()
{
    QFETCH(QString, vorher);
    QFETCH(int, warten);
    QFETCH(bool, verlaesslich);

    skript_setzen(SEED, alle());
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    const QString lesen = QStringLiteral(
        "(function () { var f = document.createElement('iframe'); %1 document.body.appendChild(f);"
        " return new Promise(function (fertig) { setTimeout(function () { var w = f.contentWindow;"
        "  var c = w.document.createElement('canvas'); c.width = 64; c.height = 32; nk_malen(c);"
        "  fertig({host: w.location.hostname, hw: w.navigator.hardwareConcurrency,"
        "          daten: nk_b64(c.getContext('2d').getImageData(0, 0, 64, 32).data)}); }, %2); }); })()");
    const QByteArray echt = b64(_ohne, QStringLiteral("nk_leinwand(64, 32).getContext('2d').getImageData(0, 0, 64, 32).data"));
    const int echte_kerne = js(_ohne, QStringLiteral("navigator.hardwareConcurrency")).toInt();

    const QVariantMap ergebnis = js_async(_mit, lesen.arg(vorher).arg(warten));
    QVERIFY2(ergebnis.value("ok").toBool(), qPrintable(ergebnis.value("wert").toString()));
    const QVariantMap m = ergebnis.value("wert").toMap();
    QCOMPARE(m.value("host").toString(), QString());
    const QByteArray daten = QByteArray::fromBase64(m.value("daten").toString().toLatin1());
    // The noise shows whether the script ran; the pixels are not machine-dependent.
    const bool geschuetzt = daten != echt;
    if (verlaesslich)
        QVERIFY(geschuetzt);
    if (geschuetzt) {
        // No host: the seed comes from ":" and the session seed.
        QCOMPARE(daten, canvas_erwartet(echt, seite_seed(QString(), SEED)));
        QCOMPARE(m.value("hw").toInt(), 4);
    } else {
        // Never half a script: without it the frame reads the plain engine.
        qInfo("the engine ran no script in this frame (known gap of the engine)");
        QCOMPARE(m.value("hw").toInt(), echte_kerne);
        QCOMPARE(daten, echt);
    }
}

void TstFingerabdruck::alle_aus()
{
    QVERIFY(fp_skript_text(SEED, FpSchalter{}).isNull());
    skript_setzen(SEED, FpSchalter{});
    QVERIFY(_mit->scripts().find(QStringLiteral("nk_fp")).isEmpty());
    QVERIFY(beide_laden(QStringLiteral("https://eins.test/")));
    for (const QString &frage :
         {QStringLiteral("navigator.hardwareConcurrency"), QStringLiteral("String(navigator.deviceMemory)"),
          QStringLiteral("typeof navigator.userAgentData"), QStringLiteral("[screen.width, screen.height, screen.availHeight, screen.colorDepth].join()"),
          QStringLiteral("nk_b64(nk_leinwand(64, 32).getContext('2d').getImageData(0, 0, 64, 32).data)"),
          QStringLiteral("nk_leinwand(16, 16).toDataURL()"),
          QStringLiteral("nk_b64(new AudioBuffer({length: 500, sampleRate: 44100}).getChannelData(0))")})
        QCOMPARE(js(_mit, frage), js(_ohne, frage));
}

void TstFingerabdruck::nur_webgl()
{
    FpSchalter nur;
    nur.webgl = true;
    QVERIFY(fp_skript_text(SEED, nur).contains(
        QLatin1String(R"({"seed": 424242, "hardware": false, "bildschirm": false, "canvas": false, "audio": false, "webgl": true})")));
    skript_setzen(SEED, nur);
    QVERIFY(beide_laden(QStringLiteral("http://eins.test/")));
    for (const QString &frage :
         {QStringLiteral("navigator.hardwareConcurrency"), QStringLiteral("[screen.width, screen.height].join()"),
          QStringLiteral("nk_b64(nk_leinwand(64, 32).getContext('2d').getImageData(0, 0, 64, 32).data)"),
          QStringLiteral("nk_b64(new AudioBuffer({length: 500, sampleRate: 44100}).getChannelData(0))")})
        QCOMPARE(js(_mit, frage), js(_ohne, frage));
    // The WebGL section acts even where no context can be made.
    QCOMPARE(js(_mit, QStringLiteral("WebGLRenderingContext.prototype.getParameter.call(null, 37445)")).toString(),
             QStringLiteral("Google Inc."));
}

NK_ENGINE_TEST_MAIN(TstFingerabdruck)
#include "tst_fingerabdruck.moc"
