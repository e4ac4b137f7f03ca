// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The whole main window in the real engine: its state after start, the address
// bar, tabs, the applied settings, and a tear-down that leaves nothing behind.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "filter/interceptor.h"
#include "window/ansicht.h"
#include "app/seiten_zustand.h"
#include "testbrowser.h"
#include "app/sitzungs_schluessel.h"
#include "window/themes.h"
#include "kern/user_agent.h"

#include <QAction>
#include <QImage>
#include <QSet>
#include <QApplication>
#include <QDirIterator>
#include <QDockWidget>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTextDocument>
#include <QToolBar>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

using testhelfer::server;

namespace {

QStringList &meldungen()
{
    static QStringList m;
    return m;
}
QtMessageHandler vorheriger = nullptr;

void mitschreiben(QtMsgType typ, const QMessageLogContext &kontext, const QString &text)
{
    meldungen() << text;
    if (vorheriger)
        vorheriger(typ, kontext, text);
}

Antwort seite(const QByteArray &titel, const QByteArray &body = {})
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>" + titel + "</title></head><body>" + body +
             "</body></html>";
    return a;
}

bool erreicht(const QString &teil) { return !server().anfragen_an(teil).isEmpty(); }

const char *const WARNUNG_PROFIL = "Release of profile requested but WebEnginePage still not deleted";

} // namespace

class TestFenster : public QObject
{
    Q_OBJECT

    testhelfer::Testbrowser *b = nullptr;
    QStringList fragen;

    QToolBar *leiste() const { return b->findChild<QToolBar *>(QStringLiteral("werkzeugleiste")); }

    void eingeben(const QString &text)
    {
        b->adressleiste()->setText(text);
        QTest::keyClick(b->adressleiste(), Qt::Key_Return);
    }

    // The opaque colours an action's icon is drawn in (the edges, blended
    // with transparency, left out).
    static QSet<QRgb> symbol_farben(QAction *aktion)
    {
        const QImage bild = aktion->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> farben;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (qAlpha(bild.pixel(x, y)) == 255)
                    farben.insert(bild.pixel(x, y) | 0xff000000u);
        return farben;
    }
    static int deckung(const QImage &bild)
    {
        int n = 0;
        const QImage b = bild.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                n += qAlpha(b.pixel(x, y)) > 128;
        return n;
    }

private slots:
    void initTestCase()
    {
        vorheriger = qInstallMessageHandler(mitschreiben);
        testhelfer::home_vorbereiten(QStringLiteral("{\"startseite\": \"https://start.test/\", \"js_standard_aus\": false}"));
        QApplication::setQuitOnLastWindowClosed(false);
        dialoge::testantworten_setzen({
            [this](dialoge::Art, const QString &, const QString &text) {
                fragen << text;
                return false;
            },
            [](dialoge::Art, const QString &, const QString &) {},
            [](const QString &, const QString &) { return QString(); },
        });
        server().setze(QStringLiteral("https://start.test/"),
                       seite("Tom &amp; Jerry – ein Titel mit Überlänge", "Startseite"));
        server().tls_verweigern(QStringLiteral("kaputt.test"));
        b = new testhelfer::Testbrowser();
    }

    void zustand_nach_start()
    {
        QCOMPARE(b->windowTitle(), QStringLiteral("Nebelkauz"));
        QCOMPARE(b->tabs()->count(), 1);
        QCOMPARE(b->tabs()->tabText(0), QStringLiteral("Neuer Tab"));
        QCOMPARE(b->lbl_geblockt()->text(), QStringLiteral("0 blockiert"));
        QVERIFY(b->fortschritt()->isHidden());
        QVERIFY(b->download_dock() && b->download_dock()->isHidden());
        QVERIFY(b->tabs()->documentMode());
        QVERIFY(b->tabs()->tabsClosable());
        QCOMPARE(b->findChild<QTimer *>(QStringLiteral("zaehler_timer"))->interval(), 1000);
        QVERIFY(b->findChild<QTimer *>(QStringLiteral("zaehler_timer"))->isActive());
        QCOMPARE(b->kern().seiten().fp_schluessel(QStringLiteral("eins.test")).size(), 32);
        QVERIFY(b->kern().profil()->isOffTheRecord());
        QVERIFY(b->kern().profil()->storageName().isEmpty());
        QCOMPARE(b->kern().interceptor()->parent(), b->kern().profil());

        // The start page arrives with the configured identity.
        QVERIFY(testhelfer::warte_bis([] { return erreicht(QStringLiteral("https://start.test/")); }));
        const Anfrage start = server().anfragen_an(QStringLiteral("https://start.test/")).first();
        QCOMPARE(QString::fromUtf8(start.kopf.value("user-agent")), neutraler_user_agent(b->kern().original_ua()));
        QCOMPARE(start.kopf.value("accept-language"), QByteArray("en-US,en;q=0.9"));

        // Title: 25 code points, "&" shown literally.
        QVERIFY(testhelfer::warte_bis(
            [this] { return b->tabs()->tabText(0) == QStringLiteral("Tom && Jerry – ein Titel m…"); }));
        // The tooltip shows the title as written, never as markup.
        QTextDocument tipp;
        tipp.setHtml(b->tabs()->tabToolTip(0));
        QCOMPARE(tipp.toPlainText(), QStringLiteral("Tom & Jerry – ein Titel mit Überlänge"));
        QVERIFY(testhelfer::warte_bis([this] { return b->fortschritt()->isHidden(); }));
        QCOMPARE(b->adressleiste()->text(), QStringLiteral("https://start.test/"));
        // Drawn as a compiled-in icon: no emoji font needed.
        QCOMPARE(b->schloss()->property("symbol").toString(), QStringLiteral("schloss"));
        QVERIFY(!b->schloss()->pixmap().isNull());
        QCOMPARE(b->schloss()->toolTip(), QStringLiteral("Verschlüsselte Verbindung (HTTPS)"));
        QCOMPARE(b->stern()->text(), QStringLiteral("☆"));
        QCOMPARE(b->js_knopf()->text(), QStringLiteral("JS ✓"));
    }

    void werkzeugleiste_und_menues()
    {
        QToolBar *l = leiste();
        QVERIFY(l);
        QVERIFY(!l->isMovable());
        QCOMPARE(b->toolBarArea(l), Qt::TopToolBarArea);
        const QList<QAction *> eintraege = l->actions();
        // Reload and stop share a place: one of them is shown at a time.
        QCOMPARE(eintraege.size(), 12);
        const QStringList texte{"←", "→", "⟳", "✕", "", "", "JS ✓", "Schutz ✓", "☆", "⬇", "⚙", "+"};
        // F5 and Esc belong to the window, so they work while either button is hidden.
        const QStringList kuerzel{"Alt+Left", "Alt+Right", "", "", "", "", "", "", "Ctrl+D", "Ctrl+J", "", "Ctrl+T"};
        QVERIFY(eintraege[2]->isVisible() != eintraege[3]->isVisible());
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(eintraege[i]->text(), texte[i]);
            QCOMPARE(eintraege[i]->shortcut().toString(QKeySequence::PortableText), kuerzel[i]);
        }
        QCOMPARE(l->widgetForAction(eintraege[4]), b->schloss());
        QCOMPARE(l->widgetForAction(eintraege[5]), b->adressleiste());
        QCOMPARE(eintraege[6], b->js_knopf());
        QCOMPARE(eintraege[7], b->schutz_knopf());
        QCOMPARE(eintraege[8], b->stern());
        QCOMPARE(b->js_knopf()->toolTip(), QStringLiteral("JavaScript für diese Seite erlauben/sperren"));
        // Every button says what it does.
        const QStringList tipps{"Zurück", "Vorwärts", "Neu laden (F5)", "Laden abbrechen (Esc)", "", "",
                                "JavaScript für diese Seite erlauben/sperren", "", "Lesezeichen", "Downloads",
                                "Einstellungen", "Neuer Tab"};
        QVERIFY(eintraege[7]->toolTip().startsWith(QStringLiteral("Schutz ist für „start.test“ an.")));
        for (int i = 0; i < 12; ++i)
            if (!tipps[i].isEmpty())
                QCOMPARE(eintraege[i]->toolTip(), tipps[i]);
        // F5 and Ctrl+R reload from anywhere in the window, also while a page loads.
        bool neu_laden_taste = false;
        for (QAction *a : b->actions())
            neu_laden_taste |= a->shortcuts()
                               == QList<QKeySequence>{QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)};
        QVERIFY(neu_laden_taste);
        // Every glyph is drawn as a compiled-in icon in the design's text
        // colour: no emoji font needed, visible in the dark and the light design.
        for (int i : {0, 1, 2, 3, 8, 9, 10, 11})
            QCOMPARE(symbol_farben(eintraege[i]), QSet<QRgb>{QColor(QStringLiteral("#e6e6ea")).rgb()});
        b->kern().einst().daten["theme"] = "Modern hell";
        b->kern().einstellungen_anwenden();
        for (int i : {0, 1, 2, 3, 8, 9, 10, 11})
            QCOMPARE(symbol_farben(eintraege[i]), QSet<QRgb>{QColor(QStringLiteral("#1d1e24")).rgb()});
        b->kern().einst().daten["theme"] = "Modern dunkel";
        b->kern().einstellungen_anwenden();

        QStringList fensterweit;
        for (QAction *a : b->actions())
            fensterweit << a->shortcut().toString(QKeySequence::PortableText);
        QCOMPARE(fensterweit, QStringList({"F5", "Esc", "Ctrl+W", "Ctrl+Shift+T", "Ctrl+L", "Ctrl+F", "F3", "Shift+F3",
                                           "Ctrl++", "Ctrl+-", "Ctrl+0", "F11", "Ctrl+P"}));

        const QList<QAction *> menues = b->menuBar()->actions();
        QCOMPARE(menues.size(), 3);
        QStringList seite;
        for (QAction *a : menues[2]->menu()->actions())
            seite << a->text() + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText);
        QCOMPARE(menues[2]->text(), QStringLiteral("Seite"));
        QCOMPARE(seite, QStringList({"Suchen …|Ctrl+F", "|", "Vergrößern|Ctrl++", "Verkleinern|Ctrl+-",
                                     "Originalgröße|Ctrl+0", "Vollbild|F11", "|", "Drucken …|Ctrl+P",
                                     "Als PDF speichern …|"}));
        QCOMPARE(menues[0]->text(), QStringLiteral("Nebelkauz"));
        QCOMPARE(menues[1]->menu(), b->lz_menue());
        QCOMPARE(b->lz_menue()->title(), QStringLiteral("Lesezeichen"));
        QStringList haupt;
        for (QAction *a : menues[0]->menu()->actions())
            haupt << a->text() + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText);
        QCOMPARE(haupt, QStringList({"Neues Fenster|Ctrl+N", "Sitzung löschen|Ctrl+Shift+Del", "Sicherheits-Check …|",
                                     "Einstellungen …|Ctrl+,", "Über Nebelkauz|", "|", "Beenden|Ctrl+Q"}));
    }

    // Hand-edited bookmark records of any shape never break the star.
    void stern_folgt_lesezeichen()
    {
        Json &lz = b->kern().einst().daten["lesezeichen"];
        const Json vorher = lz;
        lz = Json::array({5, Json::object({{"url", 7}}), "https://start.test/"});
        b->anzeige_aktualisieren();
        QCOMPARE(b->stern()->text(), QStringLiteral("☆"));
        const QImage leer = b->stern()->icon().pixmap(32, 32).toImage();
        lz.push_back(Json::object({{"titel", "Start"}, {"url", "https://start.test/"}}));
        b->anzeige_aktualisieren();
        QCOMPARE(b->stern()->text(), QStringLiteral("★"));
        // The icon follows the glyph: the full star covers more.
        QVERIFY(deckung(b->stern()->icon().pixmap(32, 32).toImage()) > deckung(leer));
        lz = "kaputt";
        b->anzeige_aktualisieren();
        QCOMPARE(b->stern()->text(), QStringLiteral("☆"));
        lz = vorher;
    }

    void adressleiste_data()
    {
        QTest::addColumn<QString>("dienst");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("tunnel");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("DuckDuckGo") << "DuckDuckGo" << "  Größe & Co/1+1 " << "duckduckgo.com:443"
                                    << "https://duckduckgo.com/?q=Gr%C3%B6%C3%9Fe+%26+Co%2F1%2B1";
        QTest::newRow("Startpage") << "Startpage" << "eule nacht" << "www.startpage.com:443"
                                   << "https://www.startpage.com/do/search?q=eule+nacht";
        QTest::newRow("unbekannter Dienst") << "Bing" << "eulen" << "duckduckgo.com:443"
                                            << "https://duckduckgo.com/?q=eulen";
        QTest::newRow("Steuerzeichen") << "DuckDuckGo" << QStringLiteral("a\u0001b\u007f") << "duckduckgo.com:443"
                                       << "https://duckduckgo.com/?q=a%01b%7F";
        QTest::newRow("Adresse") << "DuckDuckGo" << "seite.test/pfad?x=1" << "seite.test:443"
                                 << "https://seite.test/pfad?x=1";
    }

    // Typed text reaches the chosen service with the exact encoding, through
    // the address bar's Return key.
    void adressleiste()
    {
        QFETCH(QString, dienst);
        QFETCH(QString, eingabe);
        QFETCH(QString, tunnel);
        QFETCH(QString, erwartet);
        b->kern().einst().daten["suchmaschine"] = dienst.toStdString();
        server().zuruecksetzen();
        eingeben(eingabe);
        QVERIFY(testhelfer::warte_bis([&] { return erreicht(erwartet); }));
        // Inside the TLS tunnel of a CONNECT (the tunnel may be an earlier
        // row's, kept alive).
        const Anfrage a = server().anfragen_an(erwartet).first();
        QVERIFY(a.tls);
        QCOMPARE(a.host + QStringLiteral(":443"), tunnel);
        QCOMPARE(a.methode, QByteArray("GET"));
        QVERIFY(testhelfer::warte_bis([&] { return b->adressleiste()->text().startsWith(QStringLiteral("https://")); }));
        b->kern().einst().daten["suchmaschine"] = "DuckDuckGo";
    }

    // Text the address bar must survive: nothing crashes, blanks do nothing.
    void schlechte_eingaben()
    {
        const QUrl vorher = b->aktuell()->url();
        eingeben(QStringLiteral("   \t  "));
        QTest::qWait(200);
        QCOMPARE(b->aktuell()->url(), vorher);

        server().zuruecksetzen();
        const QString lang(100 * 1024, QLatin1Char('x'));
        eingeben(lang);
        QVERIFY(testhelfer::warte_bis([] { return erreicht(QStringLiteral("duckduckgo.com")); }));

        // Opened unchanged: the engine runs a typed javascript: address in the
        // page that is shown, as a bookmarklet would.
        QVERIFY(testhelfer::laden(b->aktuell()->page(), QUrl(QStringLiteral("https://start.test/"))));
        eingeben(QStringLiteral("javascript://x%0Adocument.title='js-lief'"));
        QTest::qWait(500);
        qInfo("javascript:-Adresse: Titel danach \"%s\", Adresse %s", qPrintable(b->aktuell()->title()),
              qPrintable(b->aktuell()->url().toString()));
        QVERIFY(b->aktuell()->title() != QStringLiteral("js-lief"));
        QCOMPARE(b->tabs()->count(), 1);
    }

    // Settings of the wrong JSON type, an unknown theme and a start page that is
    // no address: applied, reloaded and used without harm.
    void falsche_einstellungen()
    {
        const Json gesichert = b->kern().einst().daten;
        Json &d = b->kern().einst().daten;
        d["theme"] = 5;
        d["suchmaschine"] = Json::array({1});
        d["startseite"] = nullptr;
        d["listen_aktiv"] = "alle";
        d["ua_vereinheitlichen"] = "ja";
        b->kern().einstellungen_anwenden();
        QVERIFY(qApp->styleSheet().isEmpty());
        b->kern().blocker_neu_laden();
        leiste()->actions().last()->trigger(); // "+" with a start page that is null
        QCOMPARE(b->tabs()->count(), 2);
        QVERIFY(b->aktuell()->url().isEmpty());
        b->tab_schliessen(1);

        d["startseite"] = "kein Link :: \x01";
        Ansicht *neu = b->neuer_tab(QString::fromStdString(d["startseite"].get<std::string>()));
        QTest::qWait(300);
        qInfo("Startseite ohne Adresse: %s", qPrintable(neu->url().toString()));
        b->tab_schliessen(b->tabs()->indexOf(neu));
        QCOMPARE(b->tabs()->count(), 1);

        d = gesichert;
        b->kern().einstellungen_anwenden();
        QCOMPARE(qApp->styleSheet(), stylesheet_fuer(QStringLiteral("Modern dunkel")));
    }

    void themen_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("mit_stil");
        QTest::newRow("hell") << "Modern hell" << true;
        QTest::newRow("Klassisch") << "Klassisch" << false;
        QTest::newRow("unbekannt") << "Neon" << false;
        QTest::newRow("dunkel") << "Modern dunkel" << true;
    }

    void themen()
    {
        QFETCH(QString, theme);
        QFETCH(bool, mit_stil);
        b->kern().einst().daten["theme"] = theme.toStdString();
        b->kern().einstellungen_anwenden();
        const QString stil = qApp->styleSheet();
        QCOMPARE(stil, stylesheet_fuer(theme));
        // A stylesheet wraps the style; without it the style underneath shows:
        // Fusion, without animations (each of their steps repaints the window).
        qApp->setStyleSheet(QString());
        const auto *unten = qobject_cast<const QProxyStyle *>(QApplication::style());
        QVERIFY(unten);
        QCOMPARE(unten->baseStyle()->name(), QStringLiteral("fusion"));
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_Widget_Animation_Duration), 0);
        qApp->setStyleSheet(stil);
        QCOMPARE(qApp->styleSheet().isEmpty(), !mit_stil);
    }

    // The attribute table: protective values while on, the engine's own
    // defaults when off again, for both attributes of a shared switch.
    void engine_attribute()
    {
        QWebEngineSettings *s = b->kern().profil()->settings();
#if QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
        QCOMPARE(b->kern().attribut_original().size(), 9);
        QVERIFY(!b->kern().attribut_original().contains(QStringLiteral("ReadingFromCanvasEnabled")));
#else
        QCOMPARE(b->kern().attribut_original().size(), 10);
#endif
        // Pop-ups are the page's decision: the engine lets every request through to it.
        QCOMPARE(s->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows), true);
        QCOMPARE(s->testAttribute(QWebEngineSettings::JavascriptCanAccessClipboard), false);
        QCOMPARE(s->testAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly), true);
        QCOMPARE(s->testAttribute(QWebEngineSettings::WebGLEnabled), false); // webgl_aus at "Maximal"

        Json &d = b->kern().einst().daten;
        const Json gesichert = d;
        for (const char *k : {"zwischenablage_sperren", "dns_prefetch_aus", "webgl_aus", "ua_vereinheitlichen",
                              "sprache_vereinheitlichen"})
            d[k] = false;
        b->kern().einstellungen_anwenden();
        QCOMPARE(s->testAttribute(QWebEngineSettings::JavascriptCanAccessClipboard),
                 b->kern().attribut_original().value(QStringLiteral("JavascriptCanAccessClipboard")));
        QCOMPARE(s->testAttribute(QWebEngineSettings::JavascriptCanPaste),
                 b->kern().attribut_original().value(QStringLiteral("JavascriptCanPaste")));
        QCOMPARE(s->testAttribute(QWebEngineSettings::HyperlinkAuditingEnabled),
                 b->kern().attribut_original().value(QStringLiteral("HyperlinkAuditingEnabled")));
        QCOMPARE(s->testAttribute(QWebEngineSettings::WebGLEnabled), true); // the engine's default
        QCOMPARE(b->kern().profil()->httpUserAgent(), b->kern().original_ua());
        QCOMPARE(b->kern().profil()->httpAcceptLanguage(), b->kern().original_sprache());

        d = gesichert;
        b->kern().einstellungen_anwenden();
        QCOMPARE(s->testAttribute(QWebEngineSettings::WebGLEnabled), false);
        QCOMPARE(b->kern().profil()->httpUserAgent(), neutraler_user_agent(b->kern().original_ua()));
    }

    void tabs_und_fortschritt()
    {
        Ansicht *erste = b->aktuell();
        Ansicht *zweite = b->neuer_tab();
        QCOMPARE(b->tabs()->count(), 2);
        QCOMPARE(b->aktuell(), zweite);
        QCOMPARE(b->adressleiste()->text(), QString());
        QCOMPARE(b->schloss()->property("symbol").toString(), QString());
        QVERIFY(b->schloss()->pixmap().isNull());
        QCOMPARE(b->schloss()->toolTip(), QString());

        // Progress of a background tab is not shown; a load shows its state
        // once it lasts; switching hides the bar.
        emit erste->loadProgress(40);
        QVERIFY(b->fortschritt()->isHidden());
        emit zweite->loadStarted();
        emit zweite->loadProgress(40);
        QVERIFY(b->fortschritt()->isHidden());
        QVERIFY(testhelfer::warte_bis([this] { return !b->fortschritt()->isHidden(); }, 3000));
        QCOMPARE(b->fortschritt()->value(), 40);
        b->tabs()->setCurrentWidget(erste);
        QVERIFY(b->fortschritt()->isHidden());
        QCOMPARE(b->adressleiste()->text(), erste->url().toString());

        QPointer<Ansicht> weg(zweite);
        b->tab_schliessen(1);
        QCOMPARE(b->tabs()->count(), 1);
        QVERIFY(weg); // deferred
        QTRY_VERIFY(!weg);
        b->tab_schliessen(5); // no such tab
        QCOMPARE(b->tabs()->count(), 1);
    }

    // A failed load schedules the HTTPS fallback check for its view, also when
    // it is a background tab (upgraded from http://, so the question may come).
    void fehlgeschlagenes_laden_prueft_https()
    {
        fragen.clear();
        Ansicht *hinten = b->neuer_tab(QStringLiteral("http://kaputt.test/"));
        b->tabs()->setCurrentIndex(0);
        QVERIFY(testhelfer::warte_bis([this] { return !fragen.isEmpty(); }));
        QVERIFY(fragen.first().startsWith(QStringLiteral("„kaputt.test“")));
        QVERIFY(b->kern().seiten().http_gefragt(QStringLiteral("kaputt.test")));
        QCOMPARE(b->adressleiste()->text(), b->aktuell()->url().toString());
        b->tab_schliessen(b->tabs()->indexOf(hinten));
    }

    void tastenkuerzel()
    {
        b->show();
        QVERIFY(QTest::qWaitForWindowActive(b));
        b->adressleiste()->setText(QStringLiteral("https://start.test/"));
        b->aktuell()->setFocus();
        QTest::keyClick(b, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(b->adressleiste()->hasFocus());
        QCOMPARE(b->adressleiste()->selectedText(), QStringLiteral("https://start.test/"));

        // Ctrl+W: the page may ask first, so the tab goes once it has answered.
        b->neuer_tab();
        QTest::keyClick(b, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(testhelfer::warte_bis([this] { return b->tabs()->count() == 1; }, 5000));

        // Ctrl+T: the cursor waits in the address bar, its text selected, also
        // once the start page's address has arrived.
        b->aktuell()->setFocus();
        QTest::keyClick(b, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(b->tabs()->count(), 2);
        QVERIFY(b->adressleiste()->hasFocus());
        QVERIFY(testhelfer::warte_bis([this] { return b->adressleiste()->text() == QLatin1String("https://start.test/"); }));
        QCOMPARE(b->adressleiste()->selectedText(), QStringLiteral("https://start.test/"));
        // Typing replaces it.
        QTest::keyClicks(b->adressleiste(), QStringLiteral("neu"));
        QCOMPARE(b->adressleiste()->text(), QStringLiteral("neu"));
        QTest::keyClick(b, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(testhelfer::warte_bis([this] { return b->tabs()->count() == 1; }, 5000));

        // Ctrl+R reloads like F5.
        QVERIFY(testhelfer::laden(b->aktuell()->page(), QUrl(QStringLiteral("https://start.test/"))));
        const int vorher = server().anfragen_an(QStringLiteral("https://start.test/")).size();
        b->aktuell()->setFocus();
        QTest::keyClick(b, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(testhelfer::warte_bis(
            [&] { return server().anfragen_an(QStringLiteral("https://start.test/")).size() > vorher; }));

        if (!qEnvironmentVariableIsEmpty("NK_BILDSCHIRMFOTO")) {
            b->tabs()->setTabText(0, QStringLiteral("Nebelkauz – Start"));
            QTest::qWait(300);
            b->grab().save(qEnvironmentVariable("NK_BILDSCHIRMFOTO"));
        }

        // Ctrl+W on the last tab closes the window.
        QTest::keyClick(b, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(testhelfer::warte_bis([this] { return !b->isVisible(); }, 5000));
        QCOMPARE(b->tabs()->count(), 1);
    }

    // Pages go before the profile, also with a tab waiting for deferred
    // deletion; and nothing of the browsing is left on disk.
    void abbau()
    {
        b->neuer_tab(QStringLiteral("https://start.test/"));
        b->neuer_tab(QStringLiteral("https://start.test/"));
        QTest::qWait(300);
        b->tab_schliessen(1);
        delete b;
        b = nullptr;
        QTest::qWait(500);
        for (const QString &m : meldungen())
            QVERIFY2(!m.contains(QLatin1String(WARNUNG_PROFIL)), qPrintable(m));

        QStringList dateien;
        QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = QDir(QDir::homePath()).relativeFilePath(it.next());
            // Chromium's empty certificate store (NSS), made by the engine's TLS
            // set-up on Linux; it holds no browsing data.
            if (!datei.startsWith(QLatin1String(".pki/nssdb/")))
                dateien << datei;
        }
        QCOMPARE(dateien.join(QStringLiteral(", ")), QStringLiteral(".nebelkauz/einstellungen.json"));
    }
};

NK_ENGINE_TEST_MAIN(TestFenster)
#include "tst_fenster.moc"
