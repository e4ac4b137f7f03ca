// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/regel_tabelle.h"

#include <QStringView>
#include <QVarLengthArray>
#include <array>
#include <span>
#include <vector>

// Rules without a domain of their own ("/fbevents.js", "|https://…",
// "||adservice.google.", "/…/") are filed in the rule table under "~" and one
// literal token of their pattern: a run of letters and digits
// that every matching address holds as a whole token. An address is cut into
// such tokens once per table a request asks, and only the rules filed under
// one of its tokens are asked, with the few rules that have no token at all.
//
// Tokens are compared by a fingerprint of their first eight characters
// (ASCII letters folded to lower case) and their length: two tokens that
// share it only make a few more rules be asked, never fewer. A rule whose
// runs are all bound on one side only ("/b/s/beacon" may meet "beacons") is
// filed under the first three letters of such a run ("~<bea"), or the last
// three ("~>bea"); every token of an address is also looked up so.

namespace token_intern {
// The code of a token character: 1-10 for the digits, 11-36 for the
// letters of either case; 0 for every other character.
inline constexpr std::array<quint8, 128> CODE = [] {
    std::array<quint8, 128> k{};
    for (int c = '0'; c <= '9'; ++c)
        k[std::size_t(c)] = quint8(c - '0' + 1);
    for (int c = 'a'; c <= 'z'; ++c)
        k[std::size_t(c)] = quint8(c - 'a' + 11);
    for (int c = 'A'; c <= 'Z'; ++c)
        k[std::size_t(c)] = quint8(c - 'A' + 11);
    return k;
}();
inline quint8 code(char16_t c) { return c < 128 ? CODE[c] : 0; }
// The codes of the first eight characters of `token`, one byte each, as an
// address's tokens are packed.
inline quint64 packen(QStringView token)
{
    quint64 gepackt = 0;
    for (QChar c : token.first(qMin<qsizetype>(token.size(), 8)))
        gepackt = (gepackt << 8) | code(c.unicode());
    return gepackt;
}

// Lengths that stand for the first and the last three letters of a token.
inline constexpr qsizetype ANFANG3 = 62;
inline constexpr qsizetype ENDE3 = 61;
// Three codes as one number below DREI_ANZAHL (one bit each in a table).
inline constexpr std::size_t DREI_ANZAHL = 37 * 37 * 37;
inline std::size_t drei(quint64 gepackt)
{
    return std::size_t((gepackt >> 16) & 0xff) * 37 * 37 + std::size_t((gepackt >> 8) & 0xff) * 37 +
           std::size_t(gepackt & 0xff);
}

inline quint64 mischen(quint64 gepackt, qsizetype laenge)
{
    quint64 x = (gepackt ^ (quint64(laenge) << 56)) * 0x9E3779B97F4A7C15ull;
    return x ^ (x >> 29);
}
} // namespace token_intern

// The fingerprint of one key's token (given without its "~"; "<abc" and
// ">abc" for the first and last three letters).
quint64 token_fingerabdruck(QStringView token);

// One rule as a token list holds it: beside the rule, what it asks of a
// request's type, party and importance, so that a list is mostly passed over
// without touching the rules themselves.
struct Regelplatz
{
    const RegelListe::Knoten *knoten;
    quint16 typen;  // bit t + 1: the rule answers a request of type t (bit 0: of none)
    quint8 parteien; // bit 0: it answers a first-party request, bit 1: a third-party one
    bool wichtig;
    bool kann(int typ, bool dritt, bool nur_wichtig) const
    {
        return ((typen >> (typ + 1)) & 1u) && ((parteien >> int(dritt)) & 1u) && (wichtig || !nur_wichtig);
    }
};
using Regelplaetze = std::span<const Regelplatz>;

// The lists of a rule table filed under tokens, found by fingerprint. Refers
// to the rules in the table it was built from.
class TokenIndex
{
public:
    void bauen(const RegelTabelle &tabelle);
    // Calls `f` with the rules filed under each token of `text` (two or
    // more letters and digits between characters that are neither) and the
    // place where the token begins, left to right: those under the whole
    // token, then those under its first and under its last three letters,
    // each list in reading order. Tokens no rule is filed under are passed
    // over. `f` returns true to stop; then so does this function.
    template <typename F>
    bool fragen(QStringView text, F &&f) const
    {
        if (_maske < 0)
            return false;
        const char16_t *p = text.utf16();
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            if (!token_intern::code(p[i])) {
                ++i;
                continue;
            }
            // One token: its first eight codes packed as they come, the rest
            // only counted; its last three read back at its end.
            const qsizetype anfang = i;
            quint64 gepackt = 0;
            for (quint8 k; i < n && (k = token_intern::code(p[i])) != 0; ++i)
                if (i - anfang < 8)
                    gepackt = (gepackt << 8) | k;
            const qsizetype laenge = i - anfang;
            if (laenge < 2)
                continue;
            if (const Regelplaetze r = regeln(token_intern::mischen(gepackt, laenge)); !r.empty() && f(r, anfang))
                return true;
            if (laenge < 3 || _drei.empty())
                continue;
            const quint64 anfang3 = gepackt >> (8 * (qMin<qsizetype>(laenge, 8) - 3));
            if (drei_bit(0, anfang3)) {
                const Regelplaetze r = regeln(token_intern::mischen(anfang3, token_intern::ANFANG3));
                if (!r.empty() && f(r, anfang))
                    return true;
            }
            const quint64 ende3 = (quint64(token_intern::code(p[i - 3])) << 16) |
                                  (quint64(token_intern::code(p[i - 2])) << 8) | token_intern::code(p[i - 1]);
            if (drei_bit(1, ende3)) {
                const Regelplaetze r = regeln(token_intern::mischen(ende3, token_intern::ENDE3));
                if (!r.empty() && f(r, i - 3))
                    return true;
            }
        }
        return false;
    }
    // The rules without a usable token that answer a request of this type
    // (position in ALLE_TYPEN, -1: none), in reading order: asked for every
    // such request.
    Regelplaetze ohne_token(int typ) const
    {
        const std::size_t i = std::size_t(typ + 1) < _ohne.size() ? std::size_t(typ + 1) : 0;
        return Regelplaetze(_regelplaetze.data() + _ohne[i].anfang, _ohne[i].anzahl);
    }
    bool isEmpty() const { return _regelplaetze.empty(); }
    // Whether the table holds rules filed under the sites they are bound to.
    bool hat_seiten() const { return !_seiten_filter.empty(); }
    // Calls `f` with the start of each parent domain of `site` (the site
    // itself first, lower case) under which rules may be filed; most sites
    // and their parents have none, and they are passed over without a
    // lookup. Stops and returns true when `f` does.
    template <typename F>
    bool seiten(QStringView site, F &&f) const
    {
        if (_seiten_filter.empty())
            return false;
        // Read from the end: every parent domain's hash is met on the way.
        QVarLengthArray<qsizetype, 8> anfaenge;
        quint64 h = SEITEN_HASH_ANFANG;
        for (qsizetype i = site.size() - 1; i >= 0; --i) {
            h = seiten_hash_schritt(h, site[i].unicode());
            if ((i == 0 || site[i - 1] == QLatin1Char('.')) && seite_moeglich(h))
                anfaenge.append(i);
        }
        for (qsizetype i = anfaenge.size() - 1; i >= 0; --i)
            if (f(anfaenge[i]))
                return true;
        return false;
    }
    qsizetype regel_anzahl() const { return _regeln; }

private:
    // The rules filed under tokens of this fingerprint (two tokens may share
    // one), in reading order per token; empty when there are none.
    Regelplaetze regeln(quint64 fingerabdruck) const
    {
        if (!((_filter[std::size_t(fingerabdruck >> 6) & _filter_maske] >> (fingerabdruck & 63)) & 1u))
            return {};
        for (qsizetype i = qsizetype(fingerabdruck >> 20) & _maske;; i = (i + 1) & _maske) {
            const Platz &p = _plaetze[std::size_t(i)];
            if (p.anzahl == 0)
                return {};
            if (p.fingerabdruck == fingerabdruck)
                return Regelplaetze(_regelplaetze.data() + p.anfang, p.anzahl);
        }
    }
    // Whether rules are filed under the first (`seite` 0) or last (1) three
    // letters `gepackt` of some token.
    bool drei_bit(int seite, quint64 gepackt) const
    {
        const std::size_t b = std::size_t(seite) * token_intern::DREI_ANZAHL + token_intern::drei(gepackt);
        return (_drei[b >> 6] >> (b & 63)) & 1u;
    }
    static constexpr quint64 SEITEN_HASH_ANFANG = 0xcbf29ce484222325ull;
    static quint64 seiten_hash_schritt(quint64 h, char16_t c) { return (h ^ c) * 0x100000001b3ull; }
    static quint64 seiten_mischen(quint64 h)
    {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        return h ^ (h >> 33);
    }
    bool seite_moeglich(quint64 h) const
    {
        h = seiten_mischen(h);
        return (_seiten_filter[std::size_t(h >> 6) & (_seiten_filter.size() - 1)] >> (h & 63)) & 1u;
    }
    struct Platz
    {
        quint64 fingerabdruck = 0;
        quint32 anfang = 0;
        quint32 anzahl = 0; // 0: free
    };
    struct Strecke
    {
        quint32 anfang = 0;
        quint32 anzahl = 0;
    };
    // Every list, one after the other: those under tokens, then those
    // without a token, one per request type.
    std::vector<Regelplatz> _regelplaetze;
    std::vector<Platz> _plaetze;
    qsizetype _maske = -1;
    std::vector<quint64> _filter;
    std::size_t _filter_maske = 0;
    // One bit per three letters that rules are filed under, first the
    // tokens' first three, then their last three (none: no such rule).
    std::vector<quint64> _drei;
    std::array<Strecke, 1 + ALLE_TYPEN.size()> _ohne;
    // One bit per hash of each site that rules are filed under (none: no such rule).
    std::vector<quint64> _seiten_filter;
    qsizetype _regeln = 0;
};
