// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// The fingerprint script as a tab of the real window gets it: made from the
// window's switches and session seed, renewed at each main-frame navigation.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/einstellungen.h"
#include "page/fingerabdruck.h"
#include "page/sitzungs_schluessel.h"
#include "window/ansicht.h"
#include "window/browser.h"

#include <QApplication>
#include <QTest>
#include <QWebEngineScriptCollection>

using testhelfer::js;
using testhelfer::laden;

class TstFpBrowser : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    Browser *_browser = nullptr;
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
        _browser = new Browser(_einst.get());
        QVERIFY(_browser->aktuell());
    }

    void cleanupTestCase() { delete _browser; }

    void tab_mit_skript()
    {
        QVERIFY(laden(seite(), _url));
        QCOMPARE(js(seite(), QStringLiteral("navigator.hardwareConcurrency")).toInt(), 4);
        QCOMPARE(js(seite(), QStringLiteral("[screen.width, screen.height].join('x')")).toString(),
                 QStringLiteral("1920x1080"));
        // Made from this window's switches (all on at "Maximal") and its session seed.
        FpSchalter alle;
        alle.hardware = alle.bildschirm = alle.canvas = alle.audio = alle.webgl = true;
        alle.webgl_aus = alle.sprache = true;
        const QString schluessel = _browser->sitzungs_schluessel().site_schluessel(QStringLiteral("eins.test"));
        QCOMPARE(fp_quelle(), fp_skript_text(schluessel, QStringLiteral("eins.test"), alle));
    }

    void alle_schalter_aus()
    {
        for (const char *key : {"fp_hardware", "fp_bildschirm", "fp_canvas", "fp_audio", "fp_webgl"})
            _einst->daten[key] = false;
        QVERIFY(_browser->fp_skript(QStringLiteral("eins.test")).isNull());
        // The next main-frame navigation drops the script; the page reads the engine.
        QVERIFY(laden(seite(), _url));
        QVERIFY(fp_quelle().isNull());
        QCOMPARE(js(seite(), QStringLiteral("Object.getOwnPropertyDescriptor(Navigator.prototype,"
                                            " 'hardwareConcurrency').get.toString().indexOf('[native code]') > 0"))
                     .toBool(),
                 true);

        _einst->daten["fp_webgl"] = 1; // any true value by the truth rule
        QVERIFY(_browser->fp_skript(QStringLiteral("eins.test")).contains(QLatin1String("\"hardware\": false")));
        QVERIFY(_browser->fp_skript(QStringLiteral("eins.test")).contains(QLatin1String("\"webgl\": true")));
    }
};

NK_ENGINE_TEST_MAIN(TstFpBrowser)
#include "tst_fp_browser.moc"
