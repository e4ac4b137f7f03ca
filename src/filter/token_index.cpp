// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/token_index.h"

#include "filter/regel.h"

#include <algorithm>

// Tokens beginning with '<' or '>' lose that mark and pass ANFANG3 or ENDE3 to mischen in place of
// their length, so the mark still goes into the fingerprint.
quint64 token_fingerabdruck(QStringView token)
{
    qsizetype laenge = token.size();
    if (token.startsWith(QLatin1Char('<')))
        laenge = token_intern::ANFANG3;
    else if (token.startsWith(QLatin1Char('>')))
        laenge = token_intern::ENDE3;
    if (laenge != token.size())
        token = token.sliced(1);
    return token_intern::mischen(token_intern::packen(token), laenge);
}

namespace {

Regelplatz regelplatz(const RegelListe::Knoten &k)
{
    // Bit typ + 1 of typen is set for each type from -1 upward that the rule answers, so type -1
    // lands in bit 0; this fits sixteen bits only while ALLE_TYPEN has at most fifteen entries.
    Regelplatz p{&k, 0, 0, k.regel.wichtig};
    for (int typ = -1; typ < int(ALLE_TYPEN.size()); ++typ)
        if (k.regel.typ_passt(typ))
            p.typen = quint16(p.typen | (1u << (typ + 1)));
    // Bit 1 is set when dritt is unset or false, bit 2 when it is unset or true; an unset dritt
    // gives both, 3.
    if (!k.regel.dritt || !*k.regel.dritt)
        p.parteien |= 1u;
    if (!k.regel.dritt || *k.regel.dritt)
        p.parteien |= 2u;
    return p;
}

} // namespace

void TokenIndex::bauen(const RegelTabelle &tabelle)
{
    *this = TokenIndex();
    // Fingerprint and list of each token key; keys that share a fingerprint
    // become one list.
    std::vector<std::pair<quint64, RegelListe>> eintraege;
    RegelListe ohne;
    std::vector<quint64> seiten;
    for (const QString &key : tabelle.andere_keys()) {
        // For a site key, the characters after the prefix are hashed from the last back to the
        // first, and the result goes only into the site filter.
        if (key[0] == QChar(SEITEN_PRAEFIX)) {
            quint64 h = SEITEN_HASH_ANFANG;
            for (qsizetype i = key.size() - 1; i >= 1; --i)
                h = seiten_hash_schritt(h, key[i].unicode());
            seiten.push_back(seiten_mischen(h));
        }
        if (key[0] != QChar(TOKEN_PRAEFIX))
            continue;
        const RegelListe liste = tabelle.value(key);
        _regeln += liste.size();
        // The bare prefix key holds the rules without a token; they are split by type below rather
        // than hashed.
        if (key.size() == 1)
            ohne = liste;
        else
            eintraege.emplace_back(token_fingerabdruck(QStringView(key).sliced(1)), liste);
        // "~<abc" or "~>abc": a bit for those three letters.
        if (key.size() == 5 && (key[1] == QLatin1Char('<') || key[1] == QLatin1Char('>'))) {
            // One bit per three-letter start and one per three-letter end, 2 * DREI_ANZAHL bits
            // rounded up to whole words, allocated only once such a key turns up.
            if (_drei.empty())
                _drei.assign((2 * token_intern::DREI_ANZAHL + 63) / 64, 0);
            const std::size_t b = (key[1] == QLatin1Char('>') ? token_intern::DREI_ANZAHL : 0) +
                                  token_intern::drei(token_intern::packen(QStringView(key).sliced(2)));
            _drei[b >> 6] |= quint64(1) << (b & 63);
        }
    }
    if (!seiten.empty()) {
        std::size_t woerter = 1;
        // Power-of-two word count with at least 16 bits per site key; for example, 5 keys need 80
        // bits, so 2 words.
        while (woerter * 64 < seiten.size() * 16)
            woerter *= 2;
        _seiten_filter.assign(woerter, 0);
        for (quint64 h : seiten)
            _seiten_filter[std::size_t(h >> 6) & (woerter - 1)] |= quint64(1) << (h & 63);
    }

    // stable_sort keeps keys with equal fingerprints in key order, so their merged list keeps that
    // order in _regelplaetze.
    std::stable_sort(eintraege.begin(), eintraege.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Platz> listen;
    for (const auto &[fp, liste] : eintraege) {
        if (listen.empty() || listen.back().fingerabdruck != fp)
            listen.push_back({fp, quint32(_regelplaetze.size()), 0});
        for (auto r = liste.begin(); r != liste.end(); ++r)
            _regelplaetze.push_back(regelplatz(r.knoten()));
        listen.back().anzahl = quint32(_regelplaetze.size() - listen.back().anfang);
    }
    // The rules without a token, split by the request types each answers:
    // most of them are for pop-ups or pages only, and a request of another
    // type never meets them.
    for (std::size_t typ = 0; typ < _ohne.size(); ++typ) {
        // Range typ tests bit typ, which regelplatz sets for type typ - 1; a rule is copied into
        // every range it answers.
        _ohne[typ].anfang = quint32(_regelplaetze.size());
        for (auto r = ohne.begin(); r != ohne.end(); ++r)
            if (const Regelplatz p = regelplatz(r.knoten()); (p.typen >> typ) & 1u)
                _regelplaetze.push_back(p);
        _ohne[typ].anzahl = quint32(_regelplaetze.size() - _ohne[typ].anfang);
    }
    _regelplaetze.shrink_to_fit();
    if (listen.empty())
        return;
    // At least 16 slots and at least twice the lists, so the table stays at most half full.
    qsizetype plaetze = 16;
    while (plaetze < qsizetype(listen.size()) * 2)
        plaetze *= 2;
    _plaetze.assign(std::size_t(plaetze), Platz{});
    _maske = plaetze - 1;
    // Eight filter bits per token: one word per request token, mostly a miss.
    std::size_t woerter = 1;
    while (woerter * 64 < listen.size() * 8)
        woerter *= 2;
    _filter.assign(woerter, 0);
    _filter_maske = woerter - 1;
    for (const Platz &e : listen) {
        // Linear probing starts at fingerprint bits 20 and up; a slot whose anzahl is 0 counts as
        // free.
        qsizetype i = qsizetype(e.fingerabdruck >> 20) & _maske;
        while (_plaetze[std::size_t(i)].anzahl != 0)
            i = (i + 1) & _maske;
        _plaetze[std::size_t(i)] = e;
        // One bit per list: the word comes from bits 6 and up, the bit from the low six. For
        // example, 100 lists ask for 800 bits and get 16 words.
        _filter[std::size_t(e.fingerabdruck >> 6) & _filter_maske] |= quint64(1) << (e.fingerabdruck & 63);
    }
}
