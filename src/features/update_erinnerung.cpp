// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/update_erinnerung.h"

#include "app/dialoge.h"
#include "app/fragen_reihe.h"
#include "app/einstellungen.h"
#include "features/bericht.h"

#include <QPointer>
#include <QWidget>

void update_erinnerung(QWidget *eltern, Einstellungen &einst)
{
    if (!erinnerung_faellig(einst.daten, wanduhr_sekunden()))
        return;
    const bool erst = erste_erinnerung(einst.daten);
    // Stored before the box: if the program ends while the box is open, the
    // reminder still counts as shown.
    einst.daten["letzte_update_erinnerung"] = wanduhr_sekunden();
    einst.speichern();
    // The very first start only begins the count: a new user gets no box.
    if (erst)
        return;
    // Waits behind a box already open at start (the list offer).
    QPointer<QWidget> fenster(eltern);
    const QString text = erinnerung_text(QString::fromLatin1(qVersion()), chromium_version(), toolkit_name());
    fragen_reihe::einreihen(eltern, [fenster, text] {
        if (fenster)
            dialoge::info(fenster, QStringLiteral("Update-Erinnerung"), text);
    });
}
