// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/startseite.h"

#include "app/einstellungen.h"
#include "window/navigation.h"

// "about:blank" in any case comes back in lower case; everything else follows the address bar's
// rules, so blank input gives an empty string and a lone word becomes a search.
QString startseite_normalisieren(const QString &eingabe, const QString &suchmaschine)
{
    const QString text = eingabe.trimmed();
    if (text.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("about:blank");
    return adresse_fuer_eingabe(text, suchmaschine);
}

QString startseite_adresse(const Einstellungen &einst)
{
    return startseite_normalisieren(einst.text("startseite"), einst.text("suchmaschine"));
}
