// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/befehlszeile.h"
#include "app/schalter.h"

#include <QFile>
#include <QTest>

// The README's table of protection levels is written by hand; this keeps it
// in line with the switch catalogue.
class TestReadme : public QObject
{
    Q_OBJECT

    static QString readme()
    {
        // The README lies two folders above NK_TESTDATEN. An unreadable file gives an empty
        // string, which the QVERIFY at the caller reports.
        QFile datei(qEnvironmentVariable("NK_TESTDATEN") + QStringLiteral("/../../README.md"));
        return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()) : QString();
    }

private slots:
    void stufentabelleEntsprichtDemKatalog()
    {
        const QString text = readme();
        QVERIFY(!text.isEmpty());

        // Table rows are lines starting with "| " that contain "(`". Their count must equal
        // SCHALTER, and row i must match entry i, with ✓ for on and – for off in the three stufe
        // columns.
        QStringList zeilen;
        for (const QString &z : text.split(QLatin1Char('\n')))
            if (z.startsWith(QStringLiteral("| ")) && z.contains(QStringLiteral("(`")))
                zeilen << z;
        QCOMPARE(zeilen.size(), qsizetype(SCHALTER.size()));

        for (size_t i = 0; i < SCHALTER.size(); ++i) {
            const auto &s = SCHALTER[i];
            auto zeichen = [](bool an) { return an ? QStringLiteral("✓") : QStringLiteral("–"); };
            const QString erwartet = QStringLiteral("| %1 (`%2`) | %3 | %4 | %5 |")
                                         .arg(QString::fromUtf8(s.label), QString::fromLatin1(s.key),
                                              zeichen(s.stufe[0]), zeichen(s.stufe[1]), zeichen(s.stufe[2]));
            QCOMPARE(zeilen[qsizetype(i)], erwartet);
        }
    }

    // The usage shown in the README is what --help prints.
    void hilfeEntsprichtDemProgramm()
    {
        const QStringList zeilen = readme().split(QLatin1Char('\n'));
        qsizetype i = 0;
        // The block is every line after the intro that is empty or indented four spaces. mid(4)
        // strips the indent and turns an empty line into an empty one.
        while (i < zeilen.size() && !zeilen[i].endsWith(QStringLiteral("`nebelkauz --help` prints:")))
            ++i;
        QVERIFY(i < zeilen.size());
        QString block;
        for (++i; i < zeilen.size(); ++i) {
            const QString &z = zeilen[i];
            if (!z.isEmpty() && !z.startsWith(QStringLiteral("    ")))
                break;
            block += z.mid(4) + QLatin1Char('\n');
        }
        // The block is framed by blank lines.
        QVERIFY(block.startsWith(QLatin1Char('\n')));
        // Trailing blank lines are cut down to one final newline, and mid(1) then drops the
        // leading blank line before comparing with hilfe_text.
        while (block.endsWith(QStringLiteral("\n\n")))
            block.chop(1);
        QCOMPARE(block.mid(1), hilfe_text());
    }
};

QTEST_GUILESS_MAIN(TestReadme)
#include "tst_readme.moc"
