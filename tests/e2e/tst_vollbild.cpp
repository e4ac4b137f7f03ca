// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Full screen in the real engine on a 2560×1440 screen: a page's request from
// a click is granted with the German note and Esc leaves; a request without a
// user action is refused by the engine; F11 switches the window. While the
// screen switch is on, what the page measures in full screen (innerWidth,
// innerHeight, the full-screen element, the device media queries) agrees with
// the 1920×1080 screen it is told about; without the switch the page sees the
// real screen.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "testbrowser.h"
#include "window/ansicht.h"
#include "window/vollbild.h"

#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using testhelfer::js;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

constexpr int SCHIRM_B = 2560;
constexpr int SCHIRM_H = 1440;

Antwort seite(const QByteArray &skript)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>v</title>"
             "<style>html,body{margin:0;height:100%}#k{position:fixed;inset:0;display:block;width:100%}</style>"
             "</head><body><button id=k>Vollbild</button><script>"
             + skript + "</script></body></html>";
    return a;
}

bool oeffnen(Ansicht *tab, const QString &url)
{
    QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
    tab->setUrl(QUrl(url));
    return fertig.wait(20000) && fertig.first().first().toBool();
}

// What a page measures, in one line.
QString masse(Ansicht *tab)
{
    return js(tab->page(), QStringLiteral(
                               "[screen.width, screen.height, innerWidth, innerHeight, outerWidth <= screen.width,"
                               " matchMedia('(device-width: ' + screen.width + 'px)').matches,"
                               " document.fullscreenElement ? document.fullscreenElement.clientWidth : 0].join(' ')"))
        .toString();
}

} // namespace

class TestVollbild : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;

    Vollbild *vollbild() const { return _b->findChild<Vollbild *>(); }
    QLabel *hinweis() const { return _b->teil<QLabel>("vollbild_hinweis"); }
    bool leisten_sichtbar() const
    {
        return _b->menuBar()->isVisible() && _b->statusBar()->isVisible() && _b->tabs()->tabBar()->isVisible()
               && _b->findChild<QToolBar *>(QStringLiteral("werkzeugleiste"))->isVisible();
    }
    bool im_vollbild(Ansicht *tab)
    {
        return js(tab->page(), QStringLiteral("document.fullscreenElement !== null")).toBool();
    }
    // A click on the page's button; again if the engine was not yet ready
    // to take input (right after a load the first one may go nowhere).
    bool per_klick(Ansicht *tab)
    {
        if (!warte_bis([&] { return tab->focusProxy() != nullptr; }))
            return false;
        for (int versuch = 0; versuch < 10; ++versuch) {
            QTest::mouseClick(tab->focusProxy(), Qt::LeftButton, {}, QPoint(40, 40));
            if (warte_bis([&] { return vollbild()->seite_im_vollbild(); }, 1000))
                return true;
        }
        // What the page saw, for the log: its clicks and its full-screen element.
        qWarning("kein Vollbild: Titel %s, Klicks %s, fullscreenElement %s", qPrintable(tab->title()),
                 qPrintable(js(tab->page(), QStringLiteral("String(window.klicks)")).toString()),
                 qPrintable(js(tab->page(), QStringLiteral("String(document.fullscreenElement)")).toString()));
        return false;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(SCHIRM_B, SCHIRM_H));
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; },
                                       [](dialoge::Art, const QString &, const QString &) {}, nullptr});
        _b = new testhelfer::Testbrowser(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b));
        _b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_b));
        server().setze(QStringLiteral("https://voll.test/"),
                       seite("document.getElementById('k').onclick = function () {"
                             "  window.klicks = (window.klicks || 0) + 1;"
                             "  document.documentElement.requestFullscreen().catch(function (e) {"
                             "    document.title = 'abgelehnt'; }); };"));
        server().setze(QStringLiteral("https://ungefragt.test/"),
                       seite("document.documentElement.requestFullscreen().then("
                             "  function () { document.title = 'gewaehrt'; },"
                             "  function () { document.title = 'abgelehnt'; });"));
    }

    void cleanupTestCase() { delete _b; }

    // Granted on a click, the note, nothing but the page; the measures agree
    // with the reported screen; Esc gives the window back.
    void auf_klick_data()
    {
        QTest::addColumn<bool>("schutz");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("fp_bildschirm an") << true << QStringLiteral("1920 1080 1920 1080 true true 1920");
        QTest::newRow("fp_bildschirm aus")
            << false << QStringLiteral("%1 %2 %1 %2 true true %1").arg(SCHIRM_B).arg(SCHIRM_H);
    }
    void auf_klick()
    {
        QFETCH(bool, schutz);
        QFETCH(QString, erwartet);
        _einst->daten["fp_bildschirm"] = schutz;
        _b->kern().einstellungen_anwenden();
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://voll.test/")));
        QVERIFY(!_b->isFullScreen());
        QVERIFY(leisten_sichtbar());

        QVERIFY(per_klick(tab));
        QVERIFY(warte_bis([&] { return _b->isFullScreen(); }));
        QVERIFY(warte_bis([&] { return im_vollbild(tab); }));
        QVERIFY(hinweis()->isVisible());
        QCOMPARE(hinweis()->text(), QStringLiteral("Esc beendet den Vollbildmodus"));
        QVERIFY(!_b->menuBar()->isVisible());
        QVERIFY(!_b->statusBar()->isVisible());
        QVERIFY(!_b->tabs()->tabBar()->isVisible());
        QVERIFY2(warte_bis([&] { return masse(tab) == erwartet; }), qPrintable(masse(tab)));
        if (schutz) {
            // Centred in the screen, the rest margin.
            const QRect flaeche(tab->mapTo(_b, QPoint(0, 0)), tab->size());
            QCOMPARE(flaeche, QRect((SCHIRM_B - 1920) / 2, (SCHIRM_H - 1080) / 2, 1920, 1080));
        }

        QTest::keyClick(_b, Qt::Key_Escape);
        QVERIFY(warte_bis([&] { return !_b->isFullScreen() && !vollbild()->seite_im_vollbild(); }));
        QVERIFY(warte_bis([&] { return !im_vollbild(tab); }));
        QVERIFY(leisten_sichtbar());
        QVERIFY(!hinweis()->isVisible());
        QCOMPARE(js(tab->page(), QStringLiteral("document.title")).toString(), QStringLiteral("v"));
    }

    // Without a user action the engine refuses, and nothing changes.
    void ohne_nutzeraktion()
    {
        _einst->daten["fp_bildschirm"] = true;
        _b->kern().einstellungen_anwenden();
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://ungefragt.test/")));
        QVERIFY(warte_bis([&] { return tab->title() == QStringLiteral("abgelehnt"); }));
        QVERIFY(!_b->isFullScreen());
        QVERIFY(!vollbild()->seite_im_vollbild());
        QVERIFY(leisten_sichtbar());
        // Nor from our own script, which carries no user action either.
        js(tab->page(), QStringLiteral("document.body.requestFullscreen().catch(function(){});1"));
        QTest::qWait(500);
        QVERIFY(!_b->isFullScreen());
    }

    // F11: the window with its bars; the page area stays within the reported screen.
    // Seen offscreen, about one run in five: after this, a page's next
    // full-screen request in the same tab may stay unanswered (the engine
    // drops it as if the tab were still full screen).
    void f11()
    {
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://voll.test/")));
        QTest::keyClick(_b, Qt::Key_F11);
        QVERIFY(warte_bis([&] { return _b->isFullScreen(); }));
        QVERIFY(leisten_sichtbar());
        QVERIFY(warte_bis([&] { return js(tab->page(), QStringLiteral("innerWidth")).toInt() == 1920; }));
        QVERIFY(js(tab->page(), QStringLiteral("innerHeight")).toInt() <= 1080);
        // A page's full screen inside it ends with Esc, the window stays full screen.
        QVERIFY(per_klick(tab));
        QTest::keyClick(_b, Qt::Key_Escape);
        QVERIFY(warte_bis([&] { return !vollbild()->seite_im_vollbild() && leisten_sichtbar(); }));
        QVERIFY(_b->isFullScreen());
        QTest::keyClick(_b, Qt::Key_F11);
        QVERIFY(warte_bis([&] { return !_b->isFullScreen(); }));
    }

    // Another tab coming into view ends a page's full screen.
    void tabwechsel()
    {
        // A tab of its own: the one before went through full screen with the
        // window full screen too (see the note in f11's comment).
        Ansicht *tab = _b->neuer_tab();
        QVERIFY(oeffnen(tab, QStringLiteral("https://voll.test/")));
        QVERIFY(per_klick(tab));
        Ansicht *neu = _b->neuer_tab();
        QVERIFY(warte_bis([&] { return !vollbild()->seite_im_vollbild() && !_b->isFullScreen(); }));
        QVERIFY(leisten_sichtbar());
        QVERIFY(warte_bis([&] { return !im_vollbild(tab); }));
        _b->tab_schliessen(_b->tabs()->indexOf(neu));
        _b->tab_schliessen(_b->tabs()->indexOf(tab));
    }
};

int main(int argc, char **argv)
{
    testhelfer::home_vorbereiten();
    // A screen larger than the one the protection reports.
    QTemporaryDir ordner;
    QFile schirm(ordner.filePath(QStringLiteral("schirm.json")));
    if (!schirm.open(QIODevice::WriteOnly))
        return 1;
    schirm.write(QStringLiteral(R"({"screens": [{"name": "gross", "x": 0, "y": 0, "width": %1, "height": %2,
                                    "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})")
                     .arg(SCHIRM_B)
                     .arg(SCHIRM_H)
                     .toUtf8());
    schirm.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(schirm.fileName()));
    QApplication app(argc, argv);
    testhelfer::server();
    TestVollbild t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_vollbild.moc"
