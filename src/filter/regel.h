// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/muster.h"

#include <QExplicitlySharedDataPointer>
#include <QSet>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <string_view>

// The resource type names a rule can name, and the short forms of three.
inline constexpr std::array<std::string_view, 10> TYPEN{
    "font", "ping", "image", "media", "other", "object", "script", "stylesheet", "subdocument", "xmlhttprequest"};
// Beyond the request types, the kinds of question a rule can answer besides
// "block this request": a new window, the top-level page, element hiding on
// a page. A rule names them explicitly; a rule without a type option never
// answers them. Their positions follow TYPEN's in one TypMenge.
inline constexpr std::array<std::string_view, 14> ALLE_TYPEN{
    "font",   "ping",       "image",       "media",          "other", "object",   "script",
    "stylesheet", "subdocument", "xmlhttprequest", "popup", "document", "elemhide", "generichide"};
inline constexpr int TYP_POPUP = 10;
inline constexpr int TYP_DOKUMENT = 11;
inline constexpr int TYP_ELEMHIDE = 12;
inline constexpr int TYP_GENERICHIDE = 13;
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

    // Position of `name` in ALLE_TYPEN, or -1 when it is no type name.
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


// A 32-bit summary of a set of domain names, so that a request can often tell
// without asking the set that its first-party host lies in none of them. Each
// name sets the bit of its last two labels (of itself when it has one label).
// Every suffix of a host either ends in the host's last two labels or is its
// last label, so a host neither of whose two bits is set lies in no name of
// the set. A summary with every bit set says nothing: the set is asked.
struct DomainZeichen
{
    quint32 incl = ~0u;
    quint32 excl = ~0u;
};
// The bit of one name of a set.
quint32 domain_zeichen(QStringView name);
// The bits that a name holding `host` or one of its parent domains can have.
quint32 host_zeichen(QStringView host);

// The first-party host of one request, with its bits found once, when the
// first rule with a domain set asks.
class ErstePartei
{
public:
    explicit ErstePartei(const QString &host) : _host(host) {}
    const QString &text() const { return _host; }
    quint32 zeichen() const
    {
        if (!_zeichen)
            _zeichen = host_zeichen(_host);
        return _zeichen;
    }

private:
    const QString &_host;
    mutable quint32 _zeichen = 0; // 0: not yet found (a host has at least one bit)
};

// How a rule's pattern is laid against a request.
enum class Anker : quint8
{
    Host,    // "||domain…" filed under its domain: the pattern is tried on the URL rest after the host
    Frei,    // "/ads/": anywhere in the URL (the pattern begins with ".*")
    Anfang,  // "|https://…": at the start of the URL
    Label,   // "||adservice.google." and the like: at the start of the host or of one of its labels
    Regex,   // "/…/": a regular expression searched in the URL
};

// One accepted network rule. A "||domain…" rule is filed under its domain, the
// key of its list in the table; every other shape under a token of its pattern
// (see token_index.h).
struct Regel
{
    std::optional<QString> muster;                  // regex for the URL rest; absent: any rest
    mutable QExplicitlySharedDataPointer<KompiliertesMuster> _re; // `muster` compiled on first use
    std::optional<TypMenge> typen;                  // absent: every type
    TypMenge nicht_typen;
    std::optional<bool> dritt;                      // true: third-party only; false: first-party only
    QSet<QString> incl;                             // first-party host must lie in one (when not empty)
    QSet<QString> excl;                             // first-party host must lie in none
    Anker anker = Anker::Host;
    bool wichtig = false;                           // "important": no exception lifts the block
    bool gross_klein = false;                       // "match-case": the pattern is matched as written
    // A rule anywhere in the URL filed under a whole token: how many URL
    // characters its pattern spans before that token (-1: not fixed; the
    // pattern then begins with ".*" and is searched). With it, the pattern is
    // tried only where the token stands in the URL.
    qint16 versatz = -1;

    // Whether the rule applies to a request. `rest` is the URL text after the
    // request's host. Rules are matched on the UI thread only, so the lazily
    // filled `_re` needs no guard.
    bool passt(const QString &rest, const QString &typ, bool dritt, const QString &erste_partei) const;
    // The same with the type given as its position in TYPEN (-1: none), for
    // callers that ask many rules about one request.
    bool passt(const QString &rest, int typ_index, bool dritt, const QString &erste_partei) const
    {
        return passt(UrlRest(rest), typ_index, dritt, ErstePartei(erste_partei));
    }
    // The same for the table's lookups: the rest and the first-party host of
    // the request, and the summary of this rule's domain sets that the table
    // keeps beside it.
    bool passt(const UrlRest &rest, int typ_index, bool dritt, const ErstePartei &erste_partei,
               DomainZeichen zeichen = {}) const;
    // The two halves of `passt`: everything but the pattern, and the pattern
    // alone (compiled on first use) against the text the anchor calls for.
    bool bedingungen_passen(int typ_index, bool dritt, const ErstePartei &erste_partei, DomainZeichen zeichen = {}) const;
    // Whether the rule answers a request of this type (position in ALLE_TYPEN, -1: none).
    bool typ_passt(int typ_index) const
    {
        if (typen ? (typ_index < 0 || !((typen->bits >> typ_index) & 1u)) : typ_index >= int(TYPEN.size()))
            return false;
        return typ_index < 0 || !((nicht_typen.bits >> typ_index) & 1u);
    }
    bool muster_passt(const UrlRest &text) const;
};

class RegelTabelle;


// Parses one rule text (for an exception rule: the text after "@@") and files
// the rule under its domain in `ziel` when it is accepted.
// `aufgehoben`: rule texts that a "$badfilter" rule of the load cancels (the
// text as written, with "@@" for an exception); such a rule is not filed.
void _netzregel(QStringView zeile, RegelTabelle &ziel);
// The same for an exception rule or a blocking rule, with the text as the list
// writes it (`ganze_zeile`, "@@" included) for the badfilter test.
void _netzregel(QStringView zeile, RegelTabelle &ziel, const QSet<QString> *aufgehoben, QStringView ganze_zeile);

// The rule text that a "$badfilter" line cancels: the line without its
// "badfilter" option (and without the "$" when no other option is left).
// Empty when the line carries no such option.
QString badfilter_ziel(QStringView zeile);

// The key under which a rule without a domain of its own is filed in a rule
// table: "~" and its token (letters and digits, never a domain run), or "~"
// alone for a rule without a usable token.
inline constexpr char16_t TOKEN_PRAEFIX = u'~';
// A rule without a usable token that holds only on some sites ("$domain=")
// is filed under "@" and each of those sites instead.
inline constexpr char16_t SEITEN_PRAEFIX = u'@';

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
