// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Bookmarks, downloads, session clearing, the security report and the update
// reminder in the whole window, against the loopback test server. One Browser
// for the whole run; session clearing comes last because it replaces the tabs.

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "app/sitzungs_schluessel.h"
#include "app/schalter.h"
#include "engine_helfer.h"
#include "features/bericht.h"
#include "features/download_regeln.h"
#include "features/sitzung_frage.h"
#include "features/update_erinnerung.h"
#include "filter/interceptor.h"
#include "testserver.h"
#include "window/ansicht.h"
#include "app/seiten_zustand.h"
#include "testbrowser.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unistd.h>

using testhelfer::js;
using testhelfer::laden;
using testhelfer::warte_bis;


// Json converts implicitly to anything, which confuses QCOMPARE's overloads.
#define JSON_GLEICH(ist, soll)                                                                                     \
    do {                                                                                                           \
        const Json ist_ = (ist);                                                                                   \
        const Json soll_ = (soll);                                                                                 \
        QVERIFY2(ist_ == soll_, (ist_.dump() + " != " + soll_.dump()).c_str());                                    \
    } while (false)

namespace {

// Start page written into the settings; initTestCase waits for the first tab to reach it, and
// sitzung_loeschen expects the fresh tab to load it again.
const QString START = QStringLiteral("https://start.test/");
// 6 characters, then 60: the menu shows "A & B " and 44 x, with "&" doubled.
const QString LANGER_TITEL = QStringLiteral("A & B ") + QString(60, QLatin1Char('x'));

// The title is HTML-escaped before it goes into the markup, so LANGER_TITEL's "&" arrives as
// "&amp;" and the engine reports the plain title that the bookmark tests compare against.
Antwort html(const QString &titel, const QByteArray &rest = {})
{
    Antwort a;
    a.body = "<!doctype html><html><head><title>" + titel.toHtmlEscaped().toUtf8() + "</title></head><body>"
        + rest + "</body></html>";
    return a;
}

// A null name leaves out Content-Disposition entirely, which dateitypen uses for its "ohne namen"
// row; an empty but non-null name would still write filename="".
Antwort anhang(const QByteArray &name, const QByteArray &body)
{
    Antwort a;
    a.typ = "application/octet-stream";
    a.body = body;
    if (!name.isNull())
        a.kopf.append(qMakePair(QByteArray("Content-Disposition"), "attachment; filename=\"" + name + "\""));
    return a;
}

// Fills n bytes from a formula, so a truncated or reordered download fails the byte comparison.
// The i / 251 term stops the pattern from simply repeating every 256 bytes; for example, i = 252
// gives (1764 + 1) & 0xff = 229.
QByteArray binaer(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

// Reads the settings file on disk rather than the copy in memory, so tests can prove something was
// saved. A missing file gives a null Json. The final false argument asks the parser not to throw,
// so a broken file makes a comparison fail instead of aborting the run.
Json datei_json()
{
    QFile f(EINSTELLUNGS_DATEI());
    if (!f.open(QIODevice::ReadOnly))
        return Json();
    const QByteArray t = f.readAll();
    return Json::parse(t.constBegin(), t.constEnd(), nullptr, false);
}

// One bookmark record in the shape the browser keeps under "lesezeichen": titel and url as
// strings.
Json lz(const QString &titel, const QString &url)
{
    return Json{{"titel", titel.toStdString()}, {"url", url.toStdString()}};
}

// One recorded dialog call, so a test can compare exactly the kind, title and text the browser
// would have shown.
struct Box
{
    dialoge::Art art;
    QString titel;
    QString text;
};

} // namespace

// A single Testbrowser serves every slot, and each dialog goes to the recording lambdas from
// antworten_setzen. The browser, its settings and the chosen download folder carry over from slot
// to slot, so later slots depend on the ones before them.
class TestFunktionen : public QObject
{
    Q_OBJECT

public:
    // Invokable so that QDesktopServices::setUrlHandler can call it by name; it records the URL
    // instead of starting a file manager.
    Q_INVOKABLE void ordner_geoeffnet(const QUrl &url) { _geoeffnet << url; }

private:
    // Declared before _b, so it is destroyed after the browser that reads it.
    std::unique_ptr<Einstellungen> _einst;
    std::unique_ptr<testhelfer::Testbrowser> _b;
    // Every question the browser asked, in order.
    QList<Box> _fragen;
    QList<Box> _infos;
    // The folder and name each save dialog would have started with.
    QStringList _startpfade;
    // The answer returned to every question; false unless a test sets it.
    bool _frage_antwort = false;
    // Returned by the save dialog. Left empty after antworten_zuruecksetzen, which is what
    // dateitypen treats as a cancelled dialog.
    QString _speichern_unter;
    QList<QUrl> _geoeffnet;
    // Target folder for saved downloads; dateitypen expects the save dialog to start here because
    // gefaehrlich_gespeichert saved into it first.
    QTemporaryDir _ziel;
    // Gives each dateitypen row its own host, so no row reuses the URL of an earlier download.
    int _nummer = 0;

    testhelfer::Testbrowser &b() { return *_b; }
    // Looked up on every call, because session clearing replaces the tabs and with them the
    // current page.
    QWebEnginePage *seite() { return b().aktuell()->page(); }

    // Resets only the recordings and canned answers; _geoeffnet and the installed handlers stay as
    // they are.
    void antworten_zuruecksetzen()
    {
        _fragen.clear();
        _infos.clear();
        _startpfade.clear();
        _frage_antwort = false;
        _speichern_unter.clear();
    }

    bool laden_aktuell(const QString &url) { return laden(seite(), QUrl(url)); }

    // Emitting aboutToShow makes the browser rebuild the bookmarks menu without showing a popup.
    void menue_oeffnen() { emit b().lz_menue()->aboutToShow(); }

    // Keeps only the entries that open a bookmark. Separators and the "Entfernen" submenu are
    // skipped, then the first entry. For example, [add, separator, long title, Seite B, separator,
    // Entfernen] becomes [long title, Seite B].
    QList<QAction *> menue_eintraege()
    {
        QList<QAction *> a;
        for (QAction *x : b().lz_menue()->actions())
            if (!x->isSeparator() && !x->menu())
                a << x;
        return a.mid(1); // without "Aktuelle Seite ..."
    }

    // Returns the first action that has a submenu, or null when the menu has none, as with an
    // empty list.
    QMenu *entfernen_menue()
    {
        for (QAction *x : b().lz_menue()->actions())
            if (x->menu())
                return x->menu();
        return nullptr;
    }

    // Starts a download by navigating the current tab; waits until the browser
    // has decided (a question, a save dialog or both were answered).
    void download_starten(const QString &url)
    {
        // Loads on the page directly; a download response leaves the tab where it was.
        seite()->load(QUrl(url));
        // Either a save dialog or a warning question counts as the browser having decided; the URL
        // goes into the failure message.
        QVERIFY2(warte_bis([this] { return !_startpfade.isEmpty() || !_fragen.isEmpty(); }), qPrintable(url));
        // A refused warning ends the flow without a save dialog.
        if (!_fragen.isEmpty() && !_frage_antwort)
            return;
        // After a warning answered Yes, the save dialog must still follow.
        QVERIFY(warte_bis([this] { return !_startpfade.isEmpty(); }));
    }

private slots:
    void initTestCase()
    {
        // Every saved download goes into this folder, so without it the download slots cannot run.
        QVERIFY(_ziel.isValid());
        TestServer &s = testhelfer::server();
        s.setze(START, html(QStringLiteral("Start")));
        s.setze(QStringLiteral("https://lz.test/a"), html(LANGER_TITEL));
        s.setze(QStringLiteral("https://lz.test/b"), html(QStringLiteral("Seite B")));

        // Installed before the browser is built, so any dialog shown during start-up also goes to
        // the recorders.
        antworten_setzen();

        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = START.toStdString();
        _b = std::make_unique<testhelfer::Testbrowser>(_einst.get());
        // Must still be hidden here; dock() and the download tests rely on that starting state.
        QVERIFY(b().download_dock()->isHidden());
        b().show();
        // The first tab must have reached the start page before any slot navigates it.
        QVERIFY(warte_bis([this] { return b().aktuell() && b().aktuell()->url() == QUrl(START); }));
    }

    void cleanupTestCase()
    {
        // The browser goes first, then the answers; the installed lambdas capture this object.
        _b.reset();
        dialoge::testantworten_setzen({});
    }

    // ---- bookmarks ----

    void stern_zweimal_stellt_liste_wieder_her()
    {
        QVERIFY(laden_aktuell(QStringLiteral("https://lz.test/a")));
        // Waits for the title, because toggling stores the page's current title.
        QVERIFY(warte_bis([this] { return b().aktuell()->title() == LANGER_TITEL; }));
        const Json vorher = Json::array({lz(QStringLiteral("Alt"), QStringLiteral("https://alt.test/"))});
        // Seeds the list in memory only; the toggle below is what writes it to the file.
        b().kern().einst().daten["lesezeichen"] = vorher;

        b().lesezeichen_umschalten();
        const Json neu = Json::array({vorher[0], lz(LANGER_TITEL, QStringLiteral("https://lz.test/a"))});
        JSON_GLEICH(b().kern().einst().daten["lesezeichen"], neu);
        JSON_GLEICH(datei_json()["lesezeichen"], neu); // saved at once, title in full
        QCOMPARE(b().stern()->text(), QStringLiteral("★"));

        // A second toggle removes the entry it added and restores the earlier list exactly.
        b().lesezeichen_umschalten();
        JSON_GLEICH(b().kern().einst().daten["lesezeichen"], vorher);
        JSON_GLEICH(datei_json()["lesezeichen"], vorher);
        QCOMPARE(b().stern()->text(), QStringLiteral("☆"));
    }

    void stern_verschiebt_und_doppelte()
    {
        const QString a = QStringLiteral("https://lz.test/a");
        // The current URL is already listed under an older title. The first toggle removes it and
        // the second appends it with the page's title, so it ends up last.
        b().kern().einst().daten["lesezeichen"] = Json::array({lz(QStringLiteral("Alt"), a), lz(QStringLiteral("B"), "https://lz.test/b")});
        b().lesezeichen_umschalten();
        b().lesezeichen_umschalten();
        JSON_GLEICH(b().kern().einst().daten["lesezeichen"],
                 Json::array({lz(QStringLiteral("B"), "https://lz.test/b"), lz(LANGER_TITEL, a)}));

        // Hand-edited duplicates: only the first goes, the star stays on.
        b().kern().einst().daten["lesezeichen"] = Json::array({lz(QStringLiteral("1"), a), lz(QStringLiteral("2"), a)});
        // With two records for the URL, one toggle removes only the first; the second remains, so
        // the star stays filled.
        b().lesezeichen_umschalten();
        JSON_GLEICH(b().kern().einst().daten["lesezeichen"], Json::array({lz(QStringLiteral("2"), a)}));
        QCOMPARE(b().stern()->text(), QStringLiteral("★"));
    }

    void stern_auf_about_blank()
    {
        // about:blank is not a page that can be bookmarked: the toggle must change neither memory
        // nor the file.
        QVERIFY(laden_aktuell(QStringLiteral("about:blank")));
        b().kern().einst().daten["lesezeichen"] = Json::array();
        // Saved first, so the file holds the empty list before the marker replaces it.
        b().kern().einst().speichern();
        // A marker the browser would overwrite if it saved.
        QFile f(EINSTELLUNGS_DATEI());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"marke\": 1}");
        f.close();
        b().lesezeichen_umschalten();
        JSON_GLEICH(b().kern().einst().daten["lesezeichen"], Json::array());
        // The file still holds only the marker, so the toggle did not save.
        JSON_GLEICH(datei_json(), Json::parse("{\"marke\": 1}"));
        // Writes the settings from memory back over the marker for the slots that follow.
        b().kern().einst().speichern();
    }

    void menue()
    {
        b().kern().einst().daten["lesezeichen"] = Json::array();
        menue_oeffnen();
        QList<QAction *> alle = b().lz_menue()->actions();
        // An empty list leaves only the add/remove entry and a separator.
        QCOMPARE(alle.size(), 2);
        QCOMPARE(alle[0]->text(), QStringLiteral("Aktuelle Seite hinzufügen/entfernen  (Strg+D)"));
        // "Strg+D" appears only in the text; the action itself carries no shortcut.
        QVERIFY(alle[0]->shortcut().isEmpty());
        QVERIFY(alle[1]->isSeparator());
        QVERIFY(!entfernen_menue());

        const QString a = QStringLiteral("https://lz.test/a");
        const QString bb = QStringLiteral("https://lz.test/b");
        b().kern().einst().daten["lesezeichen"] = Json::array({lz(LANGER_TITEL, a), lz(QStringLiteral("Seite B"), bb)});
        menue_oeffnen();
        // A second rebuild must replace the entries, or the count below would double.
        menue_oeffnen(); // rebuilt, not appended
        // The menu shows 50 characters of the title ("A & B " plus 44 x), with "&" doubled so it
        // is not read as a keyboard mnemonic.
        const QString kurz = QStringLiteral("A && B ") + QString(44, QLatin1Char('x'));
        alle = b().lz_menue()->actions();
        // Add entry, separator, two bookmarks, separator and the "Entfernen" submenu.
        QCOMPARE(alle.size(), 6);
        QVERIFY(alle[3]->text() == QStringLiteral("Seite B") && alle[4]->isSeparator());
        QCOMPARE(alle[2]->text(), kurz);
        // The icon text undoes the doubling, so it matches what the user sees.
        QCOMPARE(alle[2]->iconText(), QStringLiteral("A & B ") + QString(44, QLatin1Char('x'))); // as shown
        QMenu *weg = entfernen_menue();
        QVERIFY(weg);
        QCOMPARE(alle[5]->text(), QStringLiteral("Entfernen"));
        // The removal submenu has one entry per bookmark, in list order.
        QCOMPARE(weg->actions().size(), 2);
        QCOMPARE(weg->actions()[0]->text(), kurz);

        // Opening replaces the page of the current tab.
        const int tabs = b().tabs()->count();
        // Index 1 of the openable entries is "Seite B".
        menue_eintraege()[1]->trigger();
        QVERIFY(warte_bis([this, bb] { return b().aktuell()->url() == QUrl(bb); }));
        QCOMPARE(b().tabs()->count(), tabs);

        // The entry's record, also after the title in memory changed.
        weg->actions()[0]->trigger();
        JSON_GLEICH(b().kern().einst().daten["lesezeichen"], Json::array({lz(QStringLiteral("Seite B"), bb)}));
        JSON_GLEICH(datei_json()["lesezeichen"], b().kern().einst().daten["lesezeichen"]);
        weg->actions()[0]->trigger(); // already gone: nothing happens
        QCOMPARE(b().kern().einst().daten["lesezeichen"].size(), std::size_t(1));
    }

    void menue_mit_kaputten_eintraegen()
    {
        // Four malformed records: a bare number, a non-string title without url, a url without
        // title, and a null url.
        b().kern().einst().daten["lesezeichen"] =
            Json::parse("[42, {\"titel\": 5}, {\"url\": \"https://lz.test/b\"}, {\"titel\": \"T\", \"url\": null}]");
        menue_oeffnen();
        const QList<QAction *> e = menue_eintraege();
        // Each broken record still gets an entry, so positions stay aligned with the list.
        QCOMPARE(e.size(), 4);
        // Without a title the URL is shown as the text.
        QCOMPARE(e[2]->text(), QStringLiteral("https://lz.test/b"));
        // Only the record with a string URL can be opened.
        QVERIFY(!e[0]->isEnabled() && !e[1]->isEnabled() && e[2]->isEnabled() && !e[3]->isEnabled());
        QVERIFY(laden_aktuell(QStringLiteral("https://lz.test/b")));
        // The url-only record is enough for the star to count the page as bookmarked.
        QCOMPARE(b().stern()->text(), QStringLiteral("★"));
        // The first removal entry removes element 0, the bare 42, even though it is not a valid
        // bookmark.
        entfernen_menue()->actions()[0]->trigger();
        QCOMPARE(b().kern().einst().daten["lesezeichen"].size(), std::size_t(3));
        JSON_GLEICH(b().kern().einst().daten["lesezeichen"][0], Json::parse("{\"titel\": 5}"));
        b().lesezeichen_umschalten(); // removes {"url": ...} past the broken ones
        JSON_GLEICH(b().kern().einst().daten["lesezeichen"], Json::parse("[{\"titel\": 5}, {\"titel\": \"T\", \"url\": null}]"));
        // Anything that is not an array leaves only the two fixed actions.
        b().kern().einst().daten["lesezeichen"] = "keine Liste";
        menue_oeffnen();
        QCOMPARE(b().lz_menue()->actions().size(), 2);
        b().kern().einst().daten["lesezeichen"] = Json::array();
        // Empties the list and saves it, so no broken records reach the file for later slots.
        b().kern().einst().speichern();
    }

    // ---- downloads ----

    void dock()
    {
        QCOMPARE(b().download_dock()->windowTitle(), QStringLiteral("Downloads (Doppelklick öffnet den Ordner)"));
        QCOMPARE(b().dockWidgetArea(b().download_dock()), Qt::BottomDockWidgetArea);
        QCOMPARE(b().download_dock()->widget(), b().download_liste());
        QVERIFY(b().download_dock()->isHidden());
        // Each call flips visibility; two calls return the dock to hidden for the download tests.
        b().downloads_umschalten();
        QVERIFY(!b().download_dock()->isHidden());
        b().downloads_umschalten();
        QVERIFY(b().download_dock()->isHidden());
    }

    void gefaehrlich_abgelehnt()
    {
        antworten_zuruecksetzen();
        // An upper-case extension must still draw the warning.
        testhelfer::server().setze(QStringLiteral("https://dl.test/setup"), anhang("setup.EXE", binaer(3000)));
        // Taken before the download so the timestamp check below covers this request.
        const double vorher = monoton_sekunden();
        download_starten(QStringLiteral("https://dl.test/setup"));
        QCOMPARE(_fragen.size(), 1);
        QCOMPARE(int(_fragen[0].art), int(dialoge::Art::Warnung));
        QCOMPARE(_fragen[0].titel, QStringLiteral("Möglicherweise gefährliche Datei"));
        QCOMPARE(_fragen[0].text, QStringLiteral("„setup.EXE“ ist ein ausführbarer oder Skript-Dateityp und kann "
                                                 "Schadsoftware enthalten.\n\nNur herunterladen, wenn du der Quelle "
                                                 "vertraust. Fortfahren?"));
        // A refused warning opens no save dialog, adds no list entry and leaves the dock hidden.
        QVERIFY(_startpfade.isEmpty());
        QCOMPARE(b().download_liste()->count(), 0);
        QVERIFY(b().download_dock()->isHidden());
        // The time of the last download is stamped even though this one was refused.
        QVERIFY(b().kern().letzter_download() >= vorher);
    }

    void gefaehrlich_gespeichert()
    {
        antworten_zuruecksetzen();
        // 70000 bytes, larger than the refused one, so the saved file is checked at some size.
        const QByteArray inhalt = binaer(70000);
        testhelfer::server().setze(QStringLiteral("https://dl.test/setup2"), anhang("setup.EXE", inhalt));
        _frage_antwort = true;
        const QString pfad = _ziel.filePath(QStringLiteral("setup.EXE"));
        // The save dialog answers with a path in the temporary folder.
        _speichern_unter = pfad;
        download_starten(QStringLiteral("https://dl.test/setup2"));
        QCOMPARE(_fragen.size(), 1);
        // The user's download folder (XDG; without a user-dirs file ~/Downloads).
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                 QDir::homePath() + QStringLiteral("/Downloads"));
        // Nothing was saved yet, so the dialog starts in the download folder with the offered
        // name.
        QCOMPARE(_startpfade, QStringList{QDir::homePath() + QStringLiteral("/Downloads/setup.EXE")});
        QCOMPARE(b().download_liste()->count(), 1);
        QListWidgetItem *e = b().download_liste()->item(0);
        // The entry keeps the folder the file went to, not the path of the file.
        QCOMPARE(e->data(Qt::UserRole).toString(), _ziel.path());
        QVERIFY(!b().download_dock()->isHidden());
        QVERIFY(warte_bis([e] { return e->text() == QStringLiteral("setup.EXE – fertig"); }));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray gelesen = f.readAll();
        // The saved file must match the served bytes exactly.
        QCOMPARE(gelesen, inhalt);

        // Double-click opens the folder, not the file.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ordner_geoeffnet");
        // Emitted directly, which runs the same slot a real double-click would.
        emit b().download_liste()->itemDoubleClicked(e);
        // Removed straight away so no later file URL reaches this test object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(_geoeffnet, QList<QUrl>{QUrl::fromLocalFile(_ziel.path())});
    }

    void dateitypen_data()
    {
        // Each row gives the file name served, the warning switch, the name the save dialog
        // offers, and whether a question came.
        QTest::addColumn<QByteArray>("name"); // null: no Content-Disposition
        QTest::addColumn<bool>("warnung_an");
        QTest::addColumn<QString>("angeboten");
        QTest::addColumn<bool>("gewarnt");
        QTest::newRow("tar.gz") << QByteArray("archive.tar.gz") << true << "archive.tar.gz" << false;
        // A name that is only an extension draws no warning.
        QTest::newRow("nur .exe") << QByteArray(".exe") << true << ".exe" << false;
        QTest::newRow("punkt am ende") << QByteArray("notes.") << true << "notes." << false;
        QTest::newRow("sh") << QByteArray("run.sh") << true << "run.sh" << true;
        QTest::newRow("warnung aus") << QByteArray("setup.EXE") << false << "setup.EXE" << false;
        // With a bare "attachment" header and a URL ending in "/", the engine offers its own
        // placeholder name.
        QTest::newRow("ohne namen") << QByteArray() << true << "download" << false;
    }
    void dateitypen()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, warnung_an);
        QFETCH(QString, angeboten);
        QFETCH(bool, gewarnt);
        antworten_zuruecksetzen();
        // Set per row and restored to true once the flow has ended.
        b().kern().einst().daten["download_warnung"] = warnung_an;
        const int eintraege = b().download_liste()->count();
        // Hidden first, so the check at the end proves this row did not open it.
        b().download_dock()->hide();
        // No name in the header and none in the path: the engine has only its placeholder.
        const QString url = QStringLiteral("https://dl") + QString::number(++_nummer) + QStringLiteral(".test/");
        Antwort a = anhang(name, "inhalt");
        if (name.isNull())
            a.kopf.append(qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment")));
        testhelfer::server().setze(url, a);
        // Yes to any warning, so every row reaches the save dialog.
        _frage_antwort = true;
        // _speichern_unter is empty after the reset, so the dialog is cancelled and nothing
        // downloads.
        download_starten(url); // the save dialog is cancelled
        // A QVERIFY inside download_starten returns only from that helper; this check stops the
        // row as well.
        QVERIFY(!QTest::currentTestFailed());
        b().kern().einst().daten["download_warnung"] = true;
        QCOMPARE(_fragen.size(), gewarnt ? 1 : 0);
        // The save dialog starts in the folder chosen for the first download.
        QCOMPARE(_startpfade, QStringList{_ziel.path() + QLatin1Char('/') + angeboten});
        // A cancelled dialog adds no entry.
        QCOMPARE(b().download_liste()->count(), eintraege);
        QVERIFY(b().download_dock()->isHidden());
    }

    // Without a Content-Length the engine knows no total: the entry counts KB.
    void fortschritt_ohne_groesse()
    {
        antworten_zuruecksetzen();
        // 3 * 1024 * 1024 + 100 = 3145828 bytes, so the transfer spans many progress updates.
        Antwort a = anhang("gross.bin", binaer(3 * 1024 * 1024 + 100));
        // The server sends no Content-Length, so the engine knows no total.
        a.ohne_laenge = true;
        testhelfer::server().setze(QStringLiteral("https://dl.test/gross"), a);
        _speichern_unter = _ziel.filePath(QStringLiteral("gross.bin"));

        // The entry's text together with the request's state, bytes received and total at one
        // signal.
        struct Stand
        {
            QString text;
            int zustand;
            qint64 empfangen;
            qint64 gesamt;
        };
        QList<Stand> staende;
        // Connected after the browser's handler, so it sees the accepted request
        // and its signals after the browser's updater has run. The connections
        // end with `kontext`, before `staende` goes.
        QObject kontext;
        connect(b().kern().profil(), &QWebEngineProfile::downloadRequested, &kontext,
                [this, &staende, &kontext](QWebEngineDownloadRequest *r) {
                    // Reads the last list entry, the one the browser added for this request.
                    auto merken = [this, r, &staende] {
                        QListWidgetItem *e = b().download_liste()->item(b().download_liste()->count() - 1);
                        staende << Stand{e->text(), int(r->state()), r->receivedBytes(), r->totalBytes()};
                    };
                    connect(r, &QWebEngineDownloadRequest::receivedBytesChanged, &kontext, merken);
                    connect(r, &QWebEngineDownloadRequest::stateChanged, &kontext, merken);
                });
        download_starten(QStringLiteral("https://dl.test/gross"));
        QListWidgetItem *e = b().download_liste()->item(b().download_liste()->count() - 1);
        // Right after the save dialog the entry reads "0 %", before any progress has been shown.
        QCOMPARE(e->text(), QStringLiteral("gross.bin – 0 %"));
        QVERIFY(warte_bis([e] { return e->text() == QStringLiteral("gross.bin – fertig"); }));
        QVERIFY(!staende.isEmpty());
        for (const Stand &s : staende) {
            // Every text the entry showed is the one for the request's state at that moment.
            QCOMPARE(s.text, download_fortschritt(QStringLiteral("gross.bin"),
                                                  QWebEngineDownloadRequest::DownloadState(s.zustand), s.empfangen,
                                                  s.gesamt));
            if (s.zustand == QWebEngineDownloadRequest::DownloadInProgress) {
                // With no known total, a running download shows kilobytes rather than a
                // percentage.
                QVERIFY(s.gesamt <= 0);
                QVERIFY2(s.text.endsWith(QStringLiteral(" KB")), qPrintable(s.text));
            }
        }
        // The whole body arrived despite the missing length.
        QCOMPARE(QFileInfo(_speichern_unter).size(), 3 * 1024 * 1024 + 100);
    }

    // ---- report and reminder ----

    void sicherheits_check_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("sandbox_zeile");
        QTest::newRow("gesetzt") << QByteArray("1")
                                 << QStringLiteral("⚠ QTWEBENGINE_DISABLE_SANDBOX ist gesetzt – Sandbox abgeschaltet!");
        // The engine turns its sandbox off as soon as the variable exists, even
        // empty; the report says what is in effect.
        QTest::newRow("leer") << QByteArray()
                              << QStringLiteral("⚠ QTWEBENGINE_DISABLE_SANDBOX ist gesetzt – Sandbox abgeschaltet!");
    }
    // Builds the report from default switches with the sandbox variable set as the row says, then
    // checks it line by line.
    void sicherheits_check()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QString, sandbox_zeile);
        antworten_zuruecksetzen();
        // Kept, so the variable is put back once the report is built.
        const QByteArray alt = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", variable);
        const Json alte_daten = b().kern().einst().daten;
        // Default switch values make the number of ticks, warnings and crosses predictable.
        for (const auto &s : SCHALTER)
            b().kern().einst().daten[s.key] = STANDARD_EINSTELLUNGEN()[s.key];
        b().sicherheits_check();
        // Restored before any comparison, so a failing check cannot leave the settings or the
        // variable changed.
        b().kern().einst().daten = alte_daten;
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", alt);

        QCOMPARE(_infos.size(), 1);
        QCOMPARE(_infos[0].titel, QStringLiteral("Sicherheits-Check"));
        const QStringList z = _infos[0].text.split(QLatin1Char('\n'));
        // Nine fixed lines plus one per switch.
        QCOMPARE(z.size(), 9 + int(SCHALTER.size()));
        // The version Qt was built with and the one running are both named.
        QCOMPARE(z[0], QStringLiteral("Nebelkauz mit Qt-Widgets " QT_VERSION_STR " (Qt ") + QString::fromLatin1(qVersion())
                     + QLatin1Char(')'));
        QCOMPARE(z[1], QStringLiteral("Chromium-Engine: ") + QString::fromLatin1(qWebEngineChromiumVersion()));
        QCOMPARE(z[3], QStringLiteral("Filter: ") + b().kern().blocker().info());
        // Depends on the effective user running the test.
        QCOMPARE(z[5], ::geteuid() == 0 ? QStringLiteral("⚠ Läuft als root – die Sandbox ist dadurch unwirksam!")
                                        : QStringLiteral("✓ Läuft nicht als root"));
        QCOMPARE(z[6], sandbox_zeile);
        // No list is on disk here: the network-rule switch is on but has no rule,
        // which its line warns about instead of ticking it.
        QVERIFY(!b().kern().blocker().hat_regeln());
        QCOMPARE(z.filter(QRegularExpression(QStringLiteral("^  ✓ "))).size(), 26);
        QCOMPARE(z.filter(QRegularExpression(QStringLiteral("^  ⚠ "))),
                 QStringList({QStringLiteral("  ⚠ ") + QString::fromUtf8(SCHALTER[7].label)
                              + QStringLiteral(" – an, aber keine Netzwerkregeln geladen: Filterlisten unter "
                                               "Einstellungen → Filter herunterladen")}));
        QCOMPARE(z.filter(QRegularExpression(QStringLiteral("^  ✗ "))),
                 QStringList({QStringLiteral("  ✗ ") + QString::fromUtf8(SCHALTER[15].label),
                              QStringLiteral("  ✗ ") + QString::fromUtf8(SCHALTER[28].label)}));
        // A trailing newline would add an empty line to the split and throw off the count.
        QVERIFY(!_infos[0].text.endsWith(QLatin1Char('\n')));
    }

    void erinnerung_data()
    {
        // Each row gives the stored time, the reminder switch, whether the box is shown and
        // whether the time is renewed.
        QTest::addColumn<QByteArray>("gespeichert"); // JSON; "jetzt-N" means N seconds before now
        QTest::addColumn<bool>("schalter");
        QTest::addColumn<bool>("gezeigt");
        QTest::addColumn<bool>("gemerkt"); // the time is renewed
        // The first start only stores the time: no box for a new user.
        QTest::newRow("erster start") << QByteArray("0") << true << false << true;
        // Fourteen days are 1209600 seconds; the next two rows sit one second below that and
        // exactly at it.
        QTest::newRow("vor einem tag") << QByteArray("jetzt-86400") << true << false << false;
        QTest::newRow("eine sekunde zu frueh") << QByteArray("jetzt-1209599") << true << false << false;
        QTest::newRow("genau 14 tage") << QByteArray("jetzt-1209600") << true << true << true;
        // "-(-86400)" puts the stored time a day after now, which must not count as due.
        QTest::newRow("zukunft") << QByteArray("jetzt-(-86400)") << true << false << false;
        QTest::newRow("schalter aus") << QByteArray("0") << false << false << false;
        // A stored value that is not a number counts as due: the box shows and the time is
        // renewed.
        QTest::newRow("kein zahlwert") << QByteArray("\"gestern\"") << true << true << true;
    }
    void erinnerung()
    {
        QFETCH(QByteArray, gespeichert);
        QFETCH(bool, schalter);
        QFETCH(bool, gezeigt);
        QFETCH(bool, gemerkt);
        antworten_zuruecksetzen();
        Json wert;
        if (gespeichert.startsWith("jetzt-")) {
            // Takes what follows "jetzt-" and strips the parentheses: "jetzt-(-86400)" becomes
            // "-86400", so the stored time is now + 86400.
            QByteArray zahl = gespeichert.mid(6);
            zahl.replace("(", "").replace(")", "");
            // The browser reads the clock later than this, never earlier.
            wert = wanduhr_sekunden() - zahl.toDouble();
        } else {
            // Any other row is stored as literal JSON, such as 0 or the string "gestern".
            wert = Json::parse(gespeichert.toStdString());
        }
        b().kern().einst().daten["update_hinweis"] = schalter;
        b().kern().einst().daten["letzte_update_erinnerung"] = wert;
        // Saved so the file holds this row's starting value.
        b().kern().einst().speichern();

        Json beim_zeigen;
        // A separate info handler captures the file at the moment the box appears, proving the
        // time was stored before it.
        dialoge::testantworten_setzen({{}, [&](dialoge::Art, const QString &titel, const QString &text) {
                                           _infos << Box{dialoge::Art::Info, titel, text};
                                           beim_zeigen = datei_json();
                                       }, {}});
        const double vorher = wanduhr_sekunden();
        update_erinnerung(&b(), b().kern().einst());
        // Puts the normal recorders back for later slots.
        antworten_setzen();
        // Turned off so nothing later shows the reminder.
        b().kern().einst().daten["update_hinweis"] = false;

        if (!gezeigt) {
            QCOMPARE(_infos.size(), 0);
            if (!gemerkt) {
                // Neither shown nor renewed: the stored value is untouched.
                JSON_GLEICH(b().kern().einst().daten["letzte_update_erinnerung"], wert);
                return;
            }
            // Stored in memory and in the file, as a number with fraction.
            const Json &neu = b().kern().einst().daten["letzte_update_erinnerung"];
            QVERIFY(neu.is_number_float());
            // Allows a millisecond either side of the window in which the browser read the clock.
            QVERIFY(neu.get<double>() >= vorher - 0.001 && neu.get<double>() <= wanduhr_sekunden() + 0.001);
            JSON_GLEICH(datei_json()["letzte_update_erinnerung"], neu);
            return;
        }
        QCOMPARE(_infos.size(), 1);
        QCOMPARE(_infos[0].titel, QStringLiteral("Update-Erinnerung"));
        QCOMPARE(_infos[0].text, erinnerung_text(QString::fromLatin1(qVersion()),
                                                 QString::fromLatin1(qWebEngineChromiumVersion()), QStringLiteral("Qt")));
        // Stored, as a number with fraction, before the box was shown.
        const Json &neu = beim_zeigen["letzte_update_erinnerung"];
        QVERIFY(neu.is_number_float());
        QVERIFY(neu.get<double>() >= vorher - 0.001 && neu.get<double>() <= wanduhr_sekunden() + 0.001);
        JSON_GLEICH(b().kern().einst().daten["letzte_update_erinnerung"], neu);
    }

    // ---- session clearing ----

    void sitzung_loeschen()
    {
        TestServer &s = testhelfer::server();
        Antwort setzen = html(QStringLiteral("Keks"));
        // The first page sets a cookie for the host, and the check page must send it back.
        setzen.kopf.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("sitzung=geheim; Path=/")));
        s.setze(QStringLiteral("https://keks.test/setzen"), setzen);
        s.setze(QStringLiteral("https://keks.test/pruefen"), html(QStringLiteral("Prüfen")));
        s.setze(QStringLiteral("https://fp.test/"), html(QStringLiteral("FP")));
        // JavaScript is allowed for fp.test so the canvas script below can run.
        b().kern().einst().daten["js_erlaubt"] = Json::array({"fp.test"});

        QVERIFY(laden_aktuell(QStringLiteral("https://keks.test/setzen")));
        // Clears the request log so the next lookup sees only the check request.
        s.zuruecksetzen();
        QVERIFY(laden_aktuell(QStringLiteral("https://keks.test/pruefen")));
        QList<Anfrage> a = s.anfragen_an(QStringLiteral("keks.test/pruefen"));
        QVERIFY(!a.isEmpty());
        QVERIFY(a.last().kopf.value("cookie").contains("sitzung=geheim"));

        // Draws a plain grey square; any difference between two readings comes from the
        // fingerprint noise.
        const QString canvas = QStringLiteral(
            "(() => { const c = document.createElement('canvas'); c.width = 64; c.height = 64;"
            " const x = c.getContext('2d'); x.fillStyle = '#808080'; x.fillRect(0, 0, 64, 64);"
            " return c.toDataURL(); })()");
        QVERIFY(laden_aktuell(QStringLiteral("https://fp.test/")));
        const QString muster_vorher = js(seite(), canvas).toString();
        QVERIFY(muster_vorher.startsWith(QStringLiteral("data:image/png")));

        b().neuer_tab(QStringLiteral("https://lz.test/b"));
        b().neuer_tab();
        // Guarded pointers to the three tabs become null once the old tabs are deleted.
        QList<QPointer<QWidget>> alte;
        for (int i = 0; i < b().tabs()->count(); ++i)
            alte << b().tabs()->widget(i);
        QCOMPARE(alte.size(), 3);

        // Three session decisions that clearing must forget.
        b().kern().seiten().http_erlauben(QStringLiteral("a.test"));
        b().kern().seiten().http_gefragt_merken(QStringLiteral("b.test"));
        b().kern().seiten().trotzdem_oeffnen(QStringLiteral("c.test"));
        // A setting rather than a session decision; it must survive the clearing.
        b().kern().einst().daten["schutz_aus"] = Json::array({"bleibt.test"});
        b().kern().einstellungen_anwenden();
        // Clearing must empty this state in place; the interceptor keeps the same object.
        const SeitenZustand *beim_interceptor = &b().kern().interceptor()->seiten;
        // Set directly so the tooltip's session total has a known value to lose.
        b().kern().blocker().geblockt = 7;
        // The session total is the tooltip's business; the label counts the page.
        QVERIFY(warte_bis([this] { return b().lbl_geblockt()->toolTip().endsWith(QStringLiteral(": 7")); }, 3000));
        // The key before clearing, to show that a new secret changes it.
        const QString schluessel = b().kern().seiten().fp_schluessel(QStringLiteral("eins.test"));
        const Json lesezeichen = b().kern().einst().daten["lesezeichen"];
        const int downloads = b().download_liste()->count();

        b().kern().sitzung_loeschen();
        // The new start page really loads, despite the engine still clearing its cache.
        QSignalSpy start_fertig(b().aktuell(), &QWebEngineView::loadFinished);

        QCOMPARE(b().tabs()->count(), 1);
        // The single tab is a new widget, not one of the old three.
        QVERIFY(!alte.contains(b().tabs()->currentWidget()));
        QCOMPARE(b().aktuell(), b().tabs()->widget(0));
        QCOMPARE(b().statusBar()->currentMessage(), QStringLiteral("Sitzung gelöscht"));
        QVERIFY(b().kern().seiten().sitzung_leer());
        QVERIFY(!b().kern().seiten().http_erlaubt(QStringLiteral("a.test")));
        QCOMPARE(&b().kern().interceptor()->seiten, beim_interceptor);
        QCOMPARE(b().kern().blocker().geblockt, 0LL);
        // A setting, not a session decision: protection stays off for the site.
        QVERIFY(b().kern().seiten().schutz_aus(QStringLiteral("bleibt.test")));
        b().kern().einst().daten["schutz_aus"] = Json::array();
        b().kern().einstellungen_anwenden();
        // A new secret: every site gets a new key.
        QVERIFY(b().kern().seiten().fp_schluessel(QStringLiteral("eins.test")) != schluessel);
        JSON_GLEICH(b().kern().einst().daten["lesezeichen"], lesezeichen);
        QCOMPARE(b().download_liste()->count(), downloads);

        QVERIFY(warte_bis([this] { return b().aktuell()->url() == QUrl(START); }));
        QVERIFY(warte_bis(
            [&start_fertig] {
                for (const auto &signal : start_fertig)
                    if (signal.at(0).toBool())
                        return true;
                return false;
            },
            20000));
        // The old tabs are deleted some time after clearing, not at once.
        QVERIFY(warte_bis([&alte] {
            return std::all_of(alte.begin(), alte.end(), [](const QPointer<QWidget> &w) { return w.isNull(); });
        }));
        QVERIFY(warte_bis([this] { return b().lbl_geblockt()->toolTip().endsWith(QStringLiteral(": 0")); }, 3000));

        // Qt 6.4: a navigation issued while the engine is still clearing the
        // HTTP cache never finishes; the next one does. Retry like a user who
        // presses reload.
        s.zuruecksetzen();
        bool geladen = false;
        // Up to ten attempts of three seconds each.
        for (int i = 0; i < 10 && !geladen; ++i)
            geladen = laden(seite(), QUrl(QStringLiteral("https://keks.test/pruefen")), 3000);
        QVERIFY(geladen);
        a = s.anfragen_an(QStringLiteral("keks.test/pruefen"));
        QVERIFY(!a.isEmpty());
        // The cookie jar is empty, so no session cookie is sent.
        QVERIFY2(!a.last().kopf.value("cookie").contains("sitzung"), a.last().kopf.value("cookie").constData());

        // The same host draws a different noise pattern with the new seed.
        QVERIFY(laden_aktuell(QStringLiteral("https://fp.test/")));
        // Same host and same drawing, new seed: the noise differs.
        QVERIFY(js(seite(), canvas).toString() != muster_vorher);
    }

    void sitzung_loeschen_ohne_startseite()
    {
        // With an empty start page, clearing leaves one tab with no URL.
        b().kern().einst().daten["startseite"] = "";
        b().kern().sitzung_loeschen();
        // Restored at once, so later code sees the start page again.
        b().kern().einst().daten["startseite"] = START.toStdString();
        QCOMPARE(b().tabs()->count(), 1);
        QVERIFY(b().aktuell()->url().isEmpty());
    }

    // The menu entry (and its shortcut, the same action) asks once, saying
    // what goes; only Yes wipes.
    void sitzung_loeschen_fragt_einmal()
    {
        antworten_zuruecksetzen();
        QAction *eintrag = nullptr;
        // Finds the entry by its text in the menus of the menu bar.
        for (QAction *menue : b().menuBar()->actions())
            if (menue->menu())
                for (QAction *a : menue->menu()->actions())
                    if (a->text() == QStringLiteral("Sitzung löschen"))
                        eintrag = a;
        QVERIFY(eintrag);
        b().neuer_tab();
        const int vorher = b().tabs()->count();
        // A session decision whose survival shows that No left the session alone.
        b().kern().seiten().http_gefragt_merken(QStringLiteral("bleibt.test"));

        // No first: the question must come and nothing may change.
        _frage_antwort = false;
        eintrag->trigger();
        QCOMPARE(_fragen.size(), 1);
        QCOMPARE(int(_fragen[0].art), int(dialoge::Art::Warnung));
        QCOMPARE(_fragen[0].titel, QStringLiteral("Sitzung löschen"));
        QCOMPARE(_fragen[0].text, sitzung_frage_text());
        QVERIFY(_fragen[0].text.contains(QStringLiteral("Alle offenen Tabs werden geschlossen")));
        QVERIFY(_fragen[0].text.contains(QStringLiteral("Cookies")));
        QCOMPARE(b().tabs()->count(), vorher);
        QVERIFY(b().kern().seiten().http_gefragt(QStringLiteral("bleibt.test")));

        _fragen.clear();
        // Yes: clearing runs and leaves a single tab.
        _frage_antwort = true;
        eintrag->trigger();
        QCOMPARE(_fragen.size(), 1);
        QCOMPARE(b().tabs()->count(), 1);
        QVERIFY(b().kern().seiten().sitzung_leer());
        // Leaves the answers at No for anything that follows.
        antworten_zuruecksetzen();
    }

private:
    // Routes the three dialogs to recorders: a question records and returns _frage_antwort, an
    // info box only records, and the save dialog records its start path and returns
    // _speichern_unter. Called at start and again after erinnerung swaps in its own handler.
    void antworten_setzen()
    {
        dialoge::testantworten_setzen({
            [this](dialoge::Art art, const QString &titel, const QString &text) {
                _fragen << Box{art, titel, text};
                return _frage_antwort;
            },
            [this](dialoge::Art art, const QString &titel, const QString &text) {
                _infos << Box{art, titel, text};
            },
            [this](const QString &, const QString &startpfad) {
                _startpfade << startpfad;
                return _speichern_unter;
            },
        });
    }
};

NK_ENGINE_TEST_MAIN(TestFunktionen)
#include "tst_funktionen.moc"
