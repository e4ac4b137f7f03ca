// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/seite.h"

#include "app/dialoge.h"
#include "app/fragen_reihe.h"
#include "app/seiten_zustand.h"
#include "page/skript.h"
#include "page/hinweis.h"
#include "page/anmeldung.h"
#include "page/seiten_dialoge.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <utility>

namespace {

// Page-controlled text: cut to a sensible length (the status bar shows plain text).
QString adresse_fuer_hinweis(const QString &adresse)
{
    return adresse.size() > 120 ? adresse.left(120) + QStringLiteral("…") : adresse;
}

} // namespace

Seite::Seite(QWebEngineProfile *profil, SeitenKern &kern, SeitenFenster &fenster, QObject *eltern)
    : QWebEnginePage(profil, eltern), _kern(kern), _fenster(fenster), _dialoge(new SeitenDialoge(fenster, this))
{
    // Exactly one handler: where the newer API exists, the older signal is
    // deprecated and would ask a second time for the same request.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this, &Seite::_berechtigung_neu);
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &Seite::_berechtigung_alt);
#endif
    connect(this, &QWebEnginePage::urlChanged, this, &Seite::_kosmetik_nachziehen);
    connect(this, &QWebEnginePage::newWindowRequested, this, &Seite::_neues_fenster);
    _absturz_einrichten();
    // The engine waits for the answer inside the signal; nothing is kept.
    connect(this, &QWebEnginePage::authenticationRequired, this, [this](const QUrl &url, QAuthenticator *auth) {
        anmeldung::fragen(_fenster.dialog_eltern(), url, auth);
    });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *auth, const QString &proxy) {
                anmeldung::fragen(_fenster.dialog_eltern(), url, auth, proxy);
            });
    // A navigation refused by the gate or turned into a download also ends as
    // a failed load (it is stopped, "aborted"); only a load that really failed
    // may lead to the HTTPS fallback question.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        _blockiert_laden(info);
        _ladezustand(info);
        // The address may change before the new document exists; once more
        // when the load is done, so the committed document surely has it.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && _skripte_fuer == info.url().host()) {
            _nachziehen_fuer = _skripte_fuer;
            _kosmetik_nachziehen(info.url());
        }
    });
}

bool Seite::acceptNavigationRequest(const QUrl &url, NavigationType typ, bool hauptrahmen)
{
    // Local files: in frames and from pages never; at the top only what the
    // user handed over to this tab.
    if (lokales_schema(url) && _kern.einst().schalter("dateizugriff_sperren")
        && !(hauptrahmen && _dateien.durchlassen(url, typ))) {
        _fenster.hinweis(Hinweis::DateiGesperrt, adresse_fuer_hinweis(url.toDisplayString()), QString());
        return false;
    }

    // A blocked frame is refused before it navigates: it keeps its empty
    // first document. The engine's error page in its place (a large page
    // with scripts and styles of its own, one per blocked ad frame) cost the
    // page's own parsing more than the ad would have.
    if (!hauptrahmen && _kern.rahmen_gesperrt(url, this->url()))
        return false;

    if (hauptrahmen) {
        const QString host = url.host();
        if (_kern.hauptseite_gesperrt(url)) {
            // Never a dialog from inside the engine's navigation handling: the
            // question comes once the refusal has been returned. Bound to this
            // page, so a tab closed meanwhile asks nothing.
            QTimer::singleShot(0, this, [this, kopie = QUrl(url)] {
                _fenster.gesperrte_seite_fragen(this, kopie);
            });
            return false;
        }

        _https_merken(url);
        // The page's own settings: other tabs keep their state.
        // Only a real change: every attribute change sends the whole set of
        // preferences to the page's renderers.
        const bool js = _kern.seiten().js_erlaubt(host);
        if (settings()->testAttribute(QWebEngineSettings::JavascriptEnabled) != js)
            settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, js);
        _skripte_aktualisieren(host);
        _nachziehen_fuer = host;
        _skripte_fuer = host;
        if (typ == NavigationTypeTyped || typ == NavigationTypeBackForward)
            _dialoge->vom_nutzer_navigiert();
    }
    return QWebEnginePage::acceptNavigationRequest(url, typ, hauptrahmen);
}

void Seite::javaScriptAlert(const QUrl &herkunft, const QString &text) { _dialoge->meldung(herkunft, text); }

bool Seite::javaScriptConfirm(const QUrl &herkunft, const QString &text)
{
    // The engine asks its leave-page question through here, with its own text.
    const QString verlassen = QCoreApplication::translate(
        "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
    if (text == verlassen)
        return _dialoge->verlassen(herkunft);
    return _dialoge->bestaetigung(herkunft, text);
}

bool Seite::javaScriptPrompt(const QUrl &herkunft, const QString &text, const QString &vorgabe, QString *ergebnis)
{
    return _dialoge->eingabe(herkunft, text, vorgabe, ergebnis);
}

void Seite::oeffnen(const QUrl &url)
{
    _skripte_aktualisieren(url.host());
    setUrl(url);
}

namespace {

// Puts a script with `quelle` in `platz` of `sammlung` (none when `quelle` is
// empty). Returns whether anything changed: an unchanged script stays in
// place, since every change of a collection is sent to the renderers.
bool skript_setzen(QWebEngineScriptCollection &sammlung, std::optional<QWebEngineScript> &platz,
                   const QString &quelle, const QString &name, QWebEngineScript::ScriptWorldId welt, bool unterrahmen)
{
    // The element-hiding text is shared with the Blocker until its next load:
    // the common case is answered without comparing megabytes.
    const QString installiert = platz ? platz->sourceCode() : QString();
    if (platz.has_value() == !quelle.isEmpty() && (quelle.isSharedWith(installiert) || quelle == installiert))
        return false;
    // The new one first, then the old one out: the engine hands each change to
    // the renderer on its own, and a document made in between would otherwise
    // get neither. One made while both are in gets both; the second run finds
    // the realm protected and does nothing.
    const std::optional<QWebEngineScript> alt = std::exchange(platz, std::nullopt);
    if (!quelle.isEmpty()) {
        platz = mache_skript(name, quelle, welt, unterrahmen);
        sammlung.insert(*platz);
    }
    if (alt)
        sammlung.remove(*alt);
    return true;
}

// Element hiding is one script for all pages and sites, so it lives in the
// profile's collection. A page's own collection changes with every site (the
// fingerprint script), and a document made while it changes may miss the
// scripts that were there all along; the profile's are not touched by that.
std::optional<QWebEngineScript> kosmetik_skript_im_profil(QWebEngineProfile *profil)
{
    const QList<QWebEngineScript> da = profil->scripts()->find(QStringLiteral("nk_kosmetik"));
    return da.isEmpty() ? std::nullopt : std::optional<QWebEngineScript>(da.first());
}

// Frames too: an ad frame of another site gets that site's rules, with its
// own exceptions.
bool kosmetik_im_profil(QWebEngineProfile *profil, const QString &quelle)
{
    std::optional<QWebEngineScript> platz = kosmetik_skript_im_profil(profil);
    return skript_setzen(*profil->scripts(), platz, quelle, QStringLiteral("nk_kosmetik"),
                         QWebEngineScript::ApplicationWorld, true);
}

} // namespace

void Seite::_skripte_aktualisieren(const QString &host)
{
    if (kosmetik_im_profil(profile(), _kern.kosmetik_skript()))
        _kosmetik_geaendert = true;
    const std::optional<QWebEngineScript> vorher = _sk_fp;
    if (skript_setzen(scripts(), _sk_fp, _kern.fp_skript(host), skript_namen::FP,
                      QWebEngineScript::MainWorld, true) &&
        vorher)
        _sk_fp_vorher = vorher;
}

// The engine hands a page's scripts to the renderer frame when that frame is
// created. A navigation to another site gets a new frame, made when the
// navigation starts, before this gate runs: its document is created with the
// scripts made for the previous host, and ours reach it only after the commit.
// Element hiding is one script for all sites that picks its site's rules by
// the document's own host, so the previous host's scripts do it no harm; only
// when this navigation brought a new one (a list load, the switch) is it run
// into the committed document once more, replacing the text of its style
// element (or emptying it), whatever ran at document creation.
void Seite::_kosmetik_nachziehen(const QUrl &url)
{
    if (!_nachziehen_fuer || url.host() != *_nachziehen_fuer)
        return;
    _nachziehen_fuer.reset();
    // The new document's frame may have been made with the previous site's
    // fingerprint script (the engine hands a frame its scripts when it makes
    // it, and changes reach only the frame shown at the time); the document
    // sees that and uses a key of its own. From now on the frame carries this
    // site's script only, for the documents and frames that follow: the
    // current one is sent to it again, and only then the old one taken out.
    // Every change reaches the renderer on its own, so the current one is
    // never out before a copy is in: a document made in between gets both
    // (the second run finds its realm protected), never none. The renderer
    // takes a script equal to one it holds for that one, so the copy goes in
    // under another name first and comes back under its own.
    QWebEngineScriptCollection &sammlung = scripts();
    const QString namen[] = {skript_namen::FP + QLatin1Char('_'), skript_namen::FP};
    if (_sk_fp)
        for (const QString &name : namen) {
            const QWebEngineScript alt = *std::exchange(
                _sk_fp, mache_skript(name, _sk_fp->sourceCode(), QWebEngineScript::ScriptWorldId(_sk_fp->worldId()),
                                     _sk_fp->runsOnSubFrames()));
            sammlung.insert(*_sk_fp);
            sammlung.remove(alt);
        }
    if (_sk_fp_vorher) {
        sammlung.insert(*_sk_fp_vorher);
        sammlung.remove(*_sk_fp_vorher);
        _sk_fp_vorher.reset();
    }
    // Element hiding picks its site's rules by itself: only a script changed
    // since (a list load, the switch) is run into the new document.
    if (!_kosmetik_geaendert)
        return;
    _kosmetik_geaendert = false;
    if (const std::optional<QWebEngineScript> kosmetik = kosmetik_skript_im_profil(profile()))
        runJavaScript(kosmetik->sourceCode(), QWebEngineScript::ApplicationWorld);
    else
        // The sheet keeps its mark (see kosmetik.js), so the page never sees it.
        runJavaScript(QStringLiteral("var b = window.__nk_kosmetik;"
                                     "if (b && b.replaceSync) b.replaceSync('#nk-kosmetik-marke:not(*){}');"
                                     " else if (b) b.textContent = '';"
                                     "if (window.__nk_kosmetik_beobachter) window.__nk_kosmetik_beobachter.disconnect();"
                                     "if (window.__nk_erweitert_halt) window.__nk_erweitert_halt();"),
                      QWebEngineScript::ApplicationWorld);
}

void Seite::_blockiert_laden(const QWebEngineLoadingInfo &info)
{
    if (info.isErrorPage() || _fehlerseite_laedt)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // A new document counts afresh. The old list waits until it is clear
        // whether one comes: a refused navigation or a download leaves the
        // page as it was.
        // (The page's address is already the new one by now.)
        _blockiert_vorher = Blockiert{std::move(_blockiert), _blockiert_anzahl, _blockiert_url};
        _blockiert.clear();
        _blockiert_anzahl = 0;
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (_blockiert_vorher && _blockiert_anzahl == 0 && url() == _blockiert_vorher->url) {
            _blockiert = std::move(_blockiert_vorher->eintraege);
            _blockiert_anzahl = _blockiert_vorher->anzahl;
        }
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        _blockiert_url = info.url();
        break;
    }
    _blockiert_vorher.reset();
}

void Seite::blockiert_merken(const BlockEintrag &eintrag)
{
    ++_blockiert_anzahl;
    if (_blockiert.size() >= BLOCKIERT_HOECHSTENS)
        return;
    _blockiert.append(eintrag);
    // A page chooses its addresses, up to megabytes each: the list keeps the
    // beginning, which names host and path.
    const QString text = eintrag.url.toString();
    if (text.size() > URL_HOECHSTENS)
        _blockiert.last().url = QUrl(text.left(URL_HOECHSTENS), QUrl::TolerantMode);
}

void Seite::_neues_fenster(QWebEngineNewWindowRequest &anfrage)
{
    const QUrl ziel = anfrage.requestedUrl();
    if (lokales_schema(ziel) && _kern.einst().schalter("dateizugriff_sperren")) {
        // The engine opens a file the user dropped onto the page in a tab of
        // its own; a page's own window to a file is refused like its links.
        if (!_dateien.abgelegt_nehmen(ziel)) {
            _fenster.hinweis(Hinweis::DateiGesperrt, adresse_fuer_hinweis(ziel.toDisplayString()), QString());
            return;
        }
        if (auto *neu = qobject_cast<Seite *>(_fenster.neue_seite(anfrage.destination()))) {
            neu->_dateien.erlauben(ziel);
            neu->oeffnen(ziel);
        }
        return;
    }
    // A list's "$popup" rule refuses the window even when the user asked for it.
    if ((_kern.einst().schalter("popups_blocken") && !anfrage.isUserInitiated())
        || _kern.popup_gesperrt(anfrage.requestedUrl(), url())) {
        // Page-controlled text: cut to a sensible length; the status bar shows plain text.
        _fenster.hinweis(Hinweis::PopupBlockiert, adresse_fuer_hinweis(ziel.toDisplayString()), url().host());
        return;
    }
    if (QWebEnginePage *neu = _fenster.neue_seite(anfrage.destination()))
        anfrage.openIn(neu);
}

void Seite::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel stufe, const QString &meldung, int zeile,
                                     const QString &quelle)
{
    // A web page's link to a local file never reaches the navigation gate:
    // the engine refuses it itself and only says so here. Its own message
    // names no script, a page's console.error mostly names the page's; code
    // run from a string names none, so the address is shown encoded: a page
    // can make the note appear, but cannot write prose into it.
    if (stufe == ErrorMessageLevel && quelle.isEmpty() && _kern.einst().schalter("dateizugriff_sperren"))
        if (const QString adresse = lokale_ressource_aus_meldung(meldung); !adresse.isEmpty())
            _fenster.hinweis(Hinweis::DateiGesperrt,
                             adresse_fuer_hinweis(QUrl(adresse).toString(QUrl::FullyEncoded)), QString());
    QWebEnginePage::javaScriptConsoleMessage(stufe, meldung, zeile, quelle);
}

bool Seite::_entscheide(const QString &host, const QString &name)
{
    if (_kern.einst().schalter("berechtigungen_ablehnen")) {
        _fenster.hinweis(Hinweis::BerechtigungAbgelehnt, name, host);
        return false;
    }
    return dialoge::frage(_fenster.dialog_eltern(), QStringLiteral("Berechtigung"),
                          QStringLiteral("„") + host + QStringLiteral("“ möchte Zugriff auf: ") + name
                              + QStringLiteral("\n\nErlauben?"));
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void Seite::_berechtigung_neu(QWebEnginePermission erlaubnis)
{
    // The engine waits for the answer: the question may wait behind another box.
    fragen_reihe::einreihen(this, [this, erlaubnis]() mutable {
        const bool ja = _entscheide(erlaubnis.origin().host(), berechtigungs_name(erlaubnis.permissionType()));
        if (ja)
            erlaubnis.grant();
        else
            erlaubnis.deny();
    });
}
#else
void Seite::_berechtigung_alt(const QUrl &herkunft, QWebEnginePage::Feature merkmal)
{
    // The engine waits for the answer: the question may wait behind another box.
    fragen_reihe::einreihen(this, [this, herkunft, merkmal] {
        // The question box runs its own event loop; the tab may be closed meanwhile.
        QPointer<Seite> selbst(this);
        const bool ja = _entscheide(herkunft.host(), berechtigungs_name(merkmal));
        if (!selbst)
            return;
        setFeaturePermission(herkunft, merkmal, ja ? PermissionGrantedByUser : PermissionDeniedByUser);
    });
}
#endif
