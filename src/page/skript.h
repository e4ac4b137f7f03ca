// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QList>
#include <QWebEngineScript>
#include <array>
#include <cstddef>
#include <utility>

// The names of the page scripts in the profile's script collection. They stay
// inside the browser: every page script names its source "<anonymous>" (see
// `seitenskript`), so no stack trace a page reads shows whose script it is.
namespace skript_namen {
inline const QString FP = QStringLiteral("nk_fp");
inline const QString WEBRTC = QStringLiteral("nk_webrtc");
inline const QString KOSMETIK = QStringLiteral("nk_kosmetik");
inline const QString SCHUTZ_AUS = QStringLiteral("nk_schutz_aus");
} // namespace skript_namen

// The line that gives a page script's frames in a stack trace the name a
// script without an address has.
inline constexpr const char *QUELLNAME = "//# sourceURL=<anonymous>";

// A script injected at document creation.
QWebEngineScript mache_skript(const QString &name, const QString &quelle, QWebEngineScript::ScriptWorldId welt,
                              bool unterrahmen);

// `rumpf` as a page script that the engine leaves out of its own error pages
// ("chrome-error://", which a blocked or failed frame shows): no page code
// runs there, so neither protection nor element hiding has anything to do,
// and the renderer is spared compiling them once for every such frame. The
// engine reads the exclusion from a user-script header. The last line names
// the script's source as QUELLNAME.
QString seitenskript(const QString &rumpf);

// The text of a compiled-in page script (":/nk/page/skripte/" + name), as a
// `seitenskript`; empty when it is missing. Read on first use by each caller:
// resources must not be touched before main() runs.
QString skript_vorlage(const QString &name);

// The element-hiding template; "__CSS__" stands for the CSS as a JSON string.
QString KOSMETIK_JS();

// The part of the element-hiding script that carries out extended selectors
// (a function expression, see erweitert.js); "__ERWEITERT__" stands for it.
QString ERWEITERT_JS();

// `vorlage` with each of the placeholders replaced by its text, in one walk:
// a text put in is not searched for placeholders again.
QString vorlage_fuellen(const QString &vorlage, const QList<std::pair<QLatin1StringView, QString>> &werte);

// `text` as a JSON string literal in pure ASCII: quotes, backslash and control
// characters escaped, every other non-ASCII UTF-16 unit as \uXXXX (a character
// outside the BMP becomes its two surrogate escapes).
QString json_text(const QString &text);

// A Bloom filter over the keys of the generic rules and the domains of the
// site rules, which the element-hiding script asks before it searches its
// tables: a page's classes, ids and host are nearly never in them. Two bits
// per entry out of 2^18 (32 KB, about 2 % false answers with real lists),
// by FNV-1a over the UTF-16 units, exactly as kosmetik.js computes it.
struct KosmetikFilter
{
    static constexpr quint32 BITS = 1u << 18;
    static constexpr char16_t FILTER_NULL = u'?';
    QByteArray bits; // empty: nothing entered
    void eintragen(QStringView text);
    bool vielleicht(QStringView text) const;
    // The bits as the page script reads them: six in each character, as
    // '?' + value (printable ASCII from "?" to "~"), so no document has to
    // decode them. The script must stay ASCII: a single character beyond it
    // costs every document 10 to 20 ms, as the engine then converts the whole
    // script and reads it as two bytes per character.
    // Bit i is bit i % 6 of character i / 6. Empty when nothing was entered.
    QString als_text() const;
};
quint32 kosmetik_hash(QStringView text);

// The generic element-hiding rules in two parts. Almost all of them start
// with a plain class or id; a document gets those only once an element with
// that class or id appears in it, so that it does not parse ten thousand rules
// for the few that can match. The rest apply from the start.
struct KosmetikTeile
{
    QString immer;      // CSS of the rules without such a key, in their order
    QString schluessel; // " " + every key + " ", sorted (keys are ASCII); empty: none
    QString weitere;    // JSON object: key -> [further selectors starting with it]
    KosmetikFilter filter; // the keys
};
KosmetikTeile kosmetik_teilen(const QString &css);

// The element-hiding script's large tables go to the page in this many
// pieces, by kosmetik_hash of a key or of a line's domain.
inline constexpr std::size_t KOSMETIK_STUECKE = 64;
// The keys (" key key … ", sorted) split into their pieces, each " key … "
// and sorted; empty where none falls.
std::array<QString, KOSMETIK_STUECKE> schluessel_stuecke(const QString &schluessel);
// The site table's lines ("\n" domain "\t" …) split into the pieces of their domains.
std::array<QString, KOSMETIK_STUECKE> seiten_stuecke(const QString &seiten);

// The site table as a JavaScript string literal in which each rule's ending
// "{display:none!important}" is one raw U+001F (JavaScript allows it in a
// string): every document reads the table, and the endings made up 40 % of it.
QString seiten_literal(const QString &seiten);

// KOSMETIK_JS with the CSS filled in.
// `seiten`: the rules of single sites as "\n" + domain + "\t" + rules lines.
QString kosmetik_skript(const QString &css, const QString &seiten = QString());
