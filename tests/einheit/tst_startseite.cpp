// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/beschriftung.h"
#include "app/navigation.h"
#include "app/startseite.h"

#include <QTest>
#include <QUrl>

class TestStartseite : public QObject
{
    Q_OBJECT

private slots:
    // A start page typed in the settings becomes what the address bar would
    // make of the same text, and is never a relative address that a new tab
    // turns into about:blank.
    void normalisieren_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("ohne Schema mit Pfad") << "example.org/start" << "https://example.org/start";
        QTest::newRow("nur Host") << "example.org" << "https://example.org";
        QTest::newRow("Ränder") << "  example.org/x \t" << "https://example.org/x";
        QTest::newRow("mit https") << "https://example.org/" << "https://example.org/";
        QTest::newRow("mit http") << "http://example.org/" << "http://example.org/";
        QTest::newRow("Loopback mit Port") << "127.0.0.1:8080/a" << "http://127.0.0.1:8080/a";
        QTest::newRow("fremde IP mit Port") << "192.0.2.7:8080/a" << "https://192.0.2.7:8080/a";
        QTest::newRow("ein Wort: Suche") << "nachrichten" << "https://duckduckgo.com/?q=nachrichten";
        QTest::newRow("about:blank bleibt") << "about:blank" << "about:blank";
        QTest::newRow("about:blank groß") << " About:Blank " << "about:blank";
        QTest::newRow("leer") << "   " << "";
        QTest::newRow("data bleibt") << "data:text/html,<p>Willkommen bei uns</p>"
                                     << "data:text/html,<p>Willkommen bei uns</p>";
        QTest::newRow("about bleibt") << "about:version" << "about:version";
    }

    void normalisieren()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, erwartet);
        const QString ergebnis = startseite_normalisieren(eingabe, QStringLiteral("DuckDuckGo"));
        QCOMPARE(ergebnis, erwartet);
        // An address with a scheme of its own (about:, data:) stays as it is.
        if (!erwartet.isEmpty() && !erwartet.startsWith(QLatin1String("about:")) &&
            !erwartet.startsWith(QLatin1String("data:"))) {
            // Exactly the address bar's rule.
            QCOMPARE(ergebnis, adresse_fuer_eingabe(eingabe, QStringLiteral("DuckDuckGo")));
            // And an address the engine opens as such.
            const QUrl url(ergebnis, QUrl::TolerantMode);
            QVERIFY(!url.isRelative());
            QVERIFY(!url.host().isEmpty());
        }
    }

    void beschriftung_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("EasyList") << "Adblock-Filterlisten (EasyList & Co.)" << "Adblock-Filterlisten (EasyList && Co.)";
        QTest::newRow("zwei") << "a&b&c" << "a&&b&&c";
        QTest::newRow("doppelt") << "&&" << "&&&&";
        QTest::newRow("ohne") << "Erweitert" << "Erweitert";
    }

    void beschriftung()
    {
        QFETCH(QString, text);
        QFETCH(QString, erwartet);
        QCOMPARE(als_beschriftung(text), erwartet);
    }
};

QTEST_GUILESS_MAIN(TestStartseite)
#include "tst_startseite.moc"
