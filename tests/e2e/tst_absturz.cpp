// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// A tab whose page process is killed, in the real engine: it shows our German
// page with the reason under the page's address; "Neu laden" and the reload
// key bring the page back; the other tab and the window go on working, also
// when the process dies while one of its boxes is open.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/dialoge_eingabe.h"
#include "app/einstellungen.h"
#include "page/absturz.h"
#include "page/seite.h"
#include "testbrowser.h"
#include "window/ansicht.h"

#include <QTabWidget>
#include <QTest>
#include <csignal>
#include <sys/types.h>

using testhelfer::js;
using testhelfer::laden;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort html(const QByteArray &titel, const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>" + titel + "</title></head><body>" + body
             + "</body></html>";
    return a;
}

// The page's text as a reader sees it; empty on time-out (a page without a
// live process never answers).
QString text(QWebEnginePage *seite)
{
    QString ergebnis;
    bool fertig = false;
    seite->toPlainText([&](const QString &t) {
        ergebnis = t;
        fertig = true;
    });
    warte_bis([&] { return fertig; }, 2000);
    return ergebnis;
}

bool zeigt(QWebEnginePage *seite, const QString &teil)
{
    return warte_bis([&] { return text(seite).contains(teil); }, 20000);
}

void toeten(QWebEnginePage *seite)
{
    const qint64 pid = seite->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
}

} // namespace

class TestAbsturz : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;

private slots:
    void initTestCase()
    {
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        // The first window's offer of filter lists is declined.
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; }, nullptr,
                                       nullptr});
        _b = new testhelfer::Testbrowser(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b));
        server().setze(QStringLiteral("https://opfer.test/seite"), html("Opfer", "<p>Der Inhalt des Opfers</p>"));
        server().setze(QStringLiteral("https://nachbar.test/"), html("Nachbar", "<p>Nachbar lebt</p>"));
        server().setze(QStringLiteral("https://nachbar.test/weiter"), html("Weiter", "<p>weiter geht es</p>"));
    }

    void cleanupTestCase() { delete _b; }

    void gruende()
    {
        const QString html = absturzseite_html(Prozessende::Beendet, 9, QUrl(QStringLiteral("https://a.test/<x>")));
        QVERIFY(html.contains(QStringLiteral("Die Seite ist abgestürzt")));
        QVERIFY(html.contains(absturz_grund(Prozessende::Beendet)));
        QVERIFY(html.contains(QStringLiteral(">Neu laden</a>")));
        QVERIFY(html.contains(QStringLiteral("Code 9")));
        QVERIFY(!html.contains(QStringLiteral("<x>")));
        QVERIFY(!html.contains(QStringLiteral("<script")));
        // Every reason its own words.
        QSet<QString> gruende;
        for (Prozessende e : {Prozessende::Normal, Prozessende::Fehler, Prozessende::Absturz, Prozessende::Beendet})
            gruende.insert(absturz_grund(e));
        QCOMPARE(gruende.size(), 4);
    }

    void getoetet_und_neu_geladen()
    {
        Ansicht *opfer = _b->aktuell();
        QVERIFY(laden(opfer->page(), QUrl(QStringLiteral("https://opfer.test/seite"))));
        Ansicht *nachbar = _b->neuer_tab();
        QVERIFY(laden(nachbar->page(), QUrl(QStringLiteral("https://nachbar.test/"))));
        _b->tabs()->setCurrentWidget(opfer);
        QVERIFY(opfer->page()->renderProcessPid() != nachbar->page()->renderProcessPid());

        toeten(opfer->page());
        QVERIFY(zeigt(opfer->page(), QStringLiteral("Die Seite ist abgestürzt")));
        QVERIFY(text(opfer->page()).contains(absturz_grund(Prozessende::Beendet)));
        QVERIFY(opfer->seite()->abgestuerzt().has_value());
        QCOMPARE(opfer->url(), QUrl(QStringLiteral("https://opfer.test/seite")));
        QCOMPARE(_b->adressleiste()->text(), QStringLiteral("https://opfer.test/seite"));
        QVERIFY(warte_bis([&] { return _b->tabs()->tabText(_b->tabs()->indexOf(opfer)).contains(QStringLiteral("abgestürzt")); }));

        // The neighbour and the window go on.
        QCOMPARE(js(nachbar->page(), QStringLiteral("document.body.textContent.trim()")).toString(),
                 QStringLiteral("Nachbar lebt"));
        QVERIFY(laden(nachbar->page(), QUrl(QStringLiteral("https://nachbar.test/weiter"))));

        // "Neu laden" on the page: a plain link, followed as the user clicks it.
        server().zuruecksetzen();
        opfer->page()->runJavaScript(QStringLiteral("document.querySelector('a.knopf').click()"),
                                     QWebEngineScript::ApplicationWorld);
        QVERIFY(zeigt(opfer->page(), QStringLiteral("Der Inhalt des Opfers")));
        QVERIFY(!opfer->seite()->abgestuerzt().has_value());
        QVERIFY(!server().anfragen_an(QStringLiteral("opfer.test/seite")).isEmpty());

        // Killed again: the reload key loads the page, not our page once more.
        toeten(opfer->page());
        QVERIFY(zeigt(opfer->page(), QStringLiteral("Die Seite ist abgestürzt")));
        server().zuruecksetzen();
        opfer->reload();
        QVERIFY(zeigt(opfer->page(), QStringLiteral("Der Inhalt des Opfers")));
        QVERIFY(!server().anfragen_an(QStringLiteral("opfer.test/seite")).isEmpty());
        _b->tab_schliessen(_b->tabs()->indexOf(nachbar));
    }

    // The process dies while the page's box waits for an answer.
    void absturz_waehrend_box()
    {
        Ansicht *tab = _b->aktuell();
        QVERIFY(laden(tab->page(), QUrl(QStringLiteral("https://opfer.test/seite"))));
        bool gefragt = false;
        dialoge::eingabe_testantworten_setzen({[&](const dialoge::SeitenDialog &) {
                                                   gefragt = true;
                                                   toeten(tab->page());
                                                   warte_bis([&] { return tab->seite()->abgestuerzt().has_value(); });
                                                   return dialoge::SeitenAntwort{true, {}, false};
                                               },
                                               nullptr});
        tab->page()->runJavaScript(QStringLiteral("alert('gleich weg')"));
        QVERIFY(warte_bis([&] { return gefragt; }));
        dialoge::eingabe_testantworten_setzen({});
        QVERIFY(zeigt(tab->page(), QStringLiteral("Die Seite ist abgestürzt")));
        QVERIFY(laden(tab->page(), QUrl(QStringLiteral("https://nachbar.test/"))));
        QCOMPARE(js(tab->page(), QStringLiteral("document.title")).toString(), QStringLiteral("Nachbar"));
    }
};

NK_ENGINE_TEST_MAIN(TestAbsturz)
#include "tst_absturz.moc"
