// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/fingerabdruck.h"
#include "page/skript.h"
#include "app/sitzungs_schluessel.h"

#include <QMessageAuthenticationCode>
#include <QSet>
#include <QTest>

#include <algorithm>

class TstFpFlags : public QObject
{
    Q_OBJECT

private slots:
    void flags_text_data();
    void flags_text();
    void vorlage();
    void user_agent();
    void kosmetik_marke();
    void vorlagen_ascii();
    void skript_text_data();
    void skript_text();
    void site_data();
    void site();
    void schluessel_hmac_data();
    void schluessel_hmac();
    void schluessel_sitzung();
};

static FpSchalter aus_bits(int bits)
{
    FpSchalter s;
    s.hardware = bits & 1;
    s.bildschirm = bits & 2;
    s.canvas = bits & 4;
    s.audio = bits & 8;
    s.webgl = bits & 16;
    s.webgl_aus = bits & 32;
    s.sprache = bits & 64;
    s.kosmetik = bits & 128;
    return s;
}

void TstFpFlags::flags_text_data()
{
    QTest::addColumn<int>("bits"); // hardware, bildschirm, canvas, audio, webgl, webgl_aus, sprache, kosmetik from bit 0
    QTest::addColumn<QString>("erwartet");

    QTest::newRow("gemischt") << 0b1001101
                              << R"({"schluessel": "00112233445566778899aabbccddeeff", "site": "eins.test", "hardware": true, "bildschirm": false, "canvas": true, "audio": true, "webgl": false, "webgl_aus": false, "sprache": true})";
    QTest::newRow("nur webgl") << 0b0010000
                               << R"({"schluessel": "00112233445566778899aabbccddeeff", "site": "eins.test", "hardware": false, "bildschirm": false, "canvas": false, "audio": false, "webgl": true, "webgl_aus": false, "sprache": false})";
    QTest::newRow("alle an") << 0b1111111
                             << R"({"schluessel": "00112233445566778899aabbccddeeff", "site": "eins.test", "hardware": true, "bildschirm": true, "canvas": true, "audio": true, "webgl": true, "webgl_aus": true, "sprache": true})";
    QTest::newRow("nur kosmetik") << 0b10000000
                                  << R"({"schluessel": "00112233445566778899aabbccddeeff", "site": "eins.test", "hardware": false, "bildschirm": false, "canvas": false, "audio": false, "webgl": false, "webgl_aus": false, "sprache": false, "kosmetik": true})";
}

void TstFpFlags::flags_text()
{
    QFETCH(int, bits);
    QFETCH(QString, erwartet);
    QCOMPARE(fp_flags_text(QStringLiteral("00112233445566778899aabbccddeeff"), QStringLiteral("eins.test"), aus_bits(bits)),
             erwartet);
    // A host is page-controlled text only in so far as a URL allows; it is still written as a JSON string.
    QVERIFY(fp_flags_text(QStringLiteral("00"), QStringLiteral("a\"b\\c</script>"), aus_bits(1))
                .contains(QLatin1String("\"site\": \"a\\\"b\\\\c</script>\"")));
}

void TstFpFlags::vorlage()
{
    const QString vorlage = FP_JS();
    QVERIFY(!vorlage.isEmpty());
    QCOMPARE(vorlage.count(QLatin1String("__FLAGS__")), 1);
    // One self-contained strict function, given the flags as its argument:
    // nothing of it leaks into the page's globals, and it can hand itself to workers.
    QVERIFY(vorlage.contains(QLatin1String("(function nk(flags) {\n    'use strict';")));
    // Its frames in a stack carry the name of a script without an address.
    QVERIFY(vorlage.contains(QLatin1String("})(__FLAGS__);\n")));
    QVERIFY(vorlage.trimmed().endsWith(QLatin1String(QUELLNAME)));
}

// The User-Agent every realm of the page reads: a JSON string after the
// switches, and a script of its own even with every switch off.
void TstFpFlags::user_agent()
{
    FpSchalter schalter;
    schalter.user_agent = QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) \"x\" Chrome/102.0.0.0");
    const QString flags = fp_flags_text(QStringLiteral("00"), QStringLiteral("eins.test"), schalter, true);
    QVERIFY2(flags.endsWith(QLatin1String(", \"ua\": \"Mozilla/5.0 (X11; Linux x86_64) \\\"x\\\" Chrome/102.0.0.0\", \"aus\": true}")),
             qPrintable(flags));
    QVERIFY(schalter.irgendeiner());
    QVERIFY(!fp_skript_text(QStringLiteral("00"), QStringLiteral("eins.test"), schalter).isNull());
}

// Element hiding marks its sheet with a first rule that the page's accessor
// looks for: every script that fills or empties the sheet writes the same one.
void TstFpFlags::kosmetik_marke()
{
    const QString marke = QStringLiteral("#nk-kosmetik-marke:not(*)");
    QCOMPARE(FP_JS().count(QLatin1Char('\'') + marke + QLatin1Char('\'')), 1);
    for (const QString &vorlage : {KOSMETIK_JS(), skript_vorlage(QStringLiteral("schutz_aus.js"))})
        QCOMPARE(vorlage.count(QLatin1Char('\'') + marke + QStringLiteral("{}'")), 1);
}

// Every page script is ASCII (what the browser puts in is escaped): a single
// other character, even in a comment, makes the engine convert the whole
// script and read it as two bytes per character, in every document.
void TstFpFlags::vorlagen_ascii()
{
    for (const char *name : {"fingerabdruck.js", "webrtc.js", "kosmetik.js", "erweitert.js", "schutz_aus.js"}) {
        const QString vorlage = skript_vorlage(QString::fromLatin1(name));
        QVERIFY2(!vorlage.isEmpty(), name);
        QVERIFY2(std::all_of(vorlage.begin(), vorlage.end(), [](QChar c) { return c.unicode() < 0x80; }), name);
    }
}

void TstFpFlags::skript_text_data()
{
    QTest::addColumn<int>("bits");
    for (int bits = 0; bits < 256; ++bits)
        QTest::addRow("bits %d", bits) << bits;
}

void TstFpFlags::skript_text()
{
    QFETCH(int, bits);
    const FpSchalter schalter = aus_bits(bits);
    const QString schluessel = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString text = fp_skript_text(schluessel, QStringLiteral("eins.test"), schalter);
    if ((bits & 0b10011111) == 0) {
        // The key and the two shaping switches alone do not make a script;
        // element hiding kept out of the page's sight does.
        QVERIFY(text.isNull());
        return;
    }
    QVERIFY(!text.contains(QLatin1String("__FLAGS__")));
    const QString flags = fp_flags_text(schluessel, QStringLiteral("eins.test"), schalter);
    QCOMPARE(text.count(flags), 1);
    // Everything else is the template unchanged.
    QCOMPARE(QString(text).replace(flags, QLatin1String("__FLAGS__")), FP_JS());
}

void TstFpFlags::site_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("site");
    QTest::newRow("klein") << "eins.test" << "eins.test";
    QTest::newRow("gross") << "Sub.Eins.TEST" << "sub.eins.test";
    QTest::newRow("idn") << QString::fromUtf8("münchen.test") << "xn--mnchen-3ya.test";
    QTest::newRow("punycode") << "xn--mnchen-3ya.test" << "xn--mnchen-3ya.test";
    QTest::newRow("ipv4") << "127.0.0.1" << "127.0.0.1";
    QTest::newRow("ipv6") << "::1" << "[::1]";
    QTest::newRow("leer") << "" << "";
}

// The text must be what `location.hostname` says in the page, or the page
// would take its own key for another site's.
void TstFpFlags::site()
{
    QFETCH(QString, host);
    QFETCH(QString, site);
    QCOMPARE(fp_site(host), site);
}

void TstFpFlags::schluessel_hmac_data()
{
    QTest::addColumn<QByteArray>("geheimnis");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("erwartet");
    // RFC 4231 test case 2 ("Jefe"), truncated to 128 bits.
    QTest::newRow("rfc 4231") << QByteArray("Jefe") << "what do ya want for nothing?"
                              << "5bdcc146bf60754e6a042426089575c7";
}

void TstFpFlags::schluessel_hmac()
{
    QFETCH(QByteArray, geheimnis);
    QFETCH(QString, host);
    QFETCH(QString, erwartet);
    // Lower case first: this text has none to fold.
    QCOMPARE(site_schluessel_aus(geheimnis, host), erwartet);
    QCOMPARE(site_schluessel_aus(geheimnis, QStringLiteral("EINS.test")),
             site_schluessel_aus(geheimnis, QStringLiteral("eins.test")));
}

void TstFpFlags::schluessel_sitzung()
{
    SitzungsSchluessel s;
    const QString eins = s.site_schluessel(QStringLiteral("eins.test"));
    QCOMPARE(eins.size(), 32);
    QCOMPARE(s.site_schluessel(QStringLiteral("eins.test")), eins); // stable within the session
    const QString zwei = s.site_schluessel(QStringLiteral("zwei.test"));
    QVERIFY(zwei != eins);
    // No shared key for pages without a host: a fresh one each time.
    QSet<QString> leer;
    for (int i = 0; i < 20; ++i)
        leer.insert(s.site_schluessel(QString()));
    QCOMPARE(leer.size(), 20);
    // Another session (a second object, or a renewed one) gives other keys.
    QVERIFY(SitzungsSchluessel().site_schluessel(QStringLiteral("eins.test")) != eins);
    s.erneuern();
    QVERIFY(s.site_schluessel(QStringLiteral("eins.test")) != eins);
    QVERIFY(s.site_schluessel(QStringLiteral("zwei.test")) != zwei);
}

QTEST_GUILESS_MAIN(TstFpFlags)
#include "tst_fp_flags.moc"
