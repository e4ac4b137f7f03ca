// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The resource type names a rule can name, and the short forms of three.
inline constexpr std::array<std::string_view, 10> TYPEN{
    "font", "ping", "image", "media", "other", "object", "script", "stylesheet", "subdocument", "xmlhttprequest"};
struct TypAlias
{
    std::string_view kurz;
    std::string_view typ;
};
inline constexpr std::array<TypAlias, 3> TYP_ALIAS{{
    {"xhr", "xmlhttprequest"},
    {"css", "stylesheet"},
    {"frame", "subdocument"},
}};

// A set of names from TYPEN, kept as bits: a hundred thousand rules with a
// hash set each would cost more memory than everything else together.
struct TypMenge
{
    quint16 bits = 0;

    // Position of `name` in TYPEN, or -1 when it is no type name.
    static int index(QStringView name);
    bool contains(QStringView name) const
    {
        const int i = index(name);
        return i >= 0 && (bits >> i) & 1u;
    }
    void insert(int i) { bits = quint16(bits | (1u << i)); }
    bool isEmpty() const { return bits == 0; }
    QSet<QString> namen() const;
};

// A rule pattern in compiled form. Patterns as `abp_zu_regex` writes them
// (literal text, gaps, separators, an end anchor) are matched by a direct scan
// of the URL rest; any other pattern text, and URL rests with characters
// outside printable ASCII, go through PCRE2 (compiled when first needed).
class KompiliertesMuster
{
public:
    explicit KompiliertesMuster(const QString &muster);
    // Whether the pattern text is a valid regular expression.
    bool isValid() const;
    // Whether the pattern matches a prefix of `rest`.
    bool passt(const QString &rest) const;

private:
    // One run of the pattern between two gaps; a separator is stored as U+0000
    // (a literal NUL is never written so and always goes through PCRE2).
    struct Stueck
    {
        std::u16string zeichen;
        int trenner_am_ende = 0; // separators at the end, which may match the end of the text
    };
    QString _muster;
    std::vector<Stueck> _stuecke; // empty: no direct form
    bool _endanker = false;
    bool _direkt = false;
    mutable std::optional<QRegularExpression> _pcre;

    bool zerlegen(const QString &muster);
    const QRegularExpression &pcre() const;
    bool direkt_passt(QStringView rest) const;
};

// One accepted network rule ("||domain/rest$options"). The domain is not kept
// here: it is the key under which the rule is filed in its table.
struct Regel
{
    std::optional<QString> muster;                  // regex for the URL rest; absent: any rest
    mutable std::shared_ptr<KompiliertesMuster> _re; // `muster` compiled on first use
    std::optional<TypMenge> typen;                  // absent: every type
    TypMenge nicht_typen;
    std::optional<bool> dritt;                      // true: third-party only; false: first-party only
    QSet<QString> incl;                             // first-party host must lie in one (when not empty)
    QSet<QString> excl;                             // first-party host must lie in none

    // Whether the rule applies to a request. `rest` is the URL text after the
    // request's host. Rules are matched on the UI thread only, so the lazily
    // filled `_re` needs no guard.
    bool passt(const QString &rest, const QString &typ, bool dritt, const QString &erste_partei) const;
};

// Domain name (lower case) -> its rules in reading order. Most domains have
// a single rule; it is kept inside the table entry without an allocation.
using RegelListe = QVarLengthArray<Regel, 1>;
using RegelTabelle = QHash<QString, RegelListe>;

// Parses one rule text (for an exception rule: the text after "@@") and files
// the rule under its domain in `ziel` when it is accepted.
void _netzregel(QStringView zeile, RegelTabelle &ziel);

// Translates a URL remainder ("/ads/*.js|") into regular-expression text.
QString abp_zu_regex(QStringView muster);

// Whether `host` or one of its parent domains (down to the last label) is in `menge`.
bool _domain_in(const QString &host, const QSet<QString> &menge);

// Filter patterns are compiled on first use and matched against short URL
// rests; compiling one with PCRE2's JIT costs tens of microseconds, far more
// than it ever saves, and the first request to meet a rule pays it. Turns the
// JIT off for the process unless the environment already decides. Qt reads the
// switch once, so this must run before the first regular expression is used.
void regex_jit_abschalten();
