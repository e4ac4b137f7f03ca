// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/verbindungssymbol.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QUrl>

// Tests how the connection state of a page is shown on a label. verbindung_fuer() turns the URL
// and whether the load failed into a state, and verbindung_zeigen() applies it. It sets the
// label's "symbol" property, its tooltip and an image, and clears any text.
class TestVerbindungssymbol : public QObject
{
    Q_OBJECT

private slots:
    void symbol_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fehlgeschlagen");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("https") << "https://a.test/" << false << "schloss" << "Verschlüsselte Verbindung (HTTPS)";
        QTest::newRow("http") << "http://a.test/" << false << "warnung" << "Unverschlüsselte Verbindung (HTTP)";
        // Pages that are neither https nor http, and an empty URL, get no icon and no tooltip.
        QTest::newRow("about") << "about:blank" << false << "" << "";
        QTest::newRow("leer") << "" << false << "" << "";
        // A failed TLS load must not call itself encrypted.
        QTest::newRow("https gescheitert") << "https://a.test/" << true << "warnung"
                                           << "Seite konnte nicht geladen werden";
        // A failed load shows the warning whatever the scheme.
        QTest::newRow("http gescheitert") << "http://a.test/" << true << "warnung"
                                          << "Seite konnte nicht geladen werden";
    }

    void symbol()
    {
        QFETCH(QString, url);
        QFETCH(bool, fehlgeschlagen);
        QFETCH(QString, symbol);
        QFETCH(QString, tooltip);
        // The label starts with a text so the test can see that verbindung_zeigen() replaces it
        // with an image.
        QLabel label(QStringLiteral("🔒 "));
        verbindung_zeigen(&label, verbindung_fuer(QUrl(url), fehlgeschlagen));
        // The "symbol" property names the shown icon and is empty when no icon is shown.
        QCOMPARE(label.property("symbol").toString(), symbol);
        QCOMPARE(label.toolTip(), tooltip);
        // An icon from the compiled-in SVG, never an emoji character.
        QCOMPARE(label.pixmap().isNull(), symbol.isEmpty());
        QVERIFY(label.text().isEmpty());
    }
};

QTEST_MAIN(TestVerbindungssymbol)
#include "tst_verbindungssymbol.moc"
