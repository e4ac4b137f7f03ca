// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/klassifizierer.h"

#include "filter/basis_domain.h"

#include <QUrl>

#include <algorithm>
#include <array>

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

void kosmetik_zeile(QStringView zeile, qsizetype doppelraute, QStringList &g, KosmetikTabelle &k)
{
    const QStringView selektor = zeile.sliced(doppelraute + 2).trimmed();
    if (selektor.isEmpty() || zeichen_anzahl(selektor) > MAX_SELEKTOR_ZEICHEN || !selektor_brauchbar(selektor))
        return;
    if (doppelraute == 0) {
        g.append(selektor.toString());
        return;
    }
    const QString domains = zeile.first(doppelraute).toString().toLower();
    const QList<QStringView> eintraege = QStringView(domains).split(QLatin1Char(','));
    // Refused as a whole: never a selector for some domains and not for others.
    for (QStringView e : eintraege)
        if (e.isEmpty() || e.startsWith(QLatin1Char('~')) || e.contains(QLatin1Char('/')))
            return;
    const QString sel = selektor.toString();
    for (QStringView e : eintraege)
        k[e.toString()].append(sel);
}

bool ist_klein_ascii_domain_zeichen(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-';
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
                 KosmetikTabelle &k, const QSet<QString> *aufgehoben)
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
    if (erstes == '#' && !zeile.startsWith(QLatin1StringView("##")))
        return;
    // One walk over the '#' signs: a "#@#", "#?#", "#$#" or "#%#" anywhere
    // drops the line, else the first "##" makes it an element-hiding rule.
    qsizetype doppelraute = -1;
    for (qsizetype i = zeile.indexOf(QLatin1Char('#')); i >= 0 && i + 1 < zeile.size();
         i = zeile.indexOf(QLatin1Char('#'), i + 1)) {
        const char16_t danach = zeile[i + 1].unicode();
        if (danach == '#') {
            if (doppelraute < 0)
                doppelraute = i;
        } else if ((danach == '@' || danach == '?' || danach == '$' || danach == '%') && i + 2 < zeile.size() &&
                   zeile[i + 2] == QLatin1Char('#')) {
            return;
        }
    }
    if (doppelraute >= 0) {
        kosmetik_zeile(zeile, doppelraute, g, k);
        return;
    }
    if (erstes == '@' && zeile.startsWith(QLatin1StringView("@@"))) {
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
