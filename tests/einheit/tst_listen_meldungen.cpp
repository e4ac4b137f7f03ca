// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/listen_meldungen.h"

#include <QNetworkReply>
#include <QTest>

#include <cerrno>

// These tests check the German texts shown for network errors, system errors and the result of a
// list download.
class TestListenMeldungen : public QObject
{
    Q_OBJECT

private slots:
    // An HTTP status that is not 2xx or 3xx wins over the network error code, as the 404 and 503
    // rows show. A status of 200 or 302 falls back to the text for the error code.
    void netzfehler_data()
    {
        QTest::addColumn<int>("fehler");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("Host") << int(QNetworkReply::HostNotFoundError) << 0 << "Server nicht gefunden";
        QTest::newRow("abgelehnt") << int(QNetworkReply::ConnectionRefusedError) << 0 << "Verbindung abgelehnt";
        QTest::newRow("Zeit") << int(QNetworkReply::TimeoutError) << 0 << "Zeitüberschreitung";
        QTest::newRow("TLS") << int(QNetworkReply::SslHandshakeFailedError) << 0
                             << "TLS-Fehler: keine sichere Verbindung (Zertifikat oder Verschlüsselung)";
        QTest::newRow("offline") << int(QNetworkReply::TemporaryNetworkFailureError) << 0 << "Keine Netzwerkverbindung";
        QTest::newRow("404 gewinnt") << int(QNetworkReply::ContentNotFoundError) << 404 << "HTTP-Status 404";
        QTest::newRow("503") << int(QNetworkReply::ServiceUnavailableError) << 503 << "HTTP-Status 503";
        QTest::newRow("2xx zählt nicht") << int(QNetworkReply::RemoteHostClosedError) << 200
                                         << "Verbindung vom Server beendet";
        QTest::newRow("Umleitung im Kreis, 302") << int(QNetworkReply::TooManyRedirectsError) << 302
                                                 << "Zu viele Umleitungen";
        // A code that is not in the table gets the generic text with its number.
        QTest::newRow("unbekannt") << 4711 << 0 << "Netzwerkfehler (Nr. 4711)";
    }

    void netzfehler()
    {
        QFETCH(int, fehler);
        QFETCH(int, status);
        QFETCH(QString, text);
        QCOMPARE(netzfehler_text(fehler, status), text);
    }

    // Common errno values get their own wording.
    void systemfehler()
    {
        QCOMPARE(systemfehler_text(ENOSPC), QStringLiteral("kein Speicherplatz mehr"));
        QCOMPARE(systemfehler_text(ENOTDIR), QStringLiteral("kein Ordner (dort steht eine Datei)"));
        QCOMPARE(systemfehler_text(EACCES), QStringLiteral("keine Berechtigung"));
        // Rare ones in the system's words, never empty.
        QVERIFY(!systemfehler_text(EXDEV).isEmpty());
    }

    // Result lines start with "✓ name" or "✗ name: reason". The box gets the "Listen werden jetzt
    // eingelesen." hint after a blank line only when at least one list loaded. The status counts ✓
    // lines against all result lines and uses singular "Liste" for one. Text that is not a result
    // line, as in the "Ordner" row, becomes "Download fehlgeschlagen: ". Only the mark at the
    // start of a line counts.
    void ergebnis_data()
    {
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        const QString einlesen = QStringLiteral("\n\nListen werden jetzt eingelesen.");
        QTest::newRow("gemischt") << "✓ A\n✗ B: HTTP-Status 404" << "✓ A\n✗ B: HTTP-Status 404" + einlesen
                                  << "Download beendet: 1 von 2 Listen geladen.";
        QTest::newRow("eine gut") << "✓ A" << "✓ A" + einlesen << "Download beendet: 1 von 1 Liste geladen.";
        QTest::newRow("alle scheitern") << "✗ A: Zeitüberschreitung\n✗ B: Server nicht gefunden"
                                        << "✗ A: Zeitüberschreitung\n✗ B: Server nicht gefunden"
                                        << "Download beendet: 0 von 2 Listen geladen.";
        QTest::newRow("Ordner") << "Ordner nicht beschreibbar: x" << "Ordner nicht beschreibbar: x"
                                << "Download fehlgeschlagen: Ordner nicht beschreibbar: x";
        // A list's name never counts as a result line.
        QTest::newRow("Häkchen im Fehler") << "✗ A: ✓ B" << "✗ A: ✓ B" << "Download beendet: 0 von 1 Liste geladen.";
    }

    void ergebnis()
    {
        QFETCH(QString, ergebnis);
        QFETCH(QString, box);
        QFETCH(QString, status);
        QCOMPARE(listen_ergebnis_text(ergebnis), box);
        QCOMPARE(listen_status_text(ergebnis), status);
    }
};

QTEST_GUILESS_MAIN(TestListenMeldungen)
#include "tst_listen_meldungen.moc"
