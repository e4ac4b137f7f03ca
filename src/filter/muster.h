// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QLatin1StringView>
#include <QRegularExpression>
#include <QSharedData>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

// A separator in translated patterns: one character that is no letter or
// number of any script and not one of "_-.%", or the end of the text. Spelled
// with Unicode properties rather than \w, so that it means the same whatever
// PCRE2 version counts as a word character (newer ones add combining marks).
inline constexpr QLatin1StringView TRENNER("(?:[^\\p{L}\\p{N}_\\-.%]|$)");

// The URL rest of one request as the rules under its host see it. Whether
// the direct scan may read it (ASCII without control characters) is found
// once, when the first pattern asks, not once per rule.
class UrlRest
{
public:
    explicit UrlRest(const QString &text) : _text(text) {}
    // A part of a text already found simple is simple too.
    UrlRest(const QString &text, bool einfach) : _text(text), _einfach(einfach ? 1 : 0) {}
    const QString &text() const { return _text; }
    // No line ends (which "$" and "." treat specially) and no character whose
    // class needs Unicode tables.
    bool einfach() const
    {
        if (_einfach < 0)
            _einfach = pruefen(_text);
        return _einfach;
    }

private:
    static bool pruefen(QStringView text);
    QString _text;
    mutable signed char _einfach = -1;
};

// A rule pattern in compiled form. Patterns as `abp_zu_regex` writes them
// (literal text, gaps, separators, an end anchor) are matched by a direct scan
// of the URL rest; any other pattern text, and URL rests with control
// characters or characters beyond ASCII, go through PCRE2 (compiled when
// first needed).
class KompiliertesMuster : public QSharedData
{
public:
    // Compiles `muster`. The object and its direct form are one allocation,
    // laid out so that a scan reads one or two cache lines: every request to
    // a rule not met before pays for compiling it.
    // `falten`: ASCII letters of the text match their lower-case form in the
    // pattern (whose letters are then all lower case).
    static KompiliertesMuster *neu(const QString &muster, bool falten = false);
    // A regular-expression rule ("/…/" in a list): searched anywhere in the
    // text, ignoring case unless `gross_klein`. Its matching is bounded by
    // PCRE2's match limit; a pattern that reaches it is given up for the rest
    // of the session (see regex_aufgegeben). A pattern PCRE2 refuses never matches.
    static KompiliertesMuster *neu_regex(const QString &muster, bool gross_klein);
    static void operator delete(void *p) { ::operator delete(p); }
    KompiliertesMuster(const KompiliertesMuster &) = delete;
    KompiliertesMuster &operator=(const KompiliertesMuster &) = delete;

    // Whether the pattern text is a valid regular expression.
    bool isValid() const;
    // Literal text that every match begins with (the leading characters of
    // the direct form; empty when nothing is known).
    QStringView anfang() const;
    // Whether the pattern matches a prefix of `rest`.
    bool passt(const QString &rest) const { return passt(UrlRest(rest)); }
    bool passt(const UrlRest &rest) const;

private:
    // One run of the pattern between two gaps, as a stretch of the
    // characters, in which a separator is stored as U+0000 (a literal NUL is
    // never written so and always goes through PCRE2).
    struct Stueck
    {
        quint32 anfang = 0;
        quint32 laenge = 0;
        quint32 trenner_am_ende = 0; // separators at the end, which may match the end of the text
    };
    explicit KompiliertesMuster(const QString &muster) : _muster(muster) {}
    bool direkt_passt_gefaltet(QStringView rest) const;
    template <bool FALTEN>
    bool direkt_passt_t(QStringView rest) const;

    bool _endanker = false;
    bool _regex = false;        // a regular-expression rule
    bool _falten = false;
    bool _gross_klein = false;
    mutable bool _aufgegeben = false; // reached the match limit
    quint32 _stueck_anzahl = 0; // 0: no direct form
    quint32 _zeichen_anzahl = 0;
    QString _muster;
    QString _pflicht; // a regex rule: text every match holds (lower case unless `_gross_klein`)
    mutable std::optional<QRegularExpression> _pcre;
    // The same allocation goes on with `_stueck_anzahl` pieces and then
    // `_zeichen_anzahl` characters.

    // The direct form of `muster`; all empty when it has none.
    static void zerlegen(const QString &muster, QVarLengthArray<Stueck, 4> &stuecke,
                         QVarLengthArray<char16_t, 64> &zeichen, bool &endanker);
    bool direkt() const { return _stueck_anzahl != 0; }
    const Stueck *stuecke() const { return reinterpret_cast<const Stueck *>(this + 1); }
    const char16_t *zeichen_feld() const { return reinterpret_cast<const char16_t *>(stuecke() + _stueck_anzahl); }
    QStringView zeichen(const Stueck &s) const { return QStringView(zeichen_feld() + s.anfang, qsizetype(s.laenge)); }
    const QRegularExpression &pcre() const;
    bool direkt_passt(QStringView rest) const;
    bool regex_passt(const QString &text) const;
};

// Regular-expression rules given up this session because they reached
// PCRE2's match limit (a pattern that backtracks without end).
int regex_aufgegeben();
