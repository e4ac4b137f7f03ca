// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/ansicht.h"
#include "window/browser.h"
#include "window/suchleiste.h"

#include <QMenu>
#include <QMenuBar>

void Browser::_seitenwerkzeuge()
{
    _suchleiste = new Suchleiste(this, _tabs);

    QMenu *menue = menuBar()->addMenu(QStringLiteral("Seite"));
    menue->setObjectName(QStringLiteral("seiten_menue"));
    menue->addAction(_suchleiste->aktion());
}
