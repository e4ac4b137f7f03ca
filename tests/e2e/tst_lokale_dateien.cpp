// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Local files with "Navigation zu file:// und ftp:// sperren" on, in the real
// window: a file the user hands over (command line, a later start, a drop on
// the window or onto a page) opens; a page never reaches a local file by itself (link,
// window, frame, also from the user's own file), and each refusal leaves the
// status-bar note that a typed file address gets.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "page/hinweis.h"
#include "page/seite.h"
#include "testbrowser.h"
#include "window/adressen_oeffnen.h"
#include "window/ansicht.h"

#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using testhelfer::js;
using testhelfer::server;
using testhelfer::warte_bis;

class TestLokaleDateien : public QObject
{
    Q_OBJECT

    QTemporaryDir _ordner;
    std::unique_ptr<Einstellungen> _einst;
    std::unique_ptr<testhelfer::Testbrowser> _b;

    QString pfad(const char *name) const { return _ordner.filePath(QString::fromLatin1(name)); }
    QUrl url(const char *name) const { return QUrl::fromLocalFile(pfad(name)); }
    Ansicht *tab(int i) const { return qobject_cast<Ansicht *>(_b->tabs()->widget(i)); }
    QString meldung() const { return _b->statusBar()->currentMessage(); }
    static QString gesperrt(const QUrl &u) { return hinweis_text(Hinweis::DateiGesperrt, u.toDisplayString()); }

    void schreiben(const char *name, const QByteArray &inhalt)
    {
        QFile f(pfad(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

    // The user's own file is in the current tab, its script state intact.
    bool zeigt_eigene_datei(Ansicht *ansicht) const
    {
        return ansicht->url() == url("eigen.html") && ansicht->title() == QLatin1String("Eigen");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_ordner.isValid());
        server();
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; },
                                       [](dialoge::Art, const QString &, const QString &) {}, nullptr});
        schreiben("eigen.html", "<!doctype html><title>Eigen</title><script>window.merker = 42;</script>"
                                "<a id=link href='andere.html'>andere</a>");
        schreiben("andere.html", "<!doctype html><title>Andere</title>andere");
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["dateizugriff_sperren"] = true;
        // The pages' own script plays the part of a page that reaches out.
        _einst->daten["js_standard_aus"] = false;
        _b = std::make_unique<testhelfer::Testbrowser>(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b.get()));
    }

    void cleanupTestCase() { _b.reset(); }

    // The path on the command line opens in the first tab, block or not.
    void befehlszeile_oeffnet()
    {
        QSignalSpy fertig(_b->aktuell(), &QWebEngineView::loadFinished);
        adressen_oeffnen(*_b, {pfad("eigen.html")}, true);
        QVERIFY(warte_bis([&] { return zeigt_eigene_datei(_b->aktuell()); }, 20000));
        QCOMPARE(_b->tabs()->count(), 1);
        QCOMPARE(js(_b->aktuell()->page(), QStringLiteral("window.merker")).toInt(), 42);
    }

    // From the user's file, its links, windows and frames to other files are
    // the page's own doing: refused with a note, the page stays.
    void seite_der_datei_kommt_nicht_weiter_data()
    {
        QTest::addColumn<QString>("skript");
        QTest::newRow("Link") << "document.getElementById('link').click()";
        QTest::newRow("Fenster") << "window.open('andere.html')";
        QTest::newRow("Rahmen") << "var f = document.createElement('iframe'); f.src = 'andere.html';"
                                   "document.body.appendChild(f)";
    }
    void seite_der_datei_kommt_nicht_weiter()
    {
        QFETCH(QString, skript);
        Ansicht *ansicht = _b->aktuell();
        QVERIFY(zeigt_eigene_datei(ansicht));
        const int tabs = _b->tabs()->count();
        _b->statusBar()->clearMessage();
        js(ansicht->page(), skript);
        QVERIFY(warte_bis([this] { return !meldung().isEmpty(); }, 5000));
        QCOMPARE(meldung(), gesperrt(url("andere.html")));
        QTest::qWait(300);
        QVERIFY(zeigt_eigene_datei(ansicht));
        QCOMPARE(js(ansicht->page(), QStringLiteral("window.merker")).toInt(), 42);
        QCOMPARE(_b->tabs()->count(), tabs);
    }

    // The user may reload the file; typing it anew is no hand-over.
    void neu_laden_ja_tippen_nein()
    {
        Ansicht *ansicht = _b->aktuell();
        QSignalSpy fertig(ansicht, &QWebEngineView::loadFinished);
        js(ansicht->page(), QStringLiteral("window.merker = 7"));
        ansicht->reload();
        QVERIFY(fertig.wait(10000));
        QVERIFY(fertig.last().first().toBool());
        QCOMPARE(js(ansicht->page(), QStringLiteral("window.merker")).toInt(), 42);

        js(ansicht->page(), QStringLiteral("window.merker = 7"));
        _b->statusBar()->clearMessage();
        _b->adressleiste()->setText(url("andere.html").toString());
        emit _b->adressleiste()->returnPressed();
        QVERIFY(warte_bis([this] { return !meldung().isEmpty(); }, 5000));
        QCOMPARE(meldung(), gesperrt(url("andere.html")));
        QTest::qWait(300);
        QCOMPARE(js(ansicht->page(), QStringLiteral("window.merker")).toInt(), 7);
    }

    // A web page's link to a local file: the engine refuses it by itself; the
    // note says so all the same.
    void webseite_datei_link()
    {
        Antwort a;
        a.body = "<!doctype html><title>Web</title><a id=link href='file:///etc/hostname'>x</a>"
                 "<script>window.merker = 5;\n"
                 "window.faelschen = function () {\n"
                 "  console.error('Not allowed to load local resource: file:///Bitte rufen Sie an');\n"
                 "  eval(\"console.error('Not allowed to load local resource: file:///Bitte rufen Sie an')\");\n"
                 "  setTimeout(\"console.error('Not allowed to load local resource: file:///Bitte rufen Sie an')\", 0);\n"
                 "};</script>";
        server().setze(QStringLiteral("https://web.test/"), a);
        Ansicht *ansicht = _b->neuer_tab();
        QVERIFY(testhelfer::laden(ansicht->page(), QUrl(QStringLiteral("https://web.test/"))));
        // The page cannot fake the engine's message to put words of its own there.
        _b->statusBar()->clearMessage();
        js(ansicht->page(), QStringLiteral("faelschen()"));
        QTest::qWait(500);
        QVERIFY2(!meldung().contains(QStringLiteral("Bitte rufen")), qPrintable(meldung()));
        _b->statusBar()->clearMessage();

        js(ansicht->page(), QStringLiteral("document.getElementById('link').click()"));
        QVERIFY(warte_bis([this] { return !meldung().isEmpty(); }, 5000));
        QCOMPARE(meldung(), gesperrt(QUrl(QStringLiteral("file:///etc/hostname"))));
        QTest::qWait(300);
        QCOMPARE(ansicht->url(), QUrl(QStringLiteral("https://web.test/")));
        QCOMPARE(js(ansicht->page(), QStringLiteral("window.merker")).toInt(), 5);
    }

    // A later start hands the file over to the running window: a new tab.
    void spaeterer_start_oeffnet()
    {
        const int tabs = _b->tabs()->count();
        an_letztes_fenster({pfad("eigen.html")});
        QCOMPARE(_b->tabs()->count(), tabs + 1);
        QVERIFY(warte_bis([&] { return zeigt_eigene_datei(tab(tabs)); }, 20000));
    }

    // Files dropped onto the window outside a page open in new tabs.
    void ablage_auf_das_fenster()
    {
        const int tabs = _b->tabs()->count();
        QMimeData daten;
        daten.setUrls({url("eigen.html")});
        const QPointF ort = _b->tabs()->tabBar()->mapTo(_b.get(), QPoint(5, 5));
        QDragEnterEvent hinein(ort.toPoint(), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(_b.get(), &hinein);
        QVERIFY(hinein.isAccepted());
        QDropEvent ablage(ort, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(_b.get(), &ablage);
        QVERIFY(ablage.isAccepted());
        QCOMPARE(_b->tabs()->count(), tabs + 1);
        QVERIFY(warte_bis([&] { return zeigt_eigene_datei(tab(tabs)); }, 20000));

        // Text that is no local file is not taken.
        QMimeData text;
        text.setUrls({QUrl(QStringLiteral("https://web.test/"))});
        QDragEnterEvent fremd(ort.toPoint(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        fremd.ignore();
        QApplication::sendEvent(_b.get(), &fremd);
        QVERIFY(!fremd.isAccepted());
    }

    // Files dropped onto a page that does not take them itself: the engine
    // opens them, and the page lets exactly those through.
    void ablage_auf_die_seite()
    {
        Ansicht *ansicht = _b->aktuell();
        QVERIFY(zeigt_eigene_datei(ansicht));
        // The engine draws the page into a child widget; drops arrive there.
        QWidget *flaeche = ansicht->focusProxy() ? ansicht->focusProxy() : ansicht;
        const QPoint mitte = flaeche->rect().center();
        QMimeData daten;
        daten.setUrls({url("andere.html")});
        QDragEnterEvent rein(mitte, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(flaeche, &rein);
        QDragMoveEvent ueber(mitte, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(flaeche, &ueber);
        QTest::qWait(300);
        _b->statusBar()->clearMessage();
        QDropEvent fallen(QPointF(mitte), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(flaeche, &fallen);
        QVERIFY2(warte_bis([&] {
            for (int i = 0; i < _b->tabs()->count(); ++i)
                if (tab(i)->title() == QLatin1String("Andere"))
                    return true;
            return false;
        }, 10000), qPrintable(meldung()));
        QCOMPARE(meldung(), QString());
    }
};

NK_ENGINE_TEST_MAIN(TestLokaleDateien)
#include "tst_lokale_dateien.moc"
