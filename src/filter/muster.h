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
    explicit KompiliertesMuster(const QString &muster);
    // Whether the pattern text is a valid regular expression.
    bool isValid() const;
    // Literal text that every match begins with (the leading characters of
    // the direct form; empty when nothing is known).
    QStringView anfang() const;
    // Whether the pattern matches a prefix of `rest`.
    bool passt(const QString &rest) const { return passt(UrlRest(rest)); }
    bool passt(const UrlRest &rest) const;

private:
    // One run of the pattern between two gaps, as a stretch of `_zeichen`, in
    // which a separator is stored as U+0000 (a literal NUL is never written so
    // and always goes through PCRE2). Kept inline: compiling a short pattern,
    // which every request to a new rule pays, takes a single allocation.
    struct Stueck
    {
        qsizetype anfang = 0;
        qsizetype laenge = 0;
        qsizetype trenner_am_ende = 0; // separators at the end, which may match the end of the text
    };
    QString _muster;
    QVarLengthArray<char16_t, 48> _zeichen;
    QVarLengthArray<Stueck, 3> _stuecke; // empty: no direct form
    bool _endanker = false;
    bool _direkt = false;
    mutable std::optional<QRegularExpression> _pcre;

    bool zerlegen(const QString &muster);
    const QRegularExpression &pcre() const;
    bool direkt_passt(QStringView rest) const;
    QStringView zeichen(const Stueck &s) const { return QStringView(_zeichen.constData() + s.anfang, s.laenge); }
};
