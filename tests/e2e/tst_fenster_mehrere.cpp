// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Several windows on one protection core, in the real engine against the
// loopback test server: what the core decides acts in every window, what a
// window shows of its pages is its own; new windows come from Ctrl+N, from
// "Link in neuem Fenster öffnen" and from a pop-up with window features; a
// later start's addresses reach the window used last; the last window closed
// ends the event loop.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "filter/listen.h"
#include "kern/schutzkern.h"
#include "page/seite.h"
#include "app/seiten_zustand.h"
#include "window/adressen_oeffnen.h"
#include "window/ansicht.h"
#include "window/browser.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineContextMenuRequest>

using testhelfer::js;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort html(const QByteArray &kopf, const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8>" + kopf + "</head><body>" + body + "</body></html>";
    return a;
}

Antwort bild()
{
    Antwort a;
    a.typ = "image/gif";
    a.body = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    return a;
}

// A page with `n` images on the listed host.
QByteArray bilder(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "<img src='https://werbung.test/" + QByteArray::number(i) + ".gif'>";
    return body;
}

bool oeffnen(Ansicht *tab, const QString &url)
{
    QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
    tab->setUrl(QUrl(url));
    return fertig.wait(20000) && fertig.first().first().toBool();
}

QString zaehler(Browser *b) { return b->findChild<QToolButton *>(QStringLiteral("blockiert"))->text(); }

QAction *aktion(Browser *b, const char *name) { return b->findChild<QAction *>(QString::fromLatin1(name)); }

bool aktiv_machen(Browser *b)
{
    b->show();
    b->raise();
    b->activateWindow();
    return QTest::qWaitForWindowActive(b) && Browser::zuletzt_aktiv() == b;
}

} // namespace

class TestFensterMehrere : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    std::unique_ptr<Schutzkern> _kern;
    QPointer<Browser> _a;

    // Every window but the first goes (deleted on close).
    void weitere_schliessen()
    {
        for (Browser *b : Browser::alle())
            if (b != _a)
                b->close();
        QVERIFY(warte_bis([] { return Browser::alle().size() == 1; }, 5000));
    }

    Browser *einziges_neues(const QList<Browser *> &vorher)
    {
        for (Browser *b : Browser::alle())
            if (!vorher.contains(b))
                return b;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        const QString ordner = BLOCK_ORDNER();
        QVERIFY(QDir().mkpath(ordner));
        QFile liste(ordner + QStringLiteral("/eigene.txt"));
        QVERIFY(liste.open(QIODevice::WriteOnly | QIODevice::Truncate));
        liste.write("0.0.0.0 werbung.test\n");
        liste.close();

        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = true;
        _einst->daten["popups_blocken"] = true;
        for (const char *key : {"tracker_blocken", "filterlisten_nutzen"})
            _einst->daten[key] = true;
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return true; },
                                       [](dialoge::Art, const QString &, const QString &) {}, nullptr});
        _kern = std::make_unique<Schutzkern>(_einst.get());
        _a = Browser::neues_fenster(*_kern);
        QVERIFY(warte_bis([this] { return _kern->blocker().ist_geblockt(QStringLiteral("werbung.test")); }));

        server().setze(QStringLiteral("https://zwei.test/"), html("", bilder(2)));
        server().setze(QStringLiteral("https://drei.test/"), html("", bilder(3)));
        for (int i = 0; i < 3; ++i)
            server().setze(QStringLiteral("https://werbung.test/%1.gif").arg(i), bild());
        server().setze(QStringLiteral("https://skript.test/"),
                       html("<title>ohne</title>", "<script>document.title = 'mit';</script>"));
        server().setze(QStringLiteral("https://ziel.test/"), html("<title>ziel</title>", "<p>ziel</p>"));
        server().setze(QStringLiteral("https://spaet-seite.test/"), html("", "<img src='https://spaet.test/1.gif'>"));
        server().setze(QStringLiteral("https://spaet.test/1.gif"), bild());
    }

    // Ctrl+N opens a second window on the same core, with its own tabs.
    void strg_n()
    {
        QVERIFY(aktiv_machen(_a));
        const QList<Browser *> vorher = Browser::alle();
        QTest::keyClick(_a, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(warte_bis([&] { return Browser::alle().size() == vorher.size() + 1; }, 5000));
        Browser *b = einziges_neues(vorher);
        QVERIFY(b);
        QVERIFY(b->isVisible());
        QCOMPARE(&b->kern(), _kern.get());
        QCOMPARE(b->tabs()->count(), 1);
        QCOMPARE(aktion(_a, "neues_fenster")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        weitere_schliessen();
    }

    // One core: a list load, "Schutz aus", a JavaScript allowance and
    // "Sitzung löschen" act in both windows; each counts its own blocks.
    void ein_kern_zwei_fenster()
    {
        Browser *b = Browser::neues_fenster(*_kern);
        QPointer<Browser> zweites(b);

        // Each window's count is its own page's.
        QVERIFY(oeffnen(_a->aktuell(), QStringLiteral("https://zwei.test/")));
        QVERIFY(oeffnen(b->aktuell(), QStringLiteral("https://drei.test/")));
        QVERIFY(warte_bis([&] { return zaehler(_a) == QStringLiteral("2 blockiert"); }, 3000));
        QVERIFY(warte_bis([&] { return zaehler(b) == QStringLiteral("3 blockiert"); }, 3000));

        // A list load reaches both: a host listed now is blocked in either window.
        QVERIFY(oeffnen(_a->aktuell(), QStringLiteral("https://spaet-seite.test/")));
        QVERIFY(oeffnen(b->aktuell(), QStringLiteral("https://spaet-seite.test/")));
        QVERIFY(warte_bis([&] { return zaehler(_a) == QStringLiteral("0 blockiert"); }, 3000));
        QFile liste(BLOCK_ORDNER() + QStringLiteral("/spaeter.txt"));
        QVERIFY(liste.open(QIODevice::WriteOnly | QIODevice::Truncate));
        liste.write("spaet.test\n");
        liste.close();
        _kern->blocker_neu_laden();
        QVERIFY(warte_bis([&] { return _kern->blocker().ist_geblockt(QStringLiteral("spaet.test")); }));
        for (Browser *fenster : {static_cast<Browser *>(_a), b}) {
            QSignalSpy neu(fenster->aktuell(), &QWebEngineView::loadFinished);
            fenster->aktuell()->reload();
            QVERIFY(neu.wait(20000));
            QVERIFY(warte_bis([&] { return zaehler(fenster) == QStringLiteral("1 blockiert"); }, 3000));
        }
        QVERIFY(QFile::remove(liste.fileName()));
        _kern->blocker_neu_laden();
        QVERIFY(warte_bis([&] { return !_kern->blocker().ist_geblockt(QStringLiteral("spaet.test")); }));
        QVERIFY(oeffnen(b->aktuell(), QStringLiteral("https://drei.test/")));

        // "Schutz aus" for a site, switched in window A, holds in window B.
        QVERIFY(oeffnen(_a->aktuell(), QStringLiteral("https://drei.test/")));
        QVERIFY(aktiv_machen(_a));
        aktion(_a, "schutz_knopf")->trigger();
        QVERIFY(warte_bis([&] { return aktion(b, "schutz_knopf")->text() == QStringLiteral("Schutz ✗"); }, 3000));
        const int vorher = server().anfragen_an(QStringLiteral("werbung.test/2.gif")).size();
        QSignalSpy fertig(b->aktuell(), &QWebEngineView::loadFinished);
        b->aktuell()->reload();
        QVERIFY(fertig.wait(20000));
        QVERIFY(warte_bis([&] { return server().anfragen_an(QStringLiteral("werbung.test/2.gif")).size() > vorher; }));
        QVERIFY(warte_bis([&] { return zaehler(b) == QStringLiteral("0 blockiert"); }, 3000));
        aktion(_a, "schutz_knopf")->trigger();
        QVERIFY(!_kern->seiten().schutz_aus(QStringLiteral("drei.test")));

        // JavaScript allowed for a site in window A runs in window B.
        QVERIFY(oeffnen(_a->aktuell(), QStringLiteral("https://skript.test/")));
        QCOMPARE(_a->aktuell()->title(), QStringLiteral("ohne"));
        aktion(_a, "js_knopf")->trigger();
        QVERIFY(oeffnen(b->aktuell(), QStringLiteral("https://skript.test/")));
        QVERIFY(warte_bis([&] { return b->aktuell()->title() == QStringLiteral("mit"); }, 5000));
        QCOMPARE(aktion(b, "js_knopf")->text(), QStringLiteral("JS ✓"));
        _kern->seiten().js_umschalten(QStringLiteral("skript.test"));

        // "Sitzung löschen" in one window: every window starts afresh.
        _a->neuer_tab(QStringLiteral("https://zwei.test/"));
        b->neuer_tab(QStringLiteral("https://zwei.test/"));
        _kern->seiten().http_erlauben(QStringLiteral("alt.test"));
        QVERIFY(aktiv_machen(_a));
        aktion(_a, "sitzung_loeschen")->trigger();
        QVERIFY(warte_bis([&] { return _a->tabs()->count() == 1 && b->tabs()->count() == 1; }, 5000));
        QVERIFY(_kern->seiten().sitzung_leer());
        QCOMPARE(b->statusBar()->currentMessage(), QStringLiteral("Sitzung gelöscht"));
        weitere_schliessen();
        QVERIFY(!zweites);
    }

    // What the engine asks for when the user picks "Link in neuem Fenster
    // öffnen" (a new window as destination) becomes a window of its own, whose
    // page the engine then loads; a new tab stays in this window. (The
    // engine's own context menu cannot be driven from a test here; the page's
    // window.open with features below goes the whole way through the engine.)
    void link_in_neuem_fenster()
    {
        const QList<Browser *> vorher = Browser::alle();
        const int tabs = _a->tabs()->count();
        QWebEnginePage *seite = _a->neue_seite(QWebEngineNewWindowRequest::InNewWindow);
        QVERIFY(seite);
        QCOMPARE(Browser::alle().size(), vorher.size() + 1);
        Browser *neu = einziges_neues(vorher);
        QVERIFY(neu->isVisible());
        QCOMPARE(neu->tabs()->count(), 1);
        QCOMPARE(neu->aktuell()->page(), seite);
        QCOMPARE(_a->tabs()->count(), tabs);
        // Asked again when it hangs: Qt 6.4 holds a navigation that starts
        // while the engine still clears the cache of the session cleared before.
        QVERIFY(warte_bis([&] {
            neu->aktuell()->setUrl(QUrl(QStringLiteral("https://ziel.test/")));
            return warte_bis([&] { return neu->aktuell()->title() == QStringLiteral("ziel"); }, 4000);
        }, 15000));

        QWebEnginePage *tab = _a->neue_seite(QWebEngineNewWindowRequest::InNewTab);
        QCOMPARE(_a->tabs()->count(), tabs + 1);
        QCOMPARE(_a->aktuell()->page(), tab);
        QCOMPARE(Browser::alle().size(), vorher.size() + 1);
        _a->tab_schliessen(_a->tabs()->currentIndex());
        weitere_schliessen();
    }

    // A pop-up with window features that the user's click opens is a window;
    // one without features is a tab, as before.
    void popup_mit_fenstermerkmalen()
    {
        server().setze(
            QStringLiteral("https://oeffner.test/"),
            html("", "<button style='position:fixed;inset:0' onclick=\"window.open('https://ziel.test/', 'z', "
                     "'width=400,height=300')\">auf</button>"));
        if (!_kern->seiten().js_erlaubt(QStringLiteral("oeffner.test")))
            _kern->seiten().js_umschalten(QStringLiteral("oeffner.test"));
        QVERIFY(aktiv_machen(_a));
        Ansicht *tab = _a->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://oeffner.test/")));
        QVERIFY(warte_bis([&] { return tab->focusProxy() != nullptr; }));
        const QList<Browser *> vorher = Browser::alle();
        const int tabs = _a->tabs()->count();
        QVERIFY(warte_bis([&] {
            QTest::mouseClick(tab->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
            return warte_bis([&] { return Browser::alle().size() == vorher.size() + 1; }, 1000);
        }, 10000));
        Browser *neu = einziges_neues(vorher);
        QVERIFY(warte_bis([&] { return neu->aktuell()->url() == QUrl(QStringLiteral("https://ziel.test/")); }, 10000));
        QCOMPARE(_a->tabs()->count(), tabs);
        weitere_schliessen();
    }

    // A later start's addresses reach the window that was active last.
    void uebergabe_an_letztes_fenster()
    {
        Browser *b = Browser::neues_fenster(*_kern);
        QVERIFY(aktiv_machen(b));
        const int a_tabs = _a->tabs()->count();
        an_letztes_fenster({QStringLiteral("https://ziel.test/")});
        QCOMPARE(b->tabs()->count(), 2);
        QCOMPARE(_a->tabs()->count(), a_tabs);

        QVERIFY(aktiv_machen(_a));
        an_letztes_fenster({QStringLiteral("https://ziel.test/")});
        QCOMPARE(_a->tabs()->count(), a_tabs + 1);
        QCOMPARE(b->tabs()->count(), 2);
        weitere_schliessen();
    }

    // Closing the last window ends the program's event loop; the windows
    // delete themselves and the core outlives their pages.
    void letztes_fenster_beendet()
    {
        Browser *b = Browser::neues_fenster(*_kern);
        QPointer<Browser> erstes(_a), zweites(b);
        QApplication::setQuitOnLastWindowClosed(true);
        QTimer::singleShot(0, [&] { b->close(); });
        QTimer::singleShot(200, [&] { _a->close(); });
        // A safety net: a loop that does not end says so with 99.
        QTimer::singleShot(15000, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!erstes);
        QVERIFY(!zweites);
        QVERIFY(Browser::alle().isEmpty());
        _kern.reset();
    }
};

NK_ENGINE_TEST_MAIN(TestFensterMehrere)
#include "tst_fenster_mehrere.moc"
