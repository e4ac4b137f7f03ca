// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/lesezeichen_liste.h"
#include "window/ansicht.h"
#include "window/browser.h"

#include <QMenu>

void Browser::lesezeichen_umschalten()
{
    Ansicht *ansicht = aktuell();
    if (!ansicht)
        return;
    const QString url = ansicht->url().toString();
    if (url.isEmpty() || url == QStringLiteral("about:blank"))
        return;
    lesezeichen_umschalten_in(einst.liste("lesezeichen"), url, ansicht->title());
    einst.speichern();
    anzeige_aktualisieren();
}

void Browser::lesezeichen_entfernen(const Json &eintrag)
{
    if (!lesezeichen_entfernen_aus(einst.liste("lesezeichen"), eintrag))
        return;
    einst.speichern();
    anzeige_aktualisieren();
}

void Browser::lesezeichen_menue_fuellen()
{
    lz_menue->clear();
    // clear() drops the actions but not the sub-menu "Entfernen" built last time.
    for (QMenu *alt : lz_menue->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        alt->deleteLater();
    lz_menue->addAction(QStringLiteral("Aktuelle Seite hinzufügen/entfernen  (Strg+D)"), this,
                        [this] { lesezeichen_umschalten(); });
    lz_menue->addSeparator();

    // Copies: the entries act on the list as it was when the menu was built,
    // even if the list changes while the menu is open.
    const Json liste = einst.liste("lesezeichen");
    for (const Json &eintrag : liste) {
        QAction *a = lz_menue->addAction(lz_menue_text(eintrag));
        if (!lz_hat_url(eintrag)) {
            a->setEnabled(false); // nothing to open
            continue;
        }
        const QString url = lz_url(eintrag);
        connect(a, &QAction::triggered, this, [this, url] {
            if (Ansicht *ansicht = aktuell())
                ansicht->setUrl(QUrl::fromUserInput(url));
        });
    }
    if (liste.empty())
        return;
    lz_menue->addSeparator();
    QMenu *entfernen = lz_menue->addMenu(QStringLiteral("Entfernen"));
    for (const Json &eintrag : liste) {
        QAction *a = entfernen->addAction(lz_menue_text(eintrag));
        connect(a, &QAction::triggered, this, [this, eintrag] { lesezeichen_entfernen(eintrag); });
    }
}
