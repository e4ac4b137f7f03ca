// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The real program on two "machines": another screen size, extra fonts in the
// user's font folders, another time zone and language. A page builds a
// fingerprint from what tells machines apart once keyed noise is set aside
// (fonts, text metrics, emoji, Intl and Date, time zone, languages, window
// size, media features). Protected, both machines give the same; unprotected,
// they differ.
#include "engine_helfer.h"
#include "programm_lauf.h"
#include "testserver.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using testhelfer::Lauf;
using testhelfer::server;

namespace {

// What the page reports: one line per feature, sent back as the query of
// "https://rechner.test/ergebnis?…".
const char *const SEITE = R"(<!doctype html><meta charset=utf-8><title>Rechner</title>
<body><script>
var z = [];
var namen = ['Arial', 'Helvetica', 'Times New Roman', 'Courier New', 'Verdana', 'Georgia', 'Tahoma',
  'Trebuchet MS', 'Impact', 'Comic Sans MS', 'Segoe UI', 'Roboto', 'Ubuntu', 'Cantarell', 'Noto Sans',
  'Noto Serif', 'Open Sans', 'Lato', 'Oswald', 'Source Sans Pro', 'Fira Sans', 'Droid Sans', 'Liberation Sans',
  'Liberation Serif', 'Liberation Mono', 'DejaVu Sans', 'DejaVu Serif', 'DejaVu Sans Mono', 'DejaVu Sans Condensed',
  'DejaVu Math TeX Gyre', 'FreeSans', 'FreeSerif', 'Nimbus Sans', 'URW Gothic', 'Bitstream Vera Sans',
  'Palatino Linotype', 'Book Antiqua', 'Garamond', 'Lucida Console', 'Lucida Sans Unicode', 'Monaco', 'Menlo',
  'Consolas', 'Calibri', 'Cambria', 'Candara', 'Franklin Gothic Medium', 'Gill Sans', 'Hack', 'Inconsolata'];
var probe = document.createElement('span');
probe.textContent = 'mmmmmmmmmmlli 1234 WQ';
probe.style.fontSize = '48px';
document.body.appendChild(probe);
var breiten = [];
for (var i = 0; i < namen.length; i++) {
  probe.style.fontFamily = "'" + namen[i] + "', monospace";
  breiten.push(probe.offsetWidth + 'x' + probe.offsetHeight);
}
z.push('schriften=' + breiten.join(','));
var k = document.createElement('canvas').getContext('2d');
k.font = '20px sans-serif';
var m = k.measureText('Nebelkauz Ärger 0123');
z.push('text=' + [m.width, m.actualBoundingBoxAscent, m.actualBoundingBoxDescent].join(','));
k.font = '32px sans-serif';
var e = k.measureText('\u{1F600}\u{1F44D}\u{1F3FD}\u{1F1E9}\u{1F1EA}');
z.push('emoji=' + [e.width, e.actualBoundingBoxAscent].join(','));
z.push('zone=' + Intl.DateTimeFormat().resolvedOptions().timeZone + ',' + new Date(2021, 0, 1).getTimezoneOffset());
z.push('datum=' + new Date(2021, 5, 1, 12).toString() + '|' + new Date(0).toLocaleString());
z.push('intl=' + Intl.NumberFormat().resolvedOptions().locale + ',' + new Intl.NumberFormat().format(1234567.5) + ','
       + Intl.DateTimeFormat().resolvedOptions().locale + ',' + Intl.Collator().resolvedOptions().locale);
z.push('sprachen=' + navigator.language + ',' + navigator.languages.join('+'));
z.push('fenster=' + innerWidth + 'x' + innerHeight + ',' + screen.width + 'x' + screen.height + ',' + devicePixelRatio);
var medien = ['(prefers-color-scheme: dark)', '(prefers-reduced-motion: reduce)', '(pointer: fine)', '(hover: hover)',
  '(color-gamut: srgb)', '(min-width: 1000px)', '(min-height: 700px)', '(orientation: landscape)',
  '(device-width: 1920px)', '(device-height: 1080px)'];
z.push('medien=' + medien.map(function (q) { return matchMedia(q).matches ? 1 : 0; }).join(''));
new Image().src = 'https://rechner.test/ergebnis?' + encodeURIComponent(z.join('\n'));
</script>)";

// One simulated machine for a run of the program. The screen goes to the run as it is, the zone
// into TZ, and the language into LANG and LC_ALL. LANGUAGE gets the language without its encoding
// part. With mehr_schriften, two DejaVu fonts are copied into the run's home.
struct Rechner
{
    const char *name;
    QString bildschirm;
    QString zeitzone;
    QString sprache;
    bool mehr_schriften;
};

// Runs the program on one machine and returns the page's report.
QString fingerabdruck(const Rechner &rechner, bool geschuetzt)
{
    // The server forgets earlier requests, so the wait below only sees this run's report;
    // otherwise the second machine would find and return the first machine's result.
    server().zuruecksetzen();
    // Every one of the seven switches gets the same value. With geschuetzt false, schalter reads
    // `, "fp_canvas": false, "fp_audio": false, …`. The leading ", " is there because it is
    // appended after the startseite entry.
    const QByteArray an = geschuetzt ? "true" : "false";
    QByteArray schalter;
    for (const char *name : {"fp_canvas", "fp_audio", "fp_hardware", "fp_bildschirm", "fp_webgl",
                             "sprache_vereinheitlichen", "ua_vereinheitlichen"})
        schalter += ", \"" + QByteArray(name) + "\": " + an;
    // The start page is the test page, so the program loads it and the page reports without any
    // further input.
    Lauf lauf(testhelfer::einstellungen(", \"startseite\": \"https://rechner.test/\"" + schalter));
    lauf.bildschirm = rechner.bildschirm;
    lauf.mehr_umgebung.insert(QStringLiteral("TZ"), rechner.zeitzone);
    lauf.mehr_umgebung.insert(QStringLiteral("LANG"), rechner.sprache);
    lauf.mehr_umgebung.insert(QStringLiteral("LC_ALL"), rechner.sprache);
    // From "de_DE.UTF-8", section up to the first '.' gives "de_DE".
    lauf.mehr_umgebung.insert(QStringLiteral("LANGUAGE"), rechner.sprache.section(QLatin1Char('.'), 0, 0));
    // Both folders get the same two files, so the extra fonts are there whichever of them
    // fontconfig reads.
    if (rechner.mehr_schriften) {
        // Fonts of the user's own, where fontconfig looks for them.
        for (const QString &ordner : {QStringLiteral("/.fonts"), QStringLiteral("/.local/share/fonts")}) {
            QDir().mkpath(lauf.home.path() + ordner);
            for (const char *datei : {"/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"})
                QFile::copy(QString::fromLatin1(datei),
                            lauf.home.path() + ordner + QLatin1Char('/') + QFileInfo(QString::fromLatin1(datei)).fileName());
        }
    }
    // A failed start returns a text instead of a report. It has no "schriften=", so the checks
    // fail and print it.
    if (!lauf.starten(true))
        return QStringLiteral("kein Start");
    // The page reports by loading an image from rechner.test/ergebnis; the wait for that request
    // is up to 60 s.
    const bool da = testhelfer::warte_bis(
        [] { return !server().anfragen_an(QStringLiteral("rechner.test/ergebnis")).isEmpty(); }, 60000);
    // On a timeout, the last 2000 bytes of the program's stderr are returned so the log shows why.
    if (!da)
        return QStringLiteral("keine Antwort: ") + QString::fromUtf8(lauf.prozess.readAllStandardError().right(2000));
    // The page built the query with encodeURIComponent. Taking it fully encoded (ASCII, so
    // toLatin1 loses nothing) and decoding it once gives back the feature lines joined by '\n'.
    const QString bericht =
        QUrl::fromPercentEncoding(QUrl(server().anfragen_an(QStringLiteral("rechner.test/ergebnis")).first().url)
                                      .query(QUrl::FullyEncoded)
                                      .toLatin1());
    lauf.beenden();
    return bericht;
}

// The two machines differ in every field: screen, zone, language and fonts. Unprotected, at least
// one feature should set them apart.
const Rechner ERSTER{"erster", QStringLiteral("1280x1024x24"), QStringLiteral("Europe/Berlin"),
                     QStringLiteral("de_DE.UTF-8"), false};
const Rechner ZWEITER{"zweiter", QStringLiteral("1680x1050x24"), QStringLiteral("America/New_York"),
                      QStringLiteral("fr_FR.UTF-8"), true};

} // namespace

class TstZweiRechner : public QObject
{
    Q_OBJECT

private slots:
    // The program and Xvfb are checked before any run, so a missing one fails here with its name
    // instead of as a timeout in each run.
    void initTestCase()
    {
        QVERIFY2(QFileInfo(QStringLiteral(NK_PROGRAMM)).isExecutable(), NK_PROGRAMM);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(), "Xvfb fehlt (tools/install-deps)");
        Antwort seite;
        seite.body = SEITE;
        server().setze(QStringLiteral("https://rechner.test/"), seite);
    }

    // Protected, the two reports must be equal and show the uniform values.
    void geschuetzt_gleich()
    {
        const QString eins = fingerabdruck(ERSTER, true);
        const QString zwei = fingerabdruck(ZWEITER, true);
        // The equality alone would also pass if both runs returned the same error text; this
        // checks that a real report came back.
        QVERIFY2(eins.contains(QLatin1String("schriften=")), qPrintable(eins));
        QCOMPARE(zwei, eins);
        // The values a page is told are the uniform ones.
        QVERIFY2(eins.contains(QLatin1String("zone=UTC,0")), qPrintable(eins));
        QVERIFY2(eins.contains(QLatin1String("sprachen=en-US,en-US+en")), qPrintable(eins));
        // This matches the end of the fenster line: innerWidth x innerHeight, then ",1920x1080"
        // for screen.width x screen.height, then ",1" for devicePixelRatio.
        QVERIFY2(eins.contains(QLatin1String(",1920x1080,1")), qPrintable(eins));
    }

    // The counter-check: the same page, unprotected, tells the machines apart.
    void ungeschuetzt_verschieden()
    {
        const QString eins = fingerabdruck(ERSTER, false);
        const QString zwei = fingerabdruck(ZWEITER, false);
        QVERIFY2(eins.contains(QLatin1String("schriften=")), qPrintable(eins));
        QVERIFY2(zwei.contains(QLatin1String("schriften=")), qPrintable(zwei));
        // Only a difference somewhere in the report is required, not in any one feature.
        QVERIFY(eins != zwei);
    }
};

NK_ENGINE_TEST_MAIN(TstZweiRechner)
#include "tst_zwei_rechner.moc"
