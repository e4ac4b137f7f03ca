// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/ansicht.h"

#include "page/seite.h"
#include "window/browser.h"

Ansicht::Ansicht(Browser *b, QWebEngineProfile *profil) : QWebEngineView(), browser(b)
{
    setPage(new Seite(profil, b, this));
}

Seite *Ansicht::seite() const { return static_cast<Seite *>(page()); }

void Ansicht::setUrl(const QUrl &url)
{
    seite()->_skripte_aktualisieren(url.host());
    QWebEngineView::setUrl(url);
}

QWebEngineView *Ansicht::createWindow(QWebEnginePage::WebWindowType)
{
    // New windows are the page's decision (Seite::_neues_fenster): only there
    // is it known whether the user asked for one.
    return nullptr;
}
