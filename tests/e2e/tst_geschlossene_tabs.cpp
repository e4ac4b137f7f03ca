// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Ctrl+Shift+T in the real engine: the tab closed last comes back where it
// stood, with its page and its back and forward history; at most twenty are
// kept; nothing to reopen is said, not done; "Sitzung löschen" empties the list.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "features/geschlossene_tabs.h"
#include "page/seite.h"
#include "testbrowser.h"
#include "window/ansicht.h"

#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineHistory>

using testhelfer::laden;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort html(const QByteArray &titel)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>" + titel + "</title></head><body><p>" + titel
             + "</p></body></html>";
    return a;
}

QUrl seite_url(const QString &name) { return QUrl(QStringLiteral("https://verlauf.test/") + name); }

} // namespace

class TestGeschlosseneTabs : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;

    // The user's key press, on the window.
    void strg_umschalt_t()
    {
        _b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_b));
        QTest::keyClick(_b, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    }

    void nur_ein_tab()
    {
        while (_b->tabs()->count() > 1)
            _b->tab_schliessen(_b->tabs()->count() - 1);
    }

private slots:
    void initTestCase()
    {
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; }, nullptr,
                                       nullptr});
        _b = new testhelfer::Testbrowser(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b));
        for (const char *name : {"a", "b", "c"})
            server().setze(seite_url(QString::fromLatin1(name)).toString(), html(name));
        for (int i = 0; i < 22; ++i)
            server().setze(seite_url(QString::number(i)).toString(), html(QByteArray::number(i)));
    }

    void cleanupTestCase() { delete _b; }

    void nichts_zu_oeffnen()
    {
        nur_ein_tab();
        // The first page of the window loaded, so its end does not clear the note.
        QVERIFY(warte_bis([this] { return !_b->aktuell()->url().isEmpty(); }));
        QVERIFY(warte_bis([this] { return !_b->aktuell()->page()->isLoading(); }));
        QTest::qWait(500);
        strg_umschalt_t();
        QTest::qWait(200);
        QCOMPARE(_b->tabs()->count(), 1);
        QCOMPARE(_b->statusBar()->currentMessage(), QStringLiteral("Kein geschlossener Tab zum Wiederherstellen"));
    }

    // Three pages, one step back, the tab closed: it returns at its place on
    // the page it showed, with one page behind and one ahead.
    void mit_verlauf()
    {
        nur_ein_tab();
        Ansicht *links = _b->aktuell();
        QVERIFY(laden(links->page(), seite_url(QStringLiteral("0"))));
        Ansicht *tab = _b->neuer_tab();
        _b->neuer_tab(); // a third tab, so the closed one stood in the middle
        _b->tabs()->setCurrentWidget(tab);
        for (const char *name : {"a", "b", "c"})
            QVERIFY(laden(tab->page(), seite_url(QString::fromLatin1(name))));
        QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
        tab->back();
        QVERIFY(fertig.wait(20000));
        QCOMPARE(tab->url(), seite_url(QStringLiteral("b")));

        _b->tab_schliessen(_b->tabs()->indexOf(tab));
        QCOMPARE(_b->tabs()->count(), 2);
        server().zuruecksetzen();
        strg_umschalt_t();
        QCOMPARE(_b->tabs()->count(), 3);
        Ansicht *zurueck = _b->aktuell();
        QCOMPARE(_b->tabs()->indexOf(zurueck), 1);
        QVERIFY(warte_bis([&] { return zurueck->url() == seite_url(QStringLiteral("b")) && zurueck->title() == QStringLiteral("b"); }));
        QVERIFY(warte_bis([] { return !server().anfragen_an(QStringLiteral("verlauf.test/b")).isEmpty(); }));
        QWebEngineHistory *verlauf = zurueck->page()->history();
        QCOMPARE(verlauf->count(), 3);
        QVERIFY(verlauf->canGoBack());
        QVERIFY(verlauf->canGoForward());
        QCOMPARE(verlauf->backItem().url(), seite_url(QStringLiteral("a")));
        QCOMPARE(verlauf->forwardItem().url(), seite_url(QStringLiteral("c")));
        QSignalSpy zurueck_fertig(zurueck, &QWebEngineView::loadFinished);
        zurueck->back();
        QVERIFY(zurueck_fertig.wait(20000));
        QCOMPARE(zurueck->url(), seite_url(QStringLiteral("a")));
    }

    // Twenty-two closed, twenty come back, newest first.
    void hoechstens_zwanzig()
    {
        nur_ein_tab();
        for (int i = 0; i < 22; ++i) {
            Ansicht *tab = _b->neuer_tab();
            QVERIFY(laden(tab->page(), seite_url(QString::number(i))));
            _b->tab_schliessen(_b->tabs()->indexOf(tab));
        }
        for (int i = 21; i >= 22 - GeschlosseneTabs::HOECHSTENS; --i) {
            strg_umschalt_t();
            Ansicht *tab = _b->aktuell();
            QVERIFY(warte_bis([&] { return tab->url() == seite_url(QString::number(i)); }));
        }
        const int tabs = _b->tabs()->count();
        QCOMPARE(tabs, 1 + GeschlosseneTabs::HOECHSTENS);
        strg_umschalt_t();
        QTest::qWait(200);
        QCOMPARE(_b->tabs()->count(), tabs);
    }

    void sitzung_loeschen_leert()
    {
        nur_ein_tab();
        Ansicht *tab = _b->neuer_tab();
        QVERIFY(laden(tab->page(), seite_url(QStringLiteral("a"))));
        _b->tab_schliessen(_b->tabs()->indexOf(tab));
        _b->kern().sitzung_loeschen();
        QVERIFY(warte_bis([&] { return _b->tabs()->count() == 1; }));
        // The fresh tab's start settles first: its events may clear the status bar.
        QVERIFY(warte_bis([&] { return !_b->aktuell()->page()->isLoading(); }));
        QTest::qWait(300);
        strg_umschalt_t();
        QTest::qWait(200);
        QCOMPARE(_b->tabs()->count(), 1);
        QCOMPARE(_b->statusBar()->currentMessage(), QStringLiteral("Kein geschlossener Tab zum Wiederherstellen"));
    }
};

NK_ENGINE_TEST_MAIN(TestGeschlosseneTabs)
#include "tst_geschlossene_tabs.moc"
