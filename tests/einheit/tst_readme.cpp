// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/schalter.h"

#include <QFile>
#include <QTest>

// The README's table of protection levels is written by hand; this keeps it
// in line with the switch catalogue.
class TestReadme : public QObject
{
    Q_OBJECT

private slots:
    void stufentabelleEntsprichtDemKatalog()
    {
        QFile datei(qEnvironmentVariable("NK_TESTDATEN") + QStringLiteral("/../../README.md"));
        QVERIFY2(datei.open(QIODevice::ReadOnly), qPrintable(datei.fileName()));
        const QString text = QString::fromUtf8(datei.readAll());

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
};

QTEST_GUILESS_MAIN(TestReadme)
#include "tst_readme.moc"
