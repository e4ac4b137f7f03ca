// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// The page's side of failed loads: our own error page in place of the engine's,
// which needs script and stays a blank sheet with JavaScript off.
#include "page/fehlerseite.h"
#include "page/seite.h"
#include "page/skript.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>

void Seite::_ladezustand(const QWebEngineLoadingInfo &info)
{
    // The engine's own error page for a failure may report as a load of its own.
    if (info.isErrorPage() && info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        if (_fehlerseite_laedt)
            return;
        ++_ladenummer;
        _fehler.reset();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        if (_fehlerseite_laedt) {
            _fehlerseite_laedt = false;
            return;
        }
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
            _fehler.reset();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    if (_fehlerseite_laedt) {
        _fehlerseite_laedt = false;
        return;
    }
    const auto bereich = static_cast<Fehlerbereich>(info.errorDomain());
    const int code = info.errorCode();
    if (!fehlerseite_noetig(bereich, code, info.isErrorPage())) {
        _fehler.reset();
        return;
    }
    _fehler = Ladefehler{fehlerart_fuer(bereich, code), info.url(), code};
    // Not from inside the engine's signal.
    const quint64 nummer = _ladenummer;
    QTimer::singleShot(0, this, [this, nummer] { _fehlerseite_zeigen(nummer); });
}

// The engine has committed its error page under the failed address, as its own
// history entry; its content needs script. Our page replaces that content from
// the isolated world, which runs whatever the page's JavaScript setting: so
// Back, Reload and the address bar behave as for any failed address. Should
// that not work, the page is loaded on its own instead.
void Seite::_fehlerseite_zeigen(quint64 nummer)
{
    if (nummer != _ladenummer || !_fehler)
        return;
    // The connection symbol must not go on calling the failed load encrypted.
    emit anzeige_geaendert();
    const QString html = fehlerseite_html(_fehler->art, _fehler->url, _fehler->code);
    const QString skript = QStringLiteral(
        "(function (h) {"
        "  if (location.protocol !== 'chrome-error:') return false;"
        "  var neu = new DOMParser().parseFromString(h, 'text/html').documentElement;"
        "  var alt = document.documentElement;"
        "  if (alt) document.replaceChild(document.importNode(neu, true), alt);"
        "  else document.appendChild(document.importNode(neu, true));"
        "  return true;"
        "})(") + json_text(html) + QStringLiteral(")");
    QPointer<Seite> selbst(this);
    runJavaScript(skript, QWebEngineScript::ApplicationWorld, [selbst, nummer](const QVariant &eingesetzt) {
        if (!selbst || nummer != selbst->_ladenummer || !selbst->_fehler || eingesetzt.toBool())
            return;
        selbst->_fehlerseite_laedt = true;
        // With the failed address as base: the address bar keeps showing what
        // the user asked for.
        selbst->setHtml(fehlerseite_html(selbst->_fehler->art, selbst->_fehler->url, selbst->_fehler->code),
                        selbst->_fehler->url);
    });
}

void Seite::_https_merken(const QUrl &url)
{
    const QString schema = url.scheme();
    if (schema == QLatin1String("http")) {
        // The interceptor will upgrade it; if HTTPS then fails, HTTP may help.
        if (_kern.einst().schalter("https_only"))
            _ohne_https_host = url.host();
    } else if (schema == QLatin1String("https") && url.host() != _ohne_https_host) {
        // Asked for with https:// (a link, a bookmark, the start page).
        _ohne_https_host.clear();
    }
}
