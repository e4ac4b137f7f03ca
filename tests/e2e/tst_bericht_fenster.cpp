// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The security report of a running window tells what is in effect in this
// process: the engine here was started (as the program starts it) with the
// proxy switch on and an address it cannot use, and CTest switches the
// sandbox off by its variable.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/chromium_flags.h"
#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "app/schalter.h"
#include "testbrowser.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <unistd.h>

namespace {

const char *const PROXY_LABEL = "Über SOCKS5-Proxy verbinden, z. B. Tor (Neustart nötig, Adresse unten)";

} // namespace

class TestBerichtFenster : public QObject
{
    Q_OBJECT

    QStringList bericht(testhelfer::Testbrowser &b)
    {
        QString text;
        dialoge::Testantworten antworten;
        antworten.info = [&](dialoge::Art, const QString &titel, const QString &t) {
            if (titel == QLatin1String("Sicherheits-Check"))
                text = t;
        };
        dialoge::testantworten_setzen(antworten);
        b.sicherheits_check();
        dialoge::testantworten_setzen({});
        return text.split(QLatin1Char('\n'));
    }

private slots:
    void zeilen_wie_in_kraft()
    {
        QVERIFY(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
        testhelfer::Testbrowser b;
        QStringList z = bericht(b);
        QCOMPARE(z.size(), 9 + int(SCHALTER.size()));
        QCOMPARE(z.at(5), ::geteuid() == 0 ? QStringLiteral("⚠ Läuft als root – die Sandbox ist dadurch unwirksam!")
                                           : QStringLiteral("✓ Läuft nicht als root"));
        QCOMPARE(z.at(6), QStringLiteral("⚠ QTWEBENGINE_DISABLE_SANDBOX ist gesetzt – Sandbox abgeschaltet!"));
        const QString proxy = QStringLiteral("  ✗ ") + QString::fromUtf8(PROXY_LABEL)
            + QStringLiteral(" – nicht wirksam: Adresse ungültig (erwartet host:port), alle Verbindungen gesperrt");
        QCOMPARE(z.last(), proxy);
        QVERIFY(z.contains(QStringLiteral("  ✓ WebRTC gibt keine lokalen IP-Adressen preis (Neustart nötig) – mit "
                                          "Proxy ist WebRTC ganz abgeschaltet")));

        // The status bar says so for as long as the window lives.
        auto *warnung = b.statusBar()->findChild<QLabel *>(QStringLiteral("proxy_warnung"));
        QVERIFY(warnung);
        QVERIFY2(warnung->text().contains(QStringLiteral("„socks5://127.0.0.1:9050“ ist ungültig")),
                 qPrintable(warnung->text()));

        // Corrected in the settings: in effect only after a restart.
        b.kern().einst().daten["proxy_adresse"] = "127.0.0.1:9050";
        b.kern().einst().daten["engine_haertung"] = false;
        z = bericht(b);
        QCOMPARE(z.last(), proxy + QStringLiteral(" (nach Neustart)"));
        QVERIFY(z.contains(QStringLiteral("  ✓ Zusätzliche Chromium-Härtung: keine Pings, Telemetrie, "
                                          "Absturzberichte (Neustart nötig) (nach Neustart)")));
    }
};

int main(int argc, char **argv)
{
    testhelfer::home_vorbereiten(QStringLiteral("{\"startseite\": \"\", \"proxy_aktiv\": true, "
                                                "\"proxy_adresse\": \"socks5://127.0.0.1:9050\"}"));
    // As the program starts: the flags from the settings, before the engine.
    Einstellungen einst;
    chromium_flags_setzen(einst.daten);
    QApplication app(argc, argv);
    testhelfer::server();
    TestBerichtFenster t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_bericht_fenster.moc"
