// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/regel.h"

#include <algorithm>

namespace {

// A separator: one character that is no letter or number of any script and not
// one of "_-.%", or the end of the text. Spelled with Unicode properties rather
// than \w, so that it means the same whatever PCRE2 version counts as a word
// character (newer ones add combining marks).
const QLatin1StringView TRENNER("(?:[^\\p{L}\\p{N}_\\-.%]|$)");

// Type index of an option name, short forms included; -1 for other names.
int typ_mit_alias(QStringView name)
{
    for (const TypAlias &a : TYP_ALIAS)
        if (name == QLatin1StringView(a.kurz.data(), qsizetype(a.kurz.size())))
            return int(std::find(TYPEN.begin(), TYPEN.end(), a.typ) - TYPEN.begin());
    return TypMenge::index(name);
}

template <typename Text>
bool hat_grossbuchstaben(Text t)
{
    for (QChar c : t)
        if (c.unicode() >= 0x80 || (c.unicode() >= 'A' && c.unicode() <= 'Z'))
            return true;
    return false;
}

bool ist_domain_zeichen(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '-';
}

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

KompiliertesMuster::KompiliertesMuster(const QString &muster) : _muster(muster)
{
    _direkt = zerlegen(muster);
}

bool KompiliertesMuster::zerlegen(const QString &m)
{
    const auto ascii_wortzeichen = [](char16_t u) {
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    };
    _stuecke.append(Stueck{});
    const qsizetype n = m.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = m[i].unicode();
        if (c == '(' && QStringView(m).sliced(i).startsWith(TRENNER)) {
            _zeichen.append(0);
            i += TRENNER.size();
        } else if (c == '.' && i + 1 < n && m[i + 1] == QLatin1Char('*')) {
            _stuecke.append(Stueck{_zeichen.size(), 0, 0});
            i += 2;
        } else if (c == '$' && i + 1 == n) {
            _endanker = true;
            ++i;
        } else if (c == '\\' && i + 1 < n) {
            // Backslash before a letter or digit is a class or a back reference,
            // "\\0" an octal number: no literal, left to PCRE2.
            const QChar e = m[i + 1];
            if (ascii_wortzeichen(e.unicode()))
                break;
            _zeichen.append(e.unicode());
            i += 2;
            if (e.isHighSurrogate() && i < n && m[i].isLowSurrogate())
                _zeichen.append(m[i++].unicode());
        } else if (ascii_wortzeichen(c)) {
            _zeichen.append(c);
            ++i;
        } else {
            break;
        }
        _stuecke.last().laenge = _zeichen.size() - _stuecke.last().anfang;
    }
    if (i < n) {
        _stuecke.clear();
        _zeichen.clear();
        _endanker = false;
        return false;
    }
    for (Stueck &s : _stuecke) {
        const QStringView z = zeichen(s);
        for (qsizetype j = z.size() - 1; j >= 0 && z[j].unicode() == 0; --j)
            ++s.trenner_am_ende;
    }
    return true;
}

bool KompiliertesMuster::isValid() const { return _direkt || pcre().isValid(); }

const QRegularExpression &KompiliertesMuster::pcre() const
{
    if (!_pcre) {
        _pcre.emplace(ausfuehrbares_muster(_muster), QRegularExpression::UseUnicodePropertiesOption);
        if (!_pcre->isValid())
            qWarning("Filterregel ohne gültiges Muster: %s", qUtf8Printable(_muster));
    }
    return *_pcre;
}

bool KompiliertesMuster::passt(const QString &rest) const
{
    if (_direkt) {
        // ASCII without control characters only: no line ends (which "$" and
        // "." treat specially) and no character whose class needs Unicode tables.
        char16_t oder = 0;
        bool steuerzeichen = false;
        for (QChar c : rest) {
            oder |= c.unicode();
            steuerzeichen |= c.unicode() < 0x20;
        }
        if (oder < 0x80 && !steuerzeichen)
            return direkt_passt(rest);
    }
    // Anchored at the first character of the rest: a prefix match, never a search.
    return pcre()
        .match(rest, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

bool KompiliertesMuster::direkt_passt(QStringView rest) const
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
            const char16_t c = rest[p].unicode();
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
        const char16_t erstes = _zeichen[s.anfang];
        for (qsizetype p = von; p <= n; ++p) {
            if (erstes != 0) {
                p = rest.indexOf(QChar(erstes), p);
                if (p < 0)
                    return -1;
            }
            const qsizetype ende = stueck_an(s, p);
            if (ende >= 0)
                return ende;
        }
        return -1;
    };

    qsizetype p = stueck_an(_stuecke.first(), 0);
    if (p < 0)
        return false;
    if (_stuecke.size() == 1)
        return !_endanker || p == n;
    for (qsizetype k = 1; k + 1 < _stuecke.size(); ++k) {
        p = suchen(_stuecke[k], p);
        if (p < 0)
            return false;
    }
    const Stueck &letztes = _stuecke.last();
    if (!_endanker)
        return suchen(letztes, p) >= 0;
    // Anchored at the end: only the places from which the piece reaches it.
    const qsizetype laenge = letztes.laenge;
    for (qsizetype start = std::max(p, n - laenge); start <= std::min(n, n - laenge + letztes.trenner_am_ende);
         ++start)
        if (stueck_an(letztes, start) == n)
            return true;
    return false;
}

int TypMenge::index(QStringView name)
{
    for (std::size_t i = 0; i < TYPEN.size(); ++i)
        if (name == QLatin1StringView(TYPEN[i].data(), qsizetype(TYPEN[i].size())))
            return int(i);
    return -1;
}

QSet<QString> TypMenge::namen() const
{
    QSet<QString> m;
    for (std::size_t i = 0; i < TYPEN.size(); ++i)
        if ((bits >> i) & 1u)
            m.insert(QLatin1StringView(TYPEN[i].data(), qsizetype(TYPEN[i].size())).toString());
    return m;
}

bool Regel::passt(const QString &rest, const QString &typ, bool ist_dritt, const QString &erste_partei) const
{
    return passt(rest, TypMenge::index(typ), ist_dritt, erste_partei);
}

bool Regel::passt(const QString &rest, int i, bool ist_dritt, const QString &erste_partei) const
{
    if (dritt && *dritt != ist_dritt)
        return false;
    if (typen && (i < 0 || !((typen->bits >> i) & 1u)))
        return false;
    if (i >= 0 && ((nicht_typen.bits >> i) & 1u))
        return false;
    if (!incl.isEmpty() && !_domain_in(erste_partei, incl))
        return false;
    if (!excl.isEmpty() && _domain_in(erste_partei, excl))
        return false;
    if (!muster)
        return true;
    if (!_re)
        _re.reset(new KompiliertesMuster(*muster));
    return _re->passt(rest);
}

namespace {

// The translation, written into `aus` (which keeps its capacity).
void abp_zu_regex_in(QStringView muster, QString &aus)
{
    bool endanker = false;
    if (muster.endsWith(QLatin1Char('|'))) {
        muster.chop(1);
        endanker = true;
    }
    aus.clear();
    aus.reserve(muster.size() * 2 + 8);
    qsizetype anfang = 0;
    // Escaped as QRegularExpression::escape does (every character but
    // [A-Za-z0-9_] behind a backslash, NUL as "\\0"), without a copy per piece.
    auto woertlich = [&](qsizetype bis) {
        for (qsizetype i = anfang; i < bis; ++i) {
            const QChar c = muster[i];
            const char16_t u = c.unicode();
            if (u == 0) {
                aus += QLatin1StringView("\\0");
            } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_') {
                aus += c;
            } else {
                aus += QLatin1Char('\\');
                aus += c;
                if (c.isHighSurrogate() && i + 1 < bis)
                    aus += muster[++i];
            }
        }
    };
    for (qsizetype i = 0; i < muster.size(); ++i) {
        const QChar c = muster[i];
        if (c == QLatin1Char('*')) {
            woertlich(i);
            aus += QLatin1StringView(".*");
            anfang = i + 1;
        } else if (c == QLatin1Char('^')) {
            woertlich(i);
            aus += TRENNER;
            anfang = i + 1;
        }
    }
    woertlich(muster.size());
    if (endanker)
        aus += QLatin1Char('$');
}

} // namespace

QString abp_zu_regex(QStringView muster)
{
    QString aus;
    abp_zu_regex_in(muster, aus);
    return aus;
}

void _netzregel(QStringView zeile, RegelTabelle &ziel)
{
    QStringView koerper = zeile;
    QStringView optionen;
    const qsizetype dollar = zeile.lastIndexOf(QLatin1Char('$'));
    if (dollar >= 0) {
        koerper = zeile.first(dollar);
        optionen = zeile.sliced(dollar + 1);
    }
    if (!koerper.startsWith(QLatin1StringView("||")))
        return;
    koerper = koerper.sliced(2);
    qsizetype lauf = 0;
    while (lauf < koerper.size() && ist_domain_zeichen(koerper[lauf]))
        ++lauf;
    if (lauf == 0)
        return;
    const QStringView domain_roh = koerper.first(lauf);
    if (domain_roh.endsWith(QLatin1Char('.')))
        return;
    if (lauf < koerper.size() && koerper[lauf] == QLatin1Char('*'))
        return;
    const QStringView rest = koerper.sliced(lauf);

    Regel regel;
    for (QStringView roh : qTokenize(optionen, u',')) {
        QStringView option = roh.trimmed();
        if (option.isEmpty())
            continue;
        QString klein; // options are lower-case ASCII almost always: copy only when not
        if (hat_grossbuchstaben(option)) {
            klein = option.toString().toLower();
            option = klein;
        }
        if (option.startsWith(QLatin1StringView("domain="))) {
            for (QStringView eintrag : qTokenize(option.sliced(7), u'|')) {
                if (eintrag.startsWith(QLatin1Char('~')))
                    regel.excl.insert(ziel.text_behalten(eintrag.sliced(1)));
                else if (!eintrag.isEmpty())
                    regel.incl.insert(ziel.text_behalten(eintrag));
            }
            continue;
        }
        const bool negiert = option.startsWith(QLatin1Char('~'));
        const QStringView name = negiert ? option.sliced(1) : option;
        const int typ = typ_mit_alias(name);
        if (name == QLatin1StringView("third-party") || name == QLatin1StringView("3p")) {
            regel.dritt = !negiert;
        } else if (typ >= 0) {
            if (negiert) {
                regel.nicht_typen.insert(typ);
            } else {
                if (!regel.typen)
                    regel.typen.emplace();
                regel.typen->insert(typ);
            }
        } else if (name == QLatin1StringView("important")) {
            // Accepted, but gives no priority over exception rules.
        } else {
            return; // an option we cannot honour: the whole rule goes
        }
    }

    if (!(rest.isEmpty() || rest == QLatin1StringView("^") || rest == QLatin1StringView("^|") ||
          rest == QLatin1StringView("|"))) {
        // Translated in a buffer of this thread, then kept in the table's own memory.
        thread_local QString puffer;
        abp_zu_regex_in(rest, puffer);
        regel.muster = ziel.text_behalten(puffer);
    }
    if (hat_grossbuchstaben(domain_roh))
        ziel.anhaengen(domain_roh.toString().toLower(), std::move(regel));
    else
        ziel.anhaengen(domain_roh, std::move(regel));
}

bool _domain_in(const QString &host, const QSet<QString> &menge)
{
    // Suffixes as non-owning views into `host`: no allocation per probe.
    qsizetype anfang = 0;
    while (true) {
        if (menge.contains(QString::fromRawData(host.constData() + anfang, host.size() - anfang)))
            return true;
        const qsizetype punkt = host.indexOf(QLatin1Char('.'), anfang);
        if (punkt < 0)
            return false;
        anfang = punkt + 1;
    }
}

void regex_jit_abschalten()
{
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
}
