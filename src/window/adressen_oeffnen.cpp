// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/adressen_oeffnen.h"

#include "app/befehlszeile.h"
#include "window/ansicht.h"
#include "window/browser.h"
#include "kern/schutzkern.h"
#include "app/startseite.h"
#include "page/seite.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>

void adressen_oeffnen(Browser &fenster, const QStringList &argumente, bool erster_start)
{
    // Both settings are read once per call and used for every argument.
    const QString dienst = fenster.kern().einst().text("suchmaschine");
    const bool gesperrt = fenster.kern().einst().schalter("dateizugriff_sperren");
    int geoeffnet = 0;
    int abgelehnt = 0;
    for (const QString &a : argumente) {
        const Ziel ziel = ziel_fuer_argument(a, dienst, gesperrt);
        // An argument that resolves to no address counts neither as opened nor as refused.
        if (ziel.adresse.isEmpty())
            continue;
        if (ziel.gesperrt) {
            ++abgelehnt;
            continue;
        }
        Ansicht *erster = fenster.aktuell();
        // Only the first opened address of a first start reuses the single current tab; e.g. three
        // addresses on a first start: the first fills the empty tab, the other two get new tabs.
        Ansicht *tab = erster_start && geoeffnet == 0 && fenster.tabs()->count() == 1 && erster
            ? erster
            : fenster.neuer_tab();
        // A tab that could not be made is skipped and not counted as opened.
        if (!tab)
            continue;
        const QUrl url(ziel.adresse, QUrl::TolerantMode);
        // The user's own file passes the file block: exactly this address, once.
        if (ziel.datei)
            tab->seite()->dateien().erlauben(url);
        tab->setUrl(url);
        ++geoeffnet;
    }
    // Nothing opened: the start page, in a new window's empty first tab or,
    // unless an address was refused, in a new tab.
    if (geoeffnet == 0 && (erster_start || abgelehnt == 0)) {
        const QString start = startseite_adresse(fenster.kern().einst());
        if (Ansicht *erster = erster_start ? fenster.aktuell() : nullptr)
            erster->setUrl(QUrl(start, QUrl::TolerantMode));
        else
            fenster.neuer_tab(start);
    }
    // The note stays for 10000 ms, i.e. 10 seconds.
    if (abgelehnt > 0)
        fenster.statusBar()->showMessage(
            QStringLiteral("FTP-Adresse nicht geöffnet: „Navigation zu file:// und ftp:// sperren“ ist an."),
            10000);

    if (!erster_start) {
        // Clears only the minimised bit, so a maximised or full-screen window keeps that state
        // when it is brought to the front.
        fenster.setWindowState(fenster.windowState() & ~Qt::WindowMinimized);
        fenster.show();
        fenster.raise();
        fenster.activateWindow();
    }
}

void an_letztes_fenster(const QStringList &argumente)
{
    if (Browser *fenster = Browser::zuletzt_aktiv())
        adressen_oeffnen(*fenster, argumente, false);
}
