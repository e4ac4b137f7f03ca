// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/seite.h"

#include "app/dialoge.h"
#include "page/skript.h"
#include "window/ansicht.h"
#include "window/browser.h"
#include "window/hinweis.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

Seite::Seite(QWebEngineProfile *profil, Browser *b, QObject *eltern) : QWebEnginePage(profil, eltern), browser(b)
{
    // Exactly one handler: where the newer API exists, the older signal is
    // deprecated and would ask a second time for the same request.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this, &Seite::_berechtigung_neu);
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &Seite::_berechtigung_alt);
#endif
    connect(this, &QWebEnginePage::urlChanged, this, &Seite::_kosmetik_nachziehen);
    // A navigation refused by the gate or turned into a download also ends as
    // a failed load (it is stopped, "aborted"); only a load that really failed
    // may lead to the HTTPS fallback question.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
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
    if (hauptrahmen) {
        const QString schema = url.scheme();
        if (browser->einst.schalter("dateizugriff_sperren")
            && (schema == QLatin1String("file") || schema == QLatin1String("ftp"))) {
            hinweis_zeigen(browser, Hinweis::DateiGesperrt, url.toDisplayString());
            return false;
        }

        const QString host = url.host();
        if (browser->hauptseite_gesperrt(host)) {
            // Never a dialog from inside the engine's navigation handling: the
            // question comes once the refusal has been returned. Bound to this
            // page, so a tab closed meanwhile asks nothing.
            QTimer::singleShot(0, this, [this, kopie = QUrl(url)] {
                browser->frage_gesperrte_seite(qobject_cast<Ansicht *>(parent()), kopie);
            });
            return false;
        }

        _https_merken(url);
        // The page's own settings: other tabs keep their state.
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, browser->js_erlaubt(host));
        _skripte_aktualisieren(host);
        _nachziehen_fuer = host;
        _skripte_fuer = host;
    }
    return QWebEnginePage::acceptNavigationRequest(url, typ, hauptrahmen);
}

void Seite::_skripte_aktualisieren(const QString &host)
{
    QWebEngineScriptCollection &sammlung = scripts();
    for (auto *mitglied : {&_sk_kosmetik, &_sk_fp}) {
        if (*mitglied) {
            sammlung.remove(**mitglied);
            mitglied->reset();
        }
    }

    if (browser->einst.schalter("kosmetik_filter")) {
        const QString css = browser->blocker.kosmetik_css(host);
        if (!css.isEmpty()) {
            _sk_kosmetik = mache_skript(QStringLiteral("nk_kosmetik"), kosmetik_skript(css),
                                        QWebEngineScript::ApplicationWorld, false);
            sammlung.insert(*_sk_kosmetik);
        }
    }

    const QString fp = browser->fp_skript();
    if (!fp.isEmpty()) {
        _sk_fp = mache_skript(QStringLiteral("nk_fp"), fp, QWebEngineScript::MainWorld, true);
        sammlung.insert(*_sk_fp);
    }
}

// The engine hands a page's scripts to the renderer frame when that frame is
// created. A navigation to another site gets a new frame, made when the
// navigation starts, before this gate runs: its document is created with the
// scripts made for the previous host, and ours reach it only after the commit.
// So once the new document is committed, the element-hiding script is run into
// it once more; it replaces the text of its style element (or empties it when
// this host has no rules), whatever ran at document creation.
void Seite::_kosmetik_nachziehen(const QUrl &url)
{
    if (!_nachziehen_fuer || url.host() != *_nachziehen_fuer)
        return;
    _nachziehen_fuer.reset();
    if (_sk_kosmetik)
        runJavaScript(_sk_kosmetik->sourceCode(), QWebEngineScript::ApplicationWorld);
    else
        runJavaScript(QStringLiteral("if (window.__nk_kosmetik) window.__nk_kosmetik.textContent = '';"),
                      QWebEngineScript::ApplicationWorld);
}

bool Seite::_entscheide(const QString &host, const QString &name)
{
    if (browser->einst.schalter("berechtigungen_ablehnen")) {
        hinweis_zeigen(browser, Hinweis::BerechtigungAbgelehnt, name, host);
        return false;
    }
    return dialoge::frage(browser, QStringLiteral("Berechtigung"),
                          QStringLiteral("„") + host + QStringLiteral("“ möchte Zugriff auf: ") + name
                              + QStringLiteral("\n\nErlauben?"));
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void Seite::_berechtigung_neu(QWebEnginePermission erlaubnis)
{
    const bool ja = _entscheide(erlaubnis.origin().host(), berechtigungs_name(erlaubnis.permissionType()));
    if (ja)
        erlaubnis.grant();
    else
        erlaubnis.deny();
}
#else
void Seite::_berechtigung_alt(const QUrl &herkunft, QWebEnginePage::Feature merkmal)
{
    // The question box runs its own event loop; the tab may be closed meanwhile.
    QPointer<Seite> selbst(this);
    const bool ja = _entscheide(herkunft.host(), berechtigungs_name(merkmal));
    if (!selbst)
        return;
    setFeaturePermission(herkunft, merkmal, ja ? PermissionGrantedByUser : PermissionDeniedByUser);
}
#endif
