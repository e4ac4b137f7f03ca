// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/regel.h"

#include "filter/basis_domain.h"
#include "filter/regel_tabelle.h"
#include "filter/text_hash.h"

#include <algorithm>
#include <array>

namespace {

// Type index of an option name, short forms included; -1 for other names.
int typ_mit_alias(QStringView name)
{
    for (const TypAlias &a : TYP_ALIAS)
        if (name == QLatin1StringView(a.kurz.data(), qsizetype(a.kurz.size())))
            return int(std::find(TYPEN.begin(), TYPEN.end(), a.typ) - TYPEN.begin());
    return TypMenge::index(name);
}

bool ist_domain_zeichen(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '-';
}

// Every type name differs from the others in its length or its first letter:
// the pair picks the one candidate, which is then compared in full.
constexpr std::size_t TYP_LAENGEN = 16;
constexpr auto TYP_NACH_LAENGE_UND_ANFANG = [] {
    std::array<std::array<signed char, 26>, TYP_LAENGEN> t{};
    for (auto &zeile : t)
        zeile.fill(-1);
    for (std::size_t i = 0; i < TYPEN.size(); ++i) {
        signed char &platz = t[TYPEN[i].size()][std::size_t(TYPEN[i][0] - 'a')];
        if (platz >= 0)
            throw "two type names share length and first letter";
        platz = static_cast<signed char>(i);
    }
    return t;
}();

} // namespace

int TypMenge::index(QStringView name)
{
    // Asked once per request that meets a rule list.
    if (name.isEmpty() || name.size() >= qsizetype(TYP_LAENGEN) || name[0].unicode() < u'a' ||
        name[0].unicode() > u'z')
        return -1;
    const int i = TYP_NACH_LAENGE_UND_ANFANG[std::size_t(name.size())][std::size_t(name[0].unicode() - u'a')];
    if (i < 0)
        return -1;
    const std::string_view t = TYPEN[std::size_t(i)];
    for (qsizetype j = 1; j < name.size(); ++j)
        if (name[j].unicode() != char16_t(t[std::size_t(j)]))
            return -1;
    return i;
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

bool Regel::passt(const UrlRest &rest, int i, bool ist_dritt, const ErstePartei &erste_partei,
                  DomainZeichen zeichen) const
{
    if (dritt && *dritt != ist_dritt)
        return false;
    if (typen && (i < 0 || !((typen->bits >> i) & 1u)))
        return false;
    if (i >= 0 && ((nicht_typen.bits >> i) & 1u))
        return false;
    if (!incl.isEmpty() &&
        (!(zeichen.incl & erste_partei.zeichen()) || !_domain_in(erste_partei.text(), incl)))
        return false;
    if (!excl.isEmpty() && (zeichen.excl & erste_partei.zeichen()) && _domain_in(erste_partei.text(), excl))
        return false;
    if (!muster)
        return true;
    if (!_re)
        _re.reset(KompiliertesMuster::neu(*muster));
    return _re->passt(rest);
}

namespace {

quint32 zeichen_bit(QStringView text) { return quint32(1) << (text_hash(text) >> 59); }

// The text after the `n`-th '.' from the end, or all of it.
QStringView letzte_labels(QStringView text, int n)
{
    qsizetype i = text.size();
    while (i-- > 0)
        if (text[i] == QLatin1Char('.') && --n == 0)
            return text.sliced(i + 1);
    return text;
}

} // namespace

quint32 domain_zeichen(QStringView name) { return zeichen_bit(letzte_labels(name, 2)); }

quint32 host_zeichen(QStringView host)
{
    return zeichen_bit(letzte_labels(host, 1)) | zeichen_bit(letzte_labels(host, 2));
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
    qsizetype dollar = zeile.size() - 1;
    while (dollar >= 0 && zeile[dollar] != QLatin1Char('$'))
        --dollar;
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
    DomainZeichen zeichen{0, 0};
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
                if (eintrag.startsWith(QLatin1Char('~'))) {
                    regel.excl.insert(ziel.text_behalten(eintrag.sliced(1)));
                    zeichen.excl |= domain_zeichen(eintrag.sliced(1));
                } else if (!eintrag.isEmpty()) {
                    regel.incl.insert(ziel.text_behalten(eintrag));
                    zeichen.incl |= domain_zeichen(eintrag);
                }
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
        ziel.anhaengen(domain_roh.toString().toLower(), std::move(regel), zeichen);
    else
        ziel.anhaengen(domain_roh, std::move(regel), zeichen);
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
