// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// The page's side of failed loads: our own error page in place of the engine's,
// which needs script and stays a blank sheet with JavaScript off.
#include "page/fehlerseite.h"
#include "page/seite.h"
#include "window/browser.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>

void Seite::_ladezustand(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        if (_fehlerseite_laedt)
            return;
        ++_ladenummer;
        _fehler.reset();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        _fehlerseite_laedt = false;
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
    if (!fehlerseite_noetig(bereich, code)) {
        _fehler.reset();
        return;
    }
    _fehler = Ladefehler{fehlerart_fuer(bereich, code), info.url(), code};

    // Not from inside the engine's signal; and not at all if the user has
    // started another load meanwhile.
    const quint64 nummer = _ladenummer;
    QTimer::singleShot(0, this, [this, nummer] {
        if (nummer != _ladenummer || !_fehler)
            return;
        _fehlerseite_laedt = true;
        // With the failed address as base: the address bar keeps showing what
        // the user asked for, and "Erneut versuchen" is a same-page link.
        setHtml(fehlerseite_html(_fehler->art, _fehler->url, _fehler->code), _fehler->url);
    });
}

void Seite::_https_merken(const QUrl &url)
{
    const QString schema = url.scheme();
    if (schema == QLatin1String("http")) {
        // The interceptor will upgrade it; if HTTPS then fails, HTTP may help.
        if (browser->einst.schalter("https_only"))
            _ohne_https_host = url.host();
    } else if (schema == QLatin1String("https") && url.host() != _ohne_https_host) {
        // Asked for with https:// (a link, a bookmark, the start page).
        _ohne_https_host.clear();
    }
}
