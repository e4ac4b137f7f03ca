// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/regel_tabelle.h"

#include <QStringView>
#include <array>
#include <vector>

// Rules without a domain of their own ("/fbevents.js", "|https://…",
// "||adservice.google.", "/…/") are filed in the rule table under "~" and one
// literal token of their pattern: a run of letters and digits
// that every matching address holds as a whole token. An address is cut into
// such tokens once per request, and only the rules filed under one of its
// tokens are asked, with the few rules that have no token at all.
//
// Tokens are compared by a fingerprint of their first eight characters
// (ASCII letters folded to lower case) and their length: two tokens that
// share it only make a few more rules be asked, never fewer. A rule whose
// runs are all bound on one side only ("/b/s/beacon" may meet "beacons") is
// filed under the first three letters of such a run ("~<bea"), or the last
// three ("~>bea"); every token of an address is also looked up so.

namespace token_intern {
// Lower-case letter or digit for a token character; 0 for every other one.
inline constexpr std::array<char, 128> KLASSE = [] {
    std::array<char, 128> k{};
    for (int c = '0'; c <= '9'; ++c)
        k[std::size_t(c)] = char(c);
    for (int c = 'a'; c <= 'z'; ++c)
        k[std::size_t(c)] = char(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        k[std::size_t(c)] = char(c + 32);
    return k;
}();

// Lengths that stand for the first and the last three letters of a token.
inline constexpr qsizetype ANFANG3 = 62;
inline constexpr qsizetype ENDE3 = 61;

inline quint64 mischen(quint64 gepackt, qsizetype laenge)
{
    quint64 x = (gepackt ^ (quint64(laenge) << 56)) * 0x9E3779B97F4A7C15ull;
    return x ^ (x >> 29);
}
} // namespace token_intern

// The fingerprint of one key's token (given without its "~"; "<abc" and
// ">abc" for the first and last three letters).
quint64 token_fingerabdruck(QStringView token);

// Calls `f` with the fingerprints of each token of `text` (two or more
// letters and digits between characters that are neither), left to right:
// the whole token's, then those of its first and of its last three letters
// (unless `ganz_nur`), each with the place where the token begins. `f`
// returns true to stop; then so does this function.
template <typename F>
bool url_tokens(QStringView text, F &&f, bool ganz_nur = false)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    const auto klasse = [p](qsizetype i) -> quint8 {
        const char16_t c = p[i];
        return c < 128 ? quint8(token_intern::KLASSE[c]) : 0;
    };
    qsizetype i = 0;
    while (i < n) {
        if (!klasse(i)) {
            ++i;
            continue;
        }
        // One token: its first eight characters packed as they come, the
        // rest only counted; its last three read back at its end.
        const qsizetype anfang = i;
        quint64 gepackt = 0;
        quint8 k;
        while (i < n && (k = klasse(i)) != 0) {
            if (i - anfang < 8)
                gepackt = (gepackt << 8) | k;
            ++i;
        }
        const qsizetype laenge = i - anfang;
        if (laenge < 2)
            continue;
        if (f(token_intern::mischen(gepackt, laenge), anfang))
            return true;
        if (laenge < 3 || ganz_nur)
            continue;
        const quint64 anfang3 = gepackt >> (8 * (qMin<qsizetype>(laenge, 8) - 3));
        const quint64 ende3 = (quint64(klasse(i - 3)) << 16) | (quint64(klasse(i - 2)) << 8) | klasse(i - 1);
        if (f(token_intern::mischen(anfang3, token_intern::ANFANG3), anfang) ||
            f(token_intern::mischen(ende3, token_intern::ENDE3), i - 3))
            return true;
    }
    return false;
}

// The lists of a rule table filed under tokens, found by fingerprint. Refers
// to the rules in the table it was built from.
class TokenIndex
{
public:
    void bauen(const RegelTabelle &tabelle);
    // Calls `f` with each list filed under a token of this fingerprint (two
    // tokens may share one) until it returns true; returns whether it did.
    template <typename F>
    bool listen(quint64 fingerabdruck, F &&f) const
    {
        if (_maske < 0 || !((_filter[std::size_t(fingerabdruck >> 6) & _filter_maske] >> (fingerabdruck & 63)) & 1u))
            return false;
        for (qsizetype i = qsizetype(fingerabdruck >> 20) & _maske;; i = (i + 1) & _maske) {
            const Platz &p = _plaetze[std::size_t(i)];
            if (p.liste.isEmpty())
                return false;
            if (p.fingerabdruck == fingerabdruck && f(p.liste))
                return true;
        }
    }
    // The rules without a usable token: asked for every request.
    const RegelListe &ohne_token() const { return _ohne; }
    bool isEmpty() const { return _maske < 0 && _ohne.isEmpty(); }
    // Whether the table holds rules filed under the sites they are bound to.
    bool hat_seiten() const { return _seiten; }
    qsizetype regel_anzahl() const { return _regeln; }

private:
    struct Platz
    {
        quint64 fingerabdruck = 0;
        RegelListe liste;
    };
    std::vector<Platz> _plaetze;
    qsizetype _maske = -1;
    std::vector<quint64> _filter;
    std::size_t _filter_maske = 0;
    RegelListe _ohne;
    qsizetype _regeln = 0;
    bool _seiten = false;
};
