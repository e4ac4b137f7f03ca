// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// libFuzzer target: list text -> line classifier -> rule parser -> matcher.
// Every produced pattern must compile, and the backtracking-safe form that is
// matched must agree with the plain translation on short URL rests.
#include "filter/basis_domain.h"
#include "filter/erweitert.h"
#include "filter/kosmetik_aufbau.h"
#include "filter/klassifizierer.h"
#include "filter/lesen.h"
#include "filter/regel.h"
#include "filter/regel_tabelle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

namespace {

void pruefe(bool bedingung, const char *was)
{
    if (!bedingung) {
        std::fprintf(stderr, "fuzz_filter: %s\n", was);
        std::abort();
    }
}

// The pattern text with each run of ".*" gaps written as one; `luecken`
// counts the gaps that remain.
QString luecken_zusammenlegen(const QString &muster, int &luecken)
{
    QString aus;
    bool nach_luecke = false;
    for (qsizetype i = 0; i < muster.size(); ++i) {
        if (muster[i] == QLatin1Char('.') && i + 1 < muster.size() && muster[i + 1] == QLatin1Char('*')) {
            if (!nach_luecke) {
                aus += QLatin1StringView(".*");
                ++luecken;
            }
            nach_luecke = true;
            ++i;
            continue;
        }
        nach_luecke = false;
        aus += muster[i];
        if (muster[i] == QLatin1Char('\\') && i + 1 < muster.size())
            aus += muster[++i];
    }
    return aus;
}

// Every step of an extended selector's plan has a shape the page script
// knows: a name and its arguments; the regular expressions compile, CSS is
// never empty, and a nested plan begins below the element it tests.
void plan_pruefen(const QJsonValue &wert, int tiefe)
{
    pruefe(wert.isArray() && !wert.toArray().isEmpty() && tiefe <= ERWEITERT_TIEFE + 1,
           "plan is no array of steps");
    const QJsonArray plan = wert.toArray();
    for (const QJsonValue &s : plan) {
        const QJsonArray schritt = s.toArray();
        pruefe(!schritt.isEmpty(), "step is no array");
        const QString art = schritt[0].toString();
        if (art == QLatin1String("hat")) {
            pruefe(schritt.size() == 2, "bad has step");
            plan_pruefen(schritt[1], tiefe + 1);
            pruefe(schritt[1].toArray()[0].toArray()[0].toString() == QLatin1String("unter"),
                   "nested plan does not begin below");
        } else if (art == QLatin1String("re") || art == QLatin1String("stil")) {
            pruefe(schritt.size() == 3 && schritt[1].isString() && schritt[2].isString(), "bad pattern step");
            pruefe(QRegularExpression(schritt[1].toString()).isValid(), "pattern of a step does not compile");
            pruefe(art == QLatin1String("re") ||
                       (!schritt[1].toString().isEmpty() && schritt[2].toString().contains(QLatin1Char('i'))),
                   "style pattern empty or minding case");
        } else {
            pruefe(schritt.size() == 2 && schritt[1].isString(), "bad step");
            const bool css = art == QLatin1String("alle") || art == QLatin1String("unter") ||
                             art == QLatin1String("passt") || art == QLatin1String("neben") ||
                             art == QLatin1String("folgend");
            pruefe(css || art == QLatin1String("text"), "unknown step");
            pruefe(css ? !schritt[1].toString().trimmed().isEmpty() : !schritt[1].toString().isEmpty(),
                   "empty step argument");
        }
    }
    const QString erste = plan[0].toArray()[0].toString();
    pruefe(tiefe > 0 ? erste == QLatin1String("unter") : erste == QLatin1String("alle"),
           "plan begins with no search");
}

// A plan read back as JSON. Qt's reader drops a raw U+FEFF at the start of
// a string (it takes it for a byte order mark), which would turn a selector
// of that one character into an empty one; escaped, it stays.
QJsonDocument plan_als_json(const QString &plan)
{
    QString text = plan;
    text.replace(QChar(0xFEFF), QLatin1String("\\ufeff"));
    return QJsonDocument::fromJson(text.toUtf8());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *daten, std::size_t groesse)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(daten), qsizetype(groesse));
    const QString text = utf8_ohne_fehler(bytes);

    // Splitting the bytes before decoding gives the same non-empty lines as
    // decoding the whole text first.
    QStringList aus_text, aus_bytes;
    zeilen_durchgehen(text, [&](QStringView z) {
        if (!z.isEmpty())
            aus_text << z.toString();
    });
    byte_zeilen_durchgehen(bytes, [&](QStringView z) {
        if (!z.isEmpty())
            aus_bytes << z.toString();
    });
    pruefe(aus_text == aus_bytes, "line splitting of bytes differs from that of the text");

    QSet<QString> d;
    RegelTabelle r, a;
    QStringList g;
    KosmetikTabelle k;
    KosmetikZusatz zusatz;
    QStringList zeilen;
    zeilen_durchgehen(text, [&](QStringView z) {
        _verarbeite(z, d, r, a, g, k, nullptr, &zusatz);
        // The extended-selector reader on the line itself and on what
        // follows its first '#' marker.
        QString plan;
        for (QStringView teil : {z, z.sliced(qMin(z.size(), qMax<qsizetype>(0, z.indexOf(QLatin1String("#?#")) + 3)))})
            if (erweitert_lesen(teil, plan) == ErweitertArt::Plan) {
                const QJsonDocument doc = plan_als_json(plan);
                pruefe(doc.isArray(), "plan is no JSON array");
                plan_pruefen(doc.array(), 0);
            }
        if (zeilen.size() < 4)
            zeilen << z.left(120).toString();
    });

    // URL rests: fixed ones and the input's own first lines (so that the
    // fuzzer can steer rests toward its patterns).
    QStringList reste{QString(), QStringLiteral("/"), QStringLiteral("/ads/banner.js?x=1&y=%20"),
                      QStringLiteral(":81/x"), QStringLiteral("/é/ß/\u0663/\u00bd/_-.%")};
    reste += zeilen;
    // Rests shaped like the input's own rules: what follows the domain, with
    // gaps filled and separators as "/", so that direct matching meets its
    // patterns' literal text.
    for (const QString &z : std::as_const(zeilen)) {
        const qsizetype schraeg = z.indexOf(QLatin1Char('/'));
        if (schraeg < 0)
            continue;
        QString rest = z.sliced(schraeg).section(QLatin1Char('$'), 0, 0);
        reste << rest;
        rest.replace(QLatin1Char('*'), QStringLiteral("xy")).replace(QLatin1Char('^'), QLatin1Char('/'));
        reste << rest << rest + QStringLiteral("?a=1") << rest.chopped(qMin<qsizetype>(1, rest.size()));
    }
    const QString typen[] = {QStringLiteral("script"), QStringLiteral("image"), QStringLiteral("other")};
    QStringList erste{QString(), QStringLiteral("news.example.com"), QStringLiteral("a.b.co.uk")};
    // First-party hosts from the input's own domain= entries, so that the
    // domain sets are met as well as missed.
    for (const QString &z : std::as_const(zeilen)) {
        const qsizetype d = z.indexOf(QLatin1String("domain="));
        if (d >= 0)
            erste << z.sliced(d + 7).section(QLatin1Char('|'), 0, 0).section(QLatin1Char(','), 0, 0).toLower();
    }

    for (RegelTabelle *tabelle : {&r, &a}) {
        for (auto it = tabelle->cbegin(); it != tabelle->cend(); ++it) {
            // Domains, "~" + token, "@" + site: always lower case.
            pruefe(!it.key().isEmpty() && it.key() == it.key().toLower(), "key not lower case");
            const RegelListe liste = it.value();
            for (auto k = liste.begin(); k != liste.end(); ++k) {
                const Regel &regel = *k;
                int i = 0;
                for (const QString &rest : std::as_const(reste)) {
                    const QString &ep = erste[i % erste.size()];
                    const bool dritt = ist_drittanbieter(it.key(), ep);
                    const bool ergebnis = regel.passt(rest, typen[i % 3], dritt, ep);
                    // The table's way, with the summary of the domain sets, agrees.
                    pruefe(regel.passt(UrlRest(rest), TypMenge::index(typen[i % 3]), dritt, ErstePartei(ep),
                                       k.zeichen()) == ergebnis,
                           "domain set summary changes the answer");
                    // A rest that does not begin as the compiled pattern must is refused by it.
                    k.knoten().anfang_lernen();
                    pruefe(k.knoten().anfang_passt(rest) || !ergebnis, "rule applies to a rest its pattern cannot begin");
                    ++i;
                    if (!regel.muster || !regel._re)
                        continue;
                    // A list's own regular expression may be invalid (it then never matches)
                    // and is searched, not anchored: nothing to compare it with.
                    if (regel.anker == Anker::Regex)
                        continue;
                    pruefe(regel._re->isValid(), "pattern does not compile");
                    if (rest.size() > 40 || regel.muster->size() > 200)
                        continue;
                    // Same answer as the plain translation (only when the
                    // pattern test was what decided). Runs of gaps mean one
                    // gap; with many gaps the plain form backtracks past
                    // PCRE2's match limit and answers "no match" for a text
                    // that does match, so such patterns are left out here.
                    int luecken = 0;
                    const QString schlicht_text = luecken_zusammenlegen(*regel.muster, luecken);
                    if (luecken > 6)
                        continue;
                    // Letters match either case unless the rule says "match-case".
                    const QRegularExpression schlicht(
                        schlicht_text, QRegularExpression::UseUnicodePropertiesOption |
                                           (regel.gross_klein ? QRegularExpression::NoPatternOption
                                                              : QRegularExpression::CaseInsensitiveOption));
                    pruefe(schlicht.isValid(), "plain pattern does not compile");
                    const bool erwartet =
                        schlicht.match(rest, 0, QRegularExpression::NormalMatch,
                                       QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
                    // Without type and domain conditions only the pattern decides.
                    if (regel.incl.isEmpty() && regel.excl.isEmpty() && !regel.typen && regel.nicht_typen.isEmpty() &&
                        regel.passt(rest, typen[0], regel.dritt.value_or(false), ep) != erwartet) {
                        std::fprintf(stderr, "pattern: %s\nrest: %s\nplain: %d\n", qUtf8Printable(*regel.muster),
                                     qUtf8Printable(rest), int(erwartet));
                        pruefe(false, "safe pattern differs from plain pattern");
                    }
                }
            }
        }
    }
    // Every plan is a JSON array of steps; the site table the page script
    // reads keeps its shape: no line feed or tab inside an entry, every
    // entry closed.
    for (const QString &plan : std::as_const(zusatz.erweitert_generisch))
        pruefe(plan_als_json(plan).isArray(), "generic plan is no JSON array");
    const KosmetikAufbau aufbau = kosmetik_aufbauen({&g}, {&zusatz}, !k.isEmpty());
    for (auto it = aufbau.zusatz.cbegin(); it != aufbau.zusatz.cend(); ++it) {
        pruefe(it.value().endsWith(QChar(0x1e)), "site entry not closed");
        pruefe(!it.value().contains(QLatin1Char('\n')) && !it.value().contains(QLatin1Char('\t')),
               "site entry holds a line feed or tab");
    }
    for (const KosmetikTabelle *t : {&k, &zusatz.ausnahmen, &zusatz.erweitert})
        for (const QStringList &liste : *t)
            for (const QString &sel : liste)
                pruefe(!sel.contains(QLatin1Char('\n')) && !sel.contains(QLatin1Char('\t')) &&
                           !sel.contains(QChar(0x1e)) && !sel.contains(QChar(0x1f)),
                       "site selector holds a separator");
    for (const QString &name : std::as_const(d))
        pruefe(name == name.toLower() && name.contains(QLatin1Char('.')), "bad domain name");
    for (const QString &s : std::as_const(g))
        pruefe(!s.isEmpty() && !s.contains(QLatin1Char('{')), "bad generic selector");
    // A finished table finds every key with its rules, and none it lacks;
    // the keys that are no domain are all noted.
    for (RegelTabelle *tabelle : {&r, &a}) {
        const QList<QString> keys = tabelle->keys();
        QList<qsizetype> anzahl;
        qsizetype andere = 0;
        for (const QString &key : keys) {
            anzahl << tabelle->value(key).size();
            andere += key.startsWith(QChar(TOKEN_PRAEFIX)) || key.startsWith(QChar(SEITEN_PRAEFIX));
        }
        pruefe(tabelle->andere_keys().size() == andere, "a token or site key was not noted");
        tabelle->abschliessen();
        pruefe(tabelle->keys() == keys, "a finished table's keys differ");
        for (qsizetype i = 0; i < keys.size(); ++i)
            pruefe(tabelle->value(keys[i]).size() == anzahl[i], "a finished table lost rules");
        pruefe(tabelle->value(QStringLiteral("NK.FEHLT")).isEmpty(), "a finished table finds a key it cannot hold");
    }
    return 0;
}
