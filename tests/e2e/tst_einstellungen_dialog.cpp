// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers

// The settings dialog with real widgets on a real main window, and the list
// download it starts, with the catalogue's addresses sent to the loopback
// HTTPS server. Whether the filter tables were rebuilt is read off the
// Blocker: a list file written beforehand names a fresh marker host, which is
// blocked only once a reload has read it.

#include "engine_helfer.h"
#include "testserver.h"

#include "app/beschriftung.h"
#include "app/dialoge.h"
#include "window/einstellungen_dialog.h"
#include "app/schalter.h"
#include "filter/listen.h"
#include "filter/listen_lader.h"
#include "testbrowser.h"
#include "window/themes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QKeySequence>
#include <QTabWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Reads the whole file; a file that cannot be opened yields the text "<fehlt>", so a missing file
// never compares equal to an empty one.
QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Creates the parent folders first, because init() deletes the list and block folders before every
// test, then truncates so the file holds exactly `inhalt`.
void schreibe(const QString &pfad, const QByteArray &inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(inhalt), inhalt.size());
}

// Parses a raw JSON literal, so the tests can write settings maps as they appear in the settings
// file.
Json json(const char *text) { return Json::parse(text); }

} // namespace

using testhelfer::knopf;

// One browser is built in initTestCase() and shared by all test functions; init() resets the
// settings map and the list folders before each test and each data row. The functions run in
// declaration order, which ende_waehrend_download relies on, since it deletes the browser.
class TestEinstellungenDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> einst;
    // Owned here: deleted in cleanupTestCase(), or earlier by ende_waehrend_download, which then
    // sets it to null so the second delete does nothing.
    testhelfer::Testbrowser *browser = nullptr;
    // Points at the shared loopback server from testhelfer::server(); it is not owned here.
    TestServer *srv = nullptr;
    // Base that the browser's list addresses now point at; a list `key` is served at basis +
    // "/liste/" + key.
    QString basis;
    QList<QPair<QString, QString>> infos; // (title, text) of the list boxes
    // URLs that reached the "file" URL handler instead of the desktop.
    QList<QUrl> geoeffnet;
    // Counts up across the whole run, so each marker host is new and no list file written earlier
    // can name it.
    int marker_zahl = 0;

    // Builds a fresh dialog on the browser's core with the browser as parent and shows it
    // non-modally, so the test can set widgets and click buttons without a modal loop; the
    // unique_ptr deletes it when the test ends.
    std::unique_ptr<EinstellungenDialog> dialog()
    {
        auto d = std::make_unique<EinstellungenDialog>(browser->kern(), browser);
        d->show();
        return d;
    }

    // Clicks OK as a user would, so the dialog's own accept path (checks, storing, saving) runs.
    static void ok(EinstellungenDialog *d)
    {
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }

    // A host that no list names yet, written into `datei` as a hosts list.
    QString marker(const QString &datei)
    {
        const QString host = QStringLiteral("marke%1.nk-test.example").arg(++marker_zahl);
        schreibe(datei, "0.0.0.0 " + host.toUtf8() + "\n");
        return host;
    }

    // Polls the Blocker for up to `ms` (10 s by default); true means the tables were rebuilt after
    // the marker file was written.
    bool neu_geladen(const QString &host, int ms = 10000)
    {
        return testhelfer::warte_bis([&] { return browser->kern().blocker().ist_geblockt(host); }, ms);
    }

    // Nothing may reload: give a stray load time to finish, then prove that a
    // reload would have seen the marker.
    void kein_neuladen(const QString &host)
    {
        // Gives a reload that was wrongly started time to finish, so the negative check below can
        // catch it.
        QTest::qWait(800);
        QVERIFY2(!browser->kern().blocker().ist_geblockt(host), "die Filtertabellen wurden neu geladen");
        // Forces a reload to prove the marker file is one the reload reads; otherwise the negative
        // check above would pass even if the marker were never read at all.
        browser->kern().blocker_neu_laden();
        QVERIFY(neu_geladen(host));
    }

    // Example: key "borkhain" gives LISTEN_ORDNER() + "/borkhain.txt".
    QString liste_pfad(const QString &key) { return LISTEN_ORDNER() + QLatin1Char('/') + key + ".txt"; }

    // Serves `body` as plain text at the path the browser downloads list `key` from.
    void liste_anbieten(const QString &key, const QByteArray &body)
    {
        Antwort a;
        a.typ = "text/plain";
        a.body = body;
        srv->setze(basis + QStringLiteral("/liste/") + key, a);
    }

public slots:
    // Target of the "file" URL handler; it is looked up by name, so it must stay a slot named
    // "oeffnen".
    void oeffnen(const QUrl &url) { geoeffnet << url; }

    // Installs dialog answers that record only boxes titled "Filterlisten" or "Ordner für eigene
    // Listen" into `infos`; other boxes are ignored. Tests that install their own answers call
    // this again at the end to restore them.
    void standard_antworten()
    {
        dialoge::Testantworten antworten;
        antworten.info = [this](dialoge::Art, const QString &titel, const QString &text) {
            if (titel == QLatin1String("Filterlisten") || titel == QStringLiteral("Ordner für eigene Listen"))
                infos.append({titel, text});
        };
        dialoge::testantworten_setzen(antworten);
    }

private slots:
    void initTestCase()
    {
        // Test data rows and the download tests all use this one server; its request log is reset
        // where a test counts requests.
        srv = &testhelfer::server();
        // The browser's own downloads go to the loopback server, same names.
        basis = testhelfer::listen_vom_testserver();

        // Answers must be in place before the browser exists, so no box shown during start-up
        // waits for a user.
        standard_antworten();
        // Open the folder here instead of asking the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "oeffnen");

        // `einst` must outlive `browser`, which holds a pointer to it; the member is destroyed
        // only after cleanupTestCase() deleted the browser.
        einst = std::make_unique<Einstellungen>();
        einst->daten["startseite"] = "about:blank";
        browser = new testhelfer::Testbrowser(einst.get());
    }

    void cleanupTestCase()
    {
        // Unregistered before the browser goes, so no later open request reaches this object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        delete browser;
        // Clears the ListenLader test setting so it does not reach beyond this test case.
        ListenLader::testvorgabe_setzen(std::nullopt);
    }

    // Runs before each test function and each of its data rows, so every row starts from the
    // default settings and with no list or block folders.
    void init()
    {
        einst->daten = STANDARD_EINSTELLUNGEN();
        einst->daten["startseite"] = "about:blank";
        einst->daten["update_hinweis"] = false;
        // QFile::remove comes first because some tests leave a plain file at these paths
        // (herunterladen, ordner_oeffnen), which removeRecursively would not delete.
        QFile::remove(LISTEN_ORDNER());
        QDir(LISTEN_ORDNER()).removeRecursively();
        QFile::remove(BLOCK_ORDNER());
        QDir(BLOCK_ORDNER()).removeRecursively();
        // Both recorders are cleared here, so a box or an open request from a previous row cannot
        // satisfy a later check.
        infos.clear();
        geoeffnet.clear();
    }

    // Layout order and texts.
    void aufbau()
    {
        // Window title and minimum width are fixed values the dialog sets.
        auto d = dialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(d->minimumWidth(), 700);
        auto *reiter = d->findChild<QTabWidget *>();
        // One tab per TAB_TITEL entry, in that order, with the labels passed through
        // als_beschriftung.
        QCOMPARE(reiter->count(), int(TAB_TITEL.size()));
        for (int i = 0; i < reiter->count(); ++i)
            QCOMPARE(reiter->tabText(i), als_beschriftung(QString::fromUtf8(TAB_TITEL[i].titel)));
        // `checks` iterates in SCHALTER order, so index `i` pairs each box with its catalogue
        // entry.
        QCOMPARE(d->checks.size(), SCHALTER.size());
        std::size_t i = 0;
        for (const auto &[key, box] : d->checks) {
            QCOMPARE(key, QString::fromUtf8(SCHALTER[i].key));
            // Shown as written: an "&" is doubled so that Qt does not eat it.
            QCOMPARE(box->text(), als_beschriftung(QString::fromUtf8(SCHALTER[i].label)));
            // Index of the tab whose key equals the switch's tab key in TAB_TITEL, used to find
            // the page the box must sit on.
            const int tab = int(std::find_if(TAB_TITEL.begin(), TAB_TITEL.end(),
                                             [&](const TabTitel &t) { return qstrcmp(t.key, SCHALTER[i].tab) == 0; })
                                - TAB_TITEL.begin());
            // The box lies somewhere inside its tab's page, not only in the dialog.
            QVERIFY(reiter->widget(tab)->isAncestorOf(box));
            ++i;
        }
        i = 0;
        // Same pairing for the list boxes, by LISTEN order.
        for (const auto &[key, box] : d->listen_checks) {
            QCOMPARE(key, QString::fromUtf8(LISTEN[i].key));
            QCOMPARE(box->text(), als_beschriftung(QString::fromUtf8(LISTEN[i].name)));
            ++i;
        }
        // Exactly one box per catalogue list.
        QCOMPARE(i, LISTEN.size());
        // The status line starts with "Geladen: " followed by the Blocker's own info text.
        QCOMPARE(d->lbl_liste->text(), QStringLiteral("Geladen: ") + browser->kern().blocker().info());
        QStringList namen;
        for (int j = 0; j < d->combo->count(); ++j)
            namen << d->combo->itemText(j);
        // The search engines appear in this fixed order; the combos accept no free text.
        QCOMPARE(namen, QStringList({"DuckDuckGo", "Startpage", "Ecosia", "Brave Search"}));
        QVERIFY(!d->combo->isEditable() && !d->combo_theme->isEditable());
        // Three designs, with "Modern dunkel" first; felder() relies on it being the fallback.
        QCOMPARE(d->combo_theme->count(), 3);
        QCOMPARE(d->combo_theme->itemText(0), QStringLiteral("Modern dunkel"));
        // Each button must be found by its exact text; the failure message names the missing one.
        for (const char *t : {"Alles aus", "Standard", "Streng", "Maximal",
                              "Ausgewählte Listen jetzt herunterladen / aktualisieren",
                              "Ordner für eigene Listen öffnen", "Listen neu einlesen"})
            QVERIFY2(knopf(d.get(), QString::fromUtf8(t)), t);
    }

    // Truth rule: each stored value, set for every switch at once.
    void wahrheitsregel_data()
    {
        // Each row stores one JSON value under every switch key; an empty text means the key is
        // removed instead.
        QTest::addColumn<QString>("wert"); // JSON text; empty: key missing
        QTest::addColumn<bool>("an");
        // Zero, null, empty strings and empty containers count as off; the missing key is the row
        // named "fehlt".
        for (const char *aus : {"false", "0", "0.0", "\"\"", "null", "[]", "{}", ""})
            QTest::newRow(aus[0] ? aus : "fehlt") << QString::fromUtf8(aus) << false;
        // Any nonzero number, any non-empty string (even "false") and any non-empty container
        // count as on.
        for (const char *an : {"true", "1", "\"x\"", "-1", "0.5", "[0]", "{\"a\":0}", "\"false\""})
            QTest::newRow(an) << QString::fromUtf8(an) << true;
    }
    void wahrheitsregel()
    {
        QFETCH(QString, wert);
        QFETCH(bool, an);
        for (const auto &sch : SCHALTER) {
            // Every switch gets the same value, so one row checks the reading of all boxes.
            if (wert.isEmpty())
                einst->daten.erase(sch.key);
            else
                einst->daten[sch.key] = Json::parse(wert.toStdString());
        }
        auto d = dialog();
        for (const auto &[key, box] : d->checks)
            QVERIFY2(box->isChecked() == an, qPrintable(key));
    }

    // A level (or "Alles aus") then OK stores that column as booleans and
    // nothing else changes.
    void stufe_dann_ok_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<int>("stufe"); // -1: all off
        QTest::newRow("Alles aus") << "Alles aus" << -1;
        QTest::newRow("Standard") << "Standard" << 0;
        QTest::newRow("Streng") << "Streng" << 1;
        QTest::newRow("Maximal") << "Maximal" << 2;
    }
    void stufe_dann_ok()
    {
        QFETCH(QString, knopf);
        QFETCH(int, stufe);
        // Expected state of a switch: on only when a level was chosen and its column is true.
        // Example: "Alles aus" has stufe -1, so every switch is expected off; "Streng" reads
        // column 1.
        auto soll = [&](const Schalter &s) { return stufe >= 0 && s.stufe[std::size_t(stufe)]; };
        for (const auto &sch : SCHALTER)
            einst->daten[sch.key] = soll(sch) ? Json(0) : Json("ja"); // the opposite, in odd types
        // A list choice no level sets, checked unchanged after OK.
        const Json wahl = json(R"({"easylist": false, "easyprivacy": true, "easylist_de": true,
                                   "borkhain": false, "urlhaus": false})");
        einst->daten["listen_aktiv"] = wahl;
        einst->daten["proxy_adresse"] = "10.1.1.1:9050";
        einst->daten["startseite"] = "https://start.example/";
        einst->daten["suchmaschine"] = "Ecosia";
        einst->daten["theme"] = "Modern hell";
        // Cleared so the final comparison proves OK applied the design to the running application.
        qApp->setStyleSheet(QString());

        auto d = dialog();
        ::knopf(d.get(), knopf)->click();
        for (const auto &sch : SCHALTER)
            QCOMPARE(d->checks.at(QString::fromUtf8(sch.key))->isChecked(), soll(sch));
        // The level buttons leave the list boxes as stored: easylist_de true, urlhaus false.
        QCOMPARE(d->listen_checks.at("easylist_de")->isChecked(), true);
        QCOMPARE(d->listen_checks.at("urlhaus")->isChecked(), false);
        ok(d.get());

        QCOMPARE(d->result(), int(QDialog::Accepted));
        for (const auto &sch : SCHALTER) {
            // Every switch is stored as a real boolean, whatever type it held before.
            QVERIFY(einst->daten[sch.key].is_boolean());
            QCOMPARE(einst->daten[sch.key].get<bool>(), soll(sch));
        }
        // The top level still leaves canvas blocking and the proxy off.
        if (stufe == 2) {
            QCOMPARE(einst->daten["canvas_blocken"], Json(false));
            QCOMPARE(einst->daten["proxy_aktiv"], Json(false));
        }
        // The list choice, proxy address, start page, search engine and design are untouched by
        // the level.
        QVERIFY(einst->daten["listen_aktiv"] == wahl);
        QCOMPARE(einst->daten["proxy_adresse"], Json("10.1.1.1:9050"));
        QCOMPARE(einst->daten["startseite"], Json("https://start.example/"));
        QCOMPARE(einst->daten["suchmaschine"], Json("Ecosia"));
        QCOMPARE(einst->daten["theme"], Json("Modern hell"));
        // Saved, and applied to the running browser.
        QVERIFY(Json::parse(lies(EINSTELLUNGS_DATEI()).toStdString()) == einst->daten);
        QCOMPARE(qApp->styleSheet(), stylesheet_fuer(QStringLiteral("Modern hell")));
    }

    void abbrechen_aendert_nichts_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("Escape") << true;
    }
    void abbrechen_aendert_nichts()
    {
        QFETCH(bool, escape);
        // The proxy is on and saved, so the file has a known baseline to compare against.
        einst->daten["proxy_aktiv"] = true;
        einst->speichern();
        const Json vorher = einst->daten;
        // File bytes, to prove cancelling writes nothing.
        const QByteArray datei = lies(EINSTELLUNGS_DATEI());

        auto d = dialog();
        // Changes a level, a list box, a text field and a combo, so every kind of input is
        // covered.
        knopf(d.get(), "Maximal")->click();
        d->listen_checks.at("borkhain")->setChecked(true);
        d->proxy->setText("1.1.1.1:1");
        d->combo->setCurrentIndex(2);
        if (escape)
            QTest::keyClick(d.get(), Qt::Key_Escape);
        else
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();

        // Both Cancel and Escape reject the dialog.
        QCOMPARE(d->result(), int(QDialog::Rejected));
        // Neither the map, including the list choice, nor the file changed.
        QVERIFY(einst->daten == vorher);
        QCOMPARE(lies(EINSTELLUNGS_DATEI()), datei);
    }

    // Text fields and choices: shown value, then what OK stores.
    void felder_data()
    {
        // Each row names one key, its stored JSON (empty text: key removed), the text typed into
        // the field, the value the dialog shows and the value OK stores.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("gespeichert"); // JSON text; empty: key missing
        QTest::addColumn<QString>("eingabe");     // null: leave the field as shown
        QTest::addColumn<QString>("angezeigt");
        QTest::addColumn<QString>("erwartet");
        // A null QString, unlike "", leaves the field untouched; combo rows always use it.
        const QString keine;
        QTest::newRow("Proxy leer") << "proxy_adresse" << "\"1.2.3.4:9050\"" << "" << "1.2.3.4:9050"
                                    << "127.0.0.1:9050";
        QTest::newRow("Proxy blank") << "proxy_adresse" << "\"1.2.3.4:9050\"" << " \t  " << "1.2.3.4:9050"
                                     << "127.0.0.1:9050";
        QTest::newRow("Proxy mit Rand") << "proxy_adresse" << "\"x\"" << "  10.0.0.1:9150 " << "x"
                                        << "10.0.0.1:9150";
        QTest::newRow("Proxy als Zahl") << "proxy_adresse" << "42" << keine << "" << "127.0.0.1:9050";
        QTest::newRow("Start leer") << "startseite" << "\"https://a.example\"" << "" << "https://a.example"
                                    << "https://duckduckgo.com";
        QTest::newRow("Start blank") << "startseite" << "\"https://a.example\"" << "   " << "https://a.example"
                                     << "https://duckduckgo.com";
        QTest::newRow("Start mit Rand") << "startseite" << "\"a\"" << " https://b.example/x?y " << "a"
                                        << "https://b.example/x?y";
        QTest::newRow("Start null") << "startseite" << "null" << keine << "" << "https://duckduckgo.com";
        // Typed as in the address bar, stored as the address bar reads it.
        QTest::newRow("Start ohne Schema") << "startseite" << "\"a\"" << " example.org/start " << "a"
                                           << "https://example.org/start";
        QTest::newRow("Start ein Wort") << "startseite" << "\"a\"" << "nachrichten" << "a"
                                        << "https://duckduckgo.com/?q=nachrichten";
        QTest::newRow("Start about:blank") << "startseite" << "\"a\"" << "about:blank" << "a" << "about:blank";
        // An unknown, non-string or missing search engine or design shows and stores the combo's
        // first entry.
        QTest::newRow("Suche unbekannt") << "suchmaschine" << "\"Google\"" << keine << "DuckDuckGo"
                                         << "DuckDuckGo";
        QTest::newRow("Suche bekannt") << "suchmaschine" << "\"Brave Search\"" << keine << "Brave Search"
                                       << "Brave Search";
        QTest::newRow("Suche als Zahl") << "suchmaschine" << "7" << keine << "DuckDuckGo" << "DuckDuckGo";
        QTest::newRow("Suche fehlt") << "suchmaschine" << "" << keine << "DuckDuckGo" << "DuckDuckGo";
        QTest::newRow("Design unbekannt") << "theme" << "\"Neon\"" << keine << "Modern dunkel" << "Modern dunkel";
        QTest::newRow("Design fehlt") << "theme" << "" << keine << "Modern dunkel" << "Modern dunkel";
        QTest::newRow("Design Klassisch") << "theme" << "\"Klassisch\"" << keine << "Klassisch" << "Klassisch";
        QTest::newRow("Design als Liste") << "theme" << "[\"Klassisch\"]" << keine << "Modern dunkel"
                                          << "Modern dunkel";
    }
    void felder()
    {
        QFETCH(QString, key);
        QFETCH(QString, gespeichert);
        QFETCH(QString, eingabe);
        QFETCH(QString, angezeigt);
        QFETCH(QString, erwartet);
        const std::string k = key.toStdString();
        if (gespeichert.isEmpty())
            einst->daten.erase(k);
        else
            einst->daten[k] = Json::parse(gespeichert.toStdString());

        auto d = dialog();
        // Exactly one of `feld` and `wahl` is set: text fields for the proxy and the start page,
        // combos for the search engine and the design.
        QLineEdit *feld = key == "proxy_adresse" ? d->proxy : key == "startseite" ? d->start : nullptr;
        QComboBox *wahl = key == "suchmaschine" ? d->combo : key == "theme" ? d->combo_theme : nullptr;
        QCOMPARE(feld ? feld->text() : wahl->currentText(), angezeigt);
        // Only text-field rows type anything; combo rows have a null `eingabe`.
        if (!eingabe.isNull())
            feld->setText(eingabe);
        ok(d.get());
        // Whatever was shown or typed is stored as a JSON string.
        QCOMPARE(einst->daten[k], Json(erwartet.toStdString()));
    }

    // With the proxy off, an old address the proxy could not be started with
    // blocks nothing: it is kept as it is and marked, other settings are
    // saved, and the switch cannot be turned on with it.
    void proxy_ungueltig_schalter_aus()
    {
        // An address with a scheme, of the kind proxy_ungueltig shows being refused, stored while
        // the proxy is off.
        einst->daten["proxy_adresse"] = "socks5://alt:9050";
        einst->daten["proxy_aktiv"] = false;
        einst->speichern();
        QList<QString> boxen;
        dialoge::Testantworten antworten;
        // Records the title of every box, not only the list boxes.
        antworten.info = [&](dialoge::Art, const QString &titel, const QString &) { boxen.append(titel); };
        dialoge::testantworten_setzen(antworten);

        auto d = dialog();
        QCOMPARE(d->proxy->text(), QStringLiteral("socks5://alt:9050"));
        // The field carries a style sheet as its mark.
        QVERIFY(!d->proxy->styleSheet().isEmpty());
        // Flips one unrelated switch to prove the other settings are still stored.
        const bool audio = !d->checks.at("fp_audio")->isChecked();
        d->checks.at("fp_audio")->setChecked(audio);
        ok(d.get());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // With the proxy off, OK shows no box and accepts.
        QVERIFY(boxen.isEmpty());
        QCOMPARE(einst->daten["fp_audio"], Json(audio));
        QCOMPARE(einst->daten["proxy_adresse"], Json("socks5://alt:9050"));

        // A second dialog turns the proxy on with the same old address.
        auto zweiter = dialog();
        zweiter->checks.at("proxy_aktiv")->setChecked(true);
        ok(zweiter.get());
        // OK is refused: the dialog is neither accepted nor closed, so result() keeps its initial
        // 0, and only the proxy box appears.
        QCOMPARE(zweiter->result(), 0);
        QCOMPARE(boxen, QList<QString>{QStringLiteral("Proxy-Adresse")});
        QCOMPARE(einst->daten["proxy_aktiv"], Json(false));

        // Restores a valid address and the flipped switch in memory and on disk, then the usual
        // dialog answers.
        einst->daten["proxy_adresse"] = "127.0.0.1:9050";
        einst->daten["fp_audio"] = !audio;
        einst->speichern();
        dialoge::testantworten_setzen({});
        standard_antworten();
    }

    // An address the engine could not be started with is refused: nothing is
    // stored, the field is marked and a box says which form is expected.
    void proxy_ungueltig_data()
    {
        // Each input is refused: a scheme prefix, a blank inside, no port, an extra command-line
        // flag after the address, a bracketed IPv6 address.
        QTest::addColumn<QString>("eingabe");
        QTest::newRow("schema") << "socks5://127.0.0.1:9050";
        QTest::newRow("blank") << "socks5://a b";
        QTest::newRow("ohne port") << "127.0.0.1";
        QTest::newRow("flag") << "a:1 --no-sandbox";
        QTest::newRow("ipv6") << "[::1]:9050";
    }
    void proxy_ungueltig()
    {
        QFETCH(QString, eingabe);
        einst->daten["proxy_adresse"] = "127.0.0.1:9050";
        einst->daten["proxy_aktiv"] = false;
        einst->speichern();
        const Json vorher = einst->daten;
        const QByteArray datei = lies(EINSTELLUNGS_DATEI());
        QList<QPair<QString, QString>> boxen;
        dialoge::Testantworten antworten;
        antworten.info = [&](dialoge::Art, const QString &titel, const QString &text) { boxen.append({titel, text}); };
        dialoge::testantworten_setzen(antworten);

        auto d = dialog();
        // The proxy is turned on so the address is checked on OK.
        d->checks.at("proxy_aktiv")->setChecked(true);
        // An unrelated switch change that must also not be stored.
        d->checks.at("fp_audio")->setChecked(!d->checks.at("fp_audio")->isChecked());
        d->proxy->setText(eingabe);
        ok(d.get());

        // A refused OK leaves the dialog open with result 0.
        QVERIFY(d->isVisible());
        QCOMPARE(d->result(), 0);
        // Neither the map nor the file changed.
        QVERIFY(einst->daten == vorher);
        QCOMPARE(lies(EINSTELLUNGS_DATEI()), datei);
        QCOMPARE(boxen.size(), 1);
        QCOMPARE(boxen[0].first, QStringLiteral("Proxy-Adresse"));
        // The single box names the expected form and quotes the trimmed input in „…“.
        QVERIFY2(boxen[0].second.contains(QStringLiteral("host:port, z. B. 127.0.0.1:9050")),
                 qPrintable(boxen[0].second));
        QVERIFY2(boxen[0].second.contains(QStringLiteral("„") + eingabe.trimmed() + QStringLiteral("“")),
                 qPrintable(boxen[0].second));
        QVERIFY(!d->proxy->styleSheet().isEmpty());
        // Focus moves to the field; on the offscreen platform there may be no focus widget at all.
        QVERIFY(d->proxy->hasFocus() || !QApplication::focusWidget()); // offscreen may keep no focus
        // The dialog switches to the tab that holds the proxy field, so the marked field is
        // visible.
        QCOMPARE(d->findChild<QTabWidget *>()->currentWidget(), d->proxy->parentWidget());

        // Corrected, it is stored and the mark goes.
        QTest::keyClicks(d->proxy, QStringLiteral("x"));
        // Any typing clears the mark at once, before the next OK.
        QVERIFY(d->proxy->styleSheet().isEmpty());
        // Surrounding spaces are trimmed when the corrected address is stored.
        d->proxy->setText(QStringLiteral(" 10.0.0.2:9150 "));
        ok(d.get());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(einst->daten["proxy_adresse"], Json("10.0.0.2:9150"));
        // Restores the proxy settings in memory and the usual dialog answers.
        einst->daten["proxy_aktiv"] = false;
        einst->daten["proxy_adresse"] = "127.0.0.1:9050";
        dialoge::testantworten_setzen({});
        standard_antworten();
    }

    // Start-bound switches changed by OK: one box says they need a restart.
    void neustart_hinweis_data()
    {
        // Each row lists switches flipped in the dialog, an address typed (null: unchanged) and
        // the switches the restart box must name.
        QTest::addColumn<QStringList>("schalter"); // switched to the opposite
        QTest::addColumn<QString>("adresse");      // typed into the proxy field; null: unchanged
        QTest::addColumn<QStringList>("genannt");
        // fp_audio and gpc_senden are not start-bound, so flipping them shows no box; a new
        // address while the proxy stays off shows none either.
        QTest::newRow("nichts Startgebundenes") << QStringList{"fp_audio", "gpc_senden"} << QString()
                                                << QStringList();
        // Flipping start-bound switches names exactly those; fp_audio in the third row is changed
        // but not named.
        QTest::newRow("haertung") << QStringList{"engine_haertung"} << QString()
                                  << QStringList{"engine_haertung"};
        QTest::newRow("zwei auf einmal") << QStringList{"webrtc_ip_schutz", "proxy_aktiv", "fp_audio"} << QString()
                                         << QStringList{"webrtc_ip_schutz", "proxy_aktiv"};
        QTest::newRow("adresse ohne proxy") << QStringList() << QStringLiteral("10.9.9.9:1") << QStringList();
    }
    void neustart_hinweis()
    {
        QFETCH(QStringList, schalter);
        QFETCH(QString, adresse);
        QFETCH(QStringList, genannt);
        // Known start values, so each flip is a real change against them.
        einst->daten["proxy_aktiv"] = false;
        einst->daten["proxy_adresse"] = "127.0.0.1:9050";
        QList<QPair<QString, QString>> boxen;
        dialoge::Testantworten antworten;
        antworten.info = [&](dialoge::Art, const QString &titel, const QString &text) { boxen.append({titel, text}); };
        dialoge::testantworten_setzen(antworten);

        auto d = dialog();
        // Each listed switch is set to the opposite of what the dialog shows.
        for (const QString &k : schalter)
            d->checks.at(k)->setChecked(!d->checks.at(k)->isChecked());
        if (!adresse.isNull())
            d->proxy->setText(adresse);
        ok(d.get());
        QCOMPARE(d->result(), int(QDialog::Accepted));

        // No box, or exactly one "Neustart nötig" box whose text contains the label of each named
        // switch and no other switch's label.
        if (genannt.isEmpty()) {
            QCOMPARE(boxen.size(), 0);
        } else {
            QCOMPARE(boxen.size(), 1);
            QCOMPARE(boxen[0].first, QStringLiteral("Neustart nötig"));
            for (const auto &sch : SCHALTER) {
                const bool soll = genannt.contains(QString::fromLatin1(sch.key));
                QCOMPARE(boxen[0].second.contains(QString::fromUtf8(sch.label)), soll);
            }
        }
        // Confirming again without a change says nothing more.
        boxen.clear();
        // The second OK compares against the values the first OK stored, so nothing has changed
        // and no box appears.
        auto zweiter = dialog();
        ok(zweiter.get());
        QCOMPARE(boxen.size(), 0);

        // Restores the proxy settings and the usual dialog answers.
        einst->daten["proxy_aktiv"] = false;
        einst->daten["proxy_adresse"] = "127.0.0.1:9050";
        dialoge::testantworten_setzen({});
        standard_antworten();
    }

    void listen_boxen_data()
    {
        // The `an` digits follow the list boxes in catalogue order: easylist, easyprivacy,
        // easylist_de, borkhain, urlhaus.
        QTest::addColumn<QString>("gespeichert"); // JSON text of listen_aktiv; empty: missing
        QTest::addColumn<QString>("an");          // one digit per list, catalogue order
        // A missing, empty or non-map value shows the defaults "11001"; keys absent from a map
        // keep their default.
        QTest::newRow("fehlt") << "" << "11001";
        QTest::newRow("leer") << "{}" << "11001";
        QTest::newRow("nur easylist aus") << R"({"easylist": false})" << "01001";
        // Worked: easylist and easyprivacy keep their default 1, easylist_de "x" gives 1, borkhain
        // 1 gives 1, urlhaus "" gives 0, hence "11110".
        QTest::newRow("Wahrheitsregel") << R"({"borkhain": 1, "urlhaus": "", "easylist_de": "x"})" << "11110";
        QTest::newRow("keine Karte") << R"([true, false])" << "11001";
        QTest::newRow("Text") << R"("alle")" << "11001";
    }
    void listen_boxen()
    {
        QFETCH(QString, gespeichert);
        QFETCH(QString, an);
        if (gespeichert.isEmpty())
            einst->daten.erase("listen_aktiv");
        else
            einst->daten["listen_aktiv"] = Json::parse(gespeichert.toStdString());
        auto d = dialog();
        QString ist;
        // Builds the digit string from the boxes in their iteration order.
        for (const auto &[key, box] : d->listen_checks)
            ist += box->isChecked() ? '1' : '0';
        QCOMPARE(ist, an);
    }

    // "Listen neu einlesen" takes the boxes' choice into the map at once and
    // reloads with it; Cancel keeps it in memory but saves nothing.
    void neu_einlesen_dann_abbrechen()
    {
        // Only easylist active, saved to disk as the baseline.
        einst->daten["listen_aktiv"] = json(R"({"easylist": true, "easyprivacy": false, "easylist_de": false,
                                              "borkhain": false, "urlhaus": false})");
        einst->speichern();
        const QByteArray datei = lies(EINSTELLUNGS_DATEI());
        // The marker goes into borkhain's file while borkhain is inactive, so it is blocked only
        // after a reload that reads borkhain.
        const QString host = marker(liste_pfad("borkhain"));

        auto d = dialog();
        d->listen_checks.at("easylist")->setChecked(false);
        d->listen_checks.at("borkhain")->setChecked(true);
        // The status line changes at once to the background-reload text.
        knopf(d.get(), "Listen neu einlesen")->click();
        QCOMPARE(d->lbl_liste->text(),
                 QStringLiteral("Wird im Hintergrund neu eingelesen … (Info nach dem Schließen/Öffnen)"));
        const Json neu = json(R"({"easylist": false, "easyprivacy": false, "easylist_de": false,
                                  "borkhain": true, "urlhaus": false})");
        // The boxes' choice is already in the map before any OK.
        QVERIFY(einst->daten["listen_aktiv"] == neu);
        QVERIFY(neu_geladen(host));

        // Cancel keeps the new choice in memory but leaves the file as it was.
        d->reject();
        QVERIFY(einst->daten["listen_aktiv"] == neu);
        QCOMPARE(lies(EINSTELLUNGS_DATEI()), datei);

        // The choice is already in the map: a following OK does not reload again.
        const QString zweiter = marker(liste_pfad("borkhain"));
        auto d2 = dialog();
        ok(d2.get());
        // The map already matches the boxes, so OK must not reload; kein_neuladen then proves
        // borkhain is read on a reload.
        kein_neuladen(zweiter);
    }

    void herunterladen_ohne_auswahl()
    {
        const Json vorher = einst->daten;
        // The current download object, possibly null, to prove no new one starts.
        const QPointer<ListenLader> lader_vorher = browser->kern().listen_download();
        // Clears the server's request log so any list request below would show.
        srv->zuruecksetzen();
        auto d = dialog();
        for (auto &[key, box] : d->listen_checks)
            box->setChecked(false);
        const QString label = d->lbl_liste->text();
        knopf(d.get(), "Ausgewählte Listen jetzt herunterladen / aktualisieren")->click();
        // Exactly one box asking for at least one list.
        QCOMPARE(infos, (QList<QPair<QString, QString>>{{"Filterlisten", "Bitte mindestens eine Liste auswählen."}}));
        QVERIFY(einst->daten == vorher);
        // The map, the download object and the status line are unchanged.
        QCOMPARE(browser->kern().listen_download(), lader_vorher);
        QCOMPARE(d->lbl_liste->text(), label);
        // Gives a stray request time to reach the server before checking that none came.
        QTest::qWait(200);
        QVERIFY(srv->anfragen_an("/liste/").isEmpty());
        QVERIFY(d->isVisible());
    }

    // The download button through the browser: result box text, activation of
    // the ticked lists, and a reload after every download, also a failed one.
    void herunterladen_data()
    {
        // "gemischt": easylist answers HTML, urlhaus a real list; "gescheitert": only easylist is
        // ticked; "ordner": the list folder path is a file.
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("text");
        QTest::newRow("eine gut, eine HTML")
            << "gemischt"
            << "✗ EasyList (Werbung): Antwort ist keine Liste\n✓ URLhaus (Schadsoftware-Domains)"
               "\n\nListen werden jetzt eingelesen.";
        // Nothing saved: nothing new to read in, so no such promise.
        QTest::newRow("alle scheitern") << "gescheitert"
                                        << "✗ EasyList (Werbung): Antwort ist keine Liste";
        QTest::newRow("Ordner ist eine Datei") << "ordner"
                                               << "Ordner nicht beschreibbar: kein Ordner (dort steht eine Datei)";
    }
    void herunterladen()
    {
        QFETCH(QString, fall);
        QFETCH(QString, text);
        // All lists start inactive, so the download itself must activate the ticked ones.
        einst->daten["listen_aktiv"] = json(R"({"easylist": false, "easyprivacy": false, "easylist_de": false,
                                              "borkhain": false, "urlhaus": false})");
        // In every case easylist answers with an HTML page, which the loader rejects as "Antwort
        // ist keine Liste".
        liste_anbieten("easylist", "<!doctype html><HTML><body>Captcha</body></HTML>");
        QString host;
        if (fall == "gemischt") {
            // Only the fetched list names the marker, and it was inactive.
            host = QStringLiteral("marke-geladen%1.nk-test.example").arg(++marker_zahl);
            // A hosts list with a comment line and CRLF endings; the marker exists only in this
            // download.
            liste_anbieten("urlhaus", "# hosts\r\n0.0.0.0 " + host.toUtf8() + "\r\n");
        } else if (fall == "gescheitert") {
            // An old easylist file with the marker; the failed download leaves it, and a reload
            // with easylist now active reads it.
            host = marker(liste_pfad("easylist")); // the old file stays in use
        } else {
            // A marker in the block folder, read by any reload, and a plain file where the list
            // folder should be, so nothing can be written.
            host = marker(BLOCK_ORDNER() + "/eigene.txt");
            schreibe(LISTEN_ORDNER(), "eine Datei");
        }

        auto d = dialog();
        d->listen_checks.at("easylist")->setChecked(true);
        // urlhaus is ticked except in the "gescheitert" case, which downloads easylist alone.
        d->listen_checks.at("urlhaus")->setChecked(fall != "gescheitert");
        knopf(d.get(), "Ausgewählte Listen jetzt herunterladen / aktualisieren")->click();
        QCOMPARE(d->lbl_liste->text(), QStringLiteral("Download läuft im Hintergrund … Ergebnis erscheint gleich."));
        // A download object now exists and belongs to the core, not to the dialog.
        QVERIFY(browser->kern().listen_download());
        QCOMPARE(browser->kern().listen_download()->parent(), &browser->kern());
        // The ticked boxes are already stored in the map at the click: easylist and urlhaus as
        // ticked, borkhain still off.
        const Json wahl = einst->daten["listen_aktiv"];
        QCOMPARE(wahl["easylist"], Json(true));
        QCOMPARE(wahl["urlhaus"], Json(fall != "gescheitert"));
        QCOMPARE(wahl["borkhain"], Json(false));

        // Waits up to 30 s for the result box.
        QVERIFY(testhelfer::warte_bis([&] { return !infos.isEmpty(); }, 30000));
        QCOMPARE(infos, (QList<QPair<QString, QString>>{{"Filterlisten", text}}));
        // The dialog's status line ends with the result.
        const QString status = fall == "gemischt"      ? QStringLiteral("Download beendet: 1 von 2 Listen geladen.")
                               : fall == "gescheitert" ? QStringLiteral("Download beendet: 0 von 1 Liste geladen.")
                                                       : QStringLiteral("Download fehlgeschlagen: Ordner nicht "
                                                                        "beschreibbar: kein Ordner (dort steht eine "
                                                                        "Datei)");
        // The box and the status line are told apart; the line may come a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(d->lbl_liste->text(), status, 5000);
        // A reload follows every download, even one where nothing was saved.
        QVERIFY(neu_geladen(host));
        if (fall == "gescheitert")
            QVERIFY(lies(liste_pfad("easylist")).contains(host.toUtf8()));
        d->reject();
    }

    // OK with nothing changed re-applies but reloads only when the stored
    // choice differs from the five boxes as a map.
    void ok_ohne_aenderung_data()
    {
        // Each row is a stored list choice while the boxes stay as shown; `neuladen` says whether
        // OK must rebuild the tables.
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<bool>("neuladen");
        // A map equal to the five boxes, in any key order, needs no reload.
        QTest::newRow("alle fünf") << R"({"easylist": true, "easyprivacy": true, "easylist_de": false,
                                          "borkhain": false, "urlhaus": true})"
                                   << false;
        QTest::newRow("alle fünf, andere Reihenfolge") << R"({"urlhaus": true, "borkhain": false,
                                          "easylist_de": false, "easyprivacy": true, "easylist": true})"
                                                       << false;
        // A missing key, an empty map, 1 instead of true, a non-map or no value at all differs
        // from the boxes' map and reloads, even where the boxes show the same ticks.
        QTest::newRow("eine fehlt") << R"({"easylist": true, "easyprivacy": true, "easylist_de": false,
                                          "borkhain": false})"
                                    << true;
        QTest::newRow("leer") << "{}" << true;
        QTest::newRow("1 statt true") << R"({"easylist": 1, "easyprivacy": true, "easylist_de": false,
                                          "borkhain": false, "urlhaus": true})"
                                      << true;
        QTest::newRow("keine Karte") << "[]" << true;
        QTest::newRow("fehlt") << "" << true;
    }
    void ok_ohne_aenderung()
    {
        QFETCH(QString, gespeichert);
        QFETCH(bool, neuladen);
        if (gespeichert.isEmpty())
            einst->daten.erase("listen_aktiv");
        else
            einst->daten["listen_aktiv"] = Json::parse(gespeichert.toStdString());
        // A marker in the block folder, which any reload reads.
        const QString host = marker(BLOCK_ORDNER() + "/eigene.txt");
        auto d = dialog();
        ok(d.get());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        if (neuladen)
            QVERIFY(neu_geladen(host));
        else
            kein_neuladen(host);
        // After OK the stored choice has exactly one entry per list.
        QCOMPARE(einst->daten["listen_aktiv"].size(), LISTEN.size());
    }

    void ordner_oeffnen_data()
    {
        // Whether a plain file stands at the block folder path before the click.
        QTest::addColumn<bool>("ist_datei");
        QTest::newRow("fehlt noch") << false;
        QTest::newRow("eine Datei steht dort") << true;
    }
    void ordner_oeffnen()
    {
        QFETCH(bool, ist_datei);
        // A file in place of the folder.
        if (ist_datei)
            schreibe(BLOCK_ORDNER(), "kein Ordner");
        auto d = dialog();
        knopf(d.get(), "Ordner für eigene Listen öffnen")->click();
        if (ist_datei) {
            // Nothing is opened and the file is left as it was.
            QVERIFY(geoeffnet.isEmpty());
            QCOMPARE(lies(BLOCK_ORDNER()), QByteArray("kein Ordner"));
        } else {
            // The missing folder is created and its file URL goes to the handler.
            QVERIFY(QFileInfo(BLOCK_ORDNER()).isDir());
            QCOMPARE(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(BLOCK_ORDNER())});
        }
        // The button does not close the dialog.
        QVERIFY(d->isVisible());
        QCOMPARE(d->result(), 0);
    }

    // No file manager can be started (the offscreen platform opens nothing):
    // a box names the folder instead.
    void ordner_ohne_dateimanager()
    {
        // Starts from no recorded boxes, since the count below must be exactly one.
        infos.clear();
        // Without the handler, QDesktopServices goes to the platform, which opens nothing here.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        auto d = dialog();
        knopf(d.get(), "Ordner für eigene Listen öffnen")->click();
        // Restored right after the click, before any check could end the test early.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "oeffnen");
        QCOMPARE(infos.size(), 1);
        QCOMPARE(infos[0].first, QStringLiteral("Ordner für eigene Listen"));
        // The box text ends with ":\n\n" followed by the folder path.
        QVERIFY(infos[0].second.endsWith(QStringLiteral(":\n\n") + BLOCK_ORDNER()));
        // The folder is created even though nothing opened it.
        QVERIFY(QFileInfo(BLOCK_ORDNER()).isDir());
        QVERIFY(d->isVisible());
        infos.clear();
    }

    // "EasyList & Co." keeps its ampersand on screen; the tabs scroll when
    // they do not fit.
    void beschriftungen_mit_und_zeichen()
    {
        auto d = dialog();
        QCheckBox *box = d->checks.at(QStringLiteral("filterlisten_nutzen"));
        // The label holds "&&", so Qt shows one "&" and makes no mnemonic of it.
        QVERIFY(box->text().contains(QStringLiteral("(EasyList && Co.)")));
        QCOMPARE(box->shortcut(), QKeySequence()); // no mnemonic made of it
        auto *reiter = d->findChild<QTabWidget *>();
        // The tab bar scrolls when the tabs do not fit.
        QVERIFY(reiter && reiter->usesScrollButtons());
        // For a look at the design (tools, not the test run).
        if (!qEnvironmentVariableIsEmpty("NK_BILDSCHIRMFOTO_DIALOG")) {
            // Tab 1 is chosen so the picture shows the ampersand label and the list boxes.
            reiter->setCurrentIndex(1); // Filter: "EasyList && Co." and the list boxes
            d->show();
            QTest::qWait(300);
            d->grab().save(qEnvironmentVariable("NK_BILDSCHIRMFOTO_DIALOG"));
        }
        d->reject();
    }

    // Through the main window: modal, built anew from the current settings.
    void einstellungen_oeffnen()
    {
        einst->daten["proxy_adresse"] = "1.2.3.4:5";
        QString gesehen;
        // einstellungen_oeffnen() blocks in the modal dialog's loop, so the dialog is driven by a
        // zero-delay timer that fires inside that loop.
        QTimer::singleShot(0, this, [&] {
            // The dialog is a child of the browser window, modal and visible.
            auto *d = browser->findChild<EinstellungenDialog *>();
            QVERIFY(d && d->isModal() && d->isVisible());
            gesehen = d->proxy->text();
            d->proxy->setText("9.9.9.9:9050");
            ok(d);
        });
        browser->einstellungen_oeffnen();
        // The dialog showed the address from the map, and OK stored the typed one.
        QCOMPARE(gesehen, QStringLiteral("1.2.3.4:5"));
        QCOMPARE(einst->daten["proxy_adresse"], Json("9.9.9.9:9050"));
        // Once closed, the dialog is deleted: no child is left on the browser.
        QVERIFY(!browser->findChild<EinstellungenDialog *>());

        // The second opening builds a new dialog showing the address stored by the first, then
        // closes with Escape.
        QTimer::singleShot(0, this, [&] {
            auto *d = browser->findChild<EinstellungenDialog *>();
            QVERIFY(d);
            gesehen = d->proxy->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        browser->einstellungen_oeffnen();
        QCOMPARE(gesehen, QStringLiteral("9.9.9.9:9050"));
    }

    // Last: the window closes while a download still waits for its server.
    // The end neither crashes nor waits for the download's time-out, and the
    // old list file stays.
    void ende_waehrend_download()
    {
        // A response the server never sends, so the download stays waiting.
        Antwort still;
        still.schweigen = true;
        srv->setze(basis + QStringLiteral("/liste/easyprivacy"), still);
        // The old list file that must survive the interrupted download.
        schreibe(liste_pfad("easyprivacy"), "alte liste\n");
        // Clears the request log so the wait below sees this request only.
        srv->zuruecksetzen();
        // Starts the download through the core directly, without a dialog.
        browser->kern().listen_herunterladen({"easyprivacy"});
        // Waits until the request reached the server, so the download is in flight.
        QVERIFY(testhelfer::warte_bis([&] { return !srv->anfragen_an("/liste/easyprivacy").isEmpty(); }));
        QElapsedTimer uhr;
        uhr.start();
        // Deleting the browser ends it while the download waits; `browser` is set to null so
        // cleanupTestCase() deletes nothing twice.
        delete browser;
        browser = nullptr;
        // Closing must take less than 5 s, so it does not wait for the download's time-out.
        QVERIFY2(uhr.elapsed() < 5000, "das Ende wartet auf den Download");
        // The old list file is kept and no result box appears.
        QCOMPARE(lies(liste_pfad("easyprivacy")), QByteArray("alte liste\n"));
        QVERIFY(infos.isEmpty());
    }
};

NK_ENGINE_TEST_MAIN(TestEinstellungenDialog)
#include "tst_einstellungen_dialog.moc"
