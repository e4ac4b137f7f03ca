// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "page/seiten_umgebung.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class Ansicht;
class BlockiertAnzeige;
class Downloads;
class Drucken;
class GeschlosseneTabs;
class Lesezeichen;
class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class Schutzkern;
class Suchleiste;
class Vollbild;
class ZoomSteuerung;
struct BlockEintrag;

// One browser window: tabs, toolbar with address bar, menus, status bar and
// the download dock. Everything it protects with is the core's, shared by
// every window of the process; what it shows of its own (tabs, the blocked
// count of its current page) is its own.
class Browser : public QMainWindow, public SeitenFenster
{
    Q_OBJECT

public:
    enum class Beginn { Startseite, Leer };
    // `kern` must outlive the window. `beginn`: the first tab opens the start
    // page, or stays empty for a page that opens into it.
    explicit Browser(Schutzkern &kern, Beginn beginn = Beginn::Startseite);
    ~Browser() override;

    Schutzkern &kern() const { return _kern; }
    QTabWidget *tabs() const { return _tabs; }
    Ansicht *aktuell() const;
    Ansicht *neuer_tab(const QString &adresse = QString());
    // The last tab takes the window with it.
    void tab_schliessen(int index);
    // Closes the tab as the user does (Ctrl+W, its close button): its page
    // may first ask its leave-page question, and the tab goes once the page
    // agrees; "Bleiben" keeps it.
    void tab_zumachen(int index);
    // Draws address, lock, star, JS and protection buttons for the current tab.
    void anzeige_aktualisieren();

    // A new window on the same core, deleted when it is closed.
    static Browser *neues_fenster(Schutzkern &kern, Beginn beginn = Beginn::Startseite);
    // Every window of the process, and the one that was active last (the
    // first one made while none has been active yet).
    static QList<Browser *> alle();
    static Browser *zuletzt_aktiv();

    // SeitenFenster
    QWidget *dialog_eltern() override { return this; }
    void hinweis(Hinweis art, const QString &was, const QString &host) override;
    void gesperrte_seite_fragen(Seite *seite, const QUrl &url) override;
    QWebEnginePage *neue_seite(QWebEngineNewWindowRequest::DestinationType ziel) override;

protected:
    void changeEvent(QEvent *ereignis) override;
    bool event(QEvent *ereignis) override;

private:
    Schutzkern &_kern;
    QTabWidget *_tabs = nullptr;
    QLabel *_schloss = nullptr;
    QLineEdit *_adressleiste = nullptr;
    QAction *_js_knopf = nullptr;
    QAction *_schutz_knopf = nullptr;
    QAction *_stern = nullptr;
    // While the current tab loads, the stop button stands where reload was.
    QAction *_neu_laden = nullptr;
    QAction *_stopp = nullptr;
    QProgressBar *_fortschritt = nullptr;
    // The blocked requests of the current tab's page; a click lists them.
    QToolButton *_geblockt = nullptr;
    QPointer<BlockiertAnzeige> _blockiert_anzeige; // the open list, if any
    Downloads *_downloads = nullptr;
    Lesezeichen *_lesezeichen = nullptr;
    Suchleiste *_suchleiste = nullptr;
    ZoomSteuerung *_zoom = nullptr;
    Vollbild *_vollbild = nullptr;
    Drucken *_drucken = nullptr;
    std::unique_ptr<GeschlosseneTabs> _geschlossen; // for Ctrl+Shift+T

    void _werkzeugleiste();
    void _menues();
    void _statusleiste();
    QAction *_aktion(QToolBar *leiste, const QString &text, std::function<void()> operation,
                     const QString &kuerzel = QString());
    void _mit_kern_verbinden();
    // "Beenden": every window closes; asks first while downloads are running.
    void _beenden();
    void _ueber();
    bool _zuletzt_aktiv() const { return zuletzt_aktiv() == this; }

    // Tabs, address bar, navigation (window/tabs.cpp)
    void _tab_gewechselt();
    void _laden_gestartet(Ansicht *ansicht);
    // Shows or takes back a tab's loading state: its symbol, and for the
    // current tab the progress bar and the stop button.
    void _ladeanzeige(Ansicht *ansicht, bool an);
    // Esc: ends a page's full screen, or stops the current tab's load.
    void _esc();
    // Reload or stop button, tab symbol and lock as the current tab's load stands.
    void _ladezustand_zeigen();
    // The tab's text and tool tip from its page's title.
    void _tab_titel_zeigen(Ansicht *ansicht);
    void _link_zeigen(const QString &url);
    void _laden_fortschritt(int prozent, Ansicht *ansicht);
    void _laden_fertig(bool ok, Ansicht *ansicht);
    void _navigiere();
    void _js_umschalten();
    void _schutz_umschalten();
    void _lesezeichen_umschalten();
    // After "Sitzung löschen": one tab on the start page instead of all.
    void _tabs_erneuern();
    // Ctrl+Shift+T: the tab closed last, with its history, where it stood.
    void _tab_wiederherstellen();

    // The settings as the window shows them: design, symbols, level (window/anwenden.cpp)
    void _darstellung_anwenden();

    // Find, zoom, full screen and printing, with the menu "Seite" (window/seitenwerkzeuge.cpp)
    void _seitenwerkzeuge();
    void _seitenwerkzeuge_anbinden(Ansicht *ansicht);

    // Blocked requests of the pages (window/blockiert.cpp)
    void _blockiert_zuordnen(const BlockEintrag &eintrag);
    void _zaehler_aktualisieren();
    void _blockiert_zeigen();
};
