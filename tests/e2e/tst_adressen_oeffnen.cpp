// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Addresses from the command line and from later starts, opened in the real
// window: which tabs appear, that a local file opens under either state of
// the file switch,
// and that a later start brings the window back.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "window/adressen_oeffnen.h"
#include "window/ansicht.h"
#include "testbrowser.h"

#include <QApplication>
#include <QFile>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using testhelfer::server;

namespace {

Antwort seite(const QByteArray &titel)
{
    Antwort a;
    a.body = "<!doctype html><title>" + titel + "</title>" + titel;
    return a;
}

} // namespace

class TestAdressenOeffnen : public QObject
{
    Q_OBJECT

    testhelfer::Testbrowser *b = nullptr;

    Ansicht *tab(int i) const { return qobject_cast<Ansicht *>(b->tabs()->widget(i)); }
    bool zeigt(int i, const QString &url) const { return tab(i) && tab(i)->url() == QUrl(url); }

private slots:
    void initTestCase()
    {
        testhelfer::home_vorbereiten(QStringLiteral("{\"startseite\": \"https://start.test/\"}"));
        QApplication::setQuitOnLastWindowClosed(false);
        dialoge::testantworten_setzen({
            [](dialoge::Art, const QString &, const QString &) { return false; },
            [](dialoge::Art, const QString &, const QString &) {},
            [](const QString &, const QString &) { return QString(); },
        });
        for (const char *host : {"start", "eins", "zwei", "drei"})
            server().setze(QStringLiteral("https://%1.test/").arg(QLatin1String(host)), seite(host));
    }

    // Built empty, as the program builds its first window: the first address
    // takes the first tab, the others get their own, and the start page is
    // never asked for.
    void erster_start()
    {
        b = new testhelfer::Testbrowser(nullptr, Browser::Beginn::Leer);
        QCOMPARE(b->tabs()->count(), 1);
        adressen_oeffnen(
            *b,
            {QStringLiteral("https://eins.test/"), QStringLiteral("zwei.test"), QStringLiteral("hallo welt")},
            true);
        QCOMPARE(b->tabs()->count(), 3);
        QVERIFY(testhelfer::warte_bis([this] { return zeigt(0, QStringLiteral("https://eins.test/")); }));
        QVERIFY(testhelfer::warte_bis([this] { return zeigt(1, QStringLiteral("https://zwei.test/")); }));
        QVERIFY(testhelfer::warte_bis([this] {
            return tab(2)->url() == QUrl(QStringLiteral("https://duckduckgo.com/?q=hallo+welt"));
        }));
        QVERIFY(testhelfer::warte_bis(
            [] { return !server().anfragen_an(QStringLiteral("https://zwei.test/")).isEmpty(); }));
        QCOMPARE(b->aktuell(), tab(2));
        QVERIFY(testhelfer::warte_bis([this] { return tab(0)->title() == QStringLiteral("eins"); }));
        QVERIFY(server().anfragen_an(QStringLiteral("https://start.test/")).isEmpty());
    }

    // A first start with nothing it may open: the start page in the first tab.
    void erster_start_ohne_adresse_data()
    {
        QTest::addColumn<QStringList>("adressen");
        QTest::newRow("keine") << QStringList();
        QTest::newRow("nur ftp") << QStringList{QStringLiteral("ftp://ftp.test/datei")};
    }

    void erster_start_ohne_adresse()
    {
        QFETCH(QStringList, adressen);
        testhelfer::Testbrowser fenster(nullptr, Browser::Beginn::Leer);
        adressen_oeffnen(fenster, adressen, true);
        QCOMPARE(fenster.tabs()->count(), 1);
        QVERIFY(testhelfer::warte_bis([&] {
            auto *erster = qobject_cast<Ansicht *>(fenster.tabs()->widget(0));
            return erster && erster->url() == QUrl(QStringLiteral("https://start.test/"));
        }));
    }

    void spaeterer_start()
    {
        const int vorher = b->tabs()->count();
        b->showMinimized();
        adressen_oeffnen(*b, {QStringLiteral("https://drei.test/")}, false);
        QCOMPARE(b->tabs()->count(), vorher + 1);
        QCOMPARE(b->aktuell(), tab(vorher));
        QVERIFY(testhelfer::warte_bis([&] { return zeigt(vorher, QStringLiteral("https://drei.test/")); }));
        QVERIFY(b->isVisible());
        QVERIFY(!(b->windowState() & Qt::WindowMinimized));

        // Without addresses: one tab on the start page.
        adressen_oeffnen(*b, {}, false);
        QCOMPARE(b->tabs()->count(), vorher + 2);
        QVERIFY(
            testhelfer::warte_bis([&] { return zeigt(vorher + 1, QStringLiteral("https://start.test/")); }));
    }

    void lokale_datei_data()
    {
        QTest::addColumn<bool>("sperren");
        QTest::newRow("gesperrt") << true;
        QTest::newRow("erlaubt") << false;
    }

    void lokale_datei()
    {
        QFETCH(bool, sperren);
        QTemporaryDir dir;
        QFile datei(dir.filePath(QStringLiteral("lokal.html")));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write("<title>Lokal</title>lokal");
        datei.close();

        b->kern().einst().daten["dateizugriff_sperren"] = sperren;
        b->statusBar()->clearMessage();
        const int vorher = b->tabs()->count();
        adressen_oeffnen(*b, {datei.fileName(), QStringLiteral("file://") + datei.fileName()}, false);
        // The user's own file opens whatever the switch says, as a path and
        // as the file:// address the desktop's "open with" passes.
        QCOMPARE(b->tabs()->count(), vorher + 2);
        for (int i : {vorher, vorher + 1}) {
            QVERIFY(testhelfer::warte_bis([&] { return tab(i)->title() == QStringLiteral("Lokal"); }));
            QCOMPARE(tab(i)->url(), QUrl::fromLocalFile(datei.fileName()));
        }
        QVERIFY(b->statusBar()->currentMessage().isEmpty());
        b->kern().einst().daten["dateizugriff_sperren"] = true;
    }

    void cleanupTestCase() { delete b; }
};

NK_ENGINE_TEST_MAIN(TestAdressenOeffnen)
#include "tst_adressen_oeffnen.moc"
