// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/skript.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

QWebEngineScript mache_skript(const QString &name, const QString &quelle, QWebEngineScript::ScriptWorldId welt,
                              bool unterrahmen)
{
    QWebEngineScript skript;
    skript.setName(name);
    skript.setSourceCode(quelle);
    skript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    skript.setWorldId(welt);
    skript.setRunsOnSubFrames(unterrahmen);
    return skript;
}

QString seitenskript(const QString &rumpf)
{
    return QStringLiteral("// ==UserScript==\n// @exclude chrome-error://*\n// ==/UserScript==\n") + rumpf
           + QLatin1Char('\n') + QLatin1String(QUELLNAME) + QLatin1Char('\n');
}

QString skript_vorlage(const QString &name)
{
    QFile datei(QStringLiteral(":/nk/page/skripte/") + name);
    if (!datei.open(QIODevice::ReadOnly))
        return QString();
    return seitenskript(QString::fromUtf8(datei.readAll()));
}

QString KOSMETIK_JS()
{
    static const QString vorlage = skript_vorlage(QStringLiteral("kosmetik.js"));
    return vorlage;
}

QString ERWEITERT_JS()
{
    static const QString teil = [] {
        QFile datei(QStringLiteral(":/nk/page/skripte/erweitert.js"));
        return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()).trimmed() : QString();
    }();
    return teil;
}

QString vorlage_fuellen(const QString &vorlage, const QList<std::pair<QLatin1StringView, QString>> &werte)
{
    // One walk over the template: text put in is never searched again, so a
    // rule that happens to hold a placeholder's name stays as it is.
    QString aus;
    qsizetype laenge = vorlage.size();
    for (const auto &[name, wert] : werte)
        laenge += wert.size();
    aus.reserve(laenge);
    qsizetype von = 0;
    for (qsizetype i = vorlage.indexOf(QLatin1StringView("__")); i >= 0;) {
        const auto it = std::find_if(werte.begin(), werte.end(),
                                     [&](const auto &w) { return QStringView(vorlage).sliced(i).startsWith(w.first); });
        if (it == werte.end()) {
            i = vorlage.indexOf(QLatin1StringView("__"), i + 1);
            continue;
        }
        aus += QStringView(vorlage).sliced(von, i - von);
        aus += it->second;
        von = i + it->first.size();
        i = vorlage.indexOf(QLatin1StringView("__"), von);
    }
    aus += QStringView(vorlage).sliced(von);
    return aus;
}

QString json_text(const QString &text)
{
    static constexpr char HEX[] = "0123456789abcdef";
    QString aus;
    aus.reserve(text.size() + text.size() / 8 + 2);
    aus += QLatin1Char('"');
    for (const QChar zeichen : text) {
        const char16_t c = zeichen.unicode();
        switch (c) {
        case u'"':
            aus += QLatin1String("\\\"");
            continue;
        case u'\\':
            aus += QLatin1String("\\\\");
            continue;
        case u'\b':
            aus += QLatin1String("\\b");
            continue;
        case u'\f':
            aus += QLatin1String("\\f");
            continue;
        case u'\n':
            aus += QLatin1String("\\n");
            continue;
        case u'\r':
            aus += QLatin1String("\\r");
            continue;
        case u'\t':
            aus += QLatin1String("\\t");
            continue;
        default:
            break;
        }
        if (c < 0x20 || c >= 0x7f) {
            // Escaping DEL as well keeps the literal printable ASCII only.
            const char esc[] = {'\\', 'u', HEX[(c >> 12) & 0xf], HEX[(c >> 8) & 0xf], HEX[(c >> 4) & 0xf],
                                HEX[c & 0xf]};
            aus += QLatin1String(esc, 6);
        } else {
            aus += zeichen;
        }
    }
    aus += QLatin1Char('"');
    return aus;
}

namespace {

const QLatin1StringView VERSTECKEN("{display:none!important}");

// The plain class or id a selector starts with (".name", "#name" in ASCII
// name characters, followed by no further name character or escape; no
// selector list), or an empty view. Such a rule can only match in a document that has an element
// with that class or id.
QStringView anfangs_schluessel(QStringView selektor)
{
    if (selektor.size() < 2 || (selektor[0] != QLatin1Char('.') && selektor[0] != QLatin1Char('#')))
        return {};
    // A list (".a, .b") matches without its first part.
    if (selektor.contains(QLatin1Char(',')))
        return {};
    qsizetype i = 1;
    const auto namenszeichen = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
    };
    while (i < selektor.size() && namenszeichen(selektor[i]))
        ++i;
    if (i == 1 || (i < selektor.size() && (selektor[i] == QLatin1Char('\\') || selektor[i].unicode() >= 0x80)))
        return {};
    // A name must not start with a digit (or a hyphen and a digit): such a
    // selector is invalid and stays with the rules the engine sorts out.
    const QChar erstes = selektor[1];
    if ((erstes >= QLatin1Char('0') && erstes <= QLatin1Char('9')) ||
        (erstes == QLatin1Char('-') && i > 2 && selektor[2] >= QLatin1Char('0') && selektor[2] <= QLatin1Char('9')))
        return {};
    return selektor.first(i);
}

} // namespace

quint32 kosmetik_hash(QStringView text)
{
    quint32 h = 2166136261u;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

void KosmetikFilter::eintragen(QStringView text)
{
    if (bits.isEmpty())
        bits = QByteArray(BITS / 8, '\0');
    const quint32 h = kosmetik_hash(text);
    const quint32 h2 = (h ^ (h >> 16)) * 0x85ebca6bu;
    for (const quint32 bit : {h & (BITS - 1), h2 & (BITS - 1)})
        bits[bit >> 3] = char(uchar(bits[bit >> 3]) | (1u << (bit & 7)));
}

bool KosmetikFilter::vielleicht(QStringView text) const
{
    if (bits.isEmpty())
        return false;
    const quint32 h = kosmetik_hash(text);
    const quint32 h2 = (h ^ (h >> 16)) * 0x85ebca6bu;
    for (const quint32 bit : {h & (BITS - 1), h2 & (BITS - 1)})
        if (!(uchar(bits[bit >> 3]) & (1u << (bit & 7))))
            return false;
    return true;
}

QString KosmetikFilter::als_text() const
{
    if (bits.isEmpty())
        return QString();
    const quint32 anzahl = quint32(bits.size()) * 8;
    std::vector<char16_t> werte((anzahl + 5) / 6, 0);
    for (quint32 bit = 0; bit < anzahl; ++bit)
        if (uchar(bits[bit >> 3]) & (1u << (bit & 7)))
            werte[bit / 6] = char16_t(werte[bit / 6] | (1u << (bit % 6)));
    QString text(qsizetype(werte.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < werte.size(); ++i)
        text[qsizetype(i)] = QChar(char16_t(FILTER_NULL + werte[i]));
    return text;
}

KosmetikTeile kosmetik_teilen(const QString &css)
{
    KosmetikTeile teile;
    // key -> further selectors under it (the plain key itself needs no text)
    QHash<QString, QStringList> nach_schluessel;
    QStringList reihenfolge;
    qsizetype anfang = 0;
    while (anfang < css.size()) {
        const qsizetype ende = css.indexOf(VERSTECKEN, anfang);
        if (ende < 0) {
            teile.immer += QStringView(css).sliced(anfang);
            break;
        }
        const QStringView selektor = QStringView(css).sliced(anfang, ende - anfang);
        const QStringView schluessel = anfangs_schluessel(selektor);
        if (schluessel.isEmpty()) {
            teile.immer += selektor;
            teile.immer += VERSTECKEN;
        } else {
            const QString k = schluessel.toString();
            auto it = nach_schluessel.find(k);
            if (it == nach_schluessel.end()) {
                it = nach_schluessel.insert(k, {});
                reihenfolge << k;
            }
            if (selektor.size() != schluessel.size())
                it->append(selektor.toString());
        }
        anfang = ende + VERSTECKEN.size();
    }
    // " key key … ": plain ASCII without a character to escape, which the
    // script engine reads fastest; sorted, so that a document finds a key by
    // halving the text instead of searching all of it.
    std::sort(reihenfolge.begin(), reihenfolge.end());
    teile.schluessel.reserve(css.size() / 2);
    teile.schluessel += QLatin1Char(' ');
    teile.weitere = QStringLiteral("{");
    for (const QString &k : reihenfolge) {
        teile.schluessel += k;
        teile.schluessel += QLatin1Char(' ');
        teile.filter.eintragen(k);
        const QStringList &weitere = nach_schluessel.value(k);
        if (weitere.isEmpty())
            continue;
        if (teile.weitere.size() > 1)
            teile.weitere += QLatin1Char(',');
        teile.weitere += json_text(k) + QLatin1String(":[");
        for (qsizetype i = 0; i < weitere.size(); ++i) {
            if (i)
                teile.weitere += QLatin1Char(',');
            teile.weitere += json_text(weitere[i]);
        }
        teile.weitere += QLatin1Char(']');
    }
    teile.weitere += QLatin1Char('}');
    if (reihenfolge.isEmpty())
        teile.schluessel.clear();
    return teile;
}

QString seiten_literal(const QString &seiten)
{
    QString aus;
    aus.reserve(seiten.size() / 2);
    aus += QLatin1Char('"');
    qsizetype anfang = 0;
    while (true) {
        const qsizetype ende = seiten.indexOf(VERSTECKEN, anfang);
        const QString stueck = json_text(ende < 0 ? seiten.sliced(anfang) : seiten.sliced(anfang, ende - anfang));
        aus += QStringView(stueck).sliced(1, stueck.size() - 2);
        if (ende < 0)
            break;
        aus += QChar(0x1f);
        anfang = ende + VERSTECKEN.size();
    }
    aus += QLatin1Char('"');
    return aus;
}

namespace {

QString &stueck_von(std::array<QString, KOSMETIK_STUECKE> &teile, QStringView text)
{
    return teile[kosmetik_hash(text) % KOSMETIK_STUECKE];
}

// Calls `f` with the domain and the whole text ("\n" domain "\t" …) of each
// line of the site table.
template <typename F>
void seiten_zeilen(const QString &seiten, F &&f)
{
    for (qsizetype zeile = seiten.indexOf(QLatin1Char('\n')); zeile >= 0;) {
        const qsizetype tab = seiten.indexOf(QLatin1Char('\t'), zeile + 1);
        if (tab < 0)
            break;
        const qsizetype ende = seiten.indexOf(QLatin1Char('\n'), tab);
        f(QStringView(seiten).sliced(zeile + 1, tab - zeile - 1),
          QStringView(seiten).sliced(zeile, (ende < 0 ? seiten.size() : ende) - zeile));
        zeile = ende;
    }
}

} // namespace

std::array<QString, KOSMETIK_STUECKE> schluessel_stuecke(const QString &schluessel)
{
    std::array<QString, KOSMETIK_STUECKE> teile;
    // Keys in their order: each piece stays sorted.
    for (QStringView k : QStringView(schluessel).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString &t = stueck_von(teile, k);
        if (t.isEmpty())
            t += QLatin1Char(' ');
        t += k;
        t += QLatin1Char(' ');
    }
    return teile;
}

std::array<QString, KOSMETIK_STUECKE> seiten_stuecke(const QString &seiten)
{
    std::array<QString, KOSMETIK_STUECKE> teile;
    seiten_zeilen(seiten, [&](QStringView domain, QStringView zeile) { stueck_von(teile, domain) += zeile; });
    return teile;
}

namespace {

// The pieces of a table as a script expression: an array of functions, each
// returning its piece as a literal made by `literal`; an empty array for an
// empty table.
template <typename F>
QString stuecke_literal(const std::array<QString, KOSMETIK_STUECKE> &teile, F &&literal)
{
    if (std::all_of(teile.begin(), teile.end(), [](const QString &t) { return t.isEmpty(); }))
        return QStringLiteral("[]");
    QString aus = QStringLiteral("[");
    for (const QString &t : teile) {
        if (aus.size() > 1)
            aus += QLatin1String(",\n");
        aus += QLatin1String("function () { return ") + literal(t) + QLatin1String("; }");
    }
    return aus + QLatin1Char(']');
}

} // namespace

QString kosmetik_skript(const QString &css, const QString &seiten)
{
    KosmetikTeile teile = kosmetik_teilen(css);
    // The site table's domains join the filter: most documents' hosts have no
    // rules of their own, and need not search the whole table to learn that.
    seiten_zeilen(seiten, [&](QStringView domain, QStringView) { teile.filter.eintragen(domain); });
    return vorlage_fuellen(KOSMETIK_JS(),
                           {{QLatin1StringView("__SEITEN__"), stuecke_literal(seiten_stuecke(seiten), seiten_literal)},
                            {QLatin1StringView("__FILTER__"), json_text(teile.filter.als_text())},
                            {QLatin1StringView("__FILTER_BITS__"), QString::number(teile.filter.bits.size() * 8)},
                            {QLatin1StringView("__SCHLUESSEL__"), stuecke_literal(schluessel_stuecke(teile.schluessel), json_text)},
                            {QLatin1StringView("__WEITERE__"), json_text(teile.weitere)},
                            {QLatin1StringView("__CSS__"), json_text(teile.immer)},
                            {QLatin1StringView("__ERWEITERT__"), ERWEITERT_JS()}});
}
