// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/regel.h"

#include "filter/basis_domain.h"
#include "filter/regel_tabelle.h"
#include "filter/regex_klasse.h"
#include "filter/text_hash.h"

#include <algorithm>
#include <array>

namespace {

// Type index of an option name, short forms included; -1 for other names.
int typ_mit_alias(QStringView name)
{
    for (const TypAlias &a : TYP_ALIAS)
        if (name == QLatin1StringView(a.kurz.data(), qsizetype(a.kurz.size())))
            return int(std::find(ALLE_TYPEN.begin(), ALLE_TYPEN.end(), a.typ) - ALLE_TYPEN.begin());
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
    for (std::size_t i = 0; i < ALLE_TYPEN.size(); ++i) {
        signed char &platz = t[ALLE_TYPEN[i].size()][std::size_t(ALLE_TYPEN[i][0] - 'a')];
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
    const std::string_view t = ALLE_TYPEN[std::size_t(i)];
    for (qsizetype j = 1; j < name.size(); ++j)
        if (name[j].unicode() != char16_t(t[std::size_t(j)]))
            return -1;
    return i;
}

QSet<QString> TypMenge::namen() const
{
    QSet<QString> m;
    for (std::size_t i = 0; i < ALLE_TYPEN.size(); ++i)
        if ((bits >> i) & 1u)
            m.insert(QLatin1StringView(ALLE_TYPEN[i].data(), qsizetype(ALLE_TYPEN[i].size())).toString());
    return m;
}

bool Regel::passt(const QString &rest, const QString &typ, bool ist_dritt, const QString &erste_partei) const
{
    return passt(rest, TypMenge::index(typ), ist_dritt, erste_partei);
}

bool Regel::bedingungen_passen(int i, bool ist_dritt, const ErstePartei &erste_partei, DomainZeichen zeichen) const
{
    if (dritt && *dritt != ist_dritt)
        return false;
    if (!typ_passt(i))
        return false;
    if (!incl.isEmpty() &&
        (!(zeichen.incl & erste_partei.zeichen()) || !_domain_in(erste_partei.text(), incl)))
        return false;
    if (!excl.isEmpty() && (zeichen.excl & erste_partei.zeichen()) && _domain_in(erste_partei.text(), excl))
        return false;
    return true;
}

bool Regel::muster_passt(const UrlRest &text) const
{
    if (!muster)
        return true;
    if (!_re)
        _re.reset(anker == Anker::Regex ? KompiliertesMuster::neu_regex(*muster, gross_klein)
                                        : KompiliertesMuster::neu(*muster, !gross_klein));
    return _re->passt(text);
}

bool Regel::passt(const UrlRest &rest, int i, bool ist_dritt, const ErstePartei &erste_partei,
                  DomainZeichen zeichen) const
{
    return bedingungen_passen(i, ist_dritt, erste_partei, zeichen) && muster_passt(rest);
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

namespace {

bool ist_token_zeichen(char16_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z');
}

// ASCII letters lower-cased, everything else kept: the same length, so that
// places found in the lower-cased URL hold in the URL as well.
QString ascii_klein(QStringView s)
{
    QString aus(s.size(), Qt::Uninitialized);
    QChar *z = aus.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        z[i] = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
    }
    return aus;
}

// Tokens that nearly every address holds: a rule filed under one of them
// would be asked for most requests. Used only when a rule has no other.
bool ist_allerwelts_token(QStringView t)
{
    static constexpr std::array<std::string_view, 16> HAEUFIG{
        "http", "https", "www", "com", "net", "org", "html", "php", "static", "cdn", "assets", "images", "img",
        "min", "api", "js"};
    for (std::string_view h : HAEUFIG)
        if (t == QLatin1StringView(h.data(), qsizetype(h.size())))
            return true;
    return false;
}

// Tokens under which the lists file hundreds of rules, and which many
// addresses hold: a rule with another token is better filed under that.
bool ist_listen_token(QStringView t)
{
    static constexpr std::array<std::string_view, 24> VIEL{
        "analytics", "tracking", "track",  "tracker", "stats",   "pixel",  "ads",     "gif",
        "counter",   "beacon",   "script", "collect", "event",   "events", "pageview", "content",
        "plugins",   "google",   "log",    "tag",     "metrics", "banner", "count",   "click"};
    for (std::string_view v : VIEL)
        if (t == QLatin1StringView(v.data(), qsizetype(v.size())))
            return true;
    return false;
}

// Of the literal runs of letters and digits that every match must hold as a
// whole token of the URL (three characters or more, bounded on both sides by
// a character that is no letter or digit), the one least likely to occur in
// many addresses: the longest that is not in every other address. `links`/
// `rechts`: whether the pattern's start/end is such a bound (an anchor).
QString bester_token(QStringView body, bool links, bool rechts, qsizetype *versatz = nullptr)
{
    // Preference: a whole token of three or more characters that is not in
    // every other address (one the lists use for hundreds of rules last), a
    // run bound on one side only (by its first or last three letters), a
    // whole token of two characters, a common whole token.
    QString bester;
    int bester_rang = -1;
    qsizetype bester_anfang = -1;
    const qsizetype n = body.size();
    qsizetype i = 0;
    while (i < n) {
        if (!ist_token_zeichen(body[i].unicode())) {
            ++i;
            continue;
        }
        const qsizetype a = i;
        while (i < n && ist_token_zeichen(body[i].unicode()))
            ++i;
        const bool l = a == 0 ? links : body[a - 1] != QLatin1Char('*');
        const bool r = i == n ? rechts : body[i] != QLatin1Char('*');
        const qsizetype laenge = i - a;
        QString kandidat;
        int rang = -1;
        qsizetype anfang = -1;
        if (l && r && laenge >= 2) {
            kandidat = ascii_klein(body.sliced(a, laenge));
            const bool haeufig = ist_allerwelts_token(kandidat);
            rang = laenge >= 3 ? (haeufig ? 3 : (ist_listen_token(kandidat) ? 6 : 7)) : (haeufig ? 1 : 4);
            anfang = a;
        } else if (l != r && laenge >= 3) {
            kandidat = l ? QLatin1Char('<') + ascii_klein(body.sliced(a, 3))
                         : QLatin1Char('>') + ascii_klein(body.sliced(i - 3, 3));
            rang = 5;
        }
        if (rang > bester_rang || (rang == bester_rang && rang != 5 && kandidat.size() > bester.size())) {
            bester = kandidat;
            bester_rang = rang;
            bester_anfang = anfang;
        }
    }
    // Every character of the pattern before the token stands for one URL
    // character ("^" too: before a token it cannot be the end), unless a "*" is among them.
    if (versatz && bester_anfang >= 0 && !body.first(bester_anfang).contains(QLatin1Char('*')) &&
        bester_anfang < 0x7fff)
        *versatz = bester_anfang;
    return bester;
}

// The literal runs a regular expression requires at its top level (outside
// groups, classes and quantified characters), lower-cased; empty when it has
// an alternative at the top level. `pflicht` receives the longest run.
QString regex_token(QStringView re, QString &pflicht)
{
    QStringList laeufe;
    QString lauf;
    int tiefe = 0;
    const auto abschliessen = [&] {
        if (!lauf.isEmpty())
            laeufe << lauf;
        lauf.clear();
    };
    for (qsizetype i = 0; i < re.size(); ++i) {
        const QChar c = re[i];
        const bool quantor_folgt = i + 1 < re.size() && QStringView(u"?*+{").contains(re[i + 1]);
        if (c == QLatin1Char('\\') && i + 1 < re.size()) {
            const QChar e = re[++i];
            if (e.unicode() < 128 && (e.isLetterOrNumber()) ) {
                abschliessen(); // a class or an escape such as \d, \b
                continue;
            }
            const bool q = i + 1 < re.size() && QStringView(u"?*+{").contains(re[i + 1]);
            if (tiefe == 0 && !q)
                lauf += e;
            else
                abschliessen();
            continue;
        }
        if (c == QLatin1Char('[')) {
            abschliessen();
            i = regex_klasse_ende(re, i);
            continue;
        }
        if (c == QLatin1Char('(')) {
            abschliessen();
            ++tiefe;
            continue;
        }
        if (c == QLatin1Char(')')) {
            abschliessen();
            --tiefe;
            continue;
        }
        if (c == QLatin1Char('|')) {
            if (tiefe == 0) {
                pflicht.clear();
                return {};
            }
            abschliessen();
            continue;
        }
        if (QStringView(u".^$?*+{}").contains(c) || tiefe > 0 || quantor_folgt) {
            abschliessen();
            continue;
        }
        lauf += c;
    }
    abschliessen();
    // Each run is literal text: its ends are open (the expression may go on
    // with letters there), everything inside it is bound.
    QString bester;
    int bester_rang = -1;
    pflicht.clear();
    for (const QString &l : laeufe) {
        const QString k = ascii_klein(l);
        if (k.size() > pflicht.size())
            pflicht = k;
        const QString t = bester_token(k, false, false);
        if (t.isEmpty())
            continue;
        const bool teil = t.startsWith(QLatin1Char('<')) || t.startsWith(QLatin1Char('>'));
        const int rang = teil ? 2 : (t.size() >= 3 ? 3 : 1);
        if (rang > bester_rang || (rang == bester_rang && t.size() > bester.size())) {
            bester = t;
            bester_rang = rang;
        }
    }
    return bester;
}

// Whether a pattern body (anchors removed) matches every address.
bool passt_immer(QStringView body)
{
    for (QChar c : body)
        if (!QStringView(u"*^|.").contains(c))
            return false;
    return true;
}

bool ist_regex(QStringView body)
{
    return body.size() > 2 && body.startsWith(QLatin1Char('/')) && body.endsWith(QLatin1Char('/'));
}

} // namespace

QString badfilter_ziel(QStringView zeile)
{
    const qsizetype dollar = zeile.lastIndexOf(QLatin1Char('$'));
    if (dollar < 0)
        return {};
    QStringList behalten;
    bool gefunden = false;
    for (QStringView o : qTokenize(zeile.sliced(dollar + 1), u',')) {
        if (o.trimmed().compare(QLatin1StringView("badfilter"), Qt::CaseInsensitive) == 0)
            gefunden = true;
        else
            behalten << o.toString();
    }
    if (!gefunden)
        return {};
    QString ziel = zeile.first(dollar).toString();
    if (!behalten.isEmpty())
        ziel += QLatin1Char('$') + behalten.join(QLatin1Char(','));
    return ziel;
}

void _netzregel(QStringView zeile, RegelTabelle &ziel) { _netzregel(zeile, ziel, nullptr, zeile); }

void _netzregel(QStringView zeile, RegelTabelle &ziel, const QSet<QString> *aufgehoben, QStringView ganze_zeile)
{
    if (aufgehoben && !aufgehoben->isEmpty() &&
        aufgehoben->contains(QString::fromRawData(ganze_zeile.data(), ganze_zeile.size())))
        return;
    QStringView koerper = zeile;
    QStringView optionen;
    // A regular expression may hold "$" itself: its options follow its closing "/".
    qsizetype dollar = -1;
    if (zeile.startsWith(QLatin1Char('/')) && zeile.endsWith(QLatin1Char('/'))) {
        dollar = -1;
    } else if (zeile.startsWith(QLatin1Char('/')) && zeile.lastIndexOf(QLatin1StringView("/$")) > 0) {
        dollar = zeile.lastIndexOf(QLatin1StringView("/$")) + 1;
    } else {
        dollar = zeile.lastIndexOf(QLatin1Char('$'));
    }
    if (dollar >= 0) {
        koerper = zeile.first(dollar);
        optionen = zeile.sliced(dollar + 1);
    }

    // No real pattern is so long (a site list in the options may be); such a
    // rule would only cost memory and time on every request it is asked for.
    if (koerper.size() > 8192)
        return;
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
        // A redirection to a harmless stand-in is, for us, a block.
        if (option.startsWith(QLatin1StringView("redirect=")) || option.startsWith(QLatin1StringView("rewrite=")))
            continue;
        const bool negiert = option.startsWith(QLatin1Char('~'));
        const QStringView name = negiert ? option.sliced(1) : option;
        const int typ = typ_mit_alias(name);
        if (name == QLatin1StringView("third-party") || name == QLatin1StringView("3p")) {
            regel.dritt = !negiert;
        } else if (name == QLatin1StringView("first-party") || name == QLatin1StringView("1p")) {
            regel.dritt = negiert;
        } else if (typ >= 0) {
            if (negiert) {
                regel.nicht_typen.insert(typ);
            } else {
                if (!regel.typen)
                    regel.typen.emplace();
                regel.typen->insert(typ);
            }
        } else if (name == QLatin1StringView("important")) {
            regel.wichtig = !negiert; // "~important" means nothing, as it always did
        } else if (name == QLatin1StringView("match-case") && !negiert) {
            regel.gross_klein = true;
        } else {
            return; // an option we cannot honour (badfilter included: it only cancels): the whole rule goes
        }
    }

    QStringView muster_text;
    QString schluessel;
    QStringView domain_schluessel; // a Host rule's key as written, when it is lower case already
    bool links = false, rechts = koerper.endsWith(QLatin1Char('|'));
    if (koerper.startsWith(QLatin1StringView("||"))) {
        const QStringView rest = koerper.sliced(2);
        qsizetype lauf = 0;
        while (lauf < rest.size() && ist_domain_zeichen(rest[lauf]))
            ++lauf;
        const QStringView domain_roh = rest.first(lauf);
        if (lauf > 0 && !domain_roh.endsWith(QLatin1Char('.')) && !domain_roh.startsWith(QLatin1Char('.')) &&
            !(lauf < rest.size() && rest[lauf] == QLatin1Char('*'))) {
            regel.anker = Anker::Host;
            if (hat_grossbuchstaben(domain_roh))
                schluessel = ascii_klein(domain_roh);
            else
                domain_schluessel = domain_roh;
            muster_text = rest.sliced(lauf);
        } else {
            regel.anker = Anker::Label;
            muster_text = rest;
            links = true;
        }
    } else if (koerper.startsWith(QLatin1Char('|'))) {
        regel.anker = Anker::Anfang;
        muster_text = koerper.sliced(1);
        links = true;
    } else if (ist_regex(koerper)) {
        regel.anker = Anker::Regex;
        muster_text = koerper.sliced(1, koerper.size() - 2);
    } else {
        regel.anker = Anker::Frei;
        muster_text = koerper;
    }

    // A rule that would take every address of every site is a slip, never
    // meant: dropped. Bound to some sites ("$domain="), or to third-party
    // requests ("$ping,third-party"), it is what the list says.
    if (regel.anker != Anker::Host && regel.anker != Anker::Regex && passt_immer(muster_text) &&
        regel.incl.isEmpty() && regel.dritt != true)
        return;
    for (QChar c : koerper)
        if (c.isSpace())
            return; // no address holds a blank
    // A bare word without any rule syntax is a stray line of a hosts or word
    // list ("localhost"), not a rule meant to block every address holding it.
    if (regel.anker == Anker::Frei && optionen.isEmpty() &&
        std::all_of(muster_text.begin(), muster_text.end(), [](QChar c) { return ist_token_zeichen(c.unicode()); }))
        return;

    // Most patterns are lower case already: copied only when letters change.
    QString text_kopie;
    QStringView text = muster_text;
    if (!regel.gross_klein && hat_grossbuchstaben(muster_text)) {
        text_kopie = ascii_klein(muster_text);
        text = text_kopie;
    }
    thread_local QString puffer;
    // Options alone, or a pattern that takes any address: no pattern to test.
    const bool ohne_muster = regel.anker != Anker::Regex && regel.anker != Anker::Host && passt_immer(text);
    if (ohne_muster)
        schluessel = QString(TOKEN_PRAEFIX);
    else switch (regel.anker) {
    case Anker::Host:
        if (!(text.isEmpty() || text == QLatin1StringView("^") || text == QLatin1StringView("^|") ||
              text == QLatin1StringView("|"))) {
            abp_zu_regex_in(text, puffer);
            regel.muster = ziel.text_behalten(puffer);
        }
        break;
    case Anker::Frei: {
        // A pattern found anywhere may begin anywhere: a leading "*" says
        // nothing, and without it the place of the token is known.
        while (text.startsWith(QLatin1Char('*')))
            text = text.sliced(1);
        qsizetype versatz = -1;
        schluessel = QString(TOKEN_PRAEFIX) + bester_token(text, links, rechts, &versatz);
        abp_zu_regex_in(text, puffer);
        if (versatz >= 0)
            regel.versatz = qint16(versatz);
        else
            puffer.prepend(QLatin1StringView(".*"));
        regel.muster = ziel.text_behalten(puffer);
        break;
    }
    case Anker::Anfang:
    case Anker::Label:
        abp_zu_regex_in(text, puffer);
        regel.muster = ziel.text_behalten(puffer);
        schluessel = QString(TOKEN_PRAEFIX) + bester_token(text, links, rechts);
        break;
    case Anker::Regex: {
        QString pflicht;
        const QString token = regex_token(muster_text, pflicht);
        regel.muster = ziel.text_behalten(muster_text);
        schluessel = QString(TOKEN_PRAEFIX) + token;
        break;
    }
    }
    // A rule without a token that holds only for some sites is filed under
    // each of them instead: asked only for requests of those sites' pages,
    // not for every request.
    if (regel.anker != Anker::Host && schluessel.size() == 1 && !regel.incl.isEmpty() && regel.incl.size() <= 1000 &&
        std::all_of(regel.incl.cbegin(), regel.incl.cend(), [](const QString &d) {
            return !d.isEmpty() && std::all_of(d.begin(), d.end(), [](QChar c) { return c.unicode() < 0x80; });
        })) {
        for (const QString &d : regel.incl)
            ziel.anhaengen(QString(SEITEN_PRAEFIX) + d, Regel(regel), zeichen);
        ziel.kopien_abziehen(regel.incl.size() - 1); // one rule, however often filed
        return;
    }
    if (!domain_schluessel.isEmpty())
        ziel.anhaengen(domain_schluessel, std::move(regel), zeichen);
    else
        ziel.anhaengen(schluessel, std::move(regel), zeichen);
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
