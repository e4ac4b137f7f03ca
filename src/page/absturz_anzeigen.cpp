// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// The page's side of a process that ended: our page with the reason in place
// of a dead, empty tab; reloading loads the page itself again.
#include "page/absturz.h"
#include "page/seite.h"
#include "page/seiten_dialoge.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>

namespace {

Prozessende prozessende(QWebEnginePage::RenderProcessTerminationStatus status)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return Prozessende::Normal;
    case QWebEnginePage::AbnormalTerminationStatus:
        return Prozessende::Fehler;
    case QWebEnginePage::CrashedTerminationStatus:
        return Prozessende::Absturz;
    case QWebEnginePage::KilledTerminationStatus:
        return Prozessende::Beendet;
    }
    return Prozessende::Fehler;
}

} // namespace

void Seite::_absturz_einrichten()
{
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus status, int code) {
                // A box the page opened has no one to answer any more.
                _dialoge->abbrechen();
                const QUrl url = _abgestuerzt.value_or(QWebEnginePage::url());
                _abgestuerzt = url;
                // Not from inside the engine's signal, nor while the box still unwinds.
                QTimer::singleShot(0, this, [this, ende = prozessende(status), code, url] {
                    _absturzseite_zeigen(ende, code, url);
                });
            });
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // Any load but our page's own: the tab shows something else now.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus && !_fehlerseite_laedt)
            _abgestuerzt.reset();
    });
}

void Seite::_absturzseite_zeigen(Prozessende ende, int code, const QUrl &url)
{
    if (!_abgestuerzt || *_abgestuerzt != url)
        return;
    if (_dialoge->offen()) {
        QTimer::singleShot(50, this, [this, ende, code, url] { _absturzseite_zeigen(ende, code, url); });
        return;
    }
    _fehler.reset();
    _fehlerseite_laedt = true;
    // With the page's address as base: the address bar keeps showing it.
    setHtml(absturzseite_html(ende, code, url), url);
    emit anzeige_geaendert();
}

void Seite::triggerAction(WebAction aktion, bool markiert)
{
    // Reloading our page would load it again, not the page that crashed.
    if ((aktion == Reload || aktion == ReloadAndBypassCache) && _abgestuerzt) {
        const QUrl url = *_abgestuerzt;
        oeffnen(url);
        return;
    }
    QWebEnginePage::triggerAction(aktion, markiert);
}
