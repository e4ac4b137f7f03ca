// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/herkunft.h"
#include "filter/listen.h"
#include "page/seite.h"
#include "kern/schutzkern.h"
#include "page/blockiert_zuordnen.h"
#include "window/ansicht.h"
#include "window/blockiert_anzeige.h"
#include "window/browser.h"

#include <QTabWidget>
#include <QToolButton>

void Browser::_blockiert_zuordnen(const BlockEintrag &eintrag)
{
    // _tabs is null once the destructor has deleted the tab widget; a block reported after that is
    // dropped.
    if (!_tabs)
        return;
    // The pages of every tab of this window are passed, not only the current one; widgets that are
    // not an Ansicht are skipped.
    QList<Seite *> seiten;
    for (int i = 0; i < _tabs->count(); ++i)
        if (const auto *ansicht = qobject_cast<Ansicht *>(_tabs->widget(i)))
            seiten << ansicht->seite();
    blockiert_zuordnen(seiten, eintrag);
}

void Browser::_zaehler_aktualisieren()
{
    const Ansicht *ansicht = aktuell();
    // With no current tab the button shows 0.
    const long long hier = ansicht ? ansicht->seite()->blockiert_anzahl() : 0;
    const QString text = QString::number(hier) + QStringLiteral(" blockiert");
    // Compared first, so the once-a-second timer changes nothing while the count stays the same.
    if (_geblockt->text() != text)
        _geblockt->setText(text);
    const QString tipp = QStringLiteral("Auf dieser Seite blockierte Anfragen – klicken zeigt, was und warum.\n"
                                        "In dieser Sitzung insgesamt: %1")
                             .arg(_kern.blocker().geblockt);
    if (_geblockt->toolTip() != tipp)
        _geblockt->setToolTip(tipp);
}

void Browser::_blockiert_zeigen()
{
    const Ansicht *ansicht = aktuell();
    if (!ansicht)
        return;
    const Seite *seite = ansicht->seite();
    // A list still open is closed first, so each window shows at most one; the dialog deletes
    // itself on close.
    if (_blockiert_anzeige)
        _blockiert_anzeige->close();
    QString ordner_fehler;
    // Origins are looked up against the list files active now, so a list changed since the block
    // shows the fallback reason.
    const QList<Herkunft> herkunft =
        herkunft_finden(seite->blockiert(), listen_dateien(aktive_listen(_kern.einst().daten), ordner_fehler));
    _blockiert_anzeige =
        new BlockiertAnzeige(this, seite->url().host(), seite->blockiert(), herkunft, seite->blockiert_anzahl());
    _blockiert_anzeige->setObjectName(QStringLiteral("blockiert_anzeige"));
    _blockiert_anzeige->show();
}
