// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/beschriftung.h"
#include "app/navigation.h"
#include "app/startseite.h"
#include "features/geschlossene_tabs.h"
#include "features/lesezeichen.h"
#include "features/rueckfragen.h"
#include "kern/schutzkern.h"
#include "page/seite.h"
#include "page/seiten_dialoge.h"
#include "app/seiten_zustand.h"
#include "window/ansicht.h"
#include "window/browser.h"
#include "window/stufen_anzeige.h"
#include "window/symbole.h"
#include "window/verbindungssymbol.h"
#include "window/vollbild.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWebEngineSettings>
#include <memory>

namespace {

const char *const LAEDT = "nk_laedt";
// The user closed the tab; its page has not agreed yet.
const char *const SCHLIESST = "nk_schliesst";
// How long a page that neither agrees nor asks may hold its tab. The engine
// itself gives a hanging page's leave-page handler less than that.
constexpr int SCHLIESSEN_SPAETESTENS_MS = 5000;

bool laedt(const Ansicht *ansicht) { return ansicht && ansicht->property(LAEDT).toBool(); }

// A load shows its loading state (stop button, tab symbol, progress bar) only
// once it has taken this long. Most loads end before: every change of the
// window's bars repaints the whole window, which on a display without a
// graphics card costs the page tens of milliseconds on the very thread its
// first requests wait for.
constexpr int LADEANZEIGE_NACH_MS = 400;
const char *const ANGEZEIGT = "nk_ladeanzeige"; // the tab shows its loading state
const char *const PROZENT = "nk_prozent";       // the load's last progress

bool angezeigt(const Ansicht *ansicht) { return ansicht && ansicht->property(ANGEZEIGT).toBool(); }

// The tabs' loading symbol, drawn once per colour rather than at every load.
QIcon lade_symbol(const QColor &farbe)
{
    static QColor gezeichnet;
    static QIcon symbol;
    if (symbol.isNull() || gezeichnet != farbe) {
        symbol = symbol_icon(QStringLiteral("⟳"), farbe);
        gezeichnet = farbe;
    }
    return symbol;
}

// A page that neither agrees nor asks (its process hangs or is gone) does not
// keep its tab; one whose question is open waits for the user.
void spaeter_nachsehen(Browser *fenster, const QPointer<Ansicht> &ziel)
{
    QTimer::singleShot(SCHLIESSEN_SPAETESTENS_MS, fenster, [fenster, ziel] {
        if (!ziel || !ziel->property(SCHLIESST).toBool())
            return;
        if (ziel->seite()->dialoge()->offen()) {
            spaeter_nachsehen(fenster, ziel);
            return;
        }
        const int index = fenster->tabs()->indexOf(ziel);
        if (index >= 0)
            fenster->tab_schliessen(index);
    });
}

} // namespace

Ansicht *Browser::aktuell() const { return _tabs ? qobject_cast<Ansicht *>(_tabs->currentWidget()) : nullptr; }

Ansicht *Browser::neuer_tab(const QString &adresse)
{
    auto *ansicht = new Ansicht(_kern, *this);
    _tabs->setCurrentIndex(_tabs->addTab(ansicht, QStringLiteral("Neuer Tab")));

    connect(ansicht, &QWebEngineView::titleChanged, this, [this, ansicht] {
        // Each change of a tab's text repaints the whole window, and while a
        // page loads the engine names it twice: by its address, and by its
        // title a moment later. A load's title shows with its loading state,
        // or at its end when that comes first: one repaint that is made anyway.
        if (!laedt(ansicht) || angezeigt(ansicht))
            _tab_titel_zeigen(ansicht);
    });
    connect(ansicht, &QWebEngineView::urlChanged, this, [this, ansicht] {
        if (ansicht == aktuell())
            anzeige_aktualisieren();
    });
    connect(ansicht->seite(), &Seite::anzeige_geaendert, this, [this, ansicht] {
        if (ansicht == aktuell())
            anzeige_aktualisieren();
    });
    connect(ansicht, &QWebEngineView::loadStarted, this, [this, ansicht] { _laden_gestartet(ansicht); });
    connect(ansicht->page(), &QWebEnginePage::linkHovered, this, [this, ansicht](const QString &url) {
        if (ansicht == aktuell())
            _link_zeigen(url);
    });
    connect(ansicht, &QWebEngineView::loadProgress, this,
            [this, ansicht](int prozent) { _laden_fortschritt(prozent, ansicht); });
    connect(ansicht, &QWebEngineView::loadFinished, this, [this, ansicht](bool ok) { _laden_fertig(ok, ansicht); });
    // The page agrees to be closed (after its leave-page question), or a
    // window opened by script closes itself.
    connect(ansicht->page(), &QWebEnginePage::windowCloseRequested, this, [this, ansicht] {
        const int index = _tabs ? _tabs->indexOf(ansicht) : -1;
        if (index >= 0)
            tab_schliessen(index);
    });
    connect(ansicht->seite()->dialoge(), &SeitenDialoge::geblieben, ansicht,
            [ansicht] { ansicht->setProperty(SCHLIESST, false); });
    _seitenwerkzeuge_anbinden(ansicht);

    if (!adresse.isEmpty())
        ansicht->setUrl(QUrl(adresse, QUrl::TolerantMode));
    return ansicht;
}

void Browser::tab_schliessen(int index)
{
    if (_tabs->count() <= 1) {
        close();
        return;
    }
    QWidget *ansicht = _tabs->widget(index);
    if (!ansicht)
        return;
    if (auto *tab = qobject_cast<Ansicht *>(ansicht))
        _geschlossen->merken(tab->page(), index);
    _tabs->removeTab(index);
    // Not now: we may be inside one of this view's own signals.
    ansicht->deleteLater();
}

void Browser::tab_zumachen(int index)
{
    auto *tab = qobject_cast<Ansicht *>(_tabs->widget(index));
    if (!tab) {
        tab_schliessen(index);
        return;
    }
    if (tab->property(SCHLIESST).toBool())
        return; // asked already; the page is answering
    tab->setProperty(SCHLIESST, true);
    tab->page()->triggerAction(QWebEnginePage::RequestClose);
    spaeter_nachsehen(this, tab);
}

void Browser::_tab_gewechselt()
{
    _fortschritt->setVisible(angezeigt(aktuell()));
    _fortschritt->setValue(aktuell() ? aktuell()->property(PROZENT).toInt() : 0);
    statusBar()->clearMessage();
    anzeige_aktualisieren();
    _ladezustand_zeigen();
    _zaehler_aktualisieren();
}

void Browser::anzeige_aktualisieren()
{
    Ansicht *ansicht = aktuell();
    if (!ansicht)
        return;
    const QUrl url = ansicht->url();
    const QString text = url.toString();
    // A new tab waits with the cursor in the empty, selected address bar; the
    // start page's address arriving keeps it selected, so typing replaces it.
    const bool ausgewaehlt = _adressleiste->hasFocus() && _adressleiste->selectedText() == _adressleiste->text();
    _adressleiste->setText(text);
    if (ausgewaehlt)
        _adressleiste->selectAll();

    // A failed HTTPS load has no encrypted connection to speak of, nor has
    // a page that is still on its way.
    verbindung_zeigen(_schloss, laedt(ansicht) ? Verbindung::Keine
                                               : verbindung_fuer(url, ansicht->seite()->fehler().has_value()));

    _stern->setText(_lesezeichen->gemerkt(text) ? QStringLiteral("★") : QStringLiteral("☆"));

    const SeitenZustand &seiten = _kern.seiten();
    const QString host = url.host();
    const bool js = host.isEmpty() || seiten.js_erlaubt(host);
    _js_knopf->setText(js ? QStringLiteral("JS ✓") : QStringLiteral("JS ✗"));
    // A level change applies to a page at its next load: until then the
    // page runs as it was loaded, and the button says so.
    const bool js_jetzt = ansicht->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
    _js_knopf->setToolTip(js == js_jetzt || host.isEmpty()
                              ? QStringLiteral("JavaScript für diese Seite erlauben/sperren")
                              : QStringLiteral("JavaScript für diese Seite erlauben/sperren – die Seite läuft bis "
                                               "zum Neuladen noch mit JavaScript %1")
                                    .arg(js_jetzt ? QStringLiteral("an") : QStringLiteral("aus")));

    const bool schutz_aus = seiten.schutz_aus(host);
    _schutz_knopf->setEnabled(!host_normal(host).isEmpty());
    _schutz_knopf->setText(schutz_aus ? QStringLiteral("Schutz ✗") : QStringLiteral("Schutz ✓"));
    _schutz_knopf->setToolTip(
        host.isEmpty() ? QStringLiteral("Schutz für diese Seite an- oder ausschalten")
        : schutz_aus
            ? QStringLiteral("Schutz ist für „%1“ ausgeschaltet: kein Blockieren, kein Ausblenden, kein "
                             "Fingerabdruck-Schutz. Klicken schaltet ihn wieder ein (lädt neu).")
                  .arg(host)
            : QStringLiteral("Schutz ist für „%1“ an. Klicken schaltet Blockieren, Ausblenden und "
                             "Fingerabdruck-Schutz nur für diese Seite aus (lädt neu).")
                  .arg(host));
    stufen_anzeige_zeigen(this, _kern.einst().daten, schutz_aus ? host : QString());
}

void Browser::_tab_titel_zeigen(Ansicht *ansicht)
{
    const int index = _tabs ? _tabs->indexOf(ansicht) : -1;
    if (index < 0)
        return;
    const QString titel = ansicht->title();
    // The same text again would still lay the tab bar out and repaint it.
    if (const QString text = tab_beschriftung(titel); _tabs->tabText(index) != text)
        _tabs->setTabText(index, text);
    _tabs->setTabToolTip(index, als_klartext(titel));
}

void Browser::_laden_gestartet(Ansicht *ansicht)
{
    ansicht->setProperty(LAEDT, true);
    ansicht->setProperty(PROZENT, 0);
    const QPointer<Ansicht> ziel(ansicht);
    QTimer::singleShot(LADEANZEIGE_NACH_MS, this, [this, ziel] {
        if (ziel && laedt(ziel)) {
            _tab_titel_zeigen(ziel); // its title waited for this moment
            _ladeanzeige(ziel, true);
        }
    });
}

void Browser::_esc()
{
    if (_vollbild && _vollbild->seite_im_vollbild())
        _vollbild->beenden();
    else if (Ansicht *a = aktuell(); laedt(a))
        a->stop();
}

void Browser::_ladeanzeige(Ansicht *ansicht, bool an)
{
    if (angezeigt(ansicht) == an)
        return;
    ansicht->setProperty(ANGEZEIGT, an);
    const int index = _tabs->indexOf(ansicht);
    if (index >= 0)
        _tabs->setTabIcon(index, an ? lade_symbol(palette().color(QPalette::WindowText)) : QIcon());
    if (ansicht != aktuell())
        return;
    _fortschritt->setValue(ansicht->property(PROZENT).toInt());
    _fortschritt->setVisible(an);
    _ladezustand_zeigen();
}

void Browser::_ladezustand_zeigen()
{
    const bool jetzt = angezeigt(aktuell());
    _neu_laden->setVisible(!jetzt);
    _stopp->setVisible(jetzt);
    // The lock spoke of the page that is going: nothing until the new one is there.
    if (jetzt)
        verbindung_zeigen(_schloss, Verbindung::Keine);
}

void Browser::_link_zeigen(const QString &url)
{
    if (url.isEmpty()) {
        statusBar()->clearMessage();
        return;
    }
    // Page-controlled: shown as plain text, its middle left out when long.
    const int breite = qMax(120, statusBar()->width() * 2 / 3);
    statusBar()->showMessage(statusBar()->fontMetrics().elidedText(url, Qt::ElideMiddle, breite));
}

void Browser::_laden_fortschritt(int prozent, Ansicht *ansicht)
{
    ansicht->setProperty(PROZENT, prozent);
    if (ansicht == aktuell() && angezeigt(ansicht))
        _fortschritt->setValue(prozent);
}

void Browser::_laden_fertig(bool ok, Ansicht *ansicht)
{
    ansicht->setProperty(LAEDT, false);
    _tab_titel_zeigen(ansicht);
    _ladeanzeige(ansicht, false);
    if (ansicht == aktuell())
        anzeige_aktualisieren();
    if (!ok) {
        // The tab may be closed before the check runs; it then gets nullptr.
        QPointer<Seite> seite(ansicht->seite());
        QTimer::singleShot(400, this, [this, seite] { rueckfragen::https_fehler(this, _kern, seite.data()); });
    }
}

void Browser::_navigiere()
{
    const QString adresse = adresse_fuer_eingabe(_adressleiste->text(), _kern.einst().text("suchmaschine"));
    if (adresse.isEmpty())
        return;
    Ansicht *ansicht = aktuell();
    if (!ansicht)
        return;
    const QUrl url(adresse, QUrl::TolerantMode);
    // Typed without a scheme: "https://" is our guess, so after a TLS failure
    // plain HTTP may be offered.
    const QString eingabe = _adressleiste->text().trimmed();
    if (!eingabe.contains(QLatin1String("://")) && adresse == QStringLiteral("https://") + eingabe)
        ansicht->seite()->ohne_https_verlangt(url.host());
    ansicht->setUrl(url);
}

void Browser::_js_umschalten()
{
    Ansicht *ansicht = aktuell();
    if (!ansicht)
        return;
    const QString host = ansicht->url().host();
    if (host.isEmpty())
        return;
    _kern.seiten().js_umschalten(host);
    // The reload passes the navigation gate, which applies the new state.
    ansicht->reload();
    anzeige_aktualisieren();
}

void Browser::_schutz_umschalten()
{
    Ansicht *ansicht = aktuell();
    if (!ansicht)
        return;
    const QString host = ansicht->url().host();
    if (host_normal(host).isEmpty())
        return;
    _kern.schutz_umschalten(host);
    // The reload passes the navigation gate, which makes the page's scripts anew.
    ansicht->reload();
    anzeige_aktualisieren();
}

void Browser::_lesezeichen_umschalten()
{
    if (Ansicht *ansicht = aktuell())
        _lesezeichen->umschalten(ansicht->url().toString(), ansicht->title());
}

void Browser::_tabs_erneuern()
{
    QList<QWidget *> alte;
    for (int i = 0; i < _tabs->count(); ++i)
        alte << _tabs->widget(i);

    // The new tab comes first, so the window never holds no tab at all.
    const QString startseite = startseite_adresse(_kern.einst());
    Ansicht *neu = neuer_tab(startseite);

    // Qt 6.4 leaves a navigation that starts while the engine is still clearing
    // the HTTP cache hanging for good. If the start page has not finished after
    // a few seconds, ask for it once more (the second navigation goes through).
    const QUrl ziel = startseite.isEmpty() ? QUrl() : QUrl(startseite, QUrl::TolerantMode);
    if (!ziel.isEmpty()) {
        auto fertig = std::make_shared<bool>(false);
        connect(neu, &QWebEngineView::loadFinished, neu, [fertig] { *fertig = true; });
        QTimer::singleShot(3000, neu, [neu, ziel, fertig] {
            if (!*fertig)
                neu->setUrl(ziel);
        });
    }

    for (QWidget *ansicht : alte) {
        const int index = _tabs->indexOf(ansicht);
        if (index >= 0)
            _tabs->removeTab(index);
        ansicht->deleteLater();
    }
    _geschlossen->leeren();
    statusBar()->showMessage(QStringLiteral("Sitzung gelöscht"), 3000);
}

void Browser::_tab_wiederherstellen()
{
    const std::optional<GeschlosseneTabs::Eintrag> eintrag = _geschlossen->nehmen();
    if (!eintrag) {
        statusBar()->showMessage(QStringLiteral("Kein geschlossener Tab zum Wiederherstellen"), 3000);
        return;
    }
    Ansicht *neu = neuer_tab();
    if (eintrag->index >= 0 && eintrag->index < _tabs->count() - 1)
        _tabs->tabBar()->moveTab(_tabs->indexOf(neu), eintrag->index);
    if (!eintrag->titel.isEmpty())
        _tabs->setTabText(_tabs->indexOf(neu), tab_beschriftung(eintrag->titel));
    GeschlosseneTabs::wiederherstellen(*eintrag, neu->seite());
}
