// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/themes.h"

#include <QRegularExpression>
#include <QFile>
#include <QTest>

// Tests that a theme's stylesheet is built by filling a compiled-in template. The template's @name
// placeholders are replaced by the colours of the chosen entry in THEMES. Only the two "Modern"
// themes yield a stylesheet; any other name, including "Klassisch", yields an empty string.
class TestThemes : public QObject
{
    Q_OBJECT

private slots:
    // The template is a compiled-in resource with 28 rules and only known placeholders.
    void vorlage()
    {
        const QString vorlage = STYLE_VORLAGE();
        // Equal counts of 28 opening and 28 closing braces show that every rule of the template is
        // closed.
        QCOMPARE(vorlage.count(QLatin1Char('{')), 28);
        QCOMPARE(vorlage.count(QLatin1Char('}')), 28);
        // A ticked box shows its tick, drawn from a compiled-in image.
        QVERIFY(vorlage.contains(QStringLiteral("QCheckBox::indicator:checked { background: @akzent;")));
        QVERIFY(QFile::exists(QStringLiteral(":/nk/window/symbole/haken.svg")));
        QVERIFY(vorlage.startsWith(QStringLiteral("QMainWindow, QDialog, QDockWidget, QStatusBar {")));
        // A placeholder is "@" followed by lower-case letters, so "@akzent" yields "akzent".
        static const QRegularExpression platzhalter(QStringLiteral("@([a-z]+)"));
        auto it = platzhalter.globalMatch(vorlage);
        QSet<QString> gefunden;
        while (it.hasNext())
            gefunden.insert(it.next().captured(1));
        QSet<QString> bekannt;
        // The first theme's colour names are the reference set. Equality means the template uses
        // no unknown placeholder and leaves none of those colours unused.
        for (const auto &[name, farbe] : THEMES[0].farben)
            bekannt.insert(QString::fromLatin1(name));
        QCOMPARE(gefunden, bekannt);
    }

    void farben_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("grund");
        QTest::addColumn<QString>("akzent");
        QTest::newRow("dunkel") << "Modern dunkel" << "#1e1f26" << "#4c7bf4";
        QTest::newRow("hell") << "Modern hell" << "#ffffff" << "#3b6cf0";
    }

    void farben()
    {
        QFETCH(QString, name);
        QFETCH(QString, grund);
        QFETCH(QString, akzent);
        const QString stil = stylesheet_fuer(name);
        // No "@" left means every placeholder was replaced by a colour.
        QVERIFY(!stil.contains(QLatin1Char('@')));
        QVERIFY(stil.contains(QStringLiteral("QMainWindow, QDialog, QDockWidget, QStatusBar { background: ") + grund +
                              QStringLiteral("; ")));
        QVERIFY(stil.contains(QStringLiteral("QProgressBar::chunk { background: ") + akzent));
        // The white of a selected menu entry belongs to the template, not to the theme.
        QVERIFY(stil.contains(QStringLiteral("background: ") + akzent + QStringLiteral("; color: #ffffff;")));
    }

    void ohne_farben_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Klassisch") << "Klassisch";
        QTest::newRow("unbekannt") << "Neon";
        QTest::newRow("leer") << "";
        // Names are matched case-sensitively, so "modern dunkel" finds no theme.
        QTest::newRow("klein geschrieben") << "modern dunkel";
    }

    void ohne_farben()
    {
        QFETCH(QString, name);
        QVERIFY(stylesheet_fuer(name).isEmpty());
    }

    void reihenfolge()
    {
        // The order matters: vorlage() takes its known placeholder names from THEMES[0].
        QCOMPARE(QString::fromUtf8(THEMES[0].name), QStringLiteral("Modern dunkel"));
        QCOMPARE(QString::fromUtf8(THEMES[1].name), QStringLiteral("Modern hell"));
        QCOMPARE(QString::fromUtf8(THEMES[2].name), QStringLiteral("Klassisch"));
    }
};

QTEST_GUILESS_MAIN(TestThemes)
#include "tst_themes.moc"
