// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/fingerabdruck.h"

#include <QTest>

class TstFpFlags : public QObject
{
    Q_OBJECT

private slots:
    void flags_text_data();
    void flags_text();
    void vorlage();
    void skript_text_data();
    void skript_text();
};

void TstFpFlags::flags_text_data()
{
    QTest::addColumn<qint64>("seed");
    QTest::addColumn<int>("bits"); // hardware, bildschirm, canvas, audio, webgl from bit 0
    QTest::addColumn<QString>("erwartet");

    QTest::newRow("gemischt") << qint64(123) << 0b01101
                              << R"({"seed": 123, "hardware": true, "bildschirm": false, "canvas": true, "audio": true, "webgl": false})";
    QTest::newRow("nur webgl, groesster seed")
        << qint64(2147483647) << 0b10000
        << R"({"seed": 2147483647, "hardware": false, "bildschirm": false, "canvas": false, "audio": false, "webgl": true})";
    QTest::newRow("alle an, kleinster seed")
        << qint64(1) << 0b11111
        << R"({"seed": 1, "hardware": true, "bildschirm": true, "canvas": true, "audio": true, "webgl": true})";
    QTest::newRow("alle aus") << qint64(77) << 0
                              << R"({"seed": 77, "hardware": false, "bildschirm": false, "canvas": false, "audio": false, "webgl": false})";
}

static FpSchalter aus_bits(int bits)
{
    FpSchalter s;
    s.hardware = bits & 1;
    s.bildschirm = bits & 2;
    s.canvas = bits & 4;
    s.audio = bits & 8;
    s.webgl = bits & 16;
    return s;
}

void TstFpFlags::flags_text()
{
    QFETCH(qint64, seed);
    QFETCH(int, bits);
    QFETCH(QString, erwartet);
    QCOMPARE(fp_flags_text(seed, aus_bits(bits)), erwartet);
}

void TstFpFlags::vorlage()
{
    const QString vorlage = FP_JS();
    QVERIFY(!vorlage.isEmpty());
    QCOMPARE(vorlage.count(QLatin1String("__FLAGS__")), 1);
    // One self-contained strict function: nothing of it leaks into the page's globals.
    QVERIFY(vorlage.contains(QLatin1String("(function () {\n    'use strict';")));
    QVERIFY(vorlage.trimmed().endsWith(QLatin1String("})();")));
}

void TstFpFlags::skript_text_data()
{
    QTest::addColumn<int>("bits");
    for (int bits = 0; bits < 32; ++bits)
        QTest::addRow("bits %d", bits) << bits;
}

void TstFpFlags::skript_text()
{
    QFETCH(int, bits);
    const qint64 seed = 1000 + bits;
    const FpSchalter schalter = aus_bits(bits);
    const QString text = fp_skript_text(seed, schalter);
    if (bits == 0) {
        // The seed alone does not make a script.
        QVERIFY(text.isNull());
        return;
    }
    QVERIFY(!text.contains(QLatin1String("__FLAGS__")));
    const QString flags = fp_flags_text(seed, schalter);
    QCOMPARE(text.count(flags), 1);
    // Everything else is the template unchanged.
    QCOMPARE(QString(text).replace(flags, QLatin1String("__FLAGS__")), FP_JS());
}

QTEST_GUILESS_MAIN(TstFpFlags)
#include "tst_fp_flags.moc"
