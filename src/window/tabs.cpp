// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/ansicht.h"
#include "window/browser.h"

#include <QTabWidget>

Ansicht *Browser::aktuell() const { return tabs ? qobject_cast<Ansicht *>(tabs->currentWidget()) : nullptr; }

Ansicht *Browser::neuer_tab(const QString &adresse)
{
    auto *ansicht = new Ansicht(this, profil);
    tabs->setCurrentIndex(tabs->addTab(ansicht, QStringLiteral("Neuer Tab")));
    if (!adresse.isEmpty())
        ansicht->setUrl(QUrl::fromUserInput(adresse));
    return ansicht;
}

void Browser::tab_schliessen(int) {}
void Browser::tab_gewechselt(int) {}
void Browser::url_geaendert(const QUrl &, Ansicht *) {}
void Browser::anzeige_aktualisieren() {}
void Browser::laden_gestartet(Ansicht *) {}
void Browser::laden_fortschritt(int, Ansicht *) {}
void Browser::laden_fertig(bool, Ansicht *) {}
void Browser::navigiere() {}
