// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/blockiert_zuordnen.h"

#include "filter/interceptor.h"
#include "page/seite.h"
#include "app/seiten_zustand.h"

void blockiert_zuordnen(const QList<Seite *> &seiten, const BlockEintrag &eintrag)
{
    const QString site = host_normal(eintrag.erste_partei.host());
    const QUrl adresse = eintrag.erste_partei.adjusted(QUrl::RemoveFragment);
    if (adresse.isEmpty())
        return; // a request of no page (the count of the session has it)
    QList<Seite *> gleiche_site, gleiche_adresse;
    for (Seite *seite : seiten) {
        const QUrl url = seite->url();
        // A page of another site is skipped; when both sites are empty (no host), the whole
        // address must match too.
        if (host_normal(url.host()) != site || (site.isEmpty() && url.adjusted(QUrl::RemoveFragment) != adresse))
            continue;
        gleiche_site << seite;
        if (url.adjusted(QUrl::RemoveFragment) == adresse)
            gleiche_adresse << seite;
    }
    // Exact-address pages win; only when none has the address does every page of the site get the
    // entry, e.g. tabs A and B on one site with only A at the address: only A gets it.
    for (Seite *seite : gleiche_adresse.isEmpty() ? gleiche_site : gleiche_adresse)
        seite->blockiert_merken(eintrag);
}
