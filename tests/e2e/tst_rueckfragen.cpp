// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Per-site JavaScript, permission questions and the HTTPS fallback in the real
// engine, observed at the loopback server and in the page.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "page/seite.h"
#include "window/ansicht.h"
#include "app/seiten_zustand.h"
#include "features/rueckfragen.h"
#include "testbrowser.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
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

Json datei_lesen()
{
    QFile datei(EINSTELLUNGS_DATEI());
    if (!datei.open(QIODevice::ReadOnly))
        return Json();
    const QByteArray inhalt = datei.readAll();
    return Json::parse(inhalt.constBegin(), inhalt.constEnd(), nullptr, false);
}

QString dump(const Json &wert) { return QString::fromStdString(wert.dump()); }

struct Frage
{
    QString titel, text;
};

// Waits for the view's next finished load; its success flag.
bool naechstes_laden(Ansicht *ansicht, const std::function<void()> &ausloesen, int ms = 15000)
{
    QSignalSpy fertig(ansicht, &QWebEngineView::loadFinished);
    ausloesen();
    if (!warte_bis([&] { return !fertig.isEmpty(); }, ms))
        return false;
    return fertig.first().at(0).toBool();
}

} // namespace

class TestRueckfragen : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_browser = nullptr;
    QList<Frage> _fragen;
    bool _antwort = false;

    Ansicht *ansicht() const { return _browser->aktuell(); }

private slots:
    void initTestCase()
    {
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        _einst->daten["https_only"] = true;
        dialoge::testantworten_setzen({
            [this](dialoge::Art, const QString &titel, const QString &text) {
                _fragen.append({titel, text});
                return _antwort;
            },
            nullptr,
            nullptr,
        });
        _browser = new testhelfer::Testbrowser(_einst.get());
        QVERIFY(ansicht());
    }

    void cleanupTestCase()
    {
        delete _browser;
        dialoge::testantworten_setzen({});
    }

    void init()
    {
        _fragen.clear();
        _antwort = false;
    }

    // The toggle blocks and allows the current host, reloads without and with
    // the page's script, shows the state and saves each time.
    void javascript_umschalten()
    {
        server().setze(QStringLiteral("https://js.test/seite"),
                       html("<title>still</title>", "<script>document.title = 'lief';</script>"));
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://js.test/seite"))));
        QCOMPARE(ansicht()->title(), QStringLiteral("lief"));
        _browser->anzeige_aktualisieren();
        QCOMPARE(_browser->js_knopf()->text(), QStringLiteral("JS ✓"));

        QVERIFY(naechstes_laden(ansicht(), [this] { _browser->js_umschalten(); }));
        QCOMPARE(ansicht()->title(), QStringLiteral("still"));
        QCOMPARE(_browser->js_knopf()->text(), QStringLiteral("JS ✗"));
        QCOMPARE(_einst->texte("js_gesperrt"), QStringList{QStringLiteral("js.test")});
        QCOMPARE(dump(datei_lesen()["js_gesperrt"]), QStringLiteral("[\"js.test\"]"));

        QVERIFY(naechstes_laden(ansicht(), [this] { _browser->js_umschalten(); }));
        QCOMPARE(ansicht()->title(), QStringLiteral("lief"));
        QCOMPARE(_browser->js_knopf()->text(), QStringLiteral("JS ✓"));
        QVERIFY(_einst->texte("js_gesperrt").isEmpty());
        QCOMPARE(dump(datei_lesen()["js_gesperrt"]), QStringLiteral("[]"));

        // With JavaScript off by default the allow list is in force.
        _einst->daten["js_standard_aus"] = true;
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://js.test/seite"))));
        QCOMPARE(ansicht()->title(), QStringLiteral("still"));
        QVERIFY(naechstes_laden(ansicht(), [this] { _browser->js_umschalten(); }));
        QCOMPARE(ansicht()->title(), QStringLiteral("lief"));
        QCOMPARE(dump(datei_lesen()["js_erlaubt"]), QStringLiteral("[\"js.test\"]"));
        _einst->daten["js_standard_aus"] = false;
    }

    // A page without a host: "JS ✓", and the toggle changes and saves nothing.
    void javascript_ohne_host()
    {
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("about:blank"))));
        _browser->anzeige_aktualisieren();
        QCOMPARE(_browser->js_knopf()->text(), QStringLiteral("JS ✓"));
        QVERIFY(QFile::remove(EINSTELLUNGS_DATEI()));
        const Json vorher = _einst->daten;
        _browser->js_umschalten();
        QTest::qWait(100);
        QCOMPARE(dump(_einst->daten), dump(vorher));
        QVERIFY(!QFile::exists(EINSTELLUNGS_DATEI()));
        QCOMPARE(_browser->js_knopf()->text(), QStringLiteral("JS ✓"));
    }

    // The headless engine asks no permission itself: a location request stays
    // pending and a microphone request fails for want of a device before any
    // question. So the page's own permission signal is raised here, as the
    // engine would, and the question (or its absence) is observed.
    void berechtigung_data()
    {
        QTest::addColumn<bool>("ablehnen");
        QTest::addColumn<bool>("antwort");
        QTest::addColumn<int>("merkmal");
        QTest::addColumn<QString>("name");
        QTest::newRow("automatisch abgelehnt") << true << true << int(QWebEnginePage::Geolocation) << "Geolocation";
        QTest::newRow("gefragt, nein") << false << false << int(QWebEnginePage::MediaAudioCapture)
                                       << "MediaAudioCapture";
        QTest::newRow("gefragt, ja") << false << true << int(QWebEnginePage::Geolocation) << "Geolocation";
        QTest::newRow("spaeteres merkmal") << false << false << 117 << "unbekannte Berechtigung (Nr. 117)";
    }
    void berechtigung()
    {
        QFETCH(bool, ablehnen);
        QFETCH(bool, antwort);
        QFETCH(int, merkmal);
        QFETCH(QString, name);
        _einst->daten["berechtigungen_ablehnen"] = ablehnen;
        _antwort = antwort;
        server().setze(QStringLiteral("https://ort.test/"), html("", "<p>ort</p>"));
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://ort.test/"))));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        emit ansicht()->page()->featurePermissionRequested(QUrl(QStringLiteral("https://ort.test")),
                                                           QWebEnginePage::Feature(merkmal));
        if (ablehnen) {
            QVERIFY(_fragen.isEmpty());
            // Not silent: a note in the status bar, in German.
            QCOMPARE(_browser->statusBar()->currentMessage(),
                     QStringLiteral("„ort.test“ wollte Zugriff auf Standort – automatisch abgelehnt."));
        } else {
            QCOMPARE(_fragen.size(), 1);
            QCOMPARE(_fragen[0].titel, QStringLiteral("Berechtigung"));
            QCOMPARE(_fragen[0].text, QStringLiteral("„ort.test“ möchte Zugriff auf: %1\n\nErlauben?").arg(name));
        }
        QCOMPARE(js(ansicht()->page(), QStringLiteral("1 + 1")).toInt(), 2);
#else
        Q_UNUSED(merkmal);
        Q_UNUSED(name);
        QSKIP("the newer permission API is not raised by hand");
#endif
        _einst->daten["berechtigungen_ablehnen"] = true;
    }

    // A refused file:// or ftp:// navigation leaves the page where it was and
    // says so in the status bar, without a box.
    void datei_gesperrt_mit_hinweis_data()
    {
        QTest::addColumn<QString>("url");
        // (This engine no longer loads ftp:// at all, so no ftp address ever
        // reaches the gate to be refused there.)
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("file, Ordner") << "file:///tmp/";
    }
    void datei_gesperrt_mit_hinweis()
    {
        QFETCH(QString, url);
        _einst->daten["dateizugriff_sperren"] = true;
        server().setze(QStringLiteral("https://bleibt.test/"), html("<title>bleibt</title>", "<p>x</p>"));
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://bleibt.test/"))));
        _browser->statusBar()->clearMessage();
        ansicht()->setUrl(QUrl(url));
        QVERIFY(warte_bis([this] { return !_browser->statusBar()->currentMessage().isEmpty(); }, 5000));
        QCOMPARE(_browser->statusBar()->currentMessage(),
                 QStringLiteral("Gesperrt: ") + url
                     + QStringLiteral(" – lokale Dateien und FTP sind abgeschaltet (Einstellungen, „Navigation zu "
                                      "file:// und ftp:// sperren“)."));
        QVERIFY(_fragen.isEmpty());
        QTest::qWait(300);
        QCOMPARE(ansicht()->title(), QStringLiteral("bleibt"));
    }

    // A pop-up that script opens on its own is refused with a note while
    // pop-ups are blocked, and opens as a tab when they are not; one the user
    // asks for (a click on a link to a new window) always opens.
    void popups()
    {
        const QByteArray seite = "<a id=l href='https://popup.test/klick' target=_blank style='position:fixed;"
                                 "inset:0;display:block'>neu</a><script>setTimeout(function () {"
                                 " window.open('https://popup.test/skript'); }, 50);</script>";
        server().setze(QStringLiteral("https://oeffner.test/"), html("<title>oeffner</title>", seite));
        for (const char *pfad : {"https://popup.test/skript", "https://popup.test/klick"})
            server().setze(QString::fromLatin1(pfad), html("<title>popup</title>", "<p>popup</p>"));
        const int tabs = _browser->tabs()->count();

        _einst->daten["popups_blocken"] = true;
        _browser->kern().einstellungen_anwenden();
        _browser->statusBar()->clearMessage();
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://oeffner.test/"))));
        QVERIFY(warte_bis([this] { return !_browser->statusBar()->currentMessage().isEmpty(); }, 5000));
        QCOMPARE(_browser->statusBar()->currentMessage(),
                 QStringLiteral("Pop-up von „oeffner.test“ blockiert: https://popup.test/skript (Einstellungen, "
                                "„Pop-ups per JavaScript blockieren“)."));
        QTest::qWait(500);
        QCOMPARE(_browser->tabs()->count(), tabs);
        QVERIFY(server().anfragen_an(QStringLiteral("popup.test/skript")).isEmpty());
        QVERIFY(_fragen.isEmpty());

        // The user's click opens its window, as a tab, even now.
        _browser->show();
        QVERIFY(QTest::qWaitForWindowExposed(_browser));
        Ansicht *oeffner = ansicht();
        QVERIFY(warte_bis([&] { return oeffner->focusProxy() != nullptr; }));
        QWidget *flaeche = oeffner->focusProxy();
        QTest::qWait(300); // the page's first frame drawn: the click lands on the link
        QTest::mouseClick(flaeche, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(warte_bis([&] { return _browser->tabs()->count() == tabs + 1; }, 10000));
        QVERIFY(warte_bis([] { return !server().anfragen_an(QStringLiteral("popup.test/klick")).isEmpty(); }));
        _browser->tab_schliessen(_browser->tabs()->currentIndex());
        QVERIFY(warte_bis([&] { return _browser->tabs()->count() == tabs; }));

        // Pop-ups allowed: the script's window opens as a tab.
        _einst->daten["popups_blocken"] = false;
        _browser->kern().einstellungen_anwenden();
        QVERIFY(laden(ansicht()->page(), QUrl(QStringLiteral("https://oeffner.test/"))));
        QVERIFY(warte_bis([] { return !server().anfragen_an(QStringLiteral("popup.test/skript")).isEmpty(); }));
        QVERIFY(warte_bis([&] { return _browser->tabs()->count() == tabs + 1; }));
        _browser->tab_schliessen(_browser->tabs()->currentIndex());
        _einst->daten["popups_blocken"] = true;
        _browser->kern().einstellungen_anwenden();
    }

    // A failed HTTPS load of an upgraded address offers plain HTTP once; Yes
    // keeps port, path, query and fragment and the interceptor lets the plain
    // request through.
    void https_rueckfall()
    {
        server().tls_verweigern(QStringLiteral("kaputt.test"));
        server().setze(QStringLiteral("http://kaputt.test:8443/pfad/seite"), html("<title>klar</title>", "<p>x</p>"));
        server().zuruecksetzen();
        _antwort = true;

        QVERIFY(!naechstes_laden(ansicht(), [this] {
            ansicht()->setUrl(QUrl(QStringLiteral("http://kaputt.test:8443/pfad/seite?a=1&b=%C3%BC#teil")));
        }));
        QVERIFY(warte_bis([this] { return !_fragen.isEmpty(); }, 5000));
        QCOMPARE(_fragen.size(), 1);
        QCOMPARE(_fragen[0].titel, QStringLiteral("HTTPS nicht verfügbar"));
        QCOMPARE(_fragen[0].text,
                 QStringLiteral("„kaputt.test“ konnte nicht über eine verschlüsselte Verbindung (HTTPS) geladen "
                                "werden.\n\nMögliche Ursachen: Die Seite unterstützt kein HTTPS, oder du bist "
                                "offline.\n\nUnverschlüsselt über HTTP versuchen? Andere könnten dabei mitlesen."));
        QVERIFY(warte_bis([this] { return ansicht()->title() == QLatin1String("klar"); }));
        QCOMPARE(ansicht()->url(), QUrl(QStringLiteral("http://kaputt.test:8443/pfad/seite?a=1&b=%C3%BC#teil")));
        QVERIFY(_browser->kern().seiten().http_erlaubt(QStringLiteral("kaputt.test")));
        bool klar = false;
        for (const Anfrage &a : server().anfragen_an(QStringLiteral("/pfad/seite")))
            klar |= !a.tls && a.url == QLatin1String("http://kaputt.test:8443/pfad/seite?a=1&b=%C3%BC");
        QVERIFY(klar);

        // Asked once per host: a further failure asks nothing.
        _fragen.clear();
        _browser->kern().seiten().http_zuruecknehmen(QStringLiteral("kaputt.test"));
        QVERIFY(!naechstes_laden(ansicht(), [this] { ansicht()->setUrl(QUrl(QStringLiteral("http://kaputt.test/nochmal"))); }));
        QTest::qWait(700);
        QVERIFY(_fragen.isEmpty());
    }

    // Failures that must not ask: right after a download request, with
    // https_only off, and when the tab is closed before the check runs.
    void https_ohne_frage_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::newRow("download eben") << "download";
        QTest::newRow("https_only aus") << "aus";
        QTest::newRow("tab geschlossen") << "tab";
    }
    void https_ohne_frage()
    {
        QFETCH(QString, fall);
        const QString host = QStringLiteral("still-%1.test").arg(fall);
        server().tls_verweigern(host);
        _antwort = true;
        if (fall == QLatin1String("aus"))
            _einst->daten["https_only"] = false;

        Ansicht *tab = _browser->neuer_tab();
        QPointer<Ansicht> weg(tab);
        QVERIFY(!naechstes_laden(tab, [&] { tab->setUrl(QUrl(QStringLiteral("http://%1/").arg(host))); }));
        // The check runs 400 ms after the failure: a download asked for just now
        // lies one second before it.
        if (fall == QLatin1String("download"))
            _browser->kern().download_zeit_setzen(monoton_sekunden() - 1.0);
        if (fall == QLatin1String("tab"))
            _browser->tab_schliessen(_browser->tabs()->indexOf(tab));
        QTest::qWait(700);
        QVERIFY(_fragen.isEmpty());
        QVERIFY(!_browser->kern().seiten().http_gefragt(host));

        if (fall == QLatin1String("download")) {
            // Three seconds after the download the same failure is asked about.
            _browser->kern().download_zeit_setzen(monoton_sekunden() - 3.0);
            _antwort = false;
            rueckfragen::https_fehler(_browser, _browser->kern(), tab->seite());
            QCOMPARE(_fragen.size(), 1);
            QVERIFY(_browser->kern().seiten().http_gefragt(host));
            QVERIFY(!_browser->kern().seiten().http_erlaubt(host));
        }
        _browser->kern().download_zeit_setzen(0.0);
        _einst->daten["https_only"] = true;
        if (weg)
            _browser->tab_schliessen(_browser->tabs()->indexOf(weg));
    }
};

NK_ENGINE_TEST_MAIN(TestRueckfragen)
#include "tst_rueckfragen.moc"
