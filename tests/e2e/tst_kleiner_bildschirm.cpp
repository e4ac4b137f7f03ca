// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The window on a small screen: on a virtual 1280 × 800 screen (the offscreen
// platform's screen set by its configuration file, window frames included)
// the first window and its status bar lie inside the screen; narrowed below
// 600 pixels the toolbar keeps every action reachable through its overflow
// button and the address bar keeps a usable width.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "testbrowser.h"
#include "window/ansicht.h"
#include "window/fenster_flaeche.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using testhelfer::warte_bis;

namespace {

constexpr QSize BILDSCHIRM{1280, 800};

// The rectangle of `w` in screen coordinates.
QRect auf_dem_bildschirm(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

} // namespace

class TestKleinerBildschirm : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    std::unique_ptr<testhelfer::Testbrowser> _b;

    QToolBar *leiste() const { return _b->findChild<QToolBar *>(QStringLiteral("werkzeugleiste")); }
    QToolButton *ueberlauf() const
    {
        return leiste()->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    }

private slots:
    void initTestCase()
    {
        testhelfer::server();
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; },
                                       [](dialoge::Art, const QString &, const QString &) {}, nullptr});
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), BILDSCHIRM);
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _b = std::make_unique<testhelfer::Testbrowser>(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b.get()));
    }

    void cleanupTestCase() { _b.reset(); }

    // Frame, contents and status bar of the first window lie on the screen.
    void erstes_fenster_passt()
    {
        const QRect frei = _b->screen()->availableGeometry();
        QTest::qWait(100); // the correction after the first show
        QVERIFY2(_b->frameGeometry() != _b->geometry(), "the virtual screen draws no frames");
        QVERIFY2(frei.contains(_b->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3×%4")
                                .arg(_b->frameGeometry().x())
                                .arg(_b->frameGeometry().y())
                                .arg(_b->frameGeometry().width())
                                .arg(_b->frameGeometry().height())));
        QVERIFY(_b->statusBar()->isVisible());
        QVERIFY(frei.contains(auf_dem_bildschirm(_b->statusBar())));
        QVERIFY(_b->width() >= 1000); // and not needlessly small
    }

    // Where the window goes on screens of several sizes: never beyond the free
    // area with the frame, the wished-for size where it fits.
    void flaeche_data()
    {
        QTest::addColumn<QRect>("frei");
        QTest::addColumn<QSize>("erwartet");
        QTest::newRow("groß") << QRect(0, 0, 1920, 1080) << FENSTER_WUNSCH;
        QTest::newRow("1280×800") << QRect(0, 0, 1280, 800) << QSize(1200, 760);
        QTest::newRow("1280×800, Leiste oben") << QRect(0, 28, 1280, 772) << QSize(1200, 732);
        QTest::newRow("1024×600") << QRect(0, 0, 1024, 600) << QSize(1016, 560);
        QTest::newRow("zweiter Bildschirm") << QRect(1920, 0, 1366, 768) << QSize(1200, 728);
    }
    void flaeche()
    {
        QFETCH(QRect, frei);
        QFETCH(QSize, erwartet);
        const QRect f = fenster_flaeche(frei, FENSTER_WUNSCH, RAHMEN_SCHAETZUNG);
        QCOMPARE(f.size(), erwartet);
        QVERIFY(frei.contains(f.marginsAdded(RAHMEN_SCHAETZUNG)));
    }

    // Narrowed below 600 pixels: the window really is that narrow, the
    // address bar keeps its width, and what no longer fits is behind the
    // overflow button, which shows it; it then works as before.
    void schmal_bleibt_alles_erreichbar()
    {
        _b->resize(560, 600);
        QVERIFY(warte_bis([this] { return _b->width() == 560; }, 3000));
        QVERIFY(_b->minimumSizeHint().width() <= 560);
        QTest::qWait(100);
        QVERIFY(_b->adressleiste()->isVisible());
        QVERIFY(_b->adressleiste()->width() >= ADRESSLEISTE_MIN_BREITE);
        QVERIFY(auf_dem_bildschirm(leiste()).right() <= auf_dem_bildschirm(_b.get()).right());

        QList<QAction *> verdeckt;
        for (QAction *a : leiste()->actions())
            if (a->isVisible() && !leiste()->widgetForAction(a)->isVisible())
                verdeckt << a;
        QVERIFY2(!verdeckt.isEmpty(), "everything fits: the test shows nothing");
        QVERIFY(ueberlauf() && ueberlauf()->isVisible());

        QTest::mouseClick(ueberlauf(), Qt::LeftButton);
        QVERIFY(warte_bis([&] {
            for (QAction *a : verdeckt)
                if (!leiste()->widgetForAction(a)->isVisible())
                    return false;
            return true;
        }, 3000));
        // Every one lies within the window, where a click reaches it.
        for (QAction *a : verdeckt)
            QVERIFY2(auf_dem_bildschirm(_b.get()).contains(auf_dem_bildschirm(leiste()->widgetForAction(a))),
                     qPrintable(a->toolTip()));

        // The last one ("Neuer Tab") is surely among them; a click on it works.
        QAction *neuer_tab = leiste()->actions().last();
        QVERIFY(verdeckt.contains(neuer_tab));
        const int tabs = _b->tabs()->count();
        QTest::mouseClick(leiste()->widgetForAction(neuer_tab), Qt::LeftButton);
        QCOMPARE(_b->tabs()->count(), tabs + 1);

        // Back to full width, everything is in the bar again.
        _b->resize(1200, 700);
        QVERIFY(warte_bis([this] { return _b->width() == 1200; }, 3000));
        QVERIFY(warte_bis([&] {
            for (QAction *a : leiste()->actions())
                if (a->isVisible() && !leiste()->widgetForAction(a)->isVisible())
                    return false;
            return true;
        }, 3000));
    }
};

// The platform reads its screen from a configuration file given with the
// platform's name; it must be in place before the application exists.
int main(int argc, char **argv)
{
    testhelfer::home_vorbereiten();
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("bildschirm.json"));
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("Bildschirm-Konfiguration nicht schreibbar");
    f.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "klein", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(BILDSCHIRM.width())
                .arg(BILDSCHIRM.height())
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(datei).toUtf8());
    QApplication app(argc, argv);
    TestKleinerBildschirm t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_kleiner_bildschirm.moc"
