// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/muster.h"

#include "filter/regex_klasse.h"

#include <QList>
#include <QSet>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>

namespace {

// The translated pattern keeps every "*" as ".*"; matched as written, a rule
// like "/*a*a*a*a*b" backtracks exponentially on a long URL. Each gap except
// the last is therefore matched lazily inside an atomic group: committing to
// the leftmost place where the next piece fits never loses a match, because
// pieces have a fixed length (a separator is zero-width only at the very end)
// and what follows a gap matches from an earlier start whenever it matches
// from a later one. A trailing "$" is part of the last piece, so the last gap
// still finds an end-anchored piece. Each gap is thus one linear scan.
QString ausfuehrbares_muster(const QString &muster)
{
    QList<QStringView> stuecke;
    qsizetype anfang = 0;
    bool in_klasse = false;
    for (qsizetype i = 0; i < muster.size(); ++i) {
        const QChar c = muster[i];
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (in_klasse) {
            if (c == QLatin1Char(']'))
                in_klasse = false;
        } else if (c == QLatin1Char('[')) {
            in_klasse = true;
            if (i + 1 < muster.size() && muster[i + 1] == QLatin1Char('^'))
                ++i;
        } else if (c == QLatin1Char('.') && i + 1 < muster.size() && muster[i + 1] == QLatin1Char('*')) {
            stuecke.append(QStringView(muster).sliced(anfang, i - anfang));
            anfang = i + 2;
            ++i;
        }
    }
    stuecke.append(QStringView(muster).sliced(anfang));
    if (stuecke.size() == 1)
        return muster;

    QString aus = stuecke.first().toString();
    for (qsizetype i = 1; i < stuecke.size(); ++i)
        if (!stuecke[i].isEmpty())
        {
            aus += QLatin1StringView("(?>.*?");
            aus += stuecke[i];
            aus += QLatin1Char(')');
        }
    return aus;
}

} // namespace

KompiliertesMuster *KompiliertesMuster::neu(const QString &muster, bool falten)
{
    QVarLengthArray<Stueck, 4> stuecke;
    QVarLengthArray<char16_t, 64> zeichen;
    bool endanker = false;
    zerlegen(muster, stuecke, zeichen, endanker);
    static_assert(sizeof(KompiliertesMuster) % alignof(Stueck) == 0 && alignof(Stueck) % alignof(char16_t) == 0);
    const std::size_t groesse = sizeof(KompiliertesMuster) + std::size_t(stuecke.size()) * sizeof(Stueck) +
                                std::size_t(zeichen.size()) * sizeof(char16_t);
    void *speicher = ::operator new(groesse);
    auto *m = new (speicher) KompiliertesMuster(muster);
    m->_endanker = endanker;
    m->_falten = falten;
    m->_stueck_anzahl = quint32(stuecke.size());
    m->_zeichen_anzahl = quint32(zeichen.size());
    std::copy(stuecke.cbegin(), stuecke.cend(), const_cast<Stueck *>(m->stuecke()));
    std::copy(zeichen.cbegin(), zeichen.cend(), const_cast<char16_t *>(m->zeichen_feld()));
    return m;
}

void KompiliertesMuster::zerlegen(const QString &m, QVarLengthArray<Stueck, 4> &stuecke,
                                  QVarLengthArray<char16_t, 64> &zeichen, bool &endanker)
{
    const auto ascii_wortzeichen = [](char16_t u) {
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    };
    // Positions are kept in 32 bits: a longer pattern goes through PCRE2.
    if (m.size() >= qsizetype(0xFFFFFFFFu))
        return;
    stuecke.append(Stueck{});
    const qsizetype n = m.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = m[i].unicode();
        if (c == '(' && QStringView(m).sliced(i).startsWith(TRENNER)) {
            zeichen.append(0);
            i += TRENNER.size();
        } else if (c == '.' && i + 1 < n && m[i + 1] == QLatin1Char('*')) {
            stuecke.append(Stueck{quint32(zeichen.size()), 0, 0});
            i += 2;
        } else if (c == '$' && i + 1 == n) {
            endanker = true;
            ++i;
        } else if (c == '\\' && i + 1 < n) {
            // Backslash before a letter or digit is a class or a back reference,
            // "\\0" an octal number: no literal, left to PCRE2.
            const QChar e = m[i + 1];
            if (ascii_wortzeichen(e.unicode()))
                break;
            zeichen.append(e.unicode());
            i += 2;
            if (e.isHighSurrogate() && i < n && m[i].isLowSurrogate())
                zeichen.append(m[i++].unicode());
        } else if (ascii_wortzeichen(c)) {
            zeichen.append(c);
            ++i;
        } else {
            break;
        }
        stuecke.last().laenge = quint32(zeichen.size()) - stuecke.last().anfang;
    }
    if (i < n) {
        stuecke.clear();
        zeichen.clear();
        endanker = false;
        return;
    }
    for (Stueck &s : stuecke)
        for (qsizetype j = qsizetype(s.anfang + s.laenge) - 1; j >= qsizetype(s.anfang) && zeichen[j] == 0; --j)
            ++s.trenner_am_ende;
}

QStringView KompiliertesMuster::anfang() const
{
    if (!direkt())
        return {};
    const QStringView erstes = zeichen(stuecke()[0]);
    qsizetype n = 0;
    while (n < erstes.size() && erstes[n].unicode() != 0) // up to the first separator
        ++n;
    return erstes.first(n);
}

namespace {

// A regex rule's backtracking steps per request; real rules need a few hundred.
constexpr int REGEX_GRENZE = 20000;
int aufgegeben_zahl = 0; // matching runs on the UI thread only

QSet<QString> &aufgegebene_muster()
{
    static QSet<QString> *const m = new QSet<QString>; // never destroyed: a load at exit may ask
    return *m;
}

// The longest run of characters every match of `re` holds at its top level
// (outside groups and classes, not quantified); empty when there is an
// alternative at the top level or no such run.
QString pflicht_text(QStringView re)
{
    QString bester, lauf;
    int tiefe = 0;
    const auto ende = [&] {
        if (lauf.size() > bester.size())
            bester = lauf;
        lauf.clear();
    };
    for (qsizetype i = 0; i < re.size(); ++i) {
        const QChar c = re[i];
        const auto quantor = [&](qsizetype j) { return j < re.size() && QStringView(u"?*+{").contains(re[j]); };
        if (c == QLatin1Char('\\') && i + 1 < re.size()) {
            const QChar e = re[++i];
            if ((e.unicode() < 128 && e.isLetterOrNumber()) || tiefe > 0 || quantor(i + 1))
                ende();
            else
                lauf += e;
            continue;
        }
        if (c == QLatin1Char('[')) {
            ende();
            i = regex_klasse_ende(re, i);
            continue;
        }
        if (c == QLatin1Char('|') && tiefe == 0)
            return {};
        if (c == QLatin1Char('('))
            ++tiefe;
        else if (c == QLatin1Char(')'))
            --tiefe;
        if (QStringView(u"()|.^$?*+{}").contains(c) || tiefe > 0 || quantor(i + 1)) {
            ende();
            continue;
        }
        lauf += c;
    }
    ende();
    return bester;
}

} // namespace

int regex_aufgegeben() { return aufgegeben_zahl; }

KompiliertesMuster *KompiliertesMuster::neu_regex(const QString &muster, bool gross_klein)
{
    void *speicher = ::operator new(sizeof(KompiliertesMuster));
    auto *m = new (speicher) KompiliertesMuster(muster);
    m->_regex = true;
    m->_gross_klein = gross_klein;
    m->_pflicht = pflicht_text(muster);
    if (!gross_klein)
        m->_pflicht = m->_pflicht.toLower();
    m->_aufgegeben = aufgegebene_muster().contains(muster);
    return m;
}

bool KompiliertesMuster::regex_passt(const QString &text) const
{
    if (_aufgegeben ||
        (!_pflicht.isEmpty() && !text.contains(_pflicht, _gross_klein ? Qt::CaseSensitive : Qt::CaseInsensitive)))
        return false;
    const QRegularExpressionMatch m = pcre().match(text);
    if (!m.hasMatch()) {
        // The pattern ends in an alternative that always matches at the end
        // of the text: no match at all means PCRE2 stopped at its limit.
        if (pcre().isValid()) {
            _aufgegeben = true;
            aufgegebene_muster().insert(_muster);
            ++aufgegeben_zahl;
            qWarning("Filterregel abgebrochen (zu aufwendig): /%s/", qUtf8Printable(_muster));
        }
        return false;
    }
    return m.capturedStart(1) >= 0;
}

bool KompiliertesMuster::isValid() const { return direkt() || pcre().isValid(); }

const QRegularExpression &KompiliertesMuster::pcre() const
{
    if (!_pcre && _regex) {
        // Group 1 is the rule's own pattern; the empty alternative at the end
        // of the text lets a finished search without a match tell itself
        // apart from one that PCRE2 broke off at its limit.
        _pcre.emplace(QStringLiteral("(*LIMIT_MATCH=") + QString::number(REGEX_GRENZE) + QStringLiteral(")(?:(") +
                          _muster + QStringLiteral(")|\\z)"),
                      _gross_klein ? QRegularExpression::NoPatternOption
                                   : QRegularExpression::CaseInsensitiveOption);
        if (!_pcre->isValid())
            qWarning("Filterregel ohne gültiges Muster: /%s/", qUtf8Printable(_muster));
    }
    if (!_pcre) {
        _pcre.emplace(ausfuehrbares_muster(_muster),
                      QRegularExpression::UseUnicodePropertiesOption |
                          (_falten ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption));
        if (!_pcre->isValid())
            qWarning("Filterregel ohne gültiges Muster: %s", qUtf8Printable(_muster));
    }
    return *_pcre;
}

bool UrlRest::pruefen(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters per step; compared as signed numbers, characters from
    // U+8000 on are negative and so fall below the control characters' end.
    const __m128i ascii_ende = _mm_set1_epi16(0x7F);
    const __m128i steuer_ende = _mm_set1_epi16(0x20);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi16(v, ascii_ende), _mm_cmplt_epi16(v, steuer_ende))))
            return false;
    }
#endif
    for (; i < n; ++i)
        if (p[i] >= 0x80 || p[i] < 0x20)
            return false;
    return true;
}

bool KompiliertesMuster::passt(const UrlRest &rest) const
{
    if (_regex)
        return regex_passt(rest.text());
    if (direkt() && rest.einfach())
        return direkt_passt(rest.text());
    // Anchored at the first character of the rest: a prefix match, never a search.
    return pcre()
        .match(rest.text(), 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

bool KompiliertesMuster::direkt_passt(QStringView rest) const
{
    return _falten ? direkt_passt_t<true>(rest) : direkt_passt_t<false>(rest);
}

template <bool FALTEN>
bool KompiliertesMuster::direkt_passt_t(QStringView rest) const
{
    const qsizetype n = rest.size();
    // End of the piece matched at `p`, or -1. A separator takes one character
    // that is no ASCII letter, digit or one of "_-.%"; at the end of the text
    // it matches without taking one.
    const auto stueck_an = [&](const Stueck &s, qsizetype p) -> qsizetype {
        for (QChar zc : zeichen(s)) {
            const char16_t z = zc.unicode();
            if (p == n) {
                if (z == 0)
                    continue;
                return -1;
            }
            char16_t c = rest[p].unicode();
            if constexpr (FALTEN)
                if (c >= 'A' && c <= 'Z')
                    c = char16_t(c + 32);
            if (z == 0) {
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == '%')
                    return -1;
            } else if (c != z) {
                return -1;
            }
            ++p;
        }
        return p;
    };
    // The leftmost place at or after `von` where the piece fits; its end, or -1.
    // Taking the leftmost place never loses a match: pieces have a fixed length
    // (shorter only by separators at the very end), so an earlier place ends no
    // later and leaves the following pieces at least as much room.
    const auto suchen = [&](const Stueck &s, qsizetype von) -> qsizetype {
        if (s.laenge == 0)
            return von;
        const char16_t erstes = zeichen_feld()[s.anfang];
        for (qsizetype p = von; p <= n; ++p) {
            if (erstes != 0) {
                if (FALTEN && erstes >= 'a' && erstes <= 'z') {
                    // Either case of the letter; the piece test checks the rest.
                    const char16_t gross = char16_t(erstes - 32);
                    while (p < n && rest[p].unicode() != erstes && rest[p].unicode() != gross)
                        ++p;
                    if (p == n)
                        return -1;
                } else {
                    p = rest.indexOf(QChar(erstes), p);
                    if (p < 0)
                        return -1;
                }
            }
            const qsizetype ende = stueck_an(s, p);
            if (ende >= 0)
                return ende;
        }
        return -1;
    };

    const Stueck *const st = stuecke();
    qsizetype p = stueck_an(st[0], 0);
    if (p < 0)
        return false;
    if (_stueck_anzahl == 1)
        return !_endanker || p == n;
    for (quint32 k = 1; k + 1 < _stueck_anzahl; ++k) {
        p = suchen(st[k], p);
        if (p < 0)
            return false;
    }
    const Stueck &letztes = st[_stueck_anzahl - 1];
    if (!_endanker)
        return suchen(letztes, p) >= 0;
    // Anchored at the end: only the places from which the piece reaches it.
    const qsizetype laenge = qsizetype(letztes.laenge);
    for (qsizetype start = std::max(p, n - laenge); start <= std::min(n, n - laenge + qsizetype(letztes.trenner_am_ende));
         ++start)
        if (stueck_an(letztes, start) == n)
            return true;
    return false;
}
