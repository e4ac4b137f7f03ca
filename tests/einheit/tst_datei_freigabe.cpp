// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// What a page lets through the file block: only what the user handed over,
// once, and only by the browser's own navigation; and the engine's refusal
// message that names a local address.
#include "page/datei_freigabe.h"

#include <QTest>

using Typ = QWebEnginePage::NavigationType;

class TestDateiFreigabe : public QObject
{
    Q_OBJECT

    const QUrl datei = QUrl(QStringLiteral("file:///tmp/eigen.html"));
    const QUrl andere = QUrl(QStringLiteral("file:///tmp/andere.html"));

private slots:
    // Nothing handed over: nothing passes, whatever the kind of navigation.
    void ohne_uebergabe_nichts()
    {
        DateiFreigabe f;
        for (Typ typ : {QWebEnginePage::NavigationTypeTyped, QWebEnginePage::NavigationTypeLinkClicked,
                        QWebEnginePage::NavigationTypeReload, QWebEnginePage::NavigationTypeBackForward,
                        QWebEnginePage::NavigationTypeOther})
            QVERIFY(!f.durchlassen(datei, typ));
    }

    // Handed over: the browser's own (typed) navigation to exactly that file
    // passes once; a page's link to it, another file, or a second typed try do not.
    void einmal_genau_diese()
    {
        DateiFreigabe f;
        f.erlauben(datei);
        QVERIFY(!f.durchlassen(datei, QWebEnginePage::NavigationTypeLinkClicked));
        QVERIFY(!f.durchlassen(datei, QWebEnginePage::NavigationTypeOther));
        QVERIFY(!f.durchlassen(andere, QWebEnginePage::NavigationTypeTyped));
        QVERIFY(f.durchlassen(QUrl(QStringLiteral("file:///tmp/./eigen.html")), QWebEnginePage::NavigationTypeTyped));
        QVERIFY(!f.durchlassen(datei, QWebEnginePage::NavigationTypeTyped));
        // Once opened, the user may reload it and go back to it.
        QVERIFY(f.durchlassen(datei, QWebEnginePage::NavigationTypeReload));
        QVERIFY(f.durchlassen(datei, QWebEnginePage::NavigationTypeBackForward));
        QVERIFY(!f.durchlassen(andere, QWebEnginePage::NavigationTypeReload));
        QVERIFY(!f.durchlassen(datei, QWebEnginePage::NavigationTypeLinkClicked));
    }

    // Dropped files pass once, in any form of navigation, but only for a moment.
    void abgelegt_kurz()
    {
        DateiFreigabe f;
        f.abgelegt({datei, QUrl(QStringLiteral("https://example.org/"))});
        QVERIFY(!f.abgelegt_nehmen(andere));
        QVERIFY(f.durchlassen(datei, QWebEnginePage::NavigationTypeOther));
        QVERIFY(!f.abgelegt_nehmen(datei));

        DateiFreigabe kurz(50);
        kurz.abgelegt({andere});
        QTest::qWait(150);
        QVERIFY(!kurz.abgelegt_nehmen(andere));
        QVERIFY(!kurz.durchlassen(andere, QWebEnginePage::NavigationTypeOther));
    }

    void meldung_data()
    {
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("adresse");
        QTest::newRow("Datei") << "Not allowed to load local resource: file:///etc/hostname"
                               << "file:///etc/hostname";
        QTest::newRow("andere Meldung") << "Uncaught ReferenceError: x is not defined" << "";
        QTest::newRow("kein lokales Schema") << "Not allowed to load local resource: https://x.test/" << "";
        QTest::newRow("leer") << "" << "";
    }
    void meldung()
    {
        QFETCH(QString, meldung);
        QFETCH(QString, adresse);
        QCOMPARE(lokale_ressource_aus_meldung(meldung), adresse);
    }
};

QTEST_GUILESS_MAIN(TestDateiFreigabe)
#include "tst_datei_freigabe.moc"
