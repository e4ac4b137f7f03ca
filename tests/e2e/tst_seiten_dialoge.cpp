// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// A page's own boxes in the real engine: alert, confirm and prompt reach the
// browser's box titled with the host and with the page's text as plain text,
// cut when huge; the page gets the user's answer; a loop of ten thousand boxes
// ends once the user silences the page, which stays silent until the user
// goes somewhere himself; the leave-page question keeps or leaves the page.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/dialoge_eingabe.h"
#include "app/einstellungen.h"
#include "page/seite.h"
#include "page/seiten_dialoge.h"
#include "testbrowser.h"
#include "window/ansicht.h"

#include <QPointer>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using testhelfer::js;
using testhelfer::laden;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort html(const QByteArray &kopf, const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8>" + kopf + "</head><body>" + body + "</body></html>";
    return a;
}

} // namespace

class TestSeitenDialoge : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;
    QList<dialoge::SeitenDialog> _gezeigt;
    // How the next boxes are answered.
    std::function<dialoge::SeitenAntwort(const dialoge::SeitenDialog &)> _antwort;

    Seite *seite() const { return _b->aktuell()->seite(); }

private slots:
    void initTestCase()
    {
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        dialoge::eingabe_testantworten_setzen({[this](const dialoge::SeitenDialog &d) {
                                                   _gezeigt << d;
                                                   return _antwort ? _antwort(d) : dialoge::SeitenAntwort{};
                                               },
                                               nullptr});
        // The first window's offer of filter lists is declined.
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; }, nullptr,
                                       nullptr});
        _b = new testhelfer::Testbrowser(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b));
        server().setze(QStringLiteral("https://dialog.test/"), html("<title>dialog</title>", "<p>Seite</p>"));
        server().setze(QStringLiteral("https://anders.test/"), html("<title>anders</title>", "<p>anders</p>"));
    }

    void init()
    {
        _gezeigt.clear();
        _antwort = nullptr;
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://dialog.test/"))));
    }

    void cleanupTestCase() { delete _b; }

    // What the page asks and what it gets back.
    void antworten_data()
    {
        QTest::addColumn<QString>("skript");
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("vorgabe");
        QTest::addColumn<QString>("ergebnis");

        const int meldung = int(dialoge::SeitenArt::Meldung);
        const int frage = int(dialoge::SeitenArt::Bestaetigung);
        const int eingabe = int(dialoge::SeitenArt::Eingabe);
        QTest::newRow("alert") << "String(alert('Hallo <b>Welt</b>'))" << meldung << true << QString()
                               << "Hallo <b>Welt</b>" << QString() << "undefined";
        QTest::newRow("confirm ja") << "String(confirm('Weiter?'))" << frage << true << QString() << "Weiter?"
                                    << QString() << "true";
        QTest::newRow("confirm nein") << "String(confirm('Weiter?'))" << frage << false << QString() << "Weiter?"
                                      << QString() << "false";
        QTest::newRow("prompt ok") << "String(prompt('Name?', 'vor'))" << eingabe << true << "Ännchen"
                                   << "Name?" << "vor" << "Ännchen";
        QTest::newRow("prompt abbrechen") << "String(prompt('Name?', 'vor'))" << eingabe << false << "x" << "Name?"
                                          << "vor" << "null";
        // Control characters and a writing-direction override are replaced,
        // line breaks kept in the message; the default text is one line.
        QTest::newRow("steuerzeichen") << "String(prompt('a\\u0007b\\u202Ec\\nd', 'x\\ny'))" << eingabe << true
                                       << "z" << QStringLiteral("a\uFFFDb\uFFFDc\nd") << "x y" << "z";
    }

    void antworten()
    {
        QFETCH(QString, skript);
        QFETCH(int, art);
        QFETCH(bool, ok);
        QFETCH(QString, eingabe);
        QFETCH(QString, text);
        QFETCH(QString, vorgabe);
        QFETCH(QString, ergebnis);
        _antwort = [&](const dialoge::SeitenDialog &) { return dialoge::SeitenAntwort{ok, eingabe, false}; };
        QCOMPARE(js(seite(), skript).toString(), ergebnis);
        QCOMPARE(_gezeigt.size(), 1);
        const dialoge::SeitenDialog &d = _gezeigt.first();
        QCOMPARE(int(d.art), art);
        QCOMPARE(d.titel, QStringLiteral("dialog.test"));
        QCOMPARE(d.text, text);
        QCOMPARE(d.vorgabe, vorgabe);
        QVERIFY(!d.stumm_angebot);
    }

    // Ten megabytes of message and default text reach the box cut, at once.
    void riesentexte()
    {
        _antwort = [](const dialoge::SeitenDialog &d) { return dialoge::SeitenAntwort{true, d.vorgabe, false}; };
        const QVariant laenge = js(seite(), QStringLiteral("var t = 'x'.repeat(10 * 1024 * 1024);"
                                                           "String(prompt(t + '\\n'.repeat(100), t).length)"),
                                   30000);
        QCOMPARE(_gezeigt.size(), 1);
        const dialoge::SeitenDialog &d = _gezeigt.first();
        QCOMPARE(d.text.size(), SeitenDialoge::TEXT_ZEICHEN + 1);
        QVERIFY(d.text.endsWith(QStringLiteral("…")));
        QCOMPARE(d.vorgabe.size(), SeitenDialoge::VORGABE_ZEICHEN);
        QCOMPARE(laenge.toInt(), SeitenDialoge::VORGABE_ZEICHEN);

        // Many short lines: at most TEXT_ZEILEN of them.
        _gezeigt.clear();
        js(seite(), QStringLiteral("alert('z\\n'.repeat(1000))"));
        QCOMPARE(_gezeigt.size(), 1);
        QCOMPARE(_gezeigt.first().text.count(QLatin1Char('\n')), SeitenDialoge::TEXT_ZEILEN - 1);
    }

    // A page that opens box after box: from the second on the user may
    // silence it, and the loop runs to its end without another box.
    void zehntausend_meldungen()
    {
        _antwort = [](const dialoge::SeitenDialog &d) { return dialoge::SeitenAntwort{true, {}, d.stumm_angebot}; };
        const QVariant ende = js(seite(), QStringLiteral("(function () { var n = 0;"
                                                         "for (var i = 0; i < 10000; ++i) { alert(i); ++n; }"
                                                         "return n + ' ' + confirm('noch?') + ' ' + prompt('p'); })()"),
                                 120000);
        QCOMPARE(ende.toString(), QStringLiteral("10000 false null"));
        QCOMPARE(_gezeigt.size(), 2);
        QVERIFY(!_gezeigt.at(0).stumm_angebot);
        QVERIFY(_gezeigt.at(1).stumm_angebot);
        QVERIFY(seite()->dialoge()->stumm());

        // The page reloading itself stays silent ...
        QSignalSpy fertig(seite(), &QWebEnginePage::loadFinished);
        js(seite(), QStringLiteral("location.reload(); 1"));
        QVERIFY(fertig.wait(20000));
        js(seite(), QStringLiteral("alert('wieder da'); 1"));
        QCOMPARE(_gezeigt.size(), 2);

        // ... until the user goes somewhere himself.
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://anders.test/"))));
        QVERIFY(!seite()->dialoge()->stumm());
        js(seite(), QStringLiteral("alert('neu'); 1"));
        QCOMPARE(_gezeigt.size(), 3);
        QCOMPARE(_gezeigt.last().titel, QStringLiteral("anders.test"));
        QVERIFY(!_gezeigt.last().stumm_angebot);
    }

    // The leave-page question of a page the user has used: "Bleiben" keeps
    // it, "Verlassen" goes.
    void verlassen()
    {
        server().setze(QStringLiteral("https://formular.test/"),
                       html("<title>formular</title><script>addEventListener('beforeunload', function (e) {"
                            "e.preventDefault(); e.returnValue = 'x'; });</script>",
                            "<textarea style='width:100%;height:300px'></textarea>"));
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://formular.test/"))));
        Ansicht *tab = _b->aktuell();
        QVERIFY(warte_bis([&] { return tab->focusProxy() != nullptr; }));
        // The engine asks only on a page the user has touched; a click before
        // the first frame is drawn goes nowhere.
        QVERIFY(warte_bis([&] {
            QTest::mouseClick(tab->focusProxy(), Qt::LeftButton, {}, QPoint(30, 30));
            return js(seite(), QStringLiteral("navigator.userActivation.hasBeenActive")).toBool();
        }));

        _gezeigt.clear();
        _antwort = [](const dialoge::SeitenDialog &) { return dialoge::SeitenAntwort{false, {}, false}; };
        tab->setUrl(QUrl(QStringLiteral("https://dialog.test/")));
        QVERIFY(warte_bis([&] { return !_gezeigt.isEmpty(); }));
        QCOMPARE(int(_gezeigt.first().art), int(dialoge::SeitenArt::Verlassen));
        QCOMPARE(_gezeigt.first().titel, QStringLiteral("formular.test"));
        QTest::qWait(500);
        QCOMPARE(seite()->url(), QUrl(QStringLiteral("https://formular.test/")));

        _antwort = [](const dialoge::SeitenDialog &) { return dialoge::SeitenAntwort{true, {}, false}; };
        QVERIFY(laden(seite(), QUrl(QStringLiteral("https://dialog.test/"))));
        QCOMPARE(_gezeigt.size(), 2);
        QCOMPARE(seite()->url(), QUrl(QStringLiteral("https://dialog.test/")));
    }

    // Ctrl+W on a page the user has used: its leave-page question comes
    // first; "Bleiben" keeps the tab (also after the time a hanging page is
    // given), "Verlassen" closes it. A page without a question closes at once.
    void tab_schliessen_fragt()
    {
        server().setze(QStringLiteral("https://formular.test/"),
                       html("<title>formular</title><script>addEventListener('beforeunload', function (e) {"
                            "e.preventDefault(); e.returnValue = 'x'; });</script>",
                            "<textarea style='width:100%;height:300px'></textarea>"));
        QAction *strg_w = _b->findChild<QAction *>(QStringLiteral("tab_schliessen"));
        QVERIFY(strg_w);

        Ansicht *tab = _b->neuer_tab();
        QVERIFY(laden(tab->seite(), QUrl(QStringLiteral("https://formular.test/"))));
        QVERIFY(warte_bis([&] { return tab->focusProxy() != nullptr; }));
        QVERIFY(warte_bis([&] {
            QTest::mouseClick(tab->focusProxy(), Qt::LeftButton, {}, QPoint(30, 30));
            return js(tab->seite(), QStringLiteral("navigator.userActivation.hasBeenActive")).toBool();
        }));
        const int tabs = _b->tabs()->count();
        QPointer<Ansicht> beobachtet(tab);

        _gezeigt.clear();
        _antwort = [](const dialoge::SeitenDialog &) { return dialoge::SeitenAntwort{false, {}, false}; };
        strg_w->trigger();
        QVERIFY(warte_bis([&] { return !_gezeigt.isEmpty(); }));
        QCOMPARE(int(_gezeigt.first().art), int(dialoge::SeitenArt::Verlassen));
        QCOMPARE(_gezeigt.first().titel, QStringLiteral("formular.test"));
        QTest::qWait(6000);
        QVERIFY(beobachtet);
        QCOMPARE(_b->tabs()->count(), tabs);

        _gezeigt.clear();
        _antwort = [](const dialoge::SeitenDialog &) { return dialoge::SeitenAntwort{true, {}, false}; };
        strg_w->trigger();
        QVERIFY(warte_bis([&] { return !beobachtet; }));
        QCOMPARE(_gezeigt.size(), 1);
        QCOMPARE(_b->tabs()->count(), tabs - 1);

        // No question: the tab goes without a box.
        Ansicht *ruhig = _b->neuer_tab();
        QVERIFY(laden(ruhig->seite(), QUrl(QStringLiteral("https://anders.test/"))));
        beobachtet = ruhig;
        _gezeigt.clear();
        strg_w->trigger();
        QVERIFY(warte_bis([&] { return !beobachtet; }, 3000));
        QVERIFY(_gezeigt.isEmpty());
    }

    // window.print() opens the print dialog for the tab that asked; a page
    // that asks again and again gets a box each time, which can silence it,
    // and never more than one box or dialog at a time.
    void drucken_aus_der_seite()
    {
        QPrintDialog *dialog = nullptr;
        js(seite(), QStringLiteral("setTimeout(function () { window.print(); }, 0); 1"));
        QVERIFY(warte_bis([&] {
            dialog = _b->findChild<QPrintDialog *>(QStringLiteral("druck_dialog"));
            return dialog && dialog->isVisible();
        }));
        QVERIFY(_gezeigt.isEmpty());
        dialog->reject();
        QVERIFY(warte_bis([&] { return !_b->findChild<QPrintDialog *>(QStringLiteral("druck_dialog")); }));

        // Asking again: a box first; "Abbrechen" with the silence ticked ends it.
        _antwort = [](const dialoge::SeitenDialog &d) { return dialoge::SeitenAntwort{false, {}, d.stumm_angebot}; };
        const QVariant ende = js(seite(), QStringLiteral("(function () { for (var i = 0; i < 1000; ++i) window.print();"
                                                         " return 'fertig'; })()"),
                                 120000);
        QCOMPARE(ende.toString(), QStringLiteral("fertig"));
        QTest::qWait(500);
        QCOMPARE(_gezeigt.size(), 1);
        QCOMPARE(int(_gezeigt.first().art), int(dialoge::SeitenArt::Bestaetigung));
        QVERIFY(_gezeigt.first().stumm_angebot);
        QVERIFY(seite()->dialoge()->stumm());
        QVERIFY(!_b->findChild<QPrintDialog *>(QStringLiteral("druck_dialog")));
    }

    // The title names the host, or what the page is when it has none.
    void titel()
    {
        QCOMPARE(SeitenDialoge::titel_fuer(QUrl(QStringLiteral("https://a.b.test:8443/x?y#z"))),
                 QStringLiteral("a.b.test"));
        QCOMPARE(SeitenDialoge::titel_fuer(QUrl(QStringLiteral("file:///tmp/x.html"))), QStringLiteral("Lokale Datei"));
        QCOMPARE(SeitenDialoge::titel_fuer(QUrl(QStringLiteral("data:text/html,x"))), QStringLiteral("Diese Seite"));
    }
};

NK_ENGINE_TEST_MAIN(TestSeitenDialoge)
#include "tst_seiten_dialoge.moc"
