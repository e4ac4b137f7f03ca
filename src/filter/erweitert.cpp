// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/erweitert.h"

#include "filter/klassifizierer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

enum class PseudoArt
{
    Hat,
    Text,
    Stil,
};

struct Pseudo
{
    QLatin1StringView name; // with its opening parenthesis
    PseudoArt art;
};

const Pseudo PSEUDOS[] = {
    {QLatin1StringView(":-abp-has("), PseudoArt::Hat},
    {QLatin1StringView(":has("), PseudoArt::Hat},
    {QLatin1StringView(":-abp-contains("), PseudoArt::Text},
    {QLatin1StringView(":has-text("), PseudoArt::Text},
    {QLatin1StringView(":contains("), PseudoArt::Text},
    {QLatin1StringView(":-abp-properties("), PseudoArt::Stil},
};

bool ist_kombinator(QChar c)
{
    return c == QLatin1Char('>') || c == QLatin1Char('+') || c == QLatin1Char('~');
}

// A plain stretch of CSS between the extended pseudo-classes: nothing that
// could end a style rule, and none of the extensions (those nested inside a
// standard pseudo-class such as ":not()" cannot be carried out).
bool css_brauchbar(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x20 || c == '{' || c == '}' || (c == '/' && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')))
            return false;
    }
    for (std::string_view m : KOSMETIK_UNTERSTUETZT_NICHT)
        if (s.contains(QLatin1StringView(m.data(), qsizetype(m.size()))))
            return false;
    return true;
}

// A selector that may end in a combinator or a blank ("div > ") selects every
// element there.
QString ergaenzt(QStringView s)
{
    const QStringView t = s.trimmed();
    if (t.isEmpty())
        return QStringLiteral("*");
    if (ist_kombinator(t.back()) || s.back().isSpace())
        return t.toString() + QStringLiteral(" *");
    return t.toString();
}

// Whether `c` belongs to a quoted string of a selector (opens, closes or
// stands in it), so that it is none of the selector's structure; `quote`
// holds the open quote character between calls.
bool im_zitat(QChar c, QChar &quote)
{
    if (!quote.isNull()) {
        if (c == quote)
            quote = QChar();
        return true;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        quote = c;
        return true;
    }
    return false;
}

// The matching closing parenthesis of a pseudo-class's argument that starts
// at `von`, or -1. A selector argument honours quotes and brackets; a text
// argument only backslash escapes (an apostrophe in text is no quote).
qsizetype argument_ende(QStringView s, qsizetype von, bool selektor)
{
    int tiefe = 1;
    QChar quote;
    for (qsizetype i = von; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (selektor && im_zitat(c, quote))
            continue;
        if (c == QLatin1Char('('))
            ++tiefe;
        else if (c == QLatin1Char(')') && --tiefe == 0)
            return i;
    }
    return -1;
}

// The length of the compound selector that begins `t`: up to the first blank
// or combinator outside brackets, parentheses and quotes.
qsizetype verbund_ende(QStringView t)
{
    int klammer = 0, eckig = 0;
    QChar quote;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (im_zitat(c, quote))
            continue;
        if (c == QLatin1Char('['))
            ++eckig;
        else if (c == QLatin1Char(']'))
            --eckig;
        else if (c == QLatin1Char('('))
            ++klammer;
        else if (c == QLatin1Char(')'))
            --klammer;
        else if (!klammer && !eckig && (c.isSpace() || ist_kombinator(c)))
            return i;
    }
    return t.size();
}

QStringView ohne_blank_vorn(QStringView s)
{
    while (!s.isEmpty() && s.front().isSpace())
        s = s.sliced(1);
    return s;
}

struct Leser
{
    QJsonArray plan;
    bool relativ;
    bool erster_schritt = true;

    // A stretch of plain CSS before, between or after the extended
    // pseudo-classes; `letzter`: the one after the last of them, so that no
    // pseudo-class follows it.
    bool css_schritt(QStringView t, bool letzter)
    {
        if (!css_brauchbar(t))
            return false;
        if (erster_schritt) {
            erster_schritt = false;
            const QStringView v = t.trimmed();
            if (relativ && !v.isEmpty() && (v[0] == QLatin1Char('+') || v[0] == QLatin1Char('~')))
                return false;
            plan.append(QJsonArray{relativ ? QStringLiteral("unter") : QStringLiteral("alle"), ergaenzt(t)});
            return true;
        }
        // What follows a pseudo-class: more of the same compound, then
        // combinators and what they select.
        const qsizetype i = verbund_ende(t);
        if (i > 0)
            plan.append(QJsonArray{QStringLiteral("passt"), t.first(i).toString()});
        return folge(t.sliced(i), letzter);
    }

    // `rest` begins with a combinator or a blank, or is empty. Siblings are
    // steps of their own, a compound each; whatever lies below them is
    // searched with one selector.
    bool folge(QStringView rest, bool letzter)
    {
        for (;;) {
            const QStringView v = ohne_blank_vorn(rest);
            if (v.isEmpty()) {
                // A blank right before an extended pseudo-class: the elements below.
                if (!rest.isEmpty() && !letzter)
                    plan.append(QJsonArray{QStringLiteral("unter"), QStringLiteral("*")});
                return true;
            }
            if (v[0] != QLatin1Char('+') && v[0] != QLatin1Char('~')) {
                plan.append(QJsonArray{QStringLiteral("unter"), ergaenzt(letzter ? v.trimmed() : v)});
                return true;
            }
            const QStringView nach = ohne_blank_vorn(v.sliced(1));
            const qsizetype ende = verbund_ende(nach);
            const QStringView danach = nach.sliced(ende);
            // "+" right before an extended pseudo-class takes any sibling,
            // which the pseudo-class then tests; at the end it takes nothing.
            if (ende == 0 && (letzter || !danach.trimmed().isEmpty()))
                return false;
            plan.append(
                QJsonArray{v[0] == QLatin1Char('+') ? QStringLiteral("neben") : QStringLiteral("folgend"),
                           ende ? nach.first(ende).toString() : QStringLiteral("*")});
            rest = danach;
        }
    }
};

// A "/regular expression/flags" argument: its source and flags, when `arg`
// has that shape.
bool als_regex(QStringView arg, QStringView &quelle, QStringView &flags)
{
    if (arg.size() <= 2 || arg[0] != QLatin1Char('/'))
        return false;
    const qsizetype ende = arg.lastIndexOf(QLatin1Char('/'));
    if (ende <= 1)
        return false;
    flags = arg.sliced(ende + 1);
    for (QChar f : flags)
        if (!QStringView(u"imsu").contains(f))
            return false;
    quelle = arg.sliced(1, ende - 1);
    return true;
}

bool text_schritt(QStringView arg, QJsonArray &plan)
{
    if (arg.isEmpty())
        return false;
    QStringView quelle, flags;
    if (als_regex(arg, quelle, flags)) {
        // The page's engine has the last word; what no engine can compile is refused here.
        if (!QRegularExpression(quelle.toString()).isValid())
            return false;
        plan.append(QJsonArray{QStringLiteral("re"), quelle.toString(), flags.toString()});
        return true;
    }
    plan.append(QJsonArray{QStringLiteral("text"), arg.toString()});
    return true;
}

// ":-abp-properties()": the declarations of a style rule as its text gives
// them ("width: 300px; height: 250px;"). A pattern becomes a regular
// expression that takes each character as it is and "*" for any text; one
// that leaves nothing to look for is refused.
bool stil_schritt(QStringView arg, QJsonArray &plan)
{
    arg = arg.trimmed();
    QStringView quelle, flags;
    if (als_regex(arg, quelle, flags)) {
        if (!QRegularExpression(quelle.toString()).isValid())
            return false;
        QString f = flags.toString();
        if (!f.contains(QLatin1Char('i')))
            f += QLatin1Char('i');
        plan.append(QJsonArray{QStringLiteral("stil"), quelle.toString(), f});
        return true;
    }
    QString re;
    bool luecke = false;
    for (QChar c : arg) {
        if (c == QLatin1Char('*')) {
            luecke = true;
            continue;
        }
        // The search is not anchored: gaps at either end say nothing.
        if (luecke && !re.isEmpty())
            re += QLatin1StringView(".*");
        luecke = false;
        if (QStringView(u"\\^$.|?+()[]{}/").contains(c))
            re += QLatin1Char('\\');
        re += c;
    }
    if (re.isEmpty())
        return false;
    plan.append(QJsonArray{QStringLiteral("stil"), re, QStringLiteral("i")});
    return true;
}

// Reads `s` into `plan`; `prozedural` tells whether it held an extended
// pseudo-class at its top level.
bool lesen(QStringView s, bool relativ, int tiefe, QJsonArray &plan, bool &prozedural)
{
    if (tiefe > ERWEITERT_TIEFE)
        return false;
    Leser leser{{}, relativ};
    prozedural = false;
    bool komma = false;
    int klammer = 0, eckig = 0;
    QChar quote;
    qsizetype seg = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (im_zitat(c, quote))
            continue;
        if (c == QLatin1Char('[')) {
            ++eckig;
            continue;
        }
        if (c == QLatin1Char(']')) {
            if (--eckig < 0)
                return false;
            continue;
        }
        if (eckig)
            continue;
        if (c == QLatin1Char('(')) {
            ++klammer;
            continue;
        }
        if (c == QLatin1Char(')')) {
            if (--klammer < 0)
                return false;
            continue;
        }
        if (klammer)
            continue;
        if (c == QLatin1Char(','))
            komma = true;
        if (c != QLatin1Char(':'))
            continue;
        const QStringView ab = s.sliced(i);
        const Pseudo *gefunden = nullptr;
        for (const Pseudo &p : PSEUDOS)
            if (ab.startsWith(p.name)) {
                gefunden = &p;
                break;
            }
        if (!gefunden)
            continue;
        if (!leser.css_schritt(s.sliced(seg, i - seg), false))
            return false;
        const qsizetype anfang = i + gefunden->name.size();
        const qsizetype ende = argument_ende(s, anfang, gefunden->art == PseudoArt::Hat);
        if (ende < 0)
            return false;
        const QStringView arg = s.sliced(anfang, ende - anfang);
        if (gefunden->art == PseudoArt::Hat) {
            QJsonArray unter;
            bool unter_prozedural = false;
            if (arg.trimmed().isEmpty() || !lesen(arg, true, tiefe + 1, unter, unter_prozedural))
                return false;
            leser.plan.append(QJsonArray{QStringLiteral("hat"), unter});
        } else if (!(gefunden->art == PseudoArt::Text ? text_schritt(arg, leser.plan)
                                                      : stil_schritt(arg, leser.plan))) {
            return false;
        }
        prozedural = true;
        i = ende;
        seg = ende + 1;
    }
    if (!quote.isNull() || klammer || eckig)
        return false;
    if (!prozedural) {
        if (!relativ)
            return true; // plain CSS: the caller files it as such
        const QStringView v = s.trimmed();
        if (v.isEmpty() || v[0] == QLatin1Char('+') || v[0] == QLatin1Char('~') || !css_brauchbar(s))
            return false;
        // Appended, not braced: "QJsonArray{array}" copies the array with
        // some compilers instead of nesting it.
        plan = QJsonArray();
        plan.append(QJsonArray{QStringLiteral("unter"), ergaenzt(s)});
        return true;
    }
    if (komma || !leser.css_schritt(s.sliced(seg), true))
        return false;
    plan = leser.plan;
    return true;
}

} // namespace

ErweitertArt erweitert_lesen(QStringView selektor, QString &plan)
{
    plan.clear();
    selektor = selektor.trimmed();
    if (selektor.isEmpty() || selektor.size() > ERWEITERT_MAX_ZEICHEN)
        return ErweitertArt::Unbrauchbar;
    QJsonArray schritte;
    bool prozedural = false;
    if (!lesen(selektor, false, 0, schritte, prozedural))
        return ErweitertArt::Unbrauchbar;
    if (!prozedural)
        return ErweitertArt::Css;
    plan = QString::fromUtf8(QJsonDocument(schritte).toJson(QJsonDocument::Compact));
    return ErweitertArt::Plan;
}
