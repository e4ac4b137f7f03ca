// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/ansicht.h"

#include "kern/schutzkern.h"
#include "page/seite.h"
#include "window/kontextmenue.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>

Ansicht::Ansicht(Schutzkern &kern, SeitenFenster &fenster) : QWebEngineView()
{
    setPage(new Seite(kern.profil(), kern, fenster, this));
}

Seite *Ansicht::seite() const { return static_cast<Seite *>(page()); }

void Ansicht::setUrl(const QUrl &url)
{
    seite()->oeffnen(url);
}

QWebEngineView *Ansicht::createWindow(QWebEnginePage::WebWindowType)
{
    // New windows are the page's decision (Seite::_neues_fenster): only there
    // is it known whether the user asked for one.
    return nullptr;
}

void Ansicht::contextMenuEvent(QContextMenuEvent *ereignis)
{
    const QWebEngineContextMenuRequest *anfrage = lastContextMenuRequest();
    if (!anfrage)
        return;
    QMenu *menue = kontextmenue::bauen(page(), *anfrage, this);
    if (menue->isEmpty()) {
        delete menue;
        return;
    }
    menue->popup(ereignis->globalPos());
}
