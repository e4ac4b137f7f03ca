// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"

#include "app/chromium_flags.h"
#include "app/spurlos.h"
#include "features/listen_angebot.h"
#include "features/sitzung_frage.h"
#include "filter/interceptor.h"
#include "filter/listen.h"
#include "page/skript.h"
#include "page/seiten_zustand.h"
#include "page/webrtc.h"
#include "window/ansicht.h"
#include "window/startseite.h"
#include "window/stufen_anzeige.h"

#include <QAction>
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
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <chrono>

double monoton_sekunden()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Browser::Browser(Einstellungen *e)
    : QMainWindow(nullptr), _eigene_einst(e ? nullptr : std::make_unique<Einstellungen>()),
      einst(e ? *e : *_eigene_einst)
{
    setWindowTitle(QStringLiteral("Nebelkauz"));
    resize(1200, 800);

    _seiten = std::make_unique<SeitenZustand>(einst);

    _profil_einrichten();

    tabs = new QTabWidget(this);
    tabs->setDocumentMode(true);
    tabs->setTabsClosable(true);
    connect(tabs, &QTabWidget::tabCloseRequested, this, &Browser::tab_schliessen);
    connect(tabs, &QTabWidget::currentChanged, this, &Browser::tab_gewechselt);
    setCentralWidget(tabs);

    _werkzeugleiste();
    _menues();
    _statusleiste();
    _download_bereich();

    einstellungen_anwenden();
    // Element hiding becomes one page script per list load.
    blocker.kosmetik_aufbereitung_setzen([](const QString &generisch, const QString &seiten) {
        return kosmetik_skript(generisch, seiten);
    });
    blocker_neu_laden();
    neuer_tab(startseite_adresse(einst));

    QTimer::singleShot(2000, this, &Browser::update_erinnerung);
    // No list on disk: the first window of this start offers them once it shows.
    listen_angebot_vormerken(*this);
}

Browser::~Browser()
{
    // Qt would delete the children in creation order, the profile before the
    // tabs; but every page must be gone before its profile. The tab widget's
    // signals would also call back into this half-destroyed window while its
    // tabs go away, so cut them first. Views closed earlier and still waiting
    // for deferred deletion are children of the tab widget too and go with it.
    if (profil)
        profil->cookieStore()->setCookieFilter(nullptr);
    if (tabs) {
        tabs->disconnect(this);
        for (int i = 0; i < tabs->count(); ++i)
            if (QWidget *w = tabs->widget(i))
                w->disconnect(this);
        delete tabs;
        tabs = nullptr;
    }
    delete profil;
    profil = nullptr;
    interceptor = nullptr;
}

void Browser::_profil_einrichten()
{
    // No storage name: off the record, nothing of the browsing reaches the disk.
    profil = new QWebEngineProfile(this);
    // The engine would still make folders for it below ~/.local/share.
    if (const QString ordner = laufzeit_ordner(); !ordner.isEmpty()) {
        profil->setPersistentStoragePath(ordner + QStringLiteral("/profil"));
        profil->setCachePath(ordner + QStringLiteral("/profil-cache"));
    }
    original_ua = profil->httpUserAgent();
    original_sprache = profil->httpAcceptLanguage();

    interceptor = new Interceptor(einst, blocker, *_seiten, profil);
    connect(interceptor, &Interceptor::blockiert, this, &Browser::blockiert_zuordnen);
    profil->setUrlRequestInterceptor(interceptor);
    webrtc_schutz_einrichten(profil, einst, blocker, start_einstellungen());

    profil->cookieStore()->setCookieFilter(
        [this](const QWebEngineCookieStore::FilterRequest &anfrage) { return _cookie_filter(anfrage); });

    connect(profil, &QWebEngineProfile::downloadRequested, this, &Browser::download_angefragt);
}

bool Browser::_cookie_filter(const QWebEngineCookieStore::FilterRequest &anfrage) const
{
    // Called on an engine thread: reads only the atomic copy of the switch.
    return !(anfrage.thirdParty && einst.drittanbieter_cookies_blocken());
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
    leiste->setMovable(false);
    addToolBar(Qt::TopToolBarArea, leiste);

    _aktion(leiste, QStringLiteral("←"), [this] { if (auto *a = aktuell()) a->back(); }, QStringLiteral("Alt+Left"))
        ->setToolTip(QStringLiteral("Zurück"));
    _aktion(leiste, QStringLiteral("→"), [this] { if (auto *a = aktuell()) a->forward(); }, QStringLiteral("Alt+Right"))
        ->setToolTip(QStringLiteral("Vorwärts"));
    QAction *neu_laden =
        _aktion(leiste, QStringLiteral("⟳"), [this] { if (auto *a = aktuell()) a->reload(); }, QStringLiteral("F5"));
    neu_laden->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    neu_laden->setToolTip(QStringLiteral("Neu laden"));

    schloss = new QLabel(QStringLiteral(" "), this);
    leiste->addWidget(schloss);

    adressleiste = new QLineEdit(this);
    connect(adressleiste, &QLineEdit::returnPressed, this, &Browser::navigiere);
    leiste->addWidget(adressleiste);

    js_knopf = _aktion(leiste, QStringLiteral("JS"), [this] { js_umschalten(); });
    js_knopf->setToolTip(QStringLiteral("JavaScript für diese Seite erlauben/sperren"));
    schutz_knopf = _aktion(leiste, QStringLiteral("Schutz ✓"), [this] { schutz_umschalten(); });
    schutz_knopf->setObjectName(QStringLiteral("schutz_knopf"));
    stern = _aktion(leiste, QStringLiteral("☆"), [this] { lesezeichen_umschalten(); }, QStringLiteral("Ctrl+D"));
    stern->setToolTip(QStringLiteral("Lesezeichen"));
    _aktion(leiste, QStringLiteral("⬇"), [this] { downloads_umschalten(); }, QStringLiteral("Ctrl+J"))
        ->setToolTip(QStringLiteral("Downloads"));
    _aktion(leiste, QStringLiteral("⚙"), [this] { einstellungen_oeffnen(); })->setToolTip(QStringLiteral("Einstellungen"));
    // The start page is read when the button is pressed, not when it was made.
    // The cursor waits in the address bar, its text selected, ready for typing.
    _aktion(leiste, QStringLiteral("+"), [this] {
        neuer_tab(startseite_adresse(einst));
        adressleiste->setFocus(Qt::ShortcutFocusReason);
        adressleiste->selectAll();
    }, QStringLiteral("Ctrl+T"))->setToolTip(QStringLiteral("Neuer Tab"));

    // Outside the toolbar, on the window itself, so they work anywhere in it.
    auto *schliessen = new QAction(this);
    schliessen->setShortcut(QKeySequence(QStringLiteral("Ctrl+W"), QKeySequence::PortableText));
    connect(schliessen, &QAction::triggered, this, [this] { tab_schliessen(tabs->currentIndex()); });
    addAction(schliessen);

    auto *fokus = new QAction(this);
    fokus->setShortcut(QKeySequence(QStringLiteral("Ctrl+L"), QKeySequence::PortableText));
    connect(fokus, &QAction::triggered, this, [this] {
        adressleiste->setFocus(Qt::ShortcutFocusReason);
        adressleiste->selectAll();
    });
    addAction(fokus);
}

void Browser::_menues()
{
    QMenu *haupt = menuBar()->addMenu(QStringLiteral("Nebelkauz"));
    QAction *loeschen = haupt->addAction(QStringLiteral("Sitzung löschen"));
    loeschen->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Del"), QKeySequence::PortableText));
    // Menu and shortcut alike: one question before every tab goes.
    connect(loeschen, &QAction::triggered, this, [this] {
        if (sitzung_loeschen_bestaetigt(this))
            sitzung_loeschen();
    });
    QAction *check = haupt->addAction(QStringLiteral("Sicherheits-Check …"));
    connect(check, &QAction::triggered, this, [this] { sicherheits_check(); });

    lz_menue = menuBar()->addMenu(QStringLiteral("Lesezeichen"));
    connect(lz_menue, &QMenu::aboutToShow, this, &Browser::lesezeichen_menue_fuellen);
}

void Browser::_statusleiste()
{
    fortschritt = new QProgressBar(this);
    fortschritt->setTextVisible(false);
    fortschritt->setMaximumHeight(6);
    fortschritt->setRange(0, 100);
    fortschritt->setValue(0);
    statusBar()->addWidget(fortschritt, 1);
    fortschritt->hide();

    // A proxy that is switched on but not in effect must not go unnoticed.
    if (const QString warnung = proxy_warnung(start_einstellungen()); !warnung.isEmpty()) {
        auto *hinweis = new QLabel(QStringLiteral("⚠ ") + warnung, this);
        hinweis->setTextFormat(Qt::PlainText);
        hinweis->setObjectName(QStringLiteral("proxy_warnung"));
        statusBar()->addPermanentWidget(hinweis, 1);
    }

    lbl_geblockt = new QToolButton(this);
    lbl_geblockt->setObjectName(QStringLiteral("blockiert"));
    lbl_geblockt->setAutoRaise(true);
    lbl_geblockt->setText(QStringLiteral("0 blockiert"));
    connect(lbl_geblockt, &QToolButton::clicked, this, &Browser::blockiert_zeigen);
    statusBar()->addPermanentWidget(lbl_geblockt);

    // Once a second rather than per blocked request: a page may block hundreds.
    zaehler_timer = new QTimer(this);
    connect(zaehler_timer, &QTimer::timeout, this, &Browser::zaehler_aktualisieren);
    zaehler_timer->start(1000);

    // The protection level the switches match; drawn whenever settings are applied.
    stufen_anzeige_anlegen(statusBar());
}

void Browser::blocker_neu_laden()
{
    // The load works on its own copy.
    blocker.laden_im_hintergrund(aktive_listen(einst.daten));
}
