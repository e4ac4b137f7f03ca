// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/ansicht.h"

#include "app/seiten_zustand.h"
#include "kern/schutzkern.h"
#include "page/seite.h"
#include "window/datei_ablage.h"
#include "window/kontextmenue.h"
#include "window/seiten_rahmen.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>

Ansicht::Ansicht(Schutzkern &kern, SeitenFenster &fenster) : QWebEngineView(), _kern(kern)
{
    // The page gets this view as its parent and runs on the core's shared profile.
    setPage(new Seite(kern.profil(), kern, fenster, this));
    // Recomputed when settings are applied and when the URL changes, since whether protection is
    // off depends on the current host.
    connect(&kern, &Schutzkern::angewendet, this, &Ansicht::_rahmen_anpassen);
    connect(this, &QWebEngineView::urlChanged, this, &Ansicht::_rahmen_anpassen);
    // Once at construction, as neither signal has fired yet.
    _rahmen_anpassen();
    ablage_beobachten(*this);
}

void Ansicht::resizeEvent(QResizeEvent *ereignis)
{
    // Adjusted before the base class handles the resize, so the stepped frame follows the new
    // size.
    _rahmen_anpassen();
    QWebEngineView::resizeEvent(ereignis);
}

void Ansicht::_rahmen_anpassen()
{
    // Stepped only while fp_bildschirm is on and protection is not switched off for this host;
    // otherwise stufen_rahmen gets false.
    stufen_rahmen(*this, _kern.einst().schalter("fp_bildschirm") && !_kern.seiten().schutz_aus(url().host()));
}

// The cast relies on the page being the Seite set in the constructor.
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
    // Without a context menu request there is nothing to build, so no menu opens.
    if (!anfrage)
        return;
    QMenu *menue = kontextmenue::bauen(page(), *anfrage, this);
    // An empty menu is deleted instead of showing as an empty popup.
    if (menue->isEmpty()) {
        delete menue;
        return;
    }
    menue->popup(ereignis->globalPos());
}
