// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/herkunft.h"

#include "filter/basis_domain.h"
#include "filter/eingebaut.h"
#include "filter/klassifizierer.h"
#include "filter/lesen.h"
#include "filter/listen.h"
#include "filter/regel_tabelle.h"
#include "filter/token_index.h"
#include "filter/blocker.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

QString listen_anzeigename(const QString &pfad)
{
    const QFileInfo info(pfad);
    if (info.absolutePath() == QFileInfo(LISTEN_ORDNER()).absoluteFilePath())
        for (const Liste &l : LISTEN)
            if (info.fileName() == QLatin1String(l.key) + QStringLiteral(".txt"))
                return QString::fromUtf8(l.name);
    return QStringLiteral("eigene Liste „") + info.fileName() + QStringLiteral("“");
}

namespace {

// Each suffix of `host` with at least two labels, longest first (the suffixes
// under which domain lists and rules are filed).
QStringList suffixe(const QString &host)
{
    QStringList aus;
    qsizetype anfang = 0;
    while (true) {
        const qsizetype punkt = host.indexOf(QLatin1Char('.'), anfang);
        if (punkt < 0)
            return aus;
        aus << host.mid(anfang);
        anfang = punkt + 1;
    }
}

struct Anfrage
{
    QString url_klein; // for the quick test of rules of other shapes
    QString host; // lower case
    QStringList suffixe;
    QString rest; // URL text after the host, as rules see it
    QString erste;
    bool dritt = false;
};

// The words of a list line that could be a domain: the one after "||" up to
// the rule's next special character, otherwise every blank-separated word
// (hosts files put an address before the name).
QList<QStringView> kandidaten(QStringView zeile)
{
    QList<QStringView> aus;
    zeile = zeile.trimmed();
    if (zeile.startsWith(QLatin1String("||"))) {
        qsizetype ende = 2;
        while (ende < zeile.size() && !QStringView(u"^/$*|:").contains(zeile[ende]))
            ++ende;
        aus << zeile.sliced(2, ende - 2);
        return aus;
    }
    if (zeile.startsWith(QLatin1Char('!')) || zeile.startsWith(QLatin1Char('#')) || zeile.startsWith(QLatin1String("@@")))
        return aus;
    qsizetype i = 0;
    while (i < zeile.size()) {
        while (i < zeile.size() && zeile[i].isSpace())
            ++i;
        qsizetype j = i;
        while (j < zeile.size() && !zeile[j].isSpace())
            ++j;
        if (j > i)
            aus << zeile.sliced(i, j - i);
        i = j;
    }
    return aus;
}

// The longest run of letters and digits of a rule's pattern, lower case.
QString laengster_lauf(QStringView zeile)
{
    const qsizetype dollar = zeile.lastIndexOf(QLatin1Char('$'));
    if (dollar >= 0)
        zeile = zeile.first(dollar);
    QStringView bester;
    qsizetype i = 0;
    while (i < zeile.size()) {
        if (!zeile[i].isLetterOrNumber() || zeile[i].unicode() >= 0x80) {
            ++i;
            continue;
        }
        const qsizetype a = i;
        while (i < zeile.size() && zeile[i].isLetterOrNumber() && zeile[i].unicode() < 0x80)
            ++i;
        if (i - a > bester.size())
            bester = zeile.sliced(a, i - a);
    }
    return bester.toString().toLower();
}

} // namespace

QList<Herkunft> herkunft_finden(const QList<BlockEintrag> &eintraege, const QStringList &dateien)
{
    QList<Herkunft> aus(eintraege.size());
    QList<Anfrage> anfragen;
    anfragen.reserve(eintraege.size());
    QHash<QString, QList<int>> nach_suffix;
    QSet<QString> eingebaut;
    for (std::string_view name : EINGEBAUTE_BLOCKLISTE)
        eingebaut.insert(QString::fromLatin1(name.data(), qsizetype(name.size())));

    qsizetype offen = 0;
    for (int i = 0; i < eintraege.size(); ++i) {
        const BlockEintrag &e = eintraege[i];
        Anfrage a;
        a.host = e.url.host().toLower();
        a.suffixe = suffixe(a.host);
        a.erste = e.erste_partei.host().toLower();
        a.dritt = ist_drittanbieter(a.host, a.erste);
        const QString text = e.url.toString();
        const qsizetype pos = text.indexOf(a.host, 0, Qt::CaseInsensitive);
        a.rest = pos < 0 ? QString() : text.mid(pos + a.host.size());
        a.url_klein = text.toLower();
        anfragen << a;
        if (e.grund == Blockgrund::Domain)
            for (const QString &s : a.suffixe)
                if (eingebaut.contains(s)) {
                    aus[i] = {QStringLiteral("eingebaute Liste"), QString()};
                    break;
                }
        if (!aus[i].liste.isEmpty())
            continue;
        ++offen;
        for (const QString &s : a.suffixe)
            nach_suffix[s].append(i);
    }

    // Rules of the shapes without a domain of their own ("/fbevents.js",
    // "||adservice.google.", regular expressions): a line is parsed only when
    // its longest run of letters and digits stands in the address of an open
    // request blocked by a rule.
    const auto andere_form = [&](QStringView zeile, const QString &name) {
        zeile = zeile.trimmed();
        if (zeile.isEmpty() || zeile.startsWith(QLatin1Char('!')) || zeile.startsWith(QLatin1Char('#')) ||
            zeile.startsWith(QLatin1String("@@")) || zeile.contains(QLatin1String("##")))
            return;
        // A regular expression's letters need not stand so in the address: always parsed (they are few).
        const bool regex = zeile.startsWith(QLatin1Char('/')) &&
                           (zeile.endsWith(QLatin1Char('/')) || zeile.contains(QLatin1String("/$")));
        const QString lauf = regex ? QString() : laengster_lauf(zeile);
        bool jemand = false;
        for (int i = 0; i < anfragen.size() && !jemand; ++i)
            jemand = aus[i].liste.isEmpty() && eintraege[i].grund == Blockgrund::Regel &&
                     (lauf.isEmpty() || anfragen[i].url_klein.contains(lauf));
        if (!jemand)
            return;
        QSet<QString> domains;
        RegelTabelle regeln, ausnahmen;
        QStringList generisch;
        KosmetikTabelle kosmetik;
        _verarbeite(zeile, domains, regeln, ausnahmen, generisch, kosmetik);
        if (regeln.isEmpty())
            return;
        TokenIndex token;
        token.bauen(regeln);
        if (token.isEmpty() && !token.hat_seiten())
            return; // a "||domain" rule: the candidate walk finds it
        for (int i = 0; i < anfragen.size(); ++i) {
            if (!aus[i].liste.isEmpty() || eintraege[i].grund != Blockgrund::Regel)
                continue;
            if (_tabelle_trifft(regeln, token, eintraege[i].url, eintraege[i].typ, anfragen[i].erste, anfragen[i].dritt)) {
                aus[i] = {name, zeile.toString()};
                --offen;
            }
        }
    };

    for (const QString &pfad : dateien) {
        if (offen == 0)
            break;
        Dateiinhalt inhalt;
        QString fehler;
        datei_lesen(pfad, inhalt, fehler);
        if (inhalt.isEmpty())
            continue;
        const QString name = listen_anzeigename(pfad);
        byte_zeilen_durchgehen(inhalt.bytes(), [&](QStringView zeile) {
            andere_form(zeile, name);
            for (QStringView wort : kandidaten(zeile)) {
                const auto treffer = nach_suffix.constFind(wort.toString().toLower());
                if (treffer == nach_suffix.cend())
                    continue;
                // The line names a domain of a request: what does it make?
                QSet<QString> domains;
                RegelTabelle regeln, ausnahmen;
                QStringList generisch;
                KosmetikTabelle kosmetik;
                _verarbeite(zeile, domains, regeln, ausnahmen, generisch, kosmetik);
                for (const int i : *treffer) {
                    if (!aus[i].liste.isEmpty())
                        continue;
                    const Anfrage &a = anfragen[i];
                    bool passt = false;
                    if (eintraege[i].grund == Blockgrund::Domain) {
                        for (const QString &s : a.suffixe)
                            passt = passt || domains.contains(s);
                    } else {
                        for (const QString &s : a.suffixe)
                            for (const Regel &r : regeln.value(s))
                                passt = passt || r.passt(a.rest, eintraege[i].typ, a.dritt, a.erste);
                    }
                    if (passt) {
                        aus[i] = {name, zeile.trimmed().toString()};
                        --offen;
                    }
                }
            }
        });
    }
    return aus;
}
