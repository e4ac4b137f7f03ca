// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Find in page in the real engine: Ctrl+F opens the bar, typing searches at
// once and counts the matches, Enter/F3 and Shift+Enter/Shift+F3 step
// through them, the case switch counts anew, Esc closes the bar and ends the
// search, and the bar follows a tab switch. A find text of 100 000
// characters is cut and answered.
//
// While a search runs the engine keeps the page's selection empty; when it
// ends, the active match becomes the selection. That shows which match was
// active and that the search on a page has ended.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "testbrowser.h"
#include "window/ansicht.h"
#include "window/suchleiste.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using testhelfer::js;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort html(const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>t</title></head><body>" + body + "</body></html>";
    return a;
}

bool oeffnen(Ansicht *tab, const QString &url)
{
    QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
    tab->setUrl(QUrl(url));
    return fertig.wait(20000) && fertig.first().first().toBool();
}

// Five matches of "Eule", two of them spelt "EULE"; each in its own paragraph,
// so the selection tells which one is active.
const QByteArray EULEN = "<p id=a>Eule eins</p><p id=b>EULE zwei</p><p id=c>Eule drei</p>"
                         "<p id=d>eule vier</p><p id=e>EULE fünf</p><p id=k>Kauz</p>";

// The paragraph holding the page's selection.
QString aktiver_absatz(Ansicht *tab)
{
    return js(tab->page(), QStringLiteral("(function(){var s=getSelection();"
                                          "if(!s.rangeCount)return '';var n=s.anchorNode;"
                                          "while(n&&n.nodeType!==1)n=n.parentNode;return n?n.id:'';})()"))
        .toString();
}

} // namespace

class TestSuchen : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;

    Suchleiste *leiste() const { return _b->teil<Suchleiste>("suchleiste"); }
    QLineEdit *feld() const { return _b->teil<QLineEdit>("suchfeld"); }
    QLabel *treffer() const { return _b->teil<QLabel>("treffer"); }

    bool zeigt(const QString &text) { return warte_bis([&] { return treffer()->text() == text; }, 10000); }

private slots:
    void initTestCase()
    {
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
        server().setze(QStringLiteral("https://eulen.test/"), html(EULEN));
        server().setze(QStringLiteral("https://kauz.test/"), html("<p id=z>Kauz und Kauz</p><p>Eule</p>"));
    }

    void cleanupTestCase() { delete _b; }

    // Ctrl+F, typing, counting; the keys step forward and back, around the end.
    void zaehlen_und_schritte()
    {
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://eulen.test/")));
        QVERIFY(leiste()->isHidden());
        QTest::keyClick(_b, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(leiste()->isVisible());
        QVERIFY(warte_bis([&] { return feld()->hasFocus(); }, 3000));

        QTest::keyClicks(feld(), QStringLiteral("eule"));
        QVERIFY2(zeigt(QStringLiteral("1 von 5")), qPrintable(treffer()->text()));
        QVERIFY(aktiver_absatz(tab).isEmpty()); // the search runs

        QTest::keyClick(feld(), Qt::Key_Return);
        QVERIFY(zeigt(QStringLiteral("2 von 5")));
        QTest::keyClick(_b, Qt::Key_F3);
        QVERIFY(zeigt(QStringLiteral("3 von 5")));
        QTest::keyClick(feld(), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(zeigt(QStringLiteral("2 von 5")));
        QTest::keyClick(_b, Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(zeigt(QStringLiteral("1 von 5")));
        // Back from the first match: the last one.
        QTest::keyClick(_b, Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(zeigt(QStringLiteral("5 von 5")));

        // With case: "eule" once, "EULE" twice; off again, all five.
        _b->teil<QToolButton>("gross_klein")->click();
        QVERIFY(zeigt(QStringLiteral("1 von 1")));
        feld()->setText(QStringLiteral("EULE"));
        QVERIFY(warte_bis([&] { return treffer()->text().endsWith(QStringLiteral(" von 2")); }));
        _b->teil<QToolButton>("gross_klein")->click();
        QVERIFY(warte_bis([&] { return treffer()->text().endsWith(QStringLiteral(" von 5")); }));

        feld()->setText(QStringLiteral("Uhu"));
        QVERIFY(zeigt(QStringLiteral("0 von 0")));
        feld()->clear();
        QVERIFY(zeigt(QString()));
    }

    // Esc closes the bar and ends the search on the match it stood on.
    void esc_schliesst()
    {
        Ansicht *tab = _b->aktuell();
        feld()->setText(QStringLiteral("eule"));
        QVERIFY(zeigt(QStringLiteral("1 von 5")));
        QTest::keyClick(_b, Qt::Key_F3);
        QTest::keyClick(_b, Qt::Key_F3);
        QVERIFY(zeigt(QStringLiteral("3 von 5")));
        feld()->setFocus();
        QTest::keyClick(feld(), Qt::Key_Escape);
        QVERIFY(leiste()->isHidden());
        QVERIFY(treffer()->text().isEmpty());
        QVERIFY2(warte_bis([&] { return aktiver_absatz(tab) == QStringLiteral("c"); }, 5000),
                 qPrintable(aktiver_absatz(tab)));
        // Opened again, the old text is searched again, selected for typing over.
        QTest::keyClick(_b, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(warte_bis([&] { return treffer()->text().endsWith(QStringLiteral(" von 5")); }));
        QCOMPARE(feld()->selectedText(), QStringLiteral("eule"));
        QVERIFY(aktiver_absatz(tab).isEmpty());
    }

    // Another tab in view: the search there, none left on the first tab.
    void folgt_dem_tab()
    {
        Ansicht *erster = _b->aktuell();
        feld()->setText(QStringLiteral("kauz"));
        QVERIFY(zeigt(QStringLiteral("1 von 1")));
        QVERIFY(aktiver_absatz(erster).isEmpty());
        Ansicht *zweiter = _b->neuer_tab();
        QVERIFY(oeffnen(zweiter, QStringLiteral("https://kauz.test/")));
        // The search on the first tab has ended on its match.
        QVERIFY(warte_bis([&] { return aktiver_absatz(erster) == QStringLiteral("k"); }, 5000));
        // The new tab came into view before it had loaded: F3 searches it now.
        QTest::keyClick(_b, Qt::Key_F3);
        QVERIFY(warte_bis([&] { return treffer()->text().endsWith(QStringLiteral(" von 2")); }));
        _b->tabs()->setCurrentWidget(erster);
        QVERIFY(zeigt(QStringLiteral("1 von 1")));
        QVERIFY(warte_bis([&] { return aktiver_absatz(zweiter) == QStringLiteral("z"); }, 5000));
        _b->tab_schliessen(_b->tabs()->indexOf(zweiter));
    }

    // 100 000 characters pasted: cut to the field's limit, answered, no hang.
    void riesiger_suchtext()
    {
        QTest::keyClick(_b, Qt::Key_F, Qt::ControlModifier);
        feld()->setText(QString(100000, QLatin1Char('e')));
        QCOMPARE(feld()->text().size(), Suchleiste::HOECHSTENS);
        QVERIFY(zeigt(QStringLiteral("0 von 0")));
        feld()->setText(QStringLiteral("fünf"));
        QVERIFY(zeigt(QStringLiteral("1 von 1")));
        QTest::keyClick(feld(), Qt::Key_Escape);
        QVERIFY(warte_bis([&] { return aktiver_absatz(_b->aktuell()) == QStringLiteral("e"); }, 5000));
    }
};

NK_ENGINE_TEST_MAIN(TestSuchen)
#include "tst_suchen.moc"
