// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// What the window says about what it is doing, in the real engine against
// the loopback test server: the loading state and the stop button, the link
// address on hover, the shield and the JS button right after a change, the
// menus and their keys, local addresses typed into the address bar, and page
// titles shown as plain text.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "page/seite.h"
#include "app/seiten_zustand.h"
#include "testbrowser.h"
#include "window/ansicht.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

using testhelfer::js;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort html(const QByteArray &kopf, const QByteArray &body, int verzoegerung = 0)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8>" + kopf + "</head><body>" + body + "</body></html>";
    a.verzoegerung_ms = verzoegerung;
    return a;
}

// A one-pixel picture that comes after `verzoegerung` ms: it holds a page's
// load open while the page itself is there.
Antwort spaetes_bild(int verzoegerung)
{
    Antwort a;
    a.typ = "image/png";
    a.body = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=");
    a.verzoegerung_ms = verzoegerung;
    return a;
}

bool oeffnen(Ansicht *tab, const QString &url)
{
    QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
    tab->setUrl(QUrl(url));
    return fertig.wait(20000) && fertig.first().first().toBool();
}

// What a person reads in a tooltip: rich text rendered, plain text as it is.
QString wie_gezeigt(const QString &tipp)
{
    if (!Qt::mightBeRichText(tipp))
        return tipp;
    QTextDocument dokument;
    dokument.setHtml(tipp);
    return dokument.toPlainText();
}

} // namespace

class TestFensterAnzeige : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;
    QStringList _fragen;
    QStringList _infos;

    QLabel *schild() const { return _b->statusBar()->findChild<QLabel *>(QStringLiteral("schutzstufe")); }
    QAction *aktion(const char *name) const { return _b->findChild<QAction *>(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        dialoge::testantworten_setzen({[this](dialoge::Art, const QString &, const QString &text) {
                                           _fragen << text;
                                           return false;
                                       },
                                       [this](dialoge::Art, const QString &titel, const QString &text) {
                                           _infos << titel + QLatin1Char('\n') + text;
                                       },
                                       nullptr});
        _b = new testhelfer::Testbrowser(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b));
    }

    void cleanupTestCase() { delete _b; }

    // During a slow answer the reload button is a stop button, the tab shows
    // that it loads and the old lock is gone; Esc stops the load.
    void ladezustand_und_stopp()
    {
        server().setze(QStringLiteral("https://schnell.test/"), html("<title>schnell</title>", "da"));
        server().setze(QStringLiteral("https://langsam.test/"), html("<title>langsam</title>", "spät", 4000));
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://schnell.test/")));
        QVERIFY(aktion("neu_laden")->isVisible());
        QVERIFY(!aktion("stopp")->isVisible());
        QVERIFY(!_b->schloss()->pixmap().isNull() || !_b->schloss()->text().trimmed().isEmpty());
        const QString schloss_vorher = _b->schloss()->toolTip();

        QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
        tab->setUrl(QUrl(QStringLiteral("https://langsam.test/")));
        QVERIFY(warte_bis([&] { return aktion("stopp")->isVisible(); }, 3000));
        QVERIFY(!aktion("neu_laden")->isVisible());
        QVERIFY(!_b->tabs()->tabIcon(_b->tabs()->currentIndex()).isNull());
        QVERIFY(!_b->fortschritt()->isHidden());
        QVERIFY(_b->schloss()->toolTip() != schloss_vorher);

        _b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_b));
        QTest::keyClick(_b, Qt::Key_Escape);
        QVERIFY(fertig.wait(3000)); // long before the server's four seconds
        QVERIFY(warte_bis([&] { return aktion("neu_laden")->isVisible() && !aktion("stopp")->isVisible(); }, 3000));
        QVERIFY(_b->tabs()->tabIcon(_b->tabs()->currentIndex()).isNull());
        QVERIFY(_b->fortschritt()->isHidden());

        // Esc stops a load from its first moment, before the stop button shows.
        fertig.clear();
        server().setze(QStringLiteral("https://langsam.test/wieder"), html("<title>wieder</title>", "spät", 4000));
        tab->setUrl(QUrl(QStringLiteral("https://langsam.test/wieder")));
        QTest::qWait(50);
        QVERIFY(!aktion("stopp")->isVisible());
        QTest::keyClick(_b, Qt::Key_Escape);
        QVERIFY(fertig.wait(3000));
        QCOMPARE(fertig.first().first().toBool(), false);
        QVERIFY(aktion("neu_laden")->isVisible());
    }

    // The address of the link under the mouse shows in the status bar, as
    // plain text, its middle left out when it is long.
    void link_beim_zeigen()
    {
        const QByteArray lang = "https://ziel.test/" + QByteArray(600, 'x') + "/ende";
        server().setze(QStringLiteral("https://links.test/"),
                       html("", "<a href='" + lang + "' style='position:fixed;inset:0;display:block'>&lt;b&gt;</a>"));
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://links.test/")));
        QVERIFY(warte_bis([&] { return tab->focusProxy() != nullptr; }));
        QTest::qWait(300);
        QTest::mouseMove(tab->focusProxy(), QPoint(30, 30));
        QVERIFY(warte_bis([&] { return !_b->statusBar()->currentMessage().isEmpty(); }, 5000));
        const QString text = _b->statusBar()->currentMessage();
        QVERIFY2(text.startsWith(QStringLiteral("https://ziel.test/xxx")), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("/ende")));
        QVERIFY(text.contains(QChar(0x2026)));
        QVERIFY(text.size() < lang.size());
    }

    // "Schutz aus" and a level change show at once in the shield and the JS
    // button of the tab in view, and of another tab when it comes into view.
    void schild_und_js_sofort()
    {
        server().setze(QStringLiteral("https://eins.test/"), html("<title>eins</title>", "1"));
        server().setze(QStringLiteral("https://zwei.test/"), html("<title>zwei</title>", "2"));
        Ansicht *erster = _b->aktuell();
        QVERIFY(oeffnen(erster, QStringLiteral("https://eins.test/")));
        Ansicht *zweiter = _b->neuer_tab();
        QVERIFY(oeffnen(zweiter, QStringLiteral("https://eins.test/")));
        QVERIFY(schild()->toolTip().startsWith(QStringLiteral("Schutzstufe: ")));

        _b->schutz_umschalten();
        QCOMPARE(schild()->toolTip(), QStringLiteral("Schutz aus für eins.test"));
        QCOMPARE(schild()->property("symbol").toString(), QStringLiteral("schild_seite_aus"));
        _b->tabs()->setCurrentWidget(erster);
        QCOMPARE(schild()->toolTip(), QStringLiteral("Schutz aus für eins.test"));
        QCOMPARE(_b->schutz_knopf()->text(), QStringLiteral("Schutz ✗"));
        _b->schutz_umschalten();
        QVERIFY(schild()->toolTip().startsWith(QStringLiteral("Schutzstufe: ")));

        // A level change that turns JavaScript off by default: the button says
        // so at once, and that the page runs with the old state until a reload.
        QCOMPARE(_b->js_knopf()->text(), QStringLiteral("JS ✓"));
        _einst->daten["js_standard_aus"] = true;
        _b->kern().einstellungen_anwenden();
        QCOMPARE(_b->js_knopf()->text(), QStringLiteral("JS ✗"));
        QVERIFY(_b->js_knopf()->toolTip().contains(QStringLiteral("Neuladen")));
        _b->tabs()->setCurrentWidget(zweiter);
        QCOMPARE(_b->js_knopf()->text(), QStringLiteral("JS ✗"));
        _einst->daten["js_standard_aus"] = false;
        _b->kern().einstellungen_anwenden();
        QCOMPARE(_b->js_knopf()->text(), QStringLiteral("JS ✓"));
        QVERIFY(!_b->js_knopf()->toolTip().contains(QStringLiteral("Neuladen")));
        _b->tab_schliessen(_b->tabs()->indexOf(zweiter));
    }

    // The menu "Nebelkauz" holds settings, about and quit, with their keys.
    void menues()
    {
        QCOMPARE(aktion("einstellungen_menue")->text(), QStringLiteral("Einstellungen …"));
        QCOMPARE(aktion("einstellungen_menue")->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
        QCOMPARE(aktion("beenden")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QCOMPARE(aktion("ueber")->text(), QStringLiteral("Über Nebelkauz"));
        _infos.clear();
        aktion("ueber")->trigger();
        QCOMPARE(_infos.size(), 1);
        QVERIFY(_infos.first().startsWith(QStringLiteral("Über Nebelkauz\nNebelkauz " NK_VERSION)));
        QVERIFY(_infos.first().contains(QStringLiteral("GPL-3.0-or-later")));
        QVERIFY(_infos.first().contains(DATEN_ORDNER()));
    }

    // Local machines typed without a scheme reach the server over plain HTTP.
    void lokale_adressen_data()
    {
        QTest::addColumn<QString>("eingabe");
        const QString port = QString::number(server().port());
        QTest::newRow("localhost:port") << QStringLiteral("localhost:%1/lokal").arg(port);
        QTest::newRow("127.0.0.1:port") << QStringLiteral("127.0.0.1:%1/lokal").arg(port);
    }
    void lokale_adressen()
    {
        QFETCH(QString, eingabe);
        server().setze(server().basis() + QStringLiteral("/lokal"), html("<title>lokal</title>", "lokal"));
        const QString host = eingabe.section(QLatin1Char(':'), 0, 0);
        server().setze(QStringLiteral("http://%1:%2/lokal").arg(host).arg(server().port()),
                       html("<title>lokal</title>", "lokal"));
        server().zuruecksetzen();
        QSignalSpy fertig(_b->aktuell(), &QWebEngineView::loadFinished);
        _b->adressleiste()->setText(eingabe);
        emit _b->adressleiste()->returnPressed();
        QVERIFY(fertig.wait(20000));
        QCOMPARE(_b->aktuell()->url().scheme(), QStringLiteral("http"));
        QCOMPARE(_b->aktuell()->url().path(), QStringLiteral("/lokal"));
        QVERIFY(!server().anfragen_an(QStringLiteral("/lokal")).isEmpty());
    }

    // A page's title reaches the tab and its tooltip as plain text.
    void titel_als_klartext()
    {
        const QString titel = QStringLiteral("<b>fett</b> & <a href='x'>Link</a>");
        server().setze(QStringLiteral("https://titel.test/"),
                       html("<title>&lt;b&gt;fett&lt;/b&gt; &amp; &lt;a href='x'&gt;Link&lt;/a&gt;</title>", "t"));
        QVERIFY(oeffnen(_b->aktuell(), QStringLiteral("https://titel.test/")));
        QVERIFY(warte_bis([&] { return _b->aktuell()->title() == titel; }));
        const int index = _b->tabs()->currentIndex();
        QVERIFY(warte_bis([&] { return !_b->tabs()->tabToolTip(index).isEmpty(); }));
        QCOMPARE(wie_gezeigt(_b->tabs()->tabToolTip(index)), titel);
        // The tab bar shows "&" as such (doubled against mnemonics), the rest as written.
        QVERIFY(_b->tabs()->tabText(index).startsWith(QStringLiteral("<b>fett</b> && <a")));
    }

    // While a page loads, its tab is named once: by the page's title, with
    // the loading state, never first by the address the engine names a page
    // with before its title is read. A short load names it at its end; a
    // title that a loaded page sets later shows at once.
    void titel_einmal_je_ladung()
    {
        server().setze(QStringLiteral("https://vorher.test/"), html("<title>vorher</title>", "v"));
        server().setze(QStringLiteral("https://lang.test/"),
                       html("<title>Lange Seite</title>", "<img src='https://lang.test/bild.png'>"));
        server().setze(QStringLiteral("https://lang.test/bild.png"), spaetes_bild(1500));
        server().setze(QStringLiteral("https://ohne.test/"), html("", "<p>kein Titel</p>"));
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://vorher.test/")));
        const int index = _b->tabs()->indexOf(tab);
        QCOMPARE(_b->tabs()->tabText(index), QStringLiteral("vorher"));

        // Every text the tab shows during the long load, and those it showed
        // before the stop button came.
        QStringList texte{_b->tabs()->tabText(index)};
        QTimer mitschrift;
        connect(&mitschrift, &QTimer::timeout, this, [&] {
            if (texte.constLast() != _b->tabs()->tabText(index))
                texte << _b->tabs()->tabText(index);
        });
        mitschrift.start(2);
        QStringList vor_stoppknopf;
        connect(aktion("stopp"), &QAction::visibleChanged, this, [&] {
            if (aktion("stopp")->isVisible() && vor_stoppknopf.isEmpty())
                vor_stoppknopf = texte;
        });
        QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
        tab->setUrl(QUrl(QStringLiteral("https://lang.test/")));
        QVERIFY(fertig.wait(10000));
        mitschrift.stop();
        disconnect(aktion("stopp"), &QAction::visibleChanged, this, nullptr);
        // Until the loading state shows, the tab keeps the page it had.
        QCOMPARE(vor_stoppknopf, QStringList{QStringLiteral("vorher")});
        QCOMPARE(texte.constLast(), QStringLiteral("Lange Seite"));
        // The address shows at most while the title is not read yet, with the loading state.
        QVERIFY(texte.size() == 2 || (texte.size() == 3 && texte[1].contains(QStringLiteral("lang.test"))));

        // Without a title of its own, the page is named by its address once loaded.
        QVERIFY(oeffnen(tab, QStringLiteral("https://ohne.test/")));
        QVERIFY(_b->tabs()->tabText(index).contains(QStringLiteral("ohne.test")));
        // A loaded page's own change of its title shows at once.
        js(tab->page(), QStringLiteral("document.title = 'neu'"));
        QVERIFY(warte_bis([&] { return _b->tabs()->tabText(index) == QStringLiteral("neu"); }, 3000));
    }

    // Showing the loading state paints the tool bar once: it takes the stop
    // button in that one repaint, not in further layout or animation steps
    // (each repaint composes the whole window with the page in it).
    void ladezustand_ein_neuzeichnen()
    {
        server().setze(QStringLiteral("https://still.test/"),
                       html("<title>still</title>", "<img src='https://still.test/bild.png'>"));
        server().setze(QStringLiteral("https://still.test/bild.png"), spaetes_bild(2500));
        server().setze(QStringLiteral("https://ruhig.test/"), html("<title>ruhig</title>", "r"));
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://ruhig.test/")));

        QToolBar *leiste = _b->findChild<QToolBar *>(QStringLiteral("werkzeugleiste"));
        QVERIFY(leiste);
        struct Zaehler : QObject
        {
            QObject *ziel = nullptr;
            int gemalt = 0;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                gemalt += o == ziel && e->type() == QEvent::Paint;
                return false;
            }
        } zaehler;
        zaehler.ziel = leiste;
        int beim_stoppknopf = -1;
        connect(aktion("stopp"), &QAction::visibleChanged, this, [&] {
            if (aktion("stopp")->isVisible())
                beim_stoppknopf = zaehler.gemalt;
        });
        leiste->installEventFilter(&zaehler);
        QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
        tab->setUrl(QUrl(QStringLiteral("https://still.test/")));
        QVERIFY(warte_bis([&] { return beim_stoppknopf >= 0; }, 3000));
        // The page waits for its picture: nothing else changes the tool bar.
        QTest::qWait(400);
        const int danach = zaehler.gemalt - beim_stoppknopf;
        leiste->removeEventFilter(&zaehler);
        disconnect(aktion("stopp"), &QAction::visibleChanged, this, nullptr);
        QVERIFY(fertig.wait(10000));
        QCOMPARE(danach, 1);
    }
};

NK_ENGINE_TEST_MAIN(TestFensterAnzeige)
#include "tst_fenster_anzeige.moc"
