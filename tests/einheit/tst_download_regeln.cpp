// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/download_regeln.h"

#include <QTest>

using Zustand = QWebEngineDownloadRequest::DownloadState;

class TestDownloadRegeln : public QObject
{
    Q_OBJECT

private slots:
    void endung_data()
    {
        // letzte_endung returns everything from the last dot, keeping case; it is empty when only
        // dots come before that dot, as in ".exe", "..exe" and "...".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("endung");
        QTest::addColumn<bool>("gefaehrlich");
        // gefaehrliche_endung ignores case: ".EXE" and ".Js" count.
        QTest::newRow("grossbuchstaben") << "setup.EXE" << ".EXE" << true;
        QTest::newRow("sh") << "run.sh" << ".sh" << true;
        QTest::newRow("jar") << "tool.jar" << ".jar" << true;
        QTest::newRow("com") << "page.com" << ".com" << true;
        QTest::newRow("ps1") << "x.ps1" << ".ps1" << true;
        QTest::newRow("js") << "a.b.Js" << ".Js" << true;
        // Only the last ending is judged, so "setup.exe.txt" is harmless and "archive.tar.gz" is
        // judged by ".gz".
        QTest::newRow("nur letzte endung") << "archive.tar.gz" << ".gz" << false;
        QTest::newRow("exe in der mitte") << "setup.exe.txt" << ".txt" << false;
        QTest::newRow("sh in der mitte") << "script.sh.txt" << ".txt" << false;
        // A trailing dot gives the ending ".", which matches nothing.
        QTest::newRow("punkt am ende") << "notes." << "." << false;
        QTest::newRow("nur endung") << ".exe" << "" << false;
        QTest::newRow("mehrere fuehrende punkte") << "..exe" << "" << false;
        // One leading dot does not hide a real ending after it.
        QTest::newRow("fuehrender punkt, dann endung") << ".hidden.sh" << ".sh" << true;
        QTest::newRow("ohne punkt") << "download" << "" << false;
        QTest::newRow("leer") << "" << "" << false;
        QTest::newRow("nur punkte") << "..." << "" << false;
        QTest::newRow("exe ohne punkt") << "exe" << "" << false;
        // Matching is exact, so ".exe1" is not ".exe".
        QTest::newRow("aehnlich") << "x.exe1" << ".exe1" << false;
        QTest::newRow("umlaut") << "bericht.ä" << ".ä" << false;
    }
    void endung()
    {
        QFETCH(QString, name);
        QFETCH(QString, endung);
        QFETCH(bool, gefaehrlich);
        QCOMPARE(letzte_endung(name), endung);
        QCOMPARE(gefaehrliche_endung(name), gefaehrlich);
    }

    void alle_siebzehn_endungen()
    {
        // The list has exactly 17 entries; adding or removing one fails here first.
        QCOMPARE(GEFAEHRLICHE_ENDUNGEN.size(), std::size_t(17));
        for (std::string_view e : GEFAEHRLICHE_ENDUNGEN) {
            // Entries are std::string_view, so each is turned into a QString by its data and
            // length.
            const QString endung = QString::fromLatin1(e.data(), qsizetype(e.size()));
            QVERIFY2(gefaehrliche_endung(QStringLiteral("datei") + endung), qPrintable(endung));
            // Each entry must also match when both name and ending are in upper case.
            QVERIFY2(gefaehrliche_endung(QStringLiteral("DATEI") + endung.toUpper()), qPrintable(endung));
        }
    }

    void name_ersatz()
    {
        // An empty name falls back to "download".
        QCOMPARE(download_name(QString()), QStringLiteral("download"));
        QCOMPARE(download_name(QStringLiteral("a.pdf")), QStringLiteral("a.pdf"));
        // The engine's placeholder for "no name".
        QCOMPARE(download_name(QStringLiteral("qwe_download")), QStringLiteral("download"));
        // The placeholder is replaced only as the whole stem, and an ending after it is kept.
        QCOMPARE(download_name(QStringLiteral("qwe_download.txt")), QStringLiteral("download.txt"));
        // A longer stem that merely starts with the placeholder stays as it is.
        QCOMPARE(download_name(QStringLiteral("qwe_downloads")), QStringLiteral("qwe_downloads"));
        // The fallback name has no ending, so it is never flagged as dangerous.
        QVERIFY(!gefaehrliche_endung(download_name(QString())));
    }

    void warnung_text()
    {
        // The warning quotes the name exactly as given, case included.
        QCOMPARE(download_warnung_text(QStringLiteral("setup.EXE")),
                 QStringLiteral("„setup.EXE“ ist ein ausführbarer oder Skript-Dateityp und kann Schadsoftware "
                                "enthalten.\n\nNur herunterladen, wenn du der Quelle vertraust. Fortfahren?"));
    }

    void fortschritt_data()
    {
        // Finished, cancelled and interrupted states show a word whatever the byte counts; other
        // states show a percentage while the total is above 0.
        QTest::addColumn<int>("zustand");
        QTest::addColumn<qint64>("empfangen");
        QTest::addColumn<qint64>("gesamt");
        QTest::addColumn<QString>("text");
        QTest::newRow("fertig") << int(Zustand::DownloadCompleted) << qint64(5) << qint64(5) << "f.bin – fertig";
        QTest::newRow("abgebrochen") << int(Zustand::DownloadCancelled) << qint64(1) << qint64(5)
                                     << "f.bin – abgebrochen";
        QTest::newRow("fehler") << int(Zustand::DownloadInterrupted) << qint64(1) << qint64(5) << "f.bin – Fehler";
        QTest::newRow("start") << int(Zustand::DownloadRequested) << qint64(0) << qint64(1000) << "f.bin – 0 %";
        // Percentages round down: 999 of 1000 shows 99 %, not 100 %.
        QTest::newRow("abgerundet") << int(Zustand::DownloadInProgress) << qint64(999) << qint64(1000)
                                    << "f.bin – 99 %";
        QTest::newRow("voll") << int(Zustand::DownloadInProgress) << qint64(1000) << qint64(1000)
                              << "f.bin – 100 %";
        // Counts beyond 32 bits still give the right share: 5000000000 of 10000000000 is 50 %.
        QTest::newRow("gross") << int(Zustand::DownloadInProgress) << qint64(5000000000LL)
                               << qint64(10000000000LL) << "f.bin – 50 %";
        // Without a total (-1 or 0) the received bytes are shown in whole KB, rounded down: 1536
        // gives 1, 1023 gives 0, 2048 gives 2.
        QTest::newRow("kb ohne groesse") << int(Zustand::DownloadInProgress) << qint64(1536) << qint64(-1)
                                         << "f.bin – 1 KB";
        QTest::newRow("kb bei null") << int(Zustand::DownloadInProgress) << qint64(1023) << qint64(0)
                                     << "f.bin – 0 KB";
        QTest::newRow("kb genau") << int(Zustand::DownloadInProgress) << qint64(2048) << qint64(0)
                                  << "f.bin – 2 KB";
    }
    void fortschritt()
    {
        QFETCH(int, zustand);
        QFETCH(qint64, empfangen);
        QFETCH(qint64, gesamt);
        QFETCH(QString, text);
        QCOMPARE(download_fortschritt(QStringLiteral("f.bin"), Zustand(zustand), empfangen, gesamt), text);
    }
};

QTEST_GUILESS_MAIN(TestDownloadRegeln)
#include "tst_download_regeln.moc"
