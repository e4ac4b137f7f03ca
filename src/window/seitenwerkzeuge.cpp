// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/drucken.h"
#include "kern/schutzkern.h"
#include "page/seite.h"
#include "page/seiten_dialoge.h"
#include "window/ansicht.h"
#include "window/browser.h"
#include "window/suchleiste.h"
#include "window/vollbild.h"
#include "window/zoom_steuerung.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

void Browser::_seitenwerkzeuge()
{
    _suchleiste = new Suchleiste(this, _tabs);
    _zoom = new ZoomSteuerung(_kern.zoom(), this, _tabs);
    _vollbild = new Vollbild(_kern.einst(), this, _tabs);
    _drucken = new Drucken(this);

    QMenu *menue = menuBar()->addMenu(QStringLiteral("Seite"));
    menue->setObjectName(QStringLiteral("seiten_menue"));
    menue->addAction(_suchleiste->aktion());
    menue->addSeparator();
    menue->addActions(_zoom->aktionen());
    menue->addAction(_vollbild->aktion());
    menue->addSeparator();
    QAction *drucken = menue->addAction(QStringLiteral("Drucken …"));
    drucken->setObjectName(QStringLiteral("drucken"));
    drucken->setShortcut(QKeySequence(QKeySequence::Print));
    connect(drucken, &QAction::triggered, this, [this] { _drucken->drucken(aktuell()); });
    addAction(drucken); // the key works while the menu bar is hidden too
    QAction *pdf = menue->addAction(QStringLiteral("Als PDF speichern …"));
    pdf->setObjectName(QStringLiteral("als_pdf"));
    connect(pdf, &QAction::triggered, this, [this] { _drucken->als_pdf(aktuell()); });
}

void Browser::_seitenwerkzeuge_anbinden(Ansicht *ansicht)
{
    _zoom->verfolgen(ansicht);
    _vollbild->verfolgen(ansicht);
    // A page's window.print(): the tab that asked is printed, never one
    // request on top of an open dialog, and a page that keeps asking gets
    // the boxes of its other dialogs (and their silence).
    connect(ansicht->page(), &QWebEnginePage::printRequested, this, [this, ansicht] {
        if (_drucken->offen())
            return;
        if (ansicht->seite()->dialoge()->drucken_erlaubt(ansicht->url()) && !_drucken->offen())
            _drucken->drucken(ansicht);
    });
}
