// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/speicher.h"
#include "filter/text_hash.h"

#include <QHash>
#include <QList>
#include <QExplicitlySharedDataPointer>
#include <QRegularExpression>
#include <QSharedData>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <array>
#include <iterator>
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
// of the URL rest; any other pattern text, and URL rests with control
// characters or characters beyond ASCII, go through PCRE2 (compiled when
// first needed).
class KompiliertesMuster : public QSharedData
{
public:
    explicit KompiliertesMuster(const QString &muster);
    // Whether the pattern text is a valid regular expression.
    bool isValid() const;
    // Whether the pattern matches a prefix of `rest`.
    bool passt(const QString &rest) const;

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

// One accepted network rule ("||domain/rest$options"). The domain is not kept
// here: it is the key under which the rule is filed in its table.
struct Regel
{
    std::optional<QString> muster;                  // regex for the URL rest; absent: any rest
    mutable QExplicitlySharedDataPointer<KompiliertesMuster> _re; // `muster` compiled on first use
    std::optional<TypMenge> typen;                  // absent: every type
    TypMenge nicht_typen;
    std::optional<bool> dritt;                      // true: third-party only; false: first-party only
    QSet<QString> incl;                             // first-party host must lie in one (when not empty)
    QSet<QString> excl;                             // first-party host must lie in none

    // Whether the rule applies to a request. `rest` is the URL text after the
    // request's host. Rules are matched on the UI thread only, so the lazily
    // filled `_re` needs no guard.
    bool passt(const QString &rest, const QString &typ, bool dritt, const QString &erste_partei) const;
    // The same with the type given as its position in TYPEN (-1: none), for
    // callers that ask many rules about one request.
    bool passt(const QString &rest, int typ_index, bool dritt, const QString &erste_partei) const;
};

// The rules filed under one domain, in reading order: a view into a
// RegelTabelle, valid as long as the table.
class RegelListe
{
public:
    struct Knoten
    {
        Regel regel;
        Knoten *naechster = nullptr;
    };

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Regel;
        using difference_type = std::ptrdiff_t;
        using pointer = const Regel *;
        using reference = const Regel &;

        const_iterator() = default;
        explicit const_iterator(const Knoten *k) : _k(k) {}
        const Regel &operator*() const { return _k->regel; }
        const Regel *operator->() const { return &_k->regel; }
        const_iterator &operator++()
        {
            _k = _k->naechster;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator alt = *this;
            _k = _k->naechster;
            return alt;
        }
        bool operator==(const const_iterator &o) const { return _k == o._k; }
        bool operator!=(const const_iterator &o) const { return _k != o._k; }

    private:
        const Knoten *_k = nullptr;
    };

    RegelListe() = default;
    RegelListe(const Knoten *erster, qsizetype anzahl) : _erster(erster), _anzahl(anzahl) {}

    qsizetype size() const { return _anzahl; }
    bool isEmpty() const { return _anzahl == 0; }
    const Regel &first() const { return _erster->regel; }
    const Regel &operator[](qsizetype i) const;
    const_iterator begin() const { return const_iterator(_erster); }
    const_iterator end() const { return const_iterator(); }

private:
    const Knoten *_erster = nullptr;
    qsizetype _anzahl = 0;
};

// Domain name (lower case) -> its rules in reading order. Built once by a
// load and read many times: rules, keys and pattern texts live in the table's
// own block memory, and the index is open addressing over a fast hash of the
// key, so a lookup costs one or two cache misses and a load few allocations.
class RegelTabelle
{
    struct Eintrag;

public:
    RegelTabelle();
    ~RegelTabelle();
    RegelTabelle(RegelTabelle &&anderes) noexcept;
    RegelTabelle &operator=(RegelTabelle &&anderes) noexcept;
    RegelTabelle(const RegelTabelle &) = delete;
    RegelTabelle &operator=(const RegelTabelle &) = delete;

    // Files `regel` under `domain` (ASCII, already lower case, as every domain
    // run of a rule is), after the rules already there.
    void anhaengen(QStringView domain, Regel &&regel);
    // A copy of `text` that lives as long as the table (no allocation of its own).
    QString text_behalten(QStringView text);
    // Appends every list of `teil` to the list under the same domain here
    // (after the rules already there), taking over its memory; `teil` is left
    // empty. Loads that read parts of their lists in parallel join them so.
    void uebernehmen(RegelTabelle &&teil);
    // Makes room for `domains` keys without growing the index on the way.
    void reserve(qsizetype domains);

    // The rules under `domain`; empty when there are none.
    RegelListe value(QStringView domain) const;
    RegelListe operator[](QStringView domain) const { return value(domain); }
    bool isEmpty() const { return _anzahl == 0; }
    qsizetype size() const { return _anzahl; }
    qsizetype regel_anzahl() const { return _regeln; }
    QList<QString> keys() const;
    // Bytes taken from the system for the table.
    std::size_t speicher() const;

    class const_iterator
    {
    public:
        const_iterator(const RegelTabelle *t, qsizetype i) : _t(t), _i(i) { weiter(); }
        QString key() const;
        RegelListe value() const;
        RegelListe operator*() const { return value(); }
        const RegelListe *operator->() const
        {
            _liste = value();
            return &_liste;
        }
        const_iterator &operator++()
        {
            ++_i;
            weiter();
            return *this;
        }
        bool operator==(const const_iterator &o) const { return _i == o._i; }
        bool operator!=(const const_iterator &o) const { return _i != o._i; }

    private:
        void weiter();
        const RegelTabelle *_t;
        qsizetype _i;
        mutable RegelListe _liste;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, _maske + 1); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    struct Platz
    {
        quint64 hash;
        Eintrag *eintrag; // null: free
    };
    Arena _arena;
    Platz *_plaetze = nullptr;
    qsizetype _maske = -1; // slots - 1
    qsizetype _anzahl = 0;
    qsizetype _regeln = 0;

    Vorfilter _vorfilter;

    template <typename Text>
    Eintrag *finden(Text domain, quint64 h) const;
    void wachsen(qsizetype plaetze);
    void freigeben() noexcept;
};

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
