// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/download_fehler.h"

#include <QMetaEnum>
#include <QTest>

class TestDownloadFehler : public QObject
{
    Q_OBJECT

private slots:
    void gruende_data()
    {
        // Each row gives an interrupt reason as a plain int, so values outside Qt's named list can
        // be passed too, and the German text expected for it.
        QTest::addColumn<int>("grund");
        QTest::addColumn<QString>("text");
        QTest::newRow("voll") << int(QWebEngineDownloadRequest::FileNoSpace) << "kein Speicherplatz mehr";
        QTest::newRow("Rechte") << int(QWebEngineDownloadRequest::FileAccessDenied)
                                << "keine Schreibberechtigung im Ordner";
        QTest::newRow("Netz") << int(QWebEngineDownloadRequest::NetworkFailed) << "Netzwerkfehler";
        QTest::newRow("Zeit") << int(QWebEngineDownloadRequest::NetworkTimeout) << "Zeitüberschreitung";
        QTest::newRow("404") << int(QWebEngineDownloadRequest::ServerBadContent) << "Datei auf dem Server nicht gefunden";
        QTest::newRow("Zertifikat") << int(QWebEngineDownloadRequest::ServerCertProblem)
                                    << "Zertifikat des Servers ungültig";
        // The engine's own reason for a connection that ended before the
        // announced length, which Qt's enumeration does not name.
        QTest::newRow("Abriss") << 38 << "Verbindung vorzeitig beendet";
        // A value with no mapping, such as 99, falls back to "unbekannter Fehler".
        QTest::newRow("unbekannt") << 99 << "unbekannter Fehler";
    }

    void gruende()
    {
        QFETCH(int, grund);
        QFETCH(QString, text);
        QCOMPARE(download_fehler_text(QWebEngineDownloadRequest::DownloadInterruptReason(grund)), text);
    }

    // Every reason the engine can give has German words, none falls through.
    void jeder_grund_deutsch()
    {
        // Walks every key that Qt's meta-enum lists for the reason type; a new reason in a later
        // Qt thus fails this test until it gets a text.
        const QMetaEnum e = QMetaEnum::fromType<QWebEngineDownloadRequest::DownloadInterruptReason>();
        for (int i = 0; i < e.keyCount(); ++i) {
            const auto grund = QWebEngineDownloadRequest::DownloadInterruptReason(e.value(i));
            // NoReason is not a failure and has no text to check.
            if (grund == QWebEngineDownloadRequest::NoReason)
                continue;
            // On failure the message names the enum key that fell through.
            QVERIFY2(download_fehler_text(grund) != QLatin1String("unbekannter Fehler"), e.key(i));
        }
    }

    void startpfad()
    {
        // An empty first folder falls back to the second one, and the name is joined with a single
        // slash.
        QCOMPARE(download_startpfad(QString(), QStringLiteral("/home/a/Downloads"), QStringLiteral("x.pdf")),
                 QStringLiteral("/home/a/Downloads/x.pdf"));
        // A non-empty first folder wins over the second.
        QCOMPARE(download_startpfad(QStringLiteral("/tmp/ablage"), QStringLiteral("/home/a/Downloads"),
                                    QStringLiteral("x.pdf")),
                 QStringLiteral("/tmp/ablage/x.pdf"));
    }
};

QTEST_GUILESS_MAIN(TestDownloadFehler)
#include "tst_download_fehler.moc"
