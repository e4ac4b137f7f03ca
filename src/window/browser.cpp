// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"

#include "app/chromium_flags.h"
#include "app/dialoge.h"
#include "app/fragen_reihe.h"
#include "app/startseite.h"
#include "features/bericht.h"
#include "features/downloads.h"
#include "features/geschlossene_tabs.h"
#include "features/lesezeichen.h"
#include "features/listen_angebot.h"
#include "features/rueckfragen.h"
#include "features/sicherheits_check.h"
#include "features/sitzung_frage.h"
#include "features/update_erinnerung.h"
#include "filter/listen_meldungen.h"
#include "kern/schutzkern.h"
#include "page/seite.h"
#include "window/ansicht.h"
#include "window/datei_ablage.h"
#include "window/einstellungen_dialog.h"
#include "window/fenster_flaeche.h"
#include "window/stufen_anzeige.h"

#include <QAction>

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Every window of the process, the one active last first.
QList<Browser *> &fenster_liste()
{
    static QList<Browser *> liste;
    return liste;
}

} // namespace

Browser::Browser(Schutzkern &kern, Beginn beginn)
    : QMainWindow(nullptr), _kern(kern), _geschlossen(std::make_unique<GeschlosseneTabs>())
{
    setWindowTitle(QStringLiteral("Nebelkauz"));
    // A window made later waits behind the ones already active.
    fenster_liste().append(this);
    an_bildschirm_anpassen(*this, fenster_liste().size() == 1);

    _tabs = new QTabWidget(this);
    _tabs->setDocumentMode(true);
    _tabs->setTabsClosable(true);
    connect(_tabs, &QTabWidget::tabCloseRequested, this, &Browser::tab_zumachen);
    connect(_tabs, &QTabWidget::currentChanged, this, &Browser::_tab_gewechselt);
    setCentralWidget(_tabs);

    _werkzeugleiste();
    _menues();
    _statusleiste();
    _downloads = new Downloads(_kern.einst(), this);
    _seitenwerkzeuge();

    _darstellung_anwenden();
    _mit_kern_verbinden();
    ablage_annehmen(*this);
    if (beginn == Beginn::Startseite)
        neuer_tab(startseite_adresse(_kern.einst()));
    else
        neuer_tab();

    QTimer::singleShot(2000, this, [this] { update_erinnerung(this, _kern.einst()); });
    // No list on disk: the first window of this start offers them once it shows.
    listen_angebot_vormerken(*this, _kern);
}

Browser::~Browser()
{
    fenster_liste().removeAll(this);
    // Qt would delete the children in creation order; the tab widget's
    // signals would then call back into this half-destroyed window (and the
    // parts it owns) while its tabs go away, so cut them first. Views closed
    // earlier and still waiting for deferred deletion are children of the
    // tab widget too and go with it.
    if (_tabs) {
        _tabs->disconnect();
        for (int i = 0; i < _tabs->count(); ++i)
            if (QWidget *w = _tabs->widget(i))
                w->disconnect(this);
        delete _tabs;
        _tabs = nullptr;
    }
}

Browser *Browser::neues_fenster(Schutzkern &kern, Beginn beginn)
{
    auto *neu = new Browser(kern, beginn);
    neu->setAttribute(Qt::WA_DeleteOnClose);
    neu->show();
    return neu;
}

QList<Browser *> Browser::alle() { return fenster_liste(); }

Browser *Browser::zuletzt_aktiv() { return fenster_liste().isEmpty() ? nullptr : fenster_liste().first(); }

void Browser::changeEvent(QEvent *ereignis)
{
    if (ereignis->type() == QEvent::ActivationChange && isActiveWindow()) {
        fenster_liste().removeAll(this);
        fenster_liste().prepend(this);
    }
    QMainWindow::changeEvent(ereignis);
}

bool Browser::event(QEvent *ereignis)
{
    // Laid out before painted. A change of the bars (the stop button, the
    // blocked count, a new tab) asks for the window's repaint first and for
    // its layout after: the layout then comes after the repaint and repaints
    // once more. With the page's view in the window each repaint composes the
    // whole window, tens of milliseconds on a software renderer, on the
    // thread the request interceptor shares.
    if (ereignis->type() == QEvent::UpdateRequest) {
        // A layout may ask for another (a button it shows asks for a second
        // pass); each call sends only what was posted before it.
        for (int runde = 0; runde < 3; ++runde) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        }
    }
    return QMainWindow::event(ereignis);
}

void Browser::_mit_kern_verbinden()
{
    connect(&_kern, &Schutzkern::angewendet, this, &Browser::_darstellung_anwenden);
    connect(&_kern, &Schutzkern::blockiert, this, &Browser::_blockiert_zuordnen);
    connect(&_kern, &Schutzkern::sitzung_geloescht, this, &Browser::_tabs_erneuern);
    // What concerns the whole process is answered by one window: the one
    // the user used last.
    connect(&_kern, &Schutzkern::download_angefragt, this, [this](QWebEngineDownloadRequest *anfrage) {
        if (_zuletzt_aktiv())
            _downloads->angefragt(anfrage);
    });
    connect(&_kern, &Schutzkern::meldung, this, [this](const QString &text) {
        if (_zuletzt_aktiv())
            statusBar()->showMessage(text, 15000);
    });
    connect(&_kern, &Schutzkern::listen_heruntergeladen, this, [this](const QString &text) {
        if (!_zuletzt_aktiv())
            return;
        // Waits behind a box that is already open (the update reminder at start).
        fragen_reihe::einreihen(this, [this, text] {
            QWidget *aktiv = QApplication::activeWindow();
            dialoge::info(aktiv ? aktiv : this, QStringLiteral("Filterlisten"), listen_ergebnis_text(text));
        });
    });
}

QAction *Browser::_aktion(QToolBar *leiste, const QString &text, std::function<void()> operation,
                          const QString &kuerzel)
{
    auto *aktion = new QAction(text, this);
    connect(aktion, &QAction::triggered, this, [operation = std::move(operation)](bool) { operation(); });
    if (!kuerzel.isEmpty())
        aktion->setShortcut(QKeySequence(kuerzel, QKeySequence::PortableText));
    leiste->addAction(aktion);
    return aktion;
}

void Browser::_werkzeugleiste()
{
    auto *leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("werkzeugleiste"));
    leiste->setMovable(false);
    addToolBar(Qt::TopToolBarArea, leiste);

    _aktion(leiste, QStringLiteral("←"), [this] { if (auto *a = aktuell()) a->back(); }, QStringLiteral("Alt+Left"))
        ->setToolTip(QStringLiteral("Zurück"));
    _aktion(leiste, QStringLiteral("→"), [this] { if (auto *a = aktuell()) a->forward(); }, QStringLiteral("Alt+Right"))
        ->setToolTip(QStringLiteral("Vorwärts"));
    _neu_laden = _aktion(leiste, QStringLiteral("⟳"), [this] { if (auto *a = aktuell()) a->reload(); });
    _neu_laden->setObjectName(QStringLiteral("neu_laden"));
    _neu_laden->setToolTip(QStringLiteral("Neu laden (F5)"));
    _stopp = _aktion(leiste, QStringLiteral("✕"), [this] { if (auto *a = aktuell()) a->stop(); });
    _stopp->setObjectName(QStringLiteral("stopp"));
    _stopp->setToolTip(QStringLiteral("Laden abbrechen (Esc)"));
    _stopp->setVisible(false);
    // On the window, not the button: F5 reloads while a page loads too.
    auto *neu_laden_taste = new QAction(this);
    neu_laden_taste->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(neu_laden_taste, &QAction::triggered, this, [this] { if (auto *a = aktuell()) a->reload(); });
    addAction(neu_laden_taste);
    // Esc on the window as well: it stops a load from its first moment, before
    // the stop button shows, and ends a page's full screen. One action for
    // both, so the key is never claimed twice.
    auto *esc = new QAction(this);
    esc->setObjectName(QStringLiteral("esc"));
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &Browser::_esc);
    addAction(esc);

    _schloss = new QLabel(QStringLiteral(" "), this);
    _schloss->setObjectName(QStringLiteral("schloss"));
    leiste->addWidget(_schloss);

    _adressleiste = new QLineEdit(this);
    _adressleiste->setObjectName(QStringLiteral("adressleiste"));
    _adressleiste->setMinimumWidth(ADRESSLEISTE_MIN_BREITE);
    connect(_adressleiste, &QLineEdit::returnPressed, this, &Browser::_navigiere);
    leiste->addWidget(_adressleiste);

    _js_knopf = _aktion(leiste, QStringLiteral("JS"), [this] { _js_umschalten(); });
    _js_knopf->setObjectName(QStringLiteral("js_knopf"));
    _js_knopf->setToolTip(QStringLiteral("JavaScript für diese Seite erlauben/sperren"));
    _schutz_knopf = _aktion(leiste, QStringLiteral("Schutz ✓"), [this] { _schutz_umschalten(); });
    _schutz_knopf->setObjectName(QStringLiteral("schutz_knopf"));
    _stern = _aktion(leiste, QStringLiteral("☆"), [this] { _lesezeichen_umschalten(); }, QStringLiteral("Ctrl+D"));
    _stern->setObjectName(QStringLiteral("stern"));
    _stern->setToolTip(QStringLiteral("Lesezeichen"));
    QAction *downloads =
        _aktion(leiste, QStringLiteral("⬇"), [this] { _downloads->umschalten(); }, QStringLiteral("Ctrl+J"));
    downloads->setObjectName(QStringLiteral("downloads_knopf"));
    downloads->setToolTip(QStringLiteral("Downloads"));
    QAction *einstellungen = _aktion(leiste, QStringLiteral("⚙"), [this] {
        // Built anew each time, so it shows the settings as they are now.
        EinstellungenDialog dialog(_kern, this);
        dialog.exec();
    });
    einstellungen->setObjectName(QStringLiteral("einstellungen_knopf"));
    einstellungen->setToolTip(QStringLiteral("Einstellungen"));
    // The start page is read when the button is pressed, not when it was made.
    // The cursor waits in the address bar, its text selected, ready for typing.
    _aktion(leiste, QStringLiteral("+"), [this] {
        neuer_tab(startseite_adresse(_kern.einst()));
        _adressleiste->setFocus(Qt::ShortcutFocusReason);
        _adressleiste->selectAll();
    }, QStringLiteral("Ctrl+T"))->setToolTip(QStringLiteral("Neuer Tab"));

    // Outside the toolbar, on the window itself, so they work anywhere in it.
    auto *schliessen = new QAction(this);
    schliessen->setObjectName(QStringLiteral("tab_schliessen"));
    schliessen->setShortcut(QKeySequence(QStringLiteral("Ctrl+W"), QKeySequence::PortableText));
    connect(schliessen, &QAction::triggered, this, [this] { tab_zumachen(_tabs->currentIndex()); });
    addAction(schliessen);

    auto *wieder = new QAction(this);
    wieder->setObjectName(QStringLiteral("tab_wiederherstellen"));
    wieder->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+T"), QKeySequence::PortableText));
    connect(wieder, &QAction::triggered, this, &Browser::_tab_wiederherstellen);
    addAction(wieder);

    auto *fokus = new QAction(this);
    fokus->setShortcut(QKeySequence(QStringLiteral("Ctrl+L"), QKeySequence::PortableText));
    connect(fokus, &QAction::triggered, this, [this] {
        _adressleiste->setFocus(Qt::ShortcutFocusReason);
        _adressleiste->selectAll();
    });
    addAction(fokus);
}

void Browser::_menues()
{
    QMenu *haupt = menuBar()->addMenu(QStringLiteral("Nebelkauz"));
    QAction *fenster = haupt->addAction(QStringLiteral("Neues Fenster"));
    fenster->setObjectName(QStringLiteral("neues_fenster"));
    fenster->setShortcut(QKeySequence(QStringLiteral("Ctrl+N"), QKeySequence::PortableText));
    connect(fenster, &QAction::triggered, this, [this] { neues_fenster(_kern); });
    QAction *loeschen = haupt->addAction(QStringLiteral("Sitzung löschen"));
    loeschen->setObjectName(QStringLiteral("sitzung_loeschen"));
    loeschen->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Del"), QKeySequence::PortableText));
    // Menu and shortcut alike: one question before every tab goes.
    connect(loeschen, &QAction::triggered, this, [this] {
        if (sitzung_loeschen_bestaetigt(this))
            _kern.sitzung_loeschen();
    });
    QAction *check = haupt->addAction(QStringLiteral("Sicherheits-Check …"));
    check->setObjectName(QStringLiteral("sicherheits_check"));
    connect(check, &QAction::triggered, this,
            [this] { sicherheits_check_zeigen(this, _kern.einst(), _kern.blocker()); });
    QAction *einstellungen = haupt->addAction(QStringLiteral("Einstellungen …"));
    einstellungen->setObjectName(QStringLiteral("einstellungen_menue"));
    einstellungen->setShortcut(QKeySequence(QStringLiteral("Ctrl+,"), QKeySequence::PortableText));
    connect(einstellungen, &QAction::triggered, this, [this] { findChild<QAction *>(QStringLiteral("einstellungen_knopf"))->trigger(); });
    QAction *ueber = haupt->addAction(QStringLiteral("Über Nebelkauz"));
    ueber->setObjectName(QStringLiteral("ueber"));
    connect(ueber, &QAction::triggered, this, &Browser::_ueber);
    haupt->addSeparator();
    QAction *beenden = haupt->addAction(QStringLiteral("Beenden"));
    beenden->setObjectName(QStringLiteral("beenden"));
    beenden->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q"), QKeySequence::PortableText));
    connect(beenden, &QAction::triggered, this, &Browser::_beenden);

    QMenu *lz_menue = menuBar()->addMenu(QStringLiteral("Lesezeichen"));
    lz_menue->setObjectName(QStringLiteral("lesezeichen_menue"));
    _lesezeichen = new Lesezeichen(_kern.einst(), lz_menue, [this](const QUrl &url) {
        if (Ansicht *ansicht = aktuell())
            ansicht->setUrl(url);
    });
    connect(_lesezeichen, &Lesezeichen::geaendert, this, &Browser::anzeige_aktualisieren);
    connect(_lesezeichen, &Lesezeichen::umschalten_gewuenscht, this, &Browser::_lesezeichen_umschalten);
}

void Browser::_statusleiste()
{
    _fortschritt = new QProgressBar(this);
    _fortschritt->setObjectName(QStringLiteral("fortschritt"));
    _fortschritt->setTextVisible(false);
    _fortschritt->setMaximumHeight(6);
    _fortschritt->setRange(0, 100);
    _fortschritt->setValue(0);
    statusBar()->addWidget(_fortschritt, 1);
    _fortschritt->hide();

    // A proxy that is switched on but not in effect must not go unnoticed.
    if (const QString warnung = proxy_warnung(start_einstellungen()); !warnung.isEmpty()) {
        auto *hinweis = new QLabel(QStringLiteral("⚠ ") + warnung, this);
        hinweis->setTextFormat(Qt::PlainText);
        hinweis->setObjectName(QStringLiteral("proxy_warnung"));
        // A narrow window cuts it short; the tooltip has all of it.
        hinweis->setMinimumWidth(1);
        // (Marked up, so Qt does not guess at the text's format.)
        hinweis->setToolTip(QStringLiteral("<p>") + hinweis->text().toHtmlEscaped() + QStringLiteral("</p>"));
        statusBar()->addPermanentWidget(hinweis, 1);
    }

    _geblockt = new QToolButton(this);
    _geblockt->setObjectName(QStringLiteral("blockiert"));
    _geblockt->setAutoRaise(true);
    _geblockt->setText(QStringLiteral("0 blockiert"));
    connect(_geblockt, &QToolButton::clicked, this, &Browser::_blockiert_zeigen);
    statusBar()->addPermanentWidget(_geblockt);

    // Once a second rather than per blocked request: a page may block hundreds.
    auto *zaehler = new QTimer(this);
    zaehler->setObjectName(QStringLiteral("zaehler_timer"));
    connect(zaehler, &QTimer::timeout, this, &Browser::_zaehler_aktualisieren);
    zaehler->start(1000);

    // The protection level the switches match; drawn whenever settings are applied.
    stufen_anzeige_anlegen(statusBar());
}

void Browser::_beenden()
{
    int laufend = 0;
    for (const Browser *fenster : alle())
        laufend += fenster->_downloads->laufende();
    if (laufend > 0
        && !dialoge::frage(this, QStringLiteral("Beenden"),
                           QStringLiteral("Es laufen noch %1 Downloads. Beim Beenden werden sie abgebrochen.\n\n"
                                          "Nebelkauz trotzdem beenden?")
                               .arg(laufend)))
        return;
    for (Browser *fenster : alle())
        fenster->close();
}

void Browser::_ueber()
{
    dialoge::info(this, QStringLiteral("Über Nebelkauz"),
                  QStringLiteral("Nebelkauz %1\n\nEin Webbrowser, der die Privatsphäre schützt.\n\n"
                                 "Lizenz: GNU General Public License, Version 3 oder neuer (GPL-3.0-or-later).\n"
                                 "Web-Engine: Qt WebEngine %2 (Chromium %3)\n\n"
                                 "Einstellungen und Listen: %4")
                      .arg(QStringLiteral(NK_VERSION), QString::fromLatin1(qVersion()),
                           chromium_version(), DATEN_ORDNER()));
}

void Browser::hinweis(Hinweis art, const QString &was, const QString &host)
{
    hinweis_zeigen(this, art, was, host);
}

void Browser::gesperrte_seite_fragen(Seite *seite, const QUrl &url)
{
    rueckfragen::gesperrte_seite(this, _kern, seite, url);
}

QWebEnginePage *Browser::neue_seite(QWebEngineNewWindowRequest::DestinationType ziel)
{
    // A link the user opens in a new window, or a page's window.open with
    // window features: a window of its own. Everything else: a new, current tab.
    if (ziel == QWebEngineNewWindowRequest::InNewWindow || ziel == QWebEngineNewWindowRequest::InNewDialog) {
        Browser *neu = neues_fenster(_kern, Beginn::Leer);
        return neu->aktuell() ? neu->aktuell()->page() : nullptr;
    }
    Ansicht *neu = neuer_tab();
    return neu ? neu->page() : nullptr;
}
