// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/stufe.h"

#include "app/schalter.h"

#include <algorithm>

int stufe_erkennen(const Json &daten)
{
    // Each switch is read once, up front, by the shared truth rule.
    std::array<bool, SCHALTER.size()> an{};
    for (std::size_t i = 0; i < SCHALTER.size(); ++i)
        an[i] = schalter_an(daten, SCHALTER[i].key);

    // Levels are tried in index order, and the first one whose column matches every switch wins.
    for (std::size_t stufe = 0; stufe < STUFEN_NAMEN.size(); ++stufe) {
        bool gleich = true;
        for (std::size_t i = 0; i < SCHALTER.size() && gleich; ++i)
            gleich = an[i] == SCHALTER[i].stufe[stufe];
        if (gleich)
            return int(stufe);
    }
    // This is reached only when no level column matched exactly.
    if (std::none_of(an.begin(), an.end(), [](bool b) { return b; }))
        return STUFE_ALLES_AUS;
    return STUFE_EIGENE;
}

QString stufe_name(int stufe)
{
    // The range check comes before indexing; any other value, STUFE_EIGENE included, gives "Eigene
    // Auswahl".
    if (stufe >= 0 && std::size_t(stufe) < STUFEN_NAMEN.size())
        return QString::fromUtf8(STUFEN_NAMEN[std::size_t(stufe)]);
    if (stufe == STUFE_ALLES_AUS)
        return QStringLiteral("Alles aus");
    return QStringLiteral("Eigene Auswahl");
}
