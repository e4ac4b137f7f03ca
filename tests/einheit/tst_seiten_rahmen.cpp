// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/seiten_rahmen.h"

#include <QApplication>
#include <QStackedLayout>
#include <QTest>

class TstSeitenRahmen : public QObject
{
    Q_OBJECT

private slots:
    void stufe_data()
    {
        QTest::addColumn<QSize>("verfuegbar");
        QTest::addColumn<QSize>("erwartet");
        QTest::newRow("genau") << QSize(1200, 800) << QSize(1200, 800);
        QTest::newRow("abgerundet") << QSize(1366, 657) << QSize(1200, 600);
        QTest::newRow("knapp darunter") << QSize(1399, 699) << QSize(1200, 600);
        QTest::newRow("gross") << QSize(2560, 1339) << QSize(1920, 1080);
        QTest::newRow("hoechstens") << QSize(1920, 1080) << QSize(1920, 1080);
        QTest::newRow("knapp unter hoechstens") << QSize(1919, 1079) << QSize(1800, 1000);
        QTest::newRow("sehr gross") << QSize(7680, 4320) << QSize(1920, 1080);
        QTest::newRow("schmaler als ein schritt") << QSize(150, 350) << QSize(150, 300);
        QTest::newRow("niedriger als ein schritt") << QSize(900, 80) << QSize(800, 80);
        QTest::newRow("leer") << QSize(0, 0) << QSize(0, 0);
        QTest::newRow("negativ") << QSize(-5, 300) << QSize(0, 300);
    }
    void stufe()
    {
        QFETCH(QSize, verfuegbar);
        QFETCH(QSize, erwartet);
        const QSize s = seiten_stufen::stufe(verfuegbar);
        QCOMPARE(s, erwartet);
        // Never more than there is.
        QVERIFY(s.width() <= qMax(0, verfuegbar.width()) && s.height() <= qMax(0, verfuegbar.height()));
    }

    // Two windows of different sizes within one step give the page the same size.
    void gleiche_stufe()
    {
        QCOMPARE(seiten_stufen::stufe({1280, 720}), seiten_stufen::stufe({1366, 768}));
        QCOMPARE(seiten_stufen::stufe({1920, 1080}), seiten_stufen::stufe({2560, 1440}));
    }

    // A web view lays its page out in a stacked layout over its contents
    // rectangle: the page widget gets the stepped size, centred at the top.
    void rahmen()
    {
        QWidget ansicht;
        auto *seite = new QWidget;
        auto *schichten = new QStackedLayout(&ansicht);
        schichten->addWidget(seite);
        QPalette farbe = ansicht.palette();
        farbe.setColor(QPalette::Window, QColor(0x20, 0x22, 0x25));
        ansicht.setPalette(farbe);
        ansicht.resize(1366, 657);
        stufen_rahmen(ansicht, true);
        ansicht.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ansicht));
        QCOMPARE(seite->geometry(), QRect(83, 0, 1200, 600));
        QVERIFY(ansicht.autoFillBackground());
        // Off: the page has the whole view again.
        stufen_rahmen(ansicht, false);
        QTRY_COMPARE(seite->geometry(), QRect(0, 0, 1366, 657));
        QVERIFY(!ansicht.autoFillBackground());
        // On again after a resize.
        ansicht.resize(801, 450);
        stufen_rahmen(ansicht, true);
        QTRY_COMPARE(seite->geometry(), QRect(0, 0, 800, 400));
        QCOMPARE(stufen_rand(QSize(801, 450)), QMargins(0, 0, 1, 50));
    }
};

QTEST_MAIN(TstSeitenRahmen)
#include "tst_seiten_rahmen.moc"
