// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/klassifizierer.h"

#include "filter/basis_domain.h"
#include "filter/erweitert.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <optional>

// This runs for every line of lists with a hundred thousand lines, so it uses
// prefix and substring tests and hand-written character checks instead of
// regular expressions.

namespace {

constexpr qsizetype MAX_SELEKTOR_ZEICHEN = 300;

// Code points, not UTF-16 units: a character outside the BMP counts once.
qsizetype zeichen_anzahl(QStringView s)
{
    qsizetype n = s.size();
    for (QChar c : s)
        if (c.isLowSurrogate())
            --n;
    return n;
}

void hosts_zeile(QStringView zeile, QSet<QString> &d)
{
    const qsizetype raute = zeile.indexOf(QLatin1Char('#'));
    if (raute >= 0)
        zeile = zeile.first(raute);
    // The second field, fields being separated by runs of white space.
    qsizetype i = 0;
    const qsizetype n = zeile.size();
    while (i < n && zeile[i].isSpace())
        ++i;
    while (i < n && !zeile[i].isSpace())
        ++i;
    while (i < n && zeile[i].isSpace())
        ++i;
    const qsizetype anfang = i;
    while (i < n && !zeile[i].isSpace())
        ++i;
    if (i == anfang)
        return;
    QString name = zeile.sliced(anfang, i - anfang).toString().toLower();
    qsizetype von = 0, bis = name.size();
    while (von < bis && name[von] == QLatin1Char('.'))
        ++von;
    while (bis > von && name[bis - 1] == QLatin1Char('.'))
        --bis;
    if (von > 0 || bis < name.size())
        name = name.sliced(von, bis - von);
    if (!name.contains(QLatin1Char('.')) || LOKALE_HOSTS().contains(name))
        return;
    bool nur_ziffern = true;
    for (QChar c : name)
        if (c != QLatin1Char('.') && !c.isDigit()) {
            nur_ziffern = false;
            break;
        }
    if (!nur_ziffern)
        d.insert(name);
}

// The ASCII characters that begin an entry of KOSMETIK_UNTERSTUETZT_NICHT.
constexpr std::array<bool, 128> UNTERSTUETZT_NICHT_ANFANG = [] {
    std::array<bool, 128> a{};
    for (std::string_view m : KOSMETIK_UNTERSTUETZT_NICHT)
        a[std::size_t(m[0])] = true;
    return a;
}();

// Whether a selector may go into a style sheet: no braces, no comment start
// and none of the unsupported extensions. One walk over the selector, with
// the extension names compared only where one of them could begin.
bool selektor_brauchbar(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 128)
            continue;
        // Control characters separate the page script's tables.
        if (c < 0x20 || c == 0x7f)
            return false;
        if (c == '{' || c == '}' || (c == '/' && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')))
            return false;
        if (!UNTERSTUETZT_NICHT_ANFANG[c])
            continue;
        const QStringView ab = s.sliced(i);
        for (std::string_view m : KOSMETIK_UNTERSTUETZT_NICHT)
            if (char16_t(m[0]) == c && ab.startsWith(QLatin1StringView(m.data(), qsizetype(m.size()))))
                return false;
    }
    return true;
}

bool ist_klein_ascii_domain_zeichen(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-';
}

enum class KosmetikArt
{
    Verstecken, // "##"
    Ausnahme,   // "#@#" (and "#@?#")
    Erweitert,  // "#?#"
};

// A domain entry of an element-hiding line: a name, "~" before it for a site
// the rule leaves out; no path.
bool domain_eintrag_brauchbar(QStringView e)
{
    if (e.startsWith(QLatin1Char('~')))
        e = e.sliced(1);
    return !e.isEmpty() && !e.contains(QLatin1Char('/')) && !e.contains(QLatin1Char('~'));
}

void kosmetik_zeile(QStringView zeile, qsizetype marke, qsizetype laenge, KosmetikArt art, QStringList &g,
                    KosmetikTabelle &k, KosmetikZusatz *z)
{
    if (art != KosmetikArt::Verstecken && !z)
        return;
    const QStringView selektor = zeile.sliced(marke + laenge).trimmed();
    // The text that stands for the rule: the selector, or the plan of an
    // extended one (an exception names an extended selector as its rule does).
    QString text;
    bool plan = false;
    // Some lists write extended selectors after a plain "##" as well. The
    // walk over the selector is done once: most selectors are plain.
    std::optional<bool> brauchbar;
    const auto ist_brauchbar = [&] {
        if (!brauchbar)
            brauchbar = selektor_brauchbar(selektor);
        return *brauchbar;
    };
    if (art == KosmetikArt::Verstecken && z && !ist_brauchbar())
        art = KosmetikArt::Erweitert;
    if (art != KosmetikArt::Verstecken) {
        switch (erweitert_lesen(selektor, text)) {
        case ErweitertArt::Unbrauchbar:
            return;
        case ErweitertArt::Plan:
            plan = true;
            break;
        case ErweitertArt::Css:
            break;
        }
    }
    if (!plan) {
        if (selektor.isEmpty() || zeichen_anzahl(selektor) > MAX_SELEKTOR_ZEICHEN || !ist_brauchbar())
            return;
        text = selektor.toString();
    }
    QStringList positiv, negativ;
    if (marke > 0) {
        const QString domains = zeile.first(marke).toString().toLower();
        // Refused as a whole: never a selector for some domains and not for others.
        for (QStringView e : QStringView(domains).split(QLatin1Char(','))) {
            if (!domain_eintrag_brauchbar(e))
                return;
            if (e.startsWith(QLatin1Char('~')))
                negativ << e.sliced(1).toString();
            else
                positiv << e.toString();
        }
        if (!negativ.isEmpty() && !z)
            return;
    }
    if (art == KosmetikArt::Ausnahme) {
        // An exception that leaves out sites has no clear meaning: dropped.
        if (!negativ.isEmpty())
            return;
        // A selector with ":has()" may stand in a "##" rule (plain CSS) or
        // a "#?#" one (a plan): the exception names both.
        QStringList texte{text};
        if (plan && zeichen_anzahl(selektor) <= MAX_SELEKTOR_ZEICHEN && ist_brauchbar())
            texte << selektor.toString();
        if (positiv.isEmpty())
            z->generisch_ausnahmen << texte;
        for (const QString &p : positiv)
            z->ausnahmen[p] << texte;
        return;
    }
    if (positiv.isEmpty()) {
        if (!negativ.isEmpty())
            (plan ? z->erweitert_generisch_ausser : z->generisch_ausser).append({text, negativ});
        else if (plan)
            z->erweitert_generisch << text;
        else
            g.append(text);
        return;
    }
    KosmetikTabelle &ziel = plan ? z->erweitert : k;
    for (const QString &p : positiv)
        ziel[p].append(text);
    // A left-out site below a named one: there, this rule of the named one
    // does not apply. A left-out site elsewhere changes nothing.
    for (const QString &n : negativ)
        for (const QString &p : positiv)
            if (n.size() > p.size() + 1 && n.endsWith(p) && n[n.size() - p.size() - 1] == QLatin1Char('.'))
                z->ausser[n].append(p + QLatin1Char(' ') + text);
}

// The page-level exception options of element hiding ("$generichide",
// "$elemhide", "$document") on an exception line ("@@" included) that names
// a site: "||site^", "|https://site/", "://site", or none with "domain=".
// They go to the site table the page script reads; a page of another
// address never sees them. Rules for a part of a host name
// ("||music.amazon.") or with further conditions are left to the network
// table alone.
void seiten_optionen(QStringView zeile, const QSet<QString> *aufgehoben, KosmetikZusatz &z)
{
    const QStringView rest = zeile.sliced(2);
    const qsizetype dollar = rest.lastIndexOf(QLatin1Char('$'));
    if (dollar < 0)
        return;
    char art = 0;
    QStringList domains;
    for (QStringView o : rest.sliced(dollar + 1).split(QLatin1Char(','))) {
        o = o.trimmed();
        const auto ist = [&](const char *name) { return o.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0; };
        if (ist("generichide") || ist("ghide")) {
            if (!art)
                art = 'G';
        } else if (ist("elemhide") || ist("ehide") || ist("document") || ist("doc")) {
            art = 'E';
        } else if (o.startsWith(QLatin1StringView("domain="), Qt::CaseInsensitive)) {
            for (QStringView d : o.sliced(7).split(QLatin1Char('|'))) {
                if (!domain_eintrag_brauchbar(d) || d.startsWith(QLatin1Char('~')))
                    return;
                domains << d.toString().toLower();
            }
        } else if (!(ist("subdocument") || ist("frame") || ist("important"))) {
            return; // a condition the page script cannot tell
        }
    }
    if (!art || (aufgehoben && aufgehoben->contains(zeile.toString())))
        return;
    QStringView muster = rest.first(dollar);
    if (muster.isEmpty()) {
        for (const QString &d : domains)
            z.seiten_optionen[d] << QString(QLatin1Char(art));
        return;
    }
    if (!domains.isEmpty())
        return;
    if (muster.startsWith(QLatin1StringView("||")))
        muster = muster.sliced(2);
    else if (muster.startsWith(QLatin1StringView("|https://")))
        muster = muster.sliced(9);
    else if (muster.startsWith(QLatin1StringView("|http://")))
        muster = muster.sliced(8);
    else if (muster.startsWith(QLatin1StringView("://")))
        muster = muster.sliced(3);
    else
        return;
    qsizetype i = 0;
    while (i < muster.size() && (ist_klein_ascii_domain_zeichen(muster[i].toLower())))
        ++i;
    const QString host = muster.first(i).toString().toLower();
    if (host.isEmpty() || host.startsWith(QLatin1Char('.')) || host.endsWith(QLatin1Char('.')))
        return;
    QStringView pfad = muster.sliced(i);
    if (pfad == QLatin1StringView("^") || pfad == QLatin1StringView("/") || pfad == QLatin1StringView("^|") ||
        pfad == QLatin1StringView(":"))
        pfad = {};
    if (!pfad.isEmpty() && pfad[0] != QLatin1Char('/') && pfad[0] != QLatin1Char('^'))
        return;
    for (QChar c : pfad)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return;
    z.seiten_optionen[host] << QLatin1Char(art) + pfad.toString();
}

// The whole line matches "[a-z0-9.\-]+\.[a-z0-9\-]{2,}".
bool ist_domain_zeile(QStringView s)
{
    qsizetype letzter_punkt = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!ist_klein_ascii_domain_zeichen(s[i]))
            return false;
        if (s[i] == QLatin1Char('.'))
            letzter_punkt = i;
    }
    // A host name never begins with "." or "-": "-didomi.js" and
    // ".skimlinks.js" are path rules of an Adblock list.
    const auto rand_ok = [](QChar c) { return c != QLatin1Char('.') && c != QLatin1Char('-'); };
    return letzter_punkt >= 1 && s.size() - letzter_punkt - 1 >= 2 && rand_ok(s.front());
}

} // namespace

const QSet<QString> &LOKALE_HOSTS()
{
    static const QSet<QString> *const hosts =
        new QSet<QString>{QStringLiteral("localhost"), QStringLiteral("::1"), QStringLiteral("127.0.0.1")};
    return *hosts;
}

void _verarbeite(QStringView zeile, QSet<QString> &d, RegelTabelle &r, RegelTabelle &a, QStringList &g,
                 KosmetikTabelle &k, const QSet<QString> *aufgehoben, KosmetikZusatz *zusatz)
{
    zeile = zeile.trimmed();
    if (zeile.isEmpty() || zeile[0] == QLatin1Char('!') || zeile[0] == QLatin1Char('['))
        return;
    // Prefix tests look at the first character before calling into the library.
    const char16_t erstes = zeile[0].unicode();
    if ((erstes == '0' && zeile.startsWith(QLatin1StringView("0.0.0.0"))) ||
        (erstes == '1' && zeile.startsWith(QLatin1StringView("127.0.0.1")))) {
        hosts_zeile(zeile, d);
        return;
    }
    // A line starting with '#' is a hosts-file comment unless it is a generic
    // element-hiding line.
    if (erstes == '#' && !zeile.startsWith(QLatin1StringView("##")) && !zeile.startsWith(QLatin1StringView("#@#")) &&
        !zeile.startsWith(QLatin1StringView("#?#")) && !zeile.startsWith(QLatin1StringView("#@?#")))
        return;
    // The first '#' marker decides: "##" hides, "#@#" (or "#@?#") is an
    // exception, "#?#" an extended selector; "#$#" and "#%#" (styles,
    // scripts) drop the line.
    for (qsizetype i = zeile.indexOf(QLatin1Char('#')); i >= 0 && i + 1 < zeile.size();
         i = zeile.indexOf(QLatin1Char('#'), i + 1)) {
        const char16_t danach = zeile[i + 1].unicode();
        const auto zeichen_an = [&](qsizetype j, char c) { return j < zeile.size() && zeile[j] == QLatin1Char(c); };
        if (danach == '#') {
            kosmetik_zeile(zeile, i, 2, KosmetikArt::Verstecken, g, k, zusatz);
            return;
        }
        if (danach == '@' && zeichen_an(i + 2, '#')) {
            kosmetik_zeile(zeile, i, 3, KosmetikArt::Ausnahme, g, k, zusatz);
            return;
        }
        if (danach == '@' && zeichen_an(i + 2, '?') && zeichen_an(i + 3, '#')) {
            kosmetik_zeile(zeile, i, 4, KosmetikArt::Ausnahme, g, k, zusatz);
            return;
        }
        if (danach == '?' && zeichen_an(i + 2, '#')) {
            kosmetik_zeile(zeile, i, 3, KosmetikArt::Erweitert, g, k, zusatz);
            return;
        }
        if ((danach == '$' || danach == '%') && zeichen_an(i + 2, '#'))
            return;
    }
    if (erstes == '@' && zeile.startsWith(QLatin1StringView("@@"))) {
        if (zusatz)
            seiten_optionen(zeile, aufgehoben, *zusatz);
        _netzregel(zeile.sliced(2), a, aufgehoben, zeile);
        return;
    }
    if (erstes == '|') {
        _netzregel(zeile, r, aufgehoben, zeile);
        return;
    }
    // Most lines are ASCII; lower-casing is only needed when something changes.
    if (!hat_grossbuchstaben(zeile)) {
        if (ist_domain_zeile(zeile)) {
            d.insert(zeile.toString());
            return;
        }
    } else {
        const QString kleingeschrieben = zeile.toString().toLower();
        if (ist_domain_zeile(kleingeschrieben)) {
            d.insert(kleingeschrieben);
            return;
        }
        // An international name, in the ASCII form requests carry.
        if (std::any_of(zeile.begin(), zeile.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
            const QString ace = QString::fromLatin1(QUrl::toAce(kleingeschrieben, QUrl::AceTransitionalProcessing));
            if (!ace.isEmpty() && ist_domain_zeile(ace)) {
                d.insert(ace);
                return;
            }
        }
    }
    // Everything else without blanks is a network rule of another shape
    // (path, substring, regular expression, options only).
    for (QChar c : zeile)
        if (c.isSpace())
            return;
    _netzregel(zeile, r, aufgehoben, zeile);
}
