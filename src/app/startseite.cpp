// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/startseite.h"

#include "app/einstellungen.h"
#include "app/navigation.h"

QString startseite_normalisieren(const QString &eingabe, const QString &suchmaschine)
{
    const QString text = eingabe.trimmed();
    if (text.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("about:blank");
    // An address that names its scheme without "//" works as it stands and
    // was stored so on purpose (a page made in place, a local file the user
    // allowed): the address-bar rule would make it a search.
    for (const char *schema : {"data:", "about:", "file:"})
        if (text.startsWith(QLatin1String(schema), Qt::CaseInsensitive))
            return text;
    return adresse_fuer_eingabe(text, suchmaschine);
}

QString startseite_adresse(const Einstellungen &einst)
{
    return startseite_normalisieren(einst.text("startseite"), einst.text("suchmaschine"));
}
