// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// What the user sees and steers per site, in the real engine: the blocked
// requests of the current tab's page with their reasons, and protection
// switched off for one site while every other site stays protected.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "filter/listen.h"
#include "page/seite.h"
#include "app/seiten_zustand.h"
#include "window/ansicht.h"
#include "window/blockiert_anzeige.h"
#include "testbrowser.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using testhelfer::js;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort html(const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8></head><body>" + body + "</body></html>";
    return a;
}

Antwort bild()
{
    Antwort a;
    a.typ = "image/gif";
    a.body = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    return a;
}

bool erreicht(const QString &teil) { return !server().anfragen_an(teil).isEmpty(); }

// Pixels of a flat canvas that read back other than drawn: 0 without noise.
const char *const ANDERS =
    "(function () { var c = document.createElement('canvas'); c.width = 40; c.height = 20;"
    " var k = c.getContext('2d'); k.fillStyle = '#336699'; k.fillRect(0, 0, 40, 20);"
    " var d = k.getImageData(0, 0, 40, 20).data, n = 0;"
    " for (var i = 0; i < d.length; i += 4) if (d[i] !== 0x33 || d[i + 1] !== 0x66 || d[i + 2] !== 0x99) n++;"
    " return n; })()";

// The page of site A: trackers of each kind (built-in list, domain line and
// network rule of an own list), one allowed image, one hidden element.
const QByteArray SEITE_A = "<div class=werbung id=w>Werbung</div>"
                           "<img src='https://doubleclick.net/a.gif'><img src='https://doubleclick.net/b.gif'>"
                           "<img src='https://domain.test/x.gif'><img src='https://regeln.test/werbung/1.png'>"
                           "<img src='https://regeln.test/ok.png'>";

} // namespace

class TestSeitensteuerung : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;

    Ansicht *ansicht() const { return _b->aktuell(); }

    bool oeffnen(Ansicht *tab, const QString &url)
    {
        QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
        tab->setUrl(QUrl(url));
        return fertig.wait(20000) && fertig.first().first().toBool();
    }

    bool neu_laden(const std::function<void()> &tun)
    {
        QSignalSpy fertig(ansicht(), &QWebEngineView::loadFinished);
        tun();
        return fertig.wait(20000) && fertig.first().first().toBool();
    }

    long long anzahl(Ansicht *tab) const { return tab->seite()->blockiert_anzahl(); }

    QString anzeige_werbung()
    {
        return js(ansicht()->page(), QStringLiteral("getComputedStyle(document.getElementById('w')).display"))
            .toString();
    }

private slots:
    void initTestCase()
    {
        const QString ordner = BLOCK_ORDNER();
        QVERIFY(QDir().mkpath(ordner));
        QFile liste(ordner + QStringLiteral("/eigene.txt"));
        QVERIFY(liste.open(QIODevice::WriteOnly | QIODevice::Truncate));
        liste.write("0.0.0.0 domain.test\n||regeln.test/werbung/*$image\n##.werbung\n");
        liste.close();

        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        for (const char *key : {"tracker_blocken", "filterlisten_nutzen", "kosmetik_filter", "fp_canvas",
                                "hauptseiten_blocken"})
            _einst->daten[key] = true;
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; }, nullptr,
                                       nullptr});
        _b = new testhelfer::Testbrowser(_einst.get());
        QVERIFY(warte_bis([this] { return _b->kern().blocker().hat_regeln(); }));

        server().setze(QStringLiteral("https://seite-a.test/"), html(SEITE_A));
        server().setze(QStringLiteral("https://seite-a.test/zwei"), html(SEITE_A));
        server().setze(QStringLiteral("https://seite-b.test/"), html(SEITE_A));
        server().setze(QStringLiteral("https://leer.test/"), html("<p>nichts</p>"));
        for (const char *url : {"https://doubleclick.net/a.gif", "https://doubleclick.net/b.gif",
                                "https://domain.test/x.gif", "https://regeln.test/werbung/1.png",
                                "https://regeln.test/ok.png", "https://doubleclick.net/rahmen.gif"})
            server().setze(QString::fromLatin1(url), bild());
        // A frame of site A that reports its noise and tries a tracker.
        server().setze(QStringLiteral("https://seite-a.test/rahmen.html"),
                       html(QByteArray("<img src='https://doubleclick.net/rahmen.gif'><script>parent.postMessage("
                                       "{anders: ") + ANDERS + "}, '*');</script>"));
        server().setze(QStringLiteral("https://seite-b.test/mit-rahmen"),
                       html("<script>window.addEventListener('message', function (e) {"
                            " window.ergebnis = e.data.anders; });</script>"
                            "<iframe src='https://seite-a.test/rahmen.html'></iframe>"));
    }

    void cleanupTestCase()
    {
        delete _b;
        dialoge::testantworten_setzen({});
    }

    // The label counts the current tab's page, starts afresh with each
    // document and follows the tab switches; the session total is its tooltip.
    void zaehler_pro_tab()
    {
        Ansicht *eins = ansicht();
        const long long vorher = _b->kern().blocker().geblockt;
        QVERIFY(oeffnen(eins, QStringLiteral("https://seite-a.test/")));
        QVERIFY(warte_bis([&] { return anzahl(eins) == 4; }));
        QVERIFY(warte_bis([this] { return _b->lbl_geblockt()->text() == QStringLiteral("4 blockiert"); }, 3000));
        QVERIFY(_b->lbl_geblockt()->toolTip().endsWith(QStringLiteral(": %1").arg(vorher + 4)));

        Ansicht *zwei = _b->neuer_tab();
        QVERIFY(oeffnen(zwei, QStringLiteral("https://leer.test/")));
        QCOMPARE(ansicht(), zwei);
        QVERIFY(warte_bis([this] { return _b->lbl_geblockt()->text() == QStringLiteral("0 blockiert"); }, 3000));
        // Same site in both tabs, other pages: each keeps its own.
        QVERIFY(oeffnen(zwei, QStringLiteral("https://seite-a.test/zwei")));
        QVERIFY(warte_bis([&] { return anzahl(zwei) == 4; }));
        QTest::qWait(300);
        QCOMPARE(anzahl(eins), 4);

        _b->tabs()->setCurrentWidget(eins);
        QCOMPARE(_b->lbl_geblockt()->text(), QStringLiteral("4 blockiert"));
        QVERIFY(oeffnen(eins, QStringLiteral("https://leer.test/")));
        QCOMPARE(anzahl(eins), 0);
        QVERIFY(warte_bis([this] { return _b->lbl_geblockt()->text() == QStringLiteral("0 blockiert"); }, 3000));
        _b->tabs()->setCurrentWidget(zwei);
        QCOMPARE(_b->lbl_geblockt()->text(), QStringLiteral("4 blockiert"));
        _b->tab_schliessen(_b->tabs()->indexOf(zwei));
        QCOMPARE(ansicht(), eins);
    }

    // A navigation that never becomes a new document (a listed site refused
    // at the question, a same-page anchor) leaves the page's list alone.
    void abgelehnte_navigation_behaelt_liste()
    {
        QVERIFY(oeffnen(ansicht(), QStringLiteral("https://seite-a.test/")));
        QVERIFY(warte_bis([this] { return anzahl(ansicht()) == 4; }));
        ansicht()->setUrl(QUrl(QStringLiteral("https://domain.test/")));
        QTest::qWait(1000);
        QCOMPARE(ansicht()->url(), QUrl(QStringLiteral("https://seite-a.test/")));
        QCOMPARE(anzahl(ansicht()), 4);
        js(ansicht()->page(), QStringLiteral("location.hash = 'unten'; 1"));
        QVERIFY(warte_bis([this] { return ansicht()->url().fragment() == QLatin1String("unten"); }));
        QTest::qWait(300);
        QCOMPARE(anzahl(ansicht()), 4);
    }

    // A click on the label lists the page's blocked requests by host, with
    // type and reason: the built-in list, an own list's domain line or rule.
    void liste_mit_gruenden()
    {
        QVERIFY(oeffnen(ansicht(), QStringLiteral("https://seite-a.test/")));
        QVERIFY(warte_bis([this] { return anzahl(ansicht()) == 4; }));
        _b->lbl_geblockt()->click();
        QVERIFY(_b->blockiert_anzeige());
        QTreeWidget *baum = _b->blockiert_anzeige()->baum;
        QCOMPARE(baum->topLevelItemCount(), 3);
        QCOMPARE(baum->topLevelItem(0)->text(0), QStringLiteral("doubleclick.net (2)"));
        QStringList zeilen;
        for (int i = 0; i < baum->topLevelItemCount(); ++i)
            for (int j = 0; j < baum->topLevelItem(i)->childCount(); ++j) {
                const QTreeWidgetItem *z = baum->topLevelItem(i)->child(j);
                zeilen << z->text(0) + QLatin1Char('|') + z->text(1) + QLatin1Char('|') + z->text(2);
            }
        zeilen.sort();
        QCOMPARE(zeilen, (QStringList{
                             "https://domain.test/x.gif|Bild|eigene Liste „eigene.txt“: 0.0.0.0 domain.test",
                             "https://doubleclick.net/a.gif|Bild|eingebaute Liste",
                             "https://doubleclick.net/b.gif|Bild|eingebaute Liste",
                             "https://regeln.test/werbung/1.png|Bild|eigene Liste „eigene.txt“: "
                             "||regeln.test/werbung/*$image",
                         }));
        const QString text = _b->blockiert_anzeige()->text();
        QVERIFY(text.startsWith(QStringLiteral("4 blockiert\n")));
        QVERIFY(text.contains(QStringLiteral("doubleclick.net (2)")));
        QVERIFY(!text.contains(QStringLiteral("ok.png")));
        _b->blockiert_anzeige()->close();
    }

    // A blocked frame is refused before it navigates: the request never goes
    // out, it is counted and listed like any other, and the frame keeps its
    // empty first document instead of the engine's error page.
    void blockierter_rahmen_bleibt_leer()
    {
        server().setze(QStringLiteral("https://rahmen-seite.test/"),
                       html("<iframe id=r1 src='https://doubleclick.net/rahmen.html'></iframe>"
                            "<iframe id=r2 src='https://domain.test/rahmen.html'></iframe>"
                            "<iframe id=r3 src='https://regeln.test/ok.html'></iframe>"));
        server().setze(QStringLiteral("https://regeln.test/ok.html"), html("<p id=da>da</p>"));
        QVERIFY(oeffnen(ansicht(), QStringLiteral("https://rahmen-seite.test/")));
        QVERIFY(warte_bis([this] { return anzahl(ansicht()) == 2; }));
        QVERIFY(server().anfragen_an(QStringLiteral("https://doubleclick.net/rahmen.html")).isEmpty());
        QVERIFY(server().anfragen_an(QStringLiteral("https://domain.test/rahmen.html")).isEmpty());
        QVERIFY(warte_bis([] { return !server().anfragen_an(QStringLiteral("https://regeln.test/ok.html")).isEmpty(); }));
        QCOMPARE(js(ansicht()->page(),
                    QStringLiteral("['r1', 'r2'].map(function (id) { var d = document.getElementById(id).contentDocument;"
                                   " return d ? d.URL + ':' + d.body.childNodes.length : 'fremd'; }).join()"))
                     .toString(),
                 QStringLiteral("about:blank:0,about:blank:0"));
        // The frame that is not blocked loads as before.
        QCOMPARE(js(ansicht()->page(), QStringLiteral("document.getElementById('r3').contentDocument === null"))
                     .toBool(),
                 true);

        _b->lbl_geblockt()->click();
        QVERIFY(_b->blockiert_anzeige());
        const QString text = _b->blockiert_anzeige()->text();
        QVERIFY2(text.startsWith(QStringLiteral("2 blockiert\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("https://doubleclick.net/rahmen.html")));
        QVERIFY(text.contains(QStringLiteral("https://domain.test/rahmen.html")));
        _b->blockiert_anzeige()->close();
    }

    // A page that blocks thousands keeps the first 500 and counts on; the
    // list opens with those and says so.
    void viele_blockierte()
    {
        // Each with a long address, as a page may choose: the list keeps its beginning.
        const QByteArray lang(5000, 'x');
        QByteArray body;
        for (int i = 0; i < 1200; ++i)
            body += "<img src='https://doubleclick.net/v" + QByteArray::number(i) + ".gif?" + lang + "'>";
        server().setze(QStringLiteral("https://viele.test/"), html(body));
        QVERIFY(oeffnen(ansicht(), QStringLiteral("https://viele.test/")));
        QVERIFY(warte_bis([this] { return anzahl(ansicht()) == 1200; }));
        QCOMPARE(ansicht()->seite()->blockiert().size(), Seite::BLOCKIERT_HOECHSTENS);
        for (const BlockEintrag &e : ansicht()->seite()->blockiert()) {
            QVERIFY(e.url.toString().size() <= Seite::URL_HOECHSTENS);
            QVERIFY(e.url.toString().startsWith(QStringLiteral("https://doubleclick.net/v")));
        }
        _b->lbl_geblockt()->click();
        QVERIFY(_b->blockiert_anzeige());
        QCOMPARE(_b->blockiert_anzeige()->baum->topLevelItemCount(), 1);
        QCOMPARE(_b->blockiert_anzeige()->baum->topLevelItem(0)->childCount(), Seite::BLOCKIERT_HOECHSTENS);
        QVERIFY(_b->blockiert_anzeige()->text().startsWith(QStringLiteral("1200 blockiert (die ersten 500 aufgeführt)")));
        _b->blockiert_anzeige()->close();
    }

    // "Schutz aus" for site A: its trackers reach the server, its canvas reads
    // the engine's own pixels, nothing is hidden – while site B in the same
    // session stays blocked, noised and hidden, also for a frame of site A.
    // It is a setting: saved at once, and taken back the same way.
    void schutz_aus_fuer_eine_site()
    {
        QVERIFY(oeffnen(ansicht(), QStringLiteral("https://seite-a.test/")));
        QCOMPARE(anzeige_werbung(), QStringLiteral("none"));
        QVERIFY(js(ansicht()->page(), QString::fromLatin1(ANDERS)).toInt() > 0);
        QCOMPARE(_b->schutz_knopf()->text(), QStringLiteral("Schutz ✓"));

        server().zuruecksetzen();
        QVERIFY(neu_laden([this] { _b->schutz_knopf()->trigger(); }));
        QCOMPARE(_b->schutz_knopf()->text(), QStringLiteral("Schutz ✗"));
        QVERIFY(_b->schutz_knopf()->toolTip().startsWith(QStringLiteral("Schutz ist für „seite-a.test“ ausgeschaltet")));
        QVERIFY(warte_bis([] {
            return erreicht(QStringLiteral("https://doubleclick.net/a.gif")) &&
                   erreicht(QStringLiteral("https://domain.test/x.gif")) &&
                   erreicht(QStringLiteral("https://regeln.test/werbung/1.png"));
        }));
        QCOMPARE(anzahl(ansicht()), 0);
        QCOMPARE(js(ansicht()->page(), QString::fromLatin1(ANDERS)).toInt(), 0);
        QCOMPARE(anzeige_werbung(), QStringLiteral("block"));
        QFile datei(EINSTELLUNGS_DATEI());
        QVERIFY(datei.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromStdString(Json::parse(datei.readAll().toStdString())["schutz_aus"].dump()),
                 QStringLiteral("[\"seite-a.test\"]"));
        datei.close();

        // Site B in the same session: everything as before.
        server().zuruecksetzen();
        QVERIFY(oeffnen(ansicht(), QStringLiteral("https://seite-b.test/")));
        QVERIFY(warte_bis([this] { return anzahl(ansicht()) == 4; }));
        QVERIFY(!erreicht(QStringLiteral("doubleclick.net")));
        QVERIFY(js(ansicht()->page(), QString::fromLatin1(ANDERS)).toInt() > 0);
        QCOMPARE(anzeige_werbung(), QStringLiteral("none"));
        QCOMPARE(_b->schutz_knopf()->text(), QStringLiteral("Schutz ✓"));

        // A frame of site A on site B cannot take its site's setting along.
        QVERIFY(oeffnen(ansicht(), QStringLiteral("https://seite-b.test/mit-rahmen")));
        QVERIFY(warte_bis([this] { return !js(ansicht()->page(), QStringLiteral("window.ergebnis")).isNull(); }));
        QVERIFY(js(ansicht()->page(), QStringLiteral("window.ergebnis")).toInt() > 0);
        QVERIFY(warte_bis([this] { return anzahl(ansicht()) == 1; }));
        QVERIFY(!erreicht(QStringLiteral("doubleclick.net/rahmen.gif")));

        // Back on: site A is protected again after the reload.
        QVERIFY(oeffnen(ansicht(), QStringLiteral("https://seite-a.test/")));
        QCOMPARE(_b->schutz_knopf()->text(), QStringLiteral("Schutz ✗"));
        QVERIFY(neu_laden([this] { _b->schutz_knopf()->trigger(); }));
        QCOMPARE(_b->schutz_knopf()->text(), QStringLiteral("Schutz ✓"));
        QVERIFY(warte_bis([this] { return anzahl(ansicht()) == 4; }));
        QVERIFY(js(ansicht()->page(), QString::fromLatin1(ANDERS)).toInt() > 0);
        QCOMPARE(anzeige_werbung(), QStringLiteral("none"));
        QVERIFY(_einst->daten["schutz_aus"].empty());
    }

    // The top-level block question stays away from a site with protection off.
    void gesperrte_seite_ohne_schutz()
    {
        QVERIFY(_b->kern().hauptseite_gesperrt(QStringLiteral("domain.test")));
        _b->kern().seiten().schutz_umschalten(QStringLiteral("Domain.Test."));
        QVERIFY(!_b->kern().hauptseite_gesperrt(QStringLiteral("domain.test")));
        _b->kern().seiten().schutz_umschalten(QStringLiteral("domain.test"));
        QVERIFY(_b->kern().hauptseite_gesperrt(QStringLiteral("domain.test")));
    }
};

NK_ENGINE_TEST_MAIN(TestSeitensteuerung)
#include "tst_seitensteuerung.moc"
