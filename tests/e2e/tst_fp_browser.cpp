// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// The fingerprint script as a tab of the real window gets it: made from the
// window's switches and session seed, renewed at each main-frame navigation.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "page/fingerabdruck.h"
#include "app/sitzungs_schluessel.h"
#include "window/ansicht.h"
#include "window/seiten_rahmen.h"
#include "app/seiten_zustand.h"
#include "testbrowser.h"
#include "kern/user_agent.h"

#include <QApplication>
#include <functional>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

using testhelfer::js;
using testhelfer::laden;

class TstFpBrowser : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_browser = nullptr;
    const QUrl _url{QStringLiteral("https://eins.test/")};

    QWebEnginePage *seite() const { return _browser->aktuell()->page(); }
    QString fp_quelle() const
    {
        const auto gefunden = seite()->scripts().find(QStringLiteral("nk_fp"));
        return gefunden.isEmpty() ? QString() : gefunden.first().sourceCode();
    }

private slots:
    void initTestCase()
    {
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        Antwort a;
        a.body = "<!doctype html><html><head><meta charset=utf-8></head><body><p>eins</p></body></html>";
        testhelfer::server().setze(_url.toString(), a);
        testhelfer::server().setze(QStringLiteral("https://zwei.test/"), a);
        Antwort arbeiter;
        arbeiter.typ = "text/javascript";
        arbeiter.body = "postMessage(navigator.hardwareConcurrency);";
        testhelfer::server().setze(QStringLiteral("https://eins.test/arbeiter.js"), arbeiter);
        testhelfer::server().setze(QStringLiteral("https://zwei.test/fenster"), a);
        // A shown window offers the lists once: declined.
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; }, {}, {}});
        _browser = new testhelfer::Testbrowser(_einst.get());
        QVERIFY(_browser->aktuell());
        // The new tab's start page may still be on its way; its end must not
        // be taken for that of the first test's load.
        QVERIFY(laden(seite(), QUrl(QStringLiteral("about:blank"))));
    }

    void cleanupTestCase() { delete _browser; }

    void tab_mit_skript()
    {
        QVERIFY(laden(seite(), _url));
        QCOMPARE(js(seite(), QStringLiteral("navigator.hardwareConcurrency")).toInt(), 4);
        QCOMPARE(js(seite(), QStringLiteral("[screen.width, screen.height].join('x')")).toString(),
                 QStringLiteral("1920x1080"));
        // Made from this window's switches (all on at "Maximal", element hiding
        // too) and its session seed.
        FpSchalter alle;
        alle.hardware = alle.bildschirm = alle.canvas = alle.audio = alle.webgl = true;
        alle.webgl_aus = alle.sprache = alle.kosmetik = true;
        alle.user_agent = _browser->kern().profil()->httpUserAgent();
        const QString schluessel = _browser->kern().seiten().fp_schluessel(QStringLiteral("eins.test"));
        QCOMPARE(fp_quelle(), fp_skript_text(schluessel, QStringLiteral("eins.test"), alle));
    }

    // What a worker and a popup send carries the browser's identity, not the engine's.
    void identitaet_jeder_anfrage()
    {
        QVERIFY(laden(seite(), _url));
        testhelfer::server().zuruecksetzen();
        QCOMPARE(js(seite(), QStringLiteral("window.nk_a = null; var a = new Worker('/arbeiter.js');"
                                            " a.onmessage = function (e) { nk_a = e.data; }; 0"))
                     .toInt(),
                 0);
        QVERIFY(testhelfer::warte_bis([this] { return js(seite(), QStringLiteral("nk_a")).toInt() == 4; }));
        Ansicht *vorher = _browser->aktuell();
        // Pop-ups allowed for this one, so a script may open one.
        _einst->daten["popups_blocken"] = false;
        _browser->kern().einstellungen_anwenden();
        js(seite(), QStringLiteral("window.open('https://zwei.test/fenster'); 0"));
        QVERIFY(testhelfer::warte_bis([] { return !testhelfer::server().anfragen_an(QStringLiteral("zwei.test/fenster")).isEmpty(); }));
        const QString ua = neutraler_user_agent(_browser->kern().original_ua());
        QVERIFY(ua != _browser->kern().original_ua());
        for (const QString &pfad : {QStringLiteral("eins.test/arbeiter.js"), QStringLiteral("zwei.test/fenster")}) {
            const QList<Anfrage> anfragen = testhelfer::server().anfragen_an(pfad);
            QVERIFY2(!anfragen.isEmpty(), qPrintable(pfad));
            for (const Anfrage &a : anfragen) {
                QCOMPARE(QString::fromUtf8(a.kopf.value("user-agent")), ua);
                QCOMPARE(a.kopf.value("accept-language"), QByteArray("en-US,en;q=0.9"));
            }
        }
        _einst->daten["popups_blocken"] = true;
        _browser->kern().einstellungen_anwenden();
        // Back to one tab for the tests that follow.
        for (int i = _browser->tabs()->count() - 1; i >= 0; --i)
            if (_browser->tabs()->widget(i) != vorher)
                _browser->tab_schliessen(i);
        QCOMPARE(_browser->aktuell(), vorher);
    }

    // The first document after a change of site, opened from the address bar,
    // already has its site's key: it reads the same noise as every later one.
    void erster_schluessel_nach_seitenwechsel()
    {
        const QString lesen = QStringLiteral(
            "(function () { var c = document.createElement('canvas'); c.width = 40; c.height = 20; var k = c.getContext('2d');"
            " k.fillStyle = '#336699'; k.fillRect(0, 0, 40, 20); k.fillStyle = '#f0a000'; k.fillRect(5, 5, 10, 8);"
            " return c.toDataURL(); })()");
        const auto oeffnen = [this](const QUrl &url) {
            QSignalSpy fertig(_browser->aktuell(), &QWebEngineView::loadFinished);
            _browser->aktuell()->setUrl(url);
            return fertig.wait(20000) && fertig.first().first().toBool();
        };
        const QUrl zwei(QStringLiteral("https://zwei.test/"));
        QVERIFY(oeffnen(_url));
        QVERIFY(oeffnen(zwei));
        const QString erst = js(seite(), lesen).toString();
        QVERIFY(oeffnen(_url));
        const QString eins = js(seite(), lesen).toString();
        QVERIFY(oeffnen(zwei));
        QCOMPARE(js(seite(), lesen).toString(), erst);
        QVERIFY(eins != erst);
    }

    // Back to another site: the engine may start that document with the
    // scripts of the site left. It then uses a key of its own (never the other
    // site's), and from the next document on the site's key again.
    void zurueck_zu_anderer_site()
    {
        const QString lesen = QStringLiteral(
            "(function () { var c = document.createElement('canvas'); c.width = 40; c.height = 20; var k = c.getContext('2d');"
            " k.fillStyle = '#336699'; k.fillRect(0, 0, 40, 20); k.fillStyle = '#f0a000'; k.fillRect(5, 5, 10, 8);"
            " return c.toDataURL(); })()");
        const auto warten = [this](const std::function<void()> &tun) {
            QSignalSpy fertig(_browser->aktuell(), &QWebEngineView::loadFinished);
            tun();
            return fertig.wait(20000) && fertig.first().first().toBool();
        };
        const QUrl zwei(QStringLiteral("https://zwei.test/"));
        QVERIFY(warten([&] { _browser->aktuell()->setUrl(_url); }));
        const QString eins = js(seite(), lesen).toString();
        QVERIFY(warten([&] { _browser->aktuell()->setUrl(zwei); }));
        const QString zwei_n = js(seite(), lesen).toString();
        QVERIFY(warten([&] { _browser->aktuell()->back(); }));
        QCOMPARE(seite()->url(), _url);
        const QString zurueck = js(seite(), lesen).toString();
        QVERIFY(zurueck != zwei_n);
        QVERIFY(warten([&] { _browser->aktuell()->reload(); }));
        QCOMPARE(js(seite(), lesen).toString(), eins);
    }

    // The page area comes in steps while the screen protection is on: two
    // window sizes within one step give a page the same inner size; off, or
    // with protection off for the site, the page has the whole view.
    void seitenflaeche_in_stufen()
    {
        _browser->show();
        QVERIFY(QTest::qWaitForWindowExposed(_browser));
        QVERIFY(laden(seite(), _url));
        const auto innen = [this] {
            return js(seite(), QStringLiteral("innerWidth + 'x' + innerHeight")).toString();
        };
        const auto als_text = [](QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
        _browser->resize(1366, 860);
        const QSize flaeche = _browser->aktuell()->size();
        const QSize stufe = seiten_stufen::stufe(flaeche);
        QVERIFY2(stufe.width() < flaeche.width() && stufe.height() < flaeche.height(), qPrintable(als_text(flaeche)));
        QTRY_COMPARE(innen(), als_text(stufe));
        // Also what the document measures of itself.
        QCOMPARE(js(seite(), QStringLiteral("document.documentElement.clientWidth")).toInt(), stufe.width());
        const QString erste = innen();
        // A window smaller by half of each margin: the same page area.
        _browser->resize(_browser->size() - (flaeche - stufe) / 2);
        QTRY_VERIFY(_browser->aktuell()->size() != flaeche);
        QTRY_COMPARE(innen(), erste);

        _browser->kern().schutz_umschalten(QStringLiteral("eins.test"));
        QVERIFY(laden(seite(), _url));
        QTRY_COMPARE(innen(), als_text(_browser->aktuell()->size()));
        _browser->kern().schutz_umschalten(QStringLiteral("eins.test"));
        QVERIFY(laden(seite(), _url));
        QTRY_COMPARE(innen(), erste);

        _einst->daten["fp_bildschirm"] = false;
        _browser->kern().einstellungen_anwenden();
        QTRY_COMPARE(innen(), als_text(_browser->aktuell()->size()));
        _einst->daten["fp_bildschirm"] = true;
        _browser->kern().einstellungen_anwenden();
        QTRY_COMPARE(innen(), erste);
    }

    void alle_schalter_aus()
    {
        for (const char *key : {"fp_hardware", "fp_bildschirm", "fp_canvas", "fp_audio", "fp_webgl"})
            _einst->daten[key] = false;
        // Element hiding still wants the page's accessor of its style sheets
        // covered: a script with that alone, none of the shaping switches.
        const QString nur_kosmetik = _browser->kern().fp_skript(QStringLiteral("eins.test"));
        QVERIFY(nur_kosmetik.contains(QLatin1String("\"webgl_aus\": false, \"sprache\": false, \"kosmetik\": true}")));
        _einst->daten["kosmetik_filter"] = false;
        QVERIFY(_browser->kern().fp_skript(QStringLiteral("eins.test")).isNull());
        // The next main-frame navigation drops the script; the page reads the engine.
        QVERIFY(laden(seite(), _url));
        QVERIFY(fp_quelle().isNull());
        QCOMPARE(js(seite(), QStringLiteral("Object.getOwnPropertyDescriptor(Navigator.prototype,"
                                            " 'hardwareConcurrency').get.toString().indexOf('[native code]') > 0"))
                     .toBool(),
                 true);

        _einst->daten["fp_webgl"] = 1; // any true value by the truth rule
        QVERIFY(_browser->kern().fp_skript(QStringLiteral("eins.test")).contains(QLatin1String("\"hardware\": false")));
        QVERIFY(_browser->kern().fp_skript(QStringLiteral("eins.test")).contains(QLatin1String("\"webgl\": true")));
    }
};

NK_ENGINE_TEST_MAIN(TstFpBrowser)
#include "tst_fp_browser.moc"
