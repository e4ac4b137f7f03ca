// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/regel.h"
#include "filter/speicher.h"
#include "filter/text_hash.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <iterator>

// The rules filed under one domain, in reading order: a view into a
// RegelTabelle, valid as long as the table.
class RegelListe
{
public:
    struct Knoten
    {
        Regel regel;
        Knoten *naechster = nullptr;
        DomainZeichen zeichen; // summary of the rule's domain sets

        // Once the rule's pattern is compiled, the literal text every match
        // begins with (up to three characters) is noted here, beside the
        // rule: a URL rest that does not begin so fails the pattern test, and
        // most rules under a domain are then passed over without touching
        // their compiled pattern. Written on the UI thread only, like `_re`.
        bool anfang_passt(QStringView rest) const
        {
            if (anfang_laenge <= 0)
                return true;
            if (rest.size() < anfang_laenge)
                return false;
            for (qsizetype i = 0; i < anfang_laenge; ++i) {
                const char16_t c = rest[i].unicode();
                const char16_t soll = anfang[std::size_t(i)];
                if (c == soll)
                    continue;
                if (regel.gross_klein)
                    return false;
                // A folded pattern holds lower-case letters; beyond ASCII
                // the pattern test decides.
                if (c >= 0x80 || soll >= 0x80)
                    return true;
                if (c < u'A' || c > u'Z' || c + 32 != soll)
                    return false;
            }
            return true;
        }
        void anfang_lernen() const;
        mutable std::array<char16_t, 3> anfang{};
        mutable qint8 anfang_laenge = -1; // -1: pattern not compiled yet; 0: nothing known
    };

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Regel;
        using difference_type = std::ptrdiff_t;
        using pointer = const Regel *;
        using reference = const Regel &;

        const_iterator() = default;
        explicit const_iterator(const Knoten *k) : _k(k) {}
        const Regel &operator*() const { return _k->regel; }
        const Regel *operator->() const { return &_k->regel; }
        DomainZeichen zeichen() const { return _k->zeichen; }
        const Knoten &knoten() const { return *_k; }
        const_iterator &operator++()
        {
            _k = _k->naechster;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator alt = *this;
            _k = _k->naechster;
            return alt;
        }
        bool operator==(const const_iterator &o) const { return _k == o._k; }
        bool operator!=(const const_iterator &o) const { return _k != o._k; }

    private:
        const Knoten *_k = nullptr;
    };

    RegelListe() = default;
    RegelListe(const Knoten *erster, qsizetype anzahl) : _erster(erster), _anzahl(anzahl) {}

    qsizetype size() const { return _anzahl; }
    bool isEmpty() const { return _anzahl == 0; }
    const Regel &first() const { return _erster->regel; }
    const Regel &operator[](qsizetype i) const;
    const_iterator begin() const { return const_iterator(_erster); }
    const_iterator end() const { return const_iterator(); }

private:
    const Knoten *_erster = nullptr;
    qsizetype _anzahl = 0;
};

// Domain name (lower case) -> its rules in reading order. Built once by a
// load and read many times: rules, keys and pattern texts live in the table's
// own block memory, and the index is open addressing over a fast hash of the
// key, so a lookup costs one or two cache misses and a load few allocations.
class RegelTabelle
{
    struct Kopf;
    struct Eintrag;

public:
    RegelTabelle();
    ~RegelTabelle();
    RegelTabelle(RegelTabelle &&anderes) noexcept;
    RegelTabelle &operator=(RegelTabelle &&anderes) noexcept;
    RegelTabelle(const RegelTabelle &) = delete;
    RegelTabelle &operator=(const RegelTabelle &) = delete;

    // Files `regel` under `domain` (ASCII, already lower case, as every domain
    // run of a rule is), after the rules already there.
    // `zeichen` summarises the rule's domain sets (see DomainZeichen); the
    // default, all bits, always asks the sets.
    void anhaengen(QStringView domain, Regel &&regel, DomainZeichen zeichen = {});
    // A copy of `text` that lives as long as the table (no allocation of its
    // own). Rule texts are such copies: a rule copied out of the table must
    // not outlive it.
    QString text_behalten(QStringView text);
    // Copies of one rule filed under several keys count as one rule.
    void kopien_abziehen(qsizetype n) { _regeln -= n; }
    // Appends every list of `teil` to the list under the same domain here
    // (after the rules already there), taking over its memory; `teil` is left
    // empty. Loads that read parts of their lists in parallel join them so.
    void uebernehmen(RegelTabelle &&teil);
    // Makes room for `domains` keys without growing the index on the way, and
    // readies block memory for their rules.
    void reserve(qsizetype domains);
    // Gives back index room that `reserve` made beyond the keys there are,
    // and the unused rest of the current memory block.
    void squeeze();
    // Makes the index of a table that is complete half as large, for
    // lookups only: each slot keeps its head's address and a part of the
    // key's hash in one word. A later change first widens it again.
    void abschliessen();

    // The rules under `domain`; empty when there are none.
    RegelListe value(QStringView domain) const;
    RegelListe operator[](QStringView domain) const { return value(domain); }
    bool isEmpty() const { return _anzahl == 0; }
    qsizetype size() const { return _anzahl; }
    qsizetype regel_anzahl() const { return _regeln; }
    QList<QString> keys() const;
    // The keys that are no domain: those of rules filed under a token or
    // under a site (see TOKEN_PRAEFIX, SEITEN_PRAEFIX); a few thousand
    // beside a hundred thousand domains.
    const QList<QString> &andere_keys() const { return _andere_keys; }
    // Bytes taken from the system for the table.
    std::size_t speicher() const;

    class const_iterator
    {
    public:
        const_iterator(const RegelTabelle *t, qsizetype i) : _t(t), _i(i) { weiter(); }
        QString key() const;
        RegelListe value() const;
        RegelListe operator*() const { return value(); }
        const RegelListe *operator->() const
        {
            _liste = value();
            return &_liste;
        }
        const_iterator &operator++()
        {
            ++_i;
            weiter();
            return *this;
        }
        bool operator==(const const_iterator &o) const { return _i == o._i; }
        bool operator!=(const const_iterator &o) const { return _i != o._i; }

    private:
        void weiter();
        const RegelTabelle *_t;
        qsizetype _i;
        mutable RegelListe _liste;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, _maske + 1); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    struct Platz
    {
        quint64 hash;
        Kopf *kopf; // null: free
    };
    Arena _arena;
    // The index while the table is built; a finished table has `_fertig`
    // instead: the head's address in the low 48 bits, the top 16 bits of
    // its key's hash above, 0 for a free slot. Same slots, same places.
    Platz *_plaetze = nullptr;
    quint64 *_fertig = nullptr;
    qsizetype _maske = -1; // slots - 1
    qsizetype _anzahl = 0;
    qsizetype _regeln = 0;
    QList<QString> _andere_keys;

    Vorfilter _vorfilter;

    template <typename Text>
    Platz *finden(Text domain, quint64 h) const;
    static RegelListe liste(const Kopf *k);
    // The whole entry behind the slot, made one when the slot holds a lone head.
    Eintrag *voll_machen(Platz &p);
    // The last node of `e`'s list, made the list's own when it is the shared one.
    RegelListe::Knoten *eigener_letzter(Eintrag *e);
    void wachsen(qsizetype plaetze);
    // Notes `key` in `_andere_keys` when it is a token or site key.
    void key_merken(QStringView key);
    // The building form of a finished index, for a change.
    void aufweiten();
    Kopf *kopf_bei(qsizetype i) const;
    std::size_t index_bytes() const;
    void index_freigeben() noexcept;
    void freigeben() noexcept;
};
