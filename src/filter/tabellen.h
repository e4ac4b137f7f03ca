// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/domain_index.h"
#include "filter/klassifizierer.h"
#include "filter/kosmetik_zahlen.h"
#include "filter/regel_tabelle.h"
#include "filter/token_index.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// Site-specific element hiding of a finished load: for each domain (lower
// case) the style rules of its selectors, in reading order, as one UTF-8 text
// inside one block, found through a sorted array of key hashes. Strings and
// lists per selector and per domain took three times the memory, most of it
// small heap pieces that stay scattered after a load.
class KosmetikIndex
{
public:
    // Takes the parts' tables in reading order, without the selectors in
    // `weg`; `zusatz` gives domains the further entries of their line (see
    // `tabelle`), the empty domain those for every site.
    void bauen(const std::vector<const KosmetikTabelle *> &teile, const QSet<QString> &weg = {},
               const QHash<QString, QString> &zusatz = {});
    // The style rules for exactly `domain` (lower case); empty when none.
    QByteArrayView css(const QString &domain) const;
    // The further entries for exactly `domain`; empty when none.
    QByteArrayView zusatz(const QString &domain) const;
    bool isEmpty() const { return _bereiche.empty(); }
    qsizetype size() const { return qsizetype(_bereiche.size()); }
    // Selectors over all domains.
    qsizetype selektoren() const { return _selektoren; }
    // Every domain with its rules, as "\n" + domain + "\t" + rules lines,
    // a line with further entries followed by "\t" + entries; each entry
    // ends in U+001E and starts with its kind:
    //   '@' text   exception: no rule with this selector (or plan) here
    //   '~' text   the generic rule with this selector leaves this site out
    //   '-' site ' ' text   one rule of `site` with this selector leaves this site out
    //   '?' plan   an extended selector of this site
    //   'G' / 'E' pattern   no generic rules / no element hiding here, for
    //              addresses whose rest after the host matches the pattern
    //              (an empty one: all)
    // The line of the empty domain holds the extended selectors for every site.
    QString tabelle() const;

private:
    struct Bereich
    {
        quint64 hash;
        quint32 key_anfang, key_laenge; // in `_keys`
        quint32 css_anfang, css_laenge; // in `_css`
        quint32 zusatz_laenge;          // in `_css`, after the rules
    };
    QString _keys;
    QByteArray _css;
    std::vector<Bereich> _bereiche; // by hash
    qsizetype _selektoren = 0;
};

// One complete, published set of lookup tables. Never changed once published,
// except for each rule's compile-on-first-use cache (UI thread only).
struct Tabellen
{
    QSet<QString> domains;
    // The names of `domains` that the user's own list files give: a list's
    // exception does not lift them (the user's own word).
    QSet<QString> eigene_domains;
    RegelTabelle regeln;
    RegelTabelle ausnahmen;
    // The rules of `regeln` and `ausnahmen` filed under tokens.
    TokenIndex token_regeln;
    TokenIndex token_ausnahmen;
    QString generisch_css;
    // The page script for all element hiding, made once per load on the
    // load's thread (see Blocker::kosmetik_aufbereitung_setzen).
    QString kosmetik_skript;
    KosmetikIndex kosmetik;
    // Element-hiding rules by kind, for the security report.
    KosmetikZahlen kosmetik_zahlen;
    QString info;
    // `domains` as it is looked up; made last, when the set no longer changes.
    DomainIndex domain_index;
    DomainIndex eigene_index;
};

// The state before the first load: the built-in names, nothing else.
std::shared_ptr<const Tabellen> anfangs_tabellen();

// Reads the files in order into fresh tables (built-in names first) with the
// summary text. A file that fails is reported on standard output and skipped.
// `eigene`: how many of the first files are the user's own (the rest are
// downloaded lists); -1: those under the own-list folder.
std::shared_ptr<Tabellen> tabellen_bauen(const QStringList &dateien, qsizetype eigene = -1);
