// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/token_index.h"

#include "filter/regel.h"

#include <algorithm>

quint64 token_fingerabdruck(QStringView token)
{
    qsizetype laenge = -1;
    if (token.startsWith(QLatin1Char('<')))
        laenge = token_intern::ANFANG3;
    else if (token.startsWith(QLatin1Char('>')))
        laenge = token_intern::ENDE3;
    if (laenge >= 0) {
        quint64 gepackt = 0;
        for (QChar c : token.sliced(1))
            gepackt = (gepackt << 8) | quint64(quint8(token_intern::KLASSE[c.unicode() & 127]));
        return token_intern::mischen(gepackt, laenge);
    }
    quint64 fp = 0;
    url_tokens(
        token,
        [&](quint64 f, qsizetype) {
            fp = f;
            return true;
        },
        true);
    return fp;
}

void TokenIndex::bauen(const RegelTabelle &tabelle)
{
    *this = TokenIndex();
    std::vector<Platz> eintraege;
    for (const QString &key : tabelle.andere_keys()) {
        if (key[0] == QChar(SEITEN_PRAEFIX))
            _seiten = true;
        if (key[0] != QChar(TOKEN_PRAEFIX))
            continue;
        const RegelListe liste = tabelle.value(key);
        _regeln += liste.size();
        if (key.size() == 1)
            _ohne = liste;
        else
            eintraege.push_back({token_fingerabdruck(QStringView(key).sliced(1)), liste});
    }
    if (eintraege.empty())
        return;
    qsizetype plaetze = 16;
    while (plaetze < qsizetype(eintraege.size()) * 2)
        plaetze *= 2;
    _plaetze.assign(std::size_t(plaetze), Platz{});
    _maske = plaetze - 1;
    // Eight filter bits per token: one word per request token, mostly a miss.
    std::size_t woerter = 1;
    while (woerter * 64 < eintraege.size() * 8)
        woerter *= 2;
    _filter.assign(woerter, 0);
    _filter_maske = woerter - 1;
    for (const Platz &e : eintraege) {
        qsizetype i = qsizetype(e.fingerabdruck >> 20) & _maske;
        while (!_plaetze[std::size_t(i)].liste.isEmpty())
            i = (i + 1) & _maske;
        _plaetze[std::size_t(i)] = e;
        _filter[std::size_t(e.fingerabdruck >> 6) & _filter_maske] |= quint64(1) << (e.fingerabdruck & 63);
    }
}
