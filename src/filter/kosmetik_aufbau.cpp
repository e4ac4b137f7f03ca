// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/kosmetik_aufbau.h"

namespace {

// Appended after each generic selector, so "sel" becomes the style rule
// "sel{display:none!important}".
const QLatin1StringView VERSTECKEN("{display:none!important}");
// Closes each entry in a site's line, so one string can hold many entries and they stay apart.
constexpr QChar ENDE(0x1e);

// True when the domain is an entry or lies below one. For example, "a.example.com" is under
// "example.com", but "badexample.com" is not, because the character before the match must be a
// dot.
bool unter(const QString &domain, const QStringList &liste)
{
    for (const QString &e : liste)
        if (domain == e ||
            (domain.size() > e.size() && domain.endsWith(e) && domain[domain.size() - e.size() - 1] == QLatin1Char('.')))
            return true;
    return false;
}

// Appends one entry to the domain's line: the kind character, then the text, then ENDE. operator[]
// creates the line on first use, and the empty domain stands for generic entries.
void eintragen(QHash<QString, QString> &zusatz, const QString &domain, QChar art, QStringView text)
{
    QString &zeile = zusatz[domain];
    zeile += art;
    zeile += text;
    zeile += ENDE;
}

} // namespace

QStringList ueberall_ausgelassen(const QList<QStringList> &listen)
{
    // Each domain is kept once, in first-seen order. For example, [a.com] and [b.a.com, c.com]
    // give only b.a.com: it lies under a.com and matches itself, while a.com is under nothing in
    // the second list. An empty list among them makes the result empty.
    QStringList aus;
    QSet<QString> drin;
    for (const QStringList &liste : listen)
        for (const QString &d : liste) {
            if (drin.contains(d))
                continue;
            bool ueberall = true;
            for (const QStringList &andere : listen)
                if (!unter(d, andere)) {
                    ueberall = false;
                    break;
                }
            if (ueberall) {
                drin.insert(d);
                aus << d;
            }
        }
    return aus;
}

KosmetikAufbau kosmetik_aufbauen(const std::vector<const QStringList *> &generisch,
                                 const std::vector<const KosmetikZusatz *> &zusatz, bool seiten_regeln)
{
    KosmetikAufbau a;
    // Generic exceptions are gathered first, so every later step can drop the texts they name.
    for (const KosmetikZusatz *z : zusatz)
        for (const QString &text : z->generisch_ausnahmen)
            a.weg.insert(text);

    // One style rule per distinct generic selector, at its first position.
    qsizetype laenge = 0, anzahl = 0;
    // This first pass only sizes the reservations for the set and the style text.
    for (const QStringList *liste : generisch)
        for (const QString &sel : *liste)
            laenge += sel.size(), ++anzahl;
    // The views point into the callers' lists, which must stay alive until this function returns.
    QSet<QStringView> gesehen;
    gesehen.reserve(anzahl);
    a.generisch_css.reserve(laenge + anzahl * VERSTECKEN.size());
    for (const QStringList *liste : generisch)
        for (const QString &sel : *liste) {
            if (gesehen.contains(sel) || a.weg.contains(sel))
                continue;
            gesehen.insert(sel);
            a.generisch_css += sel;
            a.generisch_css += VERSTECKEN;
            ++a.generisch;
        }

    // Generic rules that leave out sites. One that some rule applies
    // everywhere needs nothing more; the others apply everywhere but where
    // every rule with that selector leaves the site out.
    using AusserListe = QList<std::pair<QString, QStringList>>;
    // Texts in `ueberall` were already emitted without exceptions and are skipped. Rules that
    // share a text are grouped in first-seen order and emitted once. Then a '~' entry goes to each
    // site that every one of those rules leaves out.
    const auto mit_ausnahmen = [&](AusserListe KosmetikZusatz::*liste, const QSet<QStringView> &ueberall,
                                   bool plan) {
        QHash<QString, QList<QStringList>> je_text;
        QStringList reihenfolge;
        for (const KosmetikZusatz *z : zusatz)
            for (const auto &[text, ausser] : z->*liste) {
                if (a.weg.contains(text) || ueberall.contains(text))
                    continue;
                auto it = je_text.find(text);
                if (it == je_text.end()) {
                    it = je_text.insert(text, {});
                    reihenfolge << text;
                }
                it->append(ausser);
            }
        for (const QString &text : reihenfolge) {
            if (plan) {
                eintragen(a.zusatz, QString(), QLatin1Char('?'), text);
                ++a.erweitert;
            } else {
                a.generisch_css += text;
                a.generisch_css += VERSTECKEN;
                ++a.generisch;
            }
            for (const QString &d : ueberall_ausgelassen(je_text.value(text)))
                eintragen(a.zusatz, d, QLatin1Char('~'), text);
        }
    };
    // Runs after `gesehen` is complete, so a selector that some plain rule already hides
    // everywhere gets no exception entries.
    mit_ausnahmen(&KosmetikZusatz::generisch_ausser, gesehen, false);

    // Extended selectors: the generic ones in the line of the empty domain.
    QSet<QStringView> plaene;
    for (const KosmetikZusatz *z : zusatz)
        for (const QString &plan : z->erweitert_generisch) {
            if (plaene.contains(plan) || a.weg.contains(plan))
                continue;
            plaene.insert(plan);
            eintragen(a.zusatz, QString(), QLatin1Char('?'), plan);
            ++a.erweitert;
        }
    mit_ausnahmen(&KosmetikZusatz::erweitert_generisch_ausser, plaene, true);
    // Site plans are not deduplicated. Each one is entered under its own domain unless a generic
    // exception names it.
    for (const KosmetikZusatz *z : zusatz)
        for (auto it = z->erweitert.cbegin(); it != z->erweitert.cend(); ++it)
            for (const QString &plan : it.value())
                if (!a.weg.contains(plan)) {
                    eintragen(a.zusatz, it.key(), QLatin1Char('?'), plan);
                    ++a.erweitert;
                }

    // With nothing to hide anywhere, exceptions and options are skipped, and their counters stay
    // 0.
    if (!a.generisch && !a.erweitert && !seiten_regeln)
        return a;
    // The count starts from the distinct generic exceptions, which were gathered before the
    // per-site ones.
    a.ausnahmen = a.weg.size();
    for (const KosmetikZusatz *z : zusatz) {
        for (auto it = z->ausser.cbegin(); it != z->ausser.cend(); ++it)
            for (const QString &e : it.value())
                eintragen(a.zusatz, it.key(), QLatin1Char('-'), e);
        for (auto it = z->ausnahmen.cbegin(); it != z->ausnahmen.cend(); ++it)
            for (const QString &text : it.value()) {
                eintragen(a.zusatz, it.key(), QLatin1Char('@'), text);
                ++a.ausnahmen;
            }
        for (auto it = z->seiten_optionen.cbegin(); it != z->seiten_optionen.cend(); ++it)
            for (const QString &o : it.value()) {
                // The first character of each option is its kind, 'G' or 'E'. The rest is the path
                // pattern, which is empty when the option holds for the whole site.
                eintragen(a.zusatz, it.key(), o[0], QStringView(o).sliced(1));
                ++a.optionen;
            }
    }
    return a;
}
