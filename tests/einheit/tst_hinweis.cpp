// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/hinweis.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

class TestHinweis : public QObject
{
    Q_OBJECT

private slots:
    // The kind of note goes through the table as an int and is cast back to Hinweis. The file case
    // has no host.
    void texte_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("was");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("Datei") << int(Hinweis::DateiGesperrt) << "file:///etc/passwd" << ""
                               << "Gesperrt: file:///etc/passwd – lokale Dateien und FTP sind abgeschaltet "
                                  "(Einstellungen, „Navigation zu file:// und ftp:// sperren“).";
        QTest::newRow("Standort") << int(Hinweis::BerechtigungAbgelehnt) << "Geolocation" << "karte.test"
                                  << "„karte.test“ wollte Zugriff auf Standort – automatisch abgelehnt.";
        QTest::newRow("Kamera") << int(Hinweis::BerechtigungAbgelehnt) << "MediaVideoCapture" << "a.test"
                                << "„a.test“ wollte Zugriff auf Kamera – automatisch abgelehnt.";
        QTest::newRow("Pop-up") << int(Hinweis::PopupBlockiert) << "https://werbung.test/fenster" << "seite.test"
                                << "Pop-up von „seite.test“ blockiert: https://werbung.test/fenster (Einstellungen, "
                                   "„Pop-ups per JavaScript blockieren“).";
        // A permission name without a German label is shown as it stands. Geolocation becomes
        // "Standort" and MediaVideoCapture becomes "Kamera".
        QTest::newRow("unbekannt") << int(Hinweis::BerechtigungAbgelehnt) << "Neuartig" << "a.test"
                                   << "„a.test“ wollte Zugriff auf Neuartig – automatisch abgelehnt.";
    }

    void texte()
    {
        QFETCH(int, art);
        QFETCH(QString, was);
        QFETCH(QString, host);
        QFETCH(QString, erwartet);
        QCOMPARE(hinweis_text(Hinweis(art), was, host), erwartet);
    }

    // A note in the status bar that goes away by itself.
    void im_statusbalken()
    {
        QMainWindow fenster;
        // The note goes to the window's status bar and starts with the same text that hinweis_text
        // gives.
        hinweis_zeigen(&fenster, Hinweis::DateiGesperrt, QStringLiteral("ftp://x.test/"));
        QVERIFY(fenster.statusBar()->currentMessage().startsWith(QStringLiteral("Gesperrt: ftp://x.test/")));
        // qWaitFor runs the event loop, so the timer that clears the message can fire. HINWEIS_MS
        // plus two seconds of slack is the longest wait.
        QVERIFY(QTest::qWaitFor([&] { return fenster.statusBar()->currentMessage().isEmpty(); }, HINWEIS_MS + 2000));
        // Passing null for the window must be accepted without touching any widget.
        hinweis_zeigen(nullptr, Hinweis::DateiGesperrt, QStringLiteral("x")); // no window: nothing happens
    }
};

// QTEST_MAIN creates the QApplication that QMainWindow needs.
QTEST_MAIN(TestHinweis)
#include "tst_hinweis.moc"
