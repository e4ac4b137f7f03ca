// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/schutz_aus.h"

#include "app/seiten_zustand.h"
#include "page/skript.h"

#include <QStringList>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <algorithm>

namespace {

// At most one script stays under this name in the profile's collection after each call below.
const QString NAME = QStringLiteral("nk_schutz_aus");

QString schutz_aus_vorlage()
{
    // Function-local static: the template is read on the first call and reused by every later one.
    static const QString vorlage = skript_vorlage(QStringLiteral("schutz_aus.js"));
    return vorlage;
}

} // namespace

void schutz_aus_skript_setzen(QWebEngineProfile *profil, const SeitenZustand &seiten)
{
    // Sorted so the same set of sites always gives the same text, whatever order the set yields.
    // The comparison below can then find the script unchanged.
    QStringList sites(seiten.schutz_aus_sites().cbegin(), seiten.schutz_aus_sites().cend());
    std::sort(sites.begin(), sites.end());
    QString quelle;
    if (!sites.isEmpty()) {
        QString liste = QStringLiteral("[");
        for (const QString &site : sites) {
            // A size above 1 means an entry already follows "[", so commas go only between
            // entries.
            if (liste.size() > 1)
                liste += QLatin1Char(',');
            liste += json_text(site);
        }
        liste += QLatin1Char(']');
        quelle = schutz_aus_vorlage().replace(QLatin1String("__SITES__"), liste);
    }
    // In the profile's collection, like element hiding itself: a page's own
    // collection may reach a new document late.
    QWebEngineScriptCollection &sammlung = *profil->scripts();
    const QList<QWebEngineScript> da = sammlung.find(NAME);
    // Every change of the collection reaches the renderers, so one script with equal text is left
    // alone.
    if (da.size() == 1 && da.first().sourceCode() == quelle)
        return;
    for (const QWebEngineScript &alt : da)
        sammlung.remove(alt);
    // With no sites `quelle` stays empty: the old script is removed and none is put in.
    if (!quelle.isEmpty())
        sammlung.insert(mache_skript(NAME, quelle, QWebEngineScript::ApplicationWorld, false));
}
