// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/herkunft.h"
#include "filter/listen.h"
#include "page/seite.h"
#include "page/seiten_zustand.h"
#include "window/ansicht.h"
#include "window/blockiert_anzeige.h"
#include "window/browser.h"

#include <QTabWidget>
#include <QToolButton>

void Browser::blockiert_zuordnen(const BlockEintrag &eintrag)
{
    if (!tabs)
        return;
    const QString site = host_normal(eintrag.erste_partei.host());
    const QUrl adresse = eintrag.erste_partei.adjusted(QUrl::RemoveFragment);
    if (adresse.isEmpty())
        return; // a request of no page (the count of the session has it)
    QList<Seite *> gleiche_site, gleiche_adresse;
    for (int i = 0; i < tabs->count(); ++i) {
        const auto *ansicht = qobject_cast<Ansicht *>(tabs->widget(i));
        if (!ansicht)
            continue;
        Seite *seite = ansicht->seite();
        const QUrl url = seite->url();
        // Pages without a host (data:, file:) match by their whole address only.
        if (host_normal(url.host()) != site || (site.isEmpty() && url.adjusted(QUrl::RemoveFragment) != adresse))
            continue;
        gleiche_site << seite;
        if (url.adjusted(QUrl::RemoveFragment) == adresse)
            gleiche_adresse << seite;
    }
    for (Seite *seite : gleiche_adresse.isEmpty() ? gleiche_site : gleiche_adresse)
        seite->blockiert_merken(eintrag);
}

void Browser::zaehler_aktualisieren()
{
    const Ansicht *ansicht = aktuell();
    const long long hier = ansicht ? ansicht->seite()->blockiert_anzahl() : 0;
    const QString text = QString::number(hier) + QStringLiteral(" blockiert");
    if (lbl_geblockt->text() != text)
        lbl_geblockt->setText(text);
    const QString tipp = QStringLiteral("Auf dieser Seite blockierte Anfragen – klicken zeigt, was und warum.\n"
                                        "In dieser Sitzung insgesamt: %1")
                             .arg(blocker.geblockt);
    if (lbl_geblockt->toolTip() != tipp)
        lbl_geblockt->setToolTip(tipp);
}

void Browser::blockiert_zeigen()
{
    const Ansicht *ansicht = aktuell();
    if (!ansicht)
        return;
    const Seite *seite = ansicht->seite();
    if (blockiert_anzeige)
        blockiert_anzeige->close();
    QString ordner_fehler;
    const QList<Herkunft> herkunft =
        herkunft_finden(seite->blockiert(), listen_dateien(aktive_listen(einst.daten), ordner_fehler));
    blockiert_anzeige =
        new BlockiertAnzeige(this, seite->url().host(), seite->blockiert(), herkunft, seite->blockiert_anzahl());
    blockiert_anzeige->show();
}
