// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/sitzung_frage.h"

#include "app/dialoge.h"

QString sitzung_frage_text()
{
    // The text should name what Browser::sitzung_loeschen clears and what it keeps; a change there
    // needs a change here.
    return QStringLiteral(
        "Alle offenen Tabs werden geschlossen. Gelöscht werden Cookies, Cache und besuchte Links, die "
        "Ausnahmen dieser Sitzung (per HTTP erlaubte und trotz Blockliste geöffnete Seiten), die Zoomstufen der "
        "Seiten und der Zähler blockierter Anfragen; der Fingerabdruck-Zufall wird neu gezogen.\n\n"
        "Lesezeichen, Einstellungen und die Download-Liste bleiben erhalten.\n\n"
        "Sitzung jetzt löschen?");
}

bool sitzung_loeschen_bestaetigt(QWidget *eltern)
{
    // True only on Yes; closing the warning box in any other way keeps the session.
    return dialoge::frage(eltern, QStringLiteral("Sitzung löschen"), sitzung_frage_text(), dialoge::Art::Warnung);
}
