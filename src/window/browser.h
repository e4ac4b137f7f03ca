// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"
#include "filter/blocker.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWebEngineCookieStore>
#include <functional>
#include <memory>

class Ansicht;
class Interceptor;
class ListenLader;
class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class BlockiertAnzeige;
struct BlockEintrag;
class QUrl;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class SeitenZustand;

// Seconds on the monotonic clock, with fraction.
double monoton_sekunden();

// The main window and hub of the running program. Its operations are
// implemented next to the part of the browser they belong to:
//   window/browser.cpp     construction, profile, toolbar, menus, status bar
//   window/tabs.cpp        tabs, address bar, navigation
//   window/anwenden.cpp    applying the settings to the engine
//   filter/listen_download.cpp   list downloads
//   page/fingerabdruck.cpp       fingerprint script
//   page/rueckfragen.cpp         HTTPS fallback and blocked-site prompts
//   page/javascript.cpp          per-site JavaScript
//   app/einstellungen_oeffnen.cpp settings dialog
//   features/*.cpp               bookmarks, downloads, session, report, reminder
class Browser : public QMainWindow
{
    Q_OBJECT

public:
    // Without a store the window makes and keeps its own.
    explicit Browser(Einstellungen *einst = nullptr);
    ~Browser() override;

private:
    std::unique_ptr<Einstellungen> _eigene_einst; // only when none was passed

public:
    Einstellungen &einst;
    Blocker blocker;
    double letzter_download = 0.0;
    QPointer<ListenLader> lader;
    QMap<QString, bool> attr_original;
    QWebEngineProfile *profil = nullptr;
    QString original_ua;
    QString original_sprache;
    Interceptor *interceptor = nullptr;
    QTabWidget *tabs = nullptr;
    QLabel *schloss = nullptr;
    QLineEdit *adressleiste = nullptr;
    QAction *js_knopf = nullptr;
    QAction *schutz_knopf = nullptr;
    QAction *stern = nullptr;
    QMenu *lz_menue = nullptr;
    QProgressBar *fortschritt = nullptr;
    // The blocked requests of the current tab's page; a click lists them.
    QToolButton *lbl_geblockt = nullptr;
    QPointer<BlockiertAnzeige> blockiert_anzeige; // the open list, if any
    QTimer *zaehler_timer = nullptr;
    QListWidget *download_liste = nullptr;
    QDockWidget *download_dock = nullptr;

    // Tabs, address bar, navigation
    Ansicht *aktuell() const;
    Ansicht *neuer_tab(const QString &adresse = QString());
    void tab_schliessen(int index);
    void tab_gewechselt(int index);
    void url_geaendert(const QUrl &url, Ansicht *ansicht);
    void anzeige_aktualisieren();
    void laden_gestartet(Ansicht *ansicht);
    void laden_fortschritt(int prozent, Ansicht *ansicht);
    void laden_fertig(bool ok, Ansicht *ansicht);
    void navigiere();

    // Settings
    void einstellungen_anwenden();
    void einstellungen_oeffnen();

    // Filter
    void blocker_neu_laden();
    void listen_herunterladen(const QStringList &schluessel);
    void _listen_fertig(const QString &text);

    // Page protection
    // What is decided per site: JavaScript, protection off, the session's
    // exceptions, the fingerprint keys.
    SeitenZustand &seiten() { return *_seiten; }
    const SeitenZustand &seiten() const { return *_seiten; }
    // The fingerprint script for a page whose top-level host is `host`; null: none.
    QString fp_skript(const QString &host) const;
    bool hauptseite_gesperrt(const QString &host) const;
    void frage_gesperrte_seite(Ansicht *ansicht, const QUrl &url);
    void https_fehler_pruefen(Ansicht *ansicht); // nullptr: the tab is gone
    void js_umschalten();
    // "Schutz aus für diese Seite" for the current tab's site, with a reload.
    void schutz_umschalten();
    // Element hiding stays away from the sites with protection off: a small
    // profile script names them (none while there are none).
    void schutz_aus_skript_setzen();
    // The status bar's count for the current tab (session total in its tooltip).
    void zaehler_aktualisieren();
    // Lists what was blocked on the current tab's page.
    void blockiert_zeigen();
    // Gives a blocked request to the page(s) it was made for: those whose
    // document has the request's first-party address, else those of its site.
    void blockiert_zuordnen(const BlockEintrag &eintrag);

    // Bookmarks
    void lesezeichen_umschalten();
    void lesezeichen_entfernen(const Json &eintrag);
    void lesezeichen_menue_fuellen();

    // Downloads
    void _download_bereich();
    void downloads_umschalten();
    void download_angefragt(QWebEngineDownloadRequest *anfrage);

    // Session, report, reminder
    void sitzung_loeschen();
    void sicherheits_check();
    void update_erinnerung();

private:
    std::unique_ptr<SeitenZustand> _seiten;
    void _profil_einrichten();
    void _werkzeugleiste();
    void _menues();
    void _statusleiste();
    QAction *_aktion(QToolBar *leiste, const QString &text, std::function<void()> operation,
                     const QString &kuerzel = QString());
    bool _cookie_filter(const QWebEngineCookieStore::FilterRequest &anfrage) const;
};
