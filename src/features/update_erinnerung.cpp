// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/update_erinnerung.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "features/bericht.h"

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
    dialoge::info(eltern, QStringLiteral("Update-Erinnerung"),
                  erinnerung_text(QString::fromLatin1(qVersion()), chromium_version(), toolkit_name()));
}
