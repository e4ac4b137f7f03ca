// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/ansicht.h"

#include "kern/schutzkern.h"
#include "page/seite.h"
#include "window/datei_ablage.h"

Ansicht::Ansicht(Schutzkern &kern, SeitenFenster &fenster) : QWebEngineView()
{
    setPage(new Seite(kern.profil(), kern, fenster, this));
    ablage_beobachten(*this);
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
