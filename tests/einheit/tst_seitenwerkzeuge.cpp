// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The pure parts of the page tools: the zoom steps and the session's zoom
// per site, the PDF file name made from a page title, and the context
// menu's table.
#include "features/drucken.h"
#include "kern/zoom_stufen.h"
#include "window/kontextmenue.h"

#include <QSet>
#include <QTest>
#include <limits>

// Each slot checks one pure helper on its own, so nothing here needs a window or a web page.
class TestSeitenwerkzeuge : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a factor and the steps expected above and below it. A factor between two
    // steps moves to its neighbour: 1.2 goes up to 1.25 and down to 1.1. A factor outside the
    // range goes to the nearest limit in both directions, so 9.0 gives 5.0 twice.
    void schritte_data()
    {
        QTest::addColumn<double>("jetzt");
        QTest::addColumn<double>("groesser");
        QTest::addColumn<double>("kleiner");
        QTest::newRow("100 %") << 1.0 << 1.1 << 0.9;
        QTest::newRow("zwischen zwei Stufen") << 1.2 << 1.25 << 1.1;
        // 1.0999999 is taken as the step 1.1, so up gives 1.25 rather than 1.1. Down still gives
        // 1.0.
        QTest::newRow("fast eine Stufe") << 1.0999999 << 1.25 << 1.0;
        // At the top and bottom rows the step in that direction returns the limit itself. It never
        // goes past it.
        QTest::newRow("oben") << 5.0 << 5.0 << 4.0;
        QTest::newRow("unten") << 0.25 << 0.33 << 0.25;
        QTest::newRow("über der Grenze") << 9.0 << 5.0 << 5.0;
        QTest::newRow("unter der Grenze") << 0.1 << 0.25 << 0.25;
    }
    void schritte()
    {
        QFETCH(double, jetzt);
        QFETCH(double, groesser);
        QFETCH(double, kleiner);
        // QCOMPARE on doubles compares fuzzily, so tiny rounding differences in the step values
        // still pass.
        QCOMPARE(ZoomStufen::groesser(jetzt), groesser);
        QCOMPARE(ZoomStufen::kleiner(jetzt), kleiner);
    }

    // From one end to the other in steps, and back: never past the limits.
    void ganzer_weg()
    {
        double f = 1.0;
        int n = 0;
        // n caps the loop, so a groesser that stops moving below GROESSTE fails the test instead
        // of hanging.
        while (f < ZoomStufen::GROESSTE && n < 100) {
            const double neu = ZoomStufen::groesser(f);
            // Each step up must strictly increase the factor, or the walk would stall before the
            // limit.
            QVERIFY(neu > f);
            f = neu;
            ++n;
        }
        QCOMPARE(f, ZoomStufen::GROESSTE);
        // At GROESSTE, groesser returns GROESSTE again.
        QCOMPARE(ZoomStufen::groesser(f), ZoomStufen::GROESSTE);
        // n keeps counting from the first walk, so the cap here is the total for both walks.
        while (f > ZoomStufen::KLEINSTE && n < 200) {
            f = ZoomStufen::kleiner(f);
            ++n;
        }
        QCOMPARE(f, ZoomStufen::KLEINSTE);
        // 25 steps in all: 9 from 1.0 up to GROESSTE, then 16 from there down to KLEINSTE. Adding
        // or removing a step in the table changes this count.
        QCOMPARE(n, 9 + 16); // up from 100 %, then all the way down
    }

    void prozent()
    {
        // The factor times 100, with a space before the percent sign: 1.1 gives "110 %", 0.33
        // gives "33 %".
        QCOMPARE(ZoomStufen::prozent_text(1.1), QStringLiteral("110 %"));
        QCOMPARE(ZoomStufen::prozent_text(0.33), QStringLiteral("33 %"));
        QCOMPARE(ZoomStufen::prozent_text(5.0), QStringLiteral("500 %"));
    }

    void je_seite()
    {
        // A site with no entry reads as 1.0.
        ZoomStufen z;
        QCOMPARE(z.faktor(QStringLiteral("eule.test")), 1.0);
        // Sites are matched without regard to case, so "Eule.TEST" sets the value read back for
        // "eule.test".
        z.setzen(QStringLiteral("Eule.TEST"), 1.5);
        QCOMPARE(z.faktor(QStringLiteral("eule.test")), 1.5);
        QCOMPARE(z.faktor(QStringLiteral("kauz.test")), 1.0);
        // Outside the engine's limits: the limit; nonsense: nothing.
        z.setzen(QStringLiteral("kauz.test"), 50.0);
        // 50.0 is stored as GROESSTE, not 50.
        QCOMPARE(z.faktor(QStringLiteral("kauz.test")), ZoomStufen::GROESSTE);
        z.setzen(QStringLiteral("uhu.test"), std::numeric_limits<double>::quiet_NaN());
        z.setzen(QStringLiteral("uhu.test"), std::numeric_limits<double>::infinity());
        // NaN and infinity are both ignored, so uhu.test keeps the default 1.0 and gets no entry.
        QCOMPARE(z.faktor(QStringLiteral("uhu.test")), 1.0);
        // No site, nothing kept.
        z.setzen(QString(), 2.0);
        // Only eule.test and kauz.test count. The empty site and the ignored values on uhu.test
        // added nothing.
        QCOMPARE(z.anzahl(), 2);
        // 100 % is no entry.
        z.setzen(QStringLiteral("kauz.test"), 1.0);
        // Setting exactly 1.0 removes kauz.test's entry instead of storing the default.
        QCOMPARE(z.anzahl(), 1);
        // vergessen drops every entry, so every site reads as 1.0 again.
        z.vergessen();
        QCOMPARE(z.anzahl(), 0);
        QCOMPARE(z.faktor(QStringLiteral("eule.test")), 1.0);
    }

    void pdf_name_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("name");
        QTest::newRow("einfach") << QStringLiteral("Eulen im Wald") << QStringLiteral("Eulen im Wald.pdf");
        // Path parts are dropped and separators become spaces: "../../etc/passwd" gives "etc
        // passwd.pdf".
        QTest::newRow("Pfad") << QStringLiteral("../../etc/passwd") << QStringLiteral("etc passwd.pdf");
        QTest::newRow("Backslash") << QStringLiteral("a\\b") << QStringLiteral("a b.pdf");
        // Each control character becomes a space, and the result ends without one: "a\nb\tc\x01"
        // gives "a b c".
        QTest::newRow("Steuerzeichen") << QStringLiteral("a\nb\tc\x01") << QStringLiteral("a b c.pdf");
        // The direction mark U+202E becomes a space, so the name reads in stored order and still
        // ends in ".pdf".
        QTest::newRow("Richtungszeichen") << QStringLiteral("rechnung\u202Efdp.exe") << QStringLiteral("rechnung fdp.exe.pdf");
        // A leading dot is removed, so the file does not start with a dot.
        QTest::newRow("versteckt") << QStringLiteral(".bashrc") << QStringLiteral("bashrc.pdf");
        // An empty title, or one made only of dots, falls back to "Seite.pdf".
        QTest::newRow("leer") << QString() << QStringLiteral("Seite.pdf");
        QTest::newRow("nur Punkte") << QStringLiteral("...") << QStringLiteral("Seite.pdf");
        // The title part is cut to 100 characters before ".pdf" is added.
        QTest::newRow("lang") << QString(5000, QLatin1Char('x')) << QString(100, QLatin1Char('x')) + QStringLiteral(".pdf");
    }
    void pdf_name()
    {
        QFETCH(QString, titel);
        QFETCH(QString, name);
        QCOMPARE(Drucken::dateiname(titel), name);
    }

    // Every entry once, German text, and nothing that opens the developer tools.
    void menue_tabelle()
    {
        // Both sets span all five groups, so an action or text repeated across two groups fails
        // too.
        QSet<int> aktionen;
        QSet<QString> texte;
        const auto pruefen = [&](const auto &gruppe) {
            for (const auto &e : gruppe) {
                QVERIFY(!aktionen.contains(e.aktion));
                aktionen.insert(e.aktion);
                const QString text = QString::fromUtf8(e.text);
                QVERIFY(!texte.contains(text));
                texte.insert(text);
                // A plain substring check against common English menu words.
                for (const char *englisch : {"Open", "Copy", "Save", "Paste", "Reload", "Inspect"})
                    QVERIFY2(!text.contains(QLatin1String(englisch)), qPrintable(text));
            }
        };
        pruefen(kontextmenue::LINK);
        pruefen(kontextmenue::BILD);
        pruefen(kontextmenue::MEDIEN);
        pruefen(kontextmenue::BEARBEITEN);
        pruefen(kontextmenue::SEITE);
        // No group may carry the actions for inspecting an element or saving the page.
        QVERIFY(!aktionen.contains(QWebEnginePage::InspectElement));
        QVERIFY(!aktionen.contains(QWebEnginePage::SavePage));
        // These entries must be present in at least one group.
        for (const char *pflicht : {"Link in neuem Tab öffnen", "Link-Adresse kopieren", "Bild speichern unter …",
                                    "Seitenquelltext anzeigen"})
            QVERIFY2(texte.contains(QString::fromUtf8(pflicht)), pflicht);
    }
};

QTEST_GUILESS_MAIN(TestSeitenwerkzeuge)
#include "tst_seitenwerkzeuge.moc"
