// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/regel_tabelle.h"

#include "filter/text_hash.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

// Domain keys are runs of ASCII letters, digits, dots and hyphens: kept as
// Latin-1, one byte per character, right after their head in the same piece
// of memory.
struct RegelTabelle::Kopf
{
    quint32 laenge : 31;
    // 0: the domain's one rule is the shared conditionless one, and the head
    // stands alone (four in five domains of real lists); 1: the head is part
    // of an `Eintrag` with a list of rules.
    quint32 voll : 1;

    const char *key() const { return reinterpret_cast<const char *>(this + 1); }
    QLatin1StringView text() const { return QLatin1StringView(key(), qsizetype(laenge)); }
};

struct RegelTabelle::Eintrag
{
    RegelListe::Knoten *erster;
    RegelListe::Knoten *letzter;
    quint32 anzahl;
    Kopf kopf; // last: the key follows

    static Eintrag *von(Kopf *k)
    {
        return reinterpret_cast<Eintrag *>(reinterpret_cast<char *>(k) - offsetof(Eintrag, kopf));
    }
};

void RegelListe::Knoten::anfang_lernen() const
{
    if (anfang_laenge >= 0)
        return;
    if (!regel.muster) {
        anfang_laenge = 0;
        return;
    }
    if (!regel._re)
        return;
    const QStringView a = regel._re->anfang();
    const qsizetype n = qMin<qsizetype>(a.size(), qsizetype(anfang.size()));
    std::copy(a.utf16(), a.utf16() + n, anfang.begin());
    anfang_laenge = qint8(n);
}

namespace {

// Most rules of real lists block a whole domain without any condition
// ("||ads.example^"). They all look alike, so such a rule that is alone under
// its domain points to this one shared node instead of a node of its own:
// four in five rules of EasyList and EasyPrivacy, some 90 bytes each. The
// node is never linked to a successor; a list that grows past it gets a copy.
// Its pattern start is known (nothing), so lookups never write to it.
// Never destroyed: a load still running at exit may meet it.
const RegelListe::Knoten *pauschal_knoten()
{
    static const RegelListe::Knoten *const k = [] {
        auto *n = new RegelListe::Knoten{Regel{}, nullptr, DomainZeichen{0, 0}};
        n->anfang_laenge = 0;
        return n;
    }();
    return k;
}

bool ist_pauschal(const Regel &r)
{
    return !r.muster && !r.typen && r.nicht_typen.isEmpty() && !r.dritt && r.incl.isEmpty() && r.excl.isEmpty() &&
           r.anker == Anker::Host && !r.wichtig && !r.gross_klein;
}

} // namespace

const Regel &RegelListe::operator[](qsizetype i) const
{
    const Knoten *k = _erster;
    while (i-- > 0)
        k = k->naechster;
    return k->regel;
}

RegelTabelle::RegelTabelle() = default;

RegelTabelle::~RegelTabelle() { freigeben(); }

RegelTabelle::RegelTabelle(RegelTabelle &&anderes) noexcept
    : _arena(std::move(anderes._arena)), _plaetze(std::exchange(anderes._plaetze, nullptr)),
      _fertig(std::exchange(anderes._fertig, nullptr)), _maske(std::exchange(anderes._maske, -1)),
      _anzahl(std::exchange(anderes._anzahl, 0)), _regeln(std::exchange(anderes._regeln, 0)),
      _andere_keys(std::exchange(anderes._andere_keys, {})), _vorfilter(std::move(anderes._vorfilter))
{
}

RegelTabelle &RegelTabelle::operator=(RegelTabelle &&anderes) noexcept
{
    if (this != &anderes) {
        freigeben();
        _arena = std::move(anderes._arena);
        _plaetze = std::exchange(anderes._plaetze, nullptr);
        _fertig = std::exchange(anderes._fertig, nullptr);
        _maske = std::exchange(anderes._maske, -1);
        _anzahl = std::exchange(anderes._anzahl, 0);
        _andere_keys = std::exchange(anderes._andere_keys, {});
        _regeln = std::exchange(anderes._regeln, 0);
        _vorfilter = std::move(anderes._vorfilter);
    }
    return *this;
}

void RegelTabelle::freigeben() noexcept
{
    // The rules hold sets and compiled patterns of their own; the arena only
    // gives back the memory they sit in.
    for (qsizetype i = 0; i <= _maske; ++i) {
        Kopf *kopf = kopf_bei(i);
        if (kopf && kopf->voll) {
            for (RegelListe::Knoten *k = Eintrag::von(kopf)->erster; k;) {
                RegelListe::Knoten *naechster = k->naechster;
                if (k != pauschal_knoten())
                    k->~Knoten();
                k = naechster;
            }
        }
    }
    index_freigeben();
    _maske = -1;
    _anzahl = 0;
    _regeln = 0;
    _andere_keys.clear();
}

void RegelTabelle::key_merken(QStringView key)
{
    if (!key.isEmpty() && (key[0] == QChar(TOKEN_PRAEFIX) || key[0] == QChar(SEITEN_PRAEFIX)))
        _andere_keys.append(text_behalten(key));
}

namespace {
constexpr quint64 ADRESSE = (quint64(1) << 48) - 1;
} // namespace

RegelTabelle::Kopf *RegelTabelle::kopf_bei(qsizetype i) const
{
    return _fertig ? reinterpret_cast<Kopf *>(quintptr(_fertig[i] & ADRESSE)) : _plaetze[i].kopf;
}

std::size_t RegelTabelle::index_bytes() const
{
    return std::size_t(_maske + 1) * (_fertig ? sizeof(quint64) : sizeof(Platz));
}

void RegelTabelle::index_freigeben() noexcept
{
    if (_fertig)
        speicher_freigeben(_fertig, index_bytes());
    else
        speicher_freigeben(_plaetze, index_bytes());
    _fertig = nullptr;
    _plaetze = nullptr;
}

void RegelTabelle::abschliessen()
{
    if (_fertig || !_plaetze)
        return;
    auto *fertig = static_cast<quint64 *>(speicher_holen(std::size_t(_maske + 1) * sizeof(quint64)));
    for (qsizetype i = 0; i <= _maske; ++i) {
        const Platz &p = _plaetze[i];
        if (!p.kopf)
            continue;
        if (quint64(quintptr(p.kopf)) & ~ADRESSE) {
            // An address beyond 48 bits: the table keeps its building form.
            speicher_freigeben(fertig, std::size_t(_maske + 1) * sizeof(quint64));
            return;
        }
        fertig[i] = (p.hash & ~ADRESSE) | quint64(quintptr(p.kopf));
    }
    speicher_freigeben(_plaetze, std::size_t(_maske + 1) * sizeof(Platz));
    _plaetze = nullptr;
    _fertig = fertig;
}

void RegelTabelle::aufweiten()
{
    if (!_fertig)
        return;
    // The hashes come again from the keys; every key keeps its place.
    auto *weit = static_cast<Platz *>(speicher_holen(std::size_t(_maske + 1) * sizeof(Platz)));
    QVarLengthArray<char16_t, 256> key;
    for (qsizetype i = 0; i <= _maske; ++i) {
        Kopf *k = kopf_bei(i);
        if (!k)
            continue;
        key.resize(qsizetype(k->laenge));
        for (qsizetype j = 0; j < key.size(); ++j)
            key[j] = char16_t(static_cast<unsigned char>(k->key()[j]));
        weit[i] = {text_hash(QStringView(key.constData(), key.size())), k};
    }
    speicher_freigeben(_fertig, std::size_t(_maske + 1) * sizeof(quint64));
    _fertig = nullptr;
    _plaetze = weit;
}

namespace {

// A key (Latin-1) against a domain of the same length, compared in place:
// keys are short, and a hit is confirmed so on every lookup.
template <typename Text>
bool gleich(Text domain, const char *key)
{
    for (qsizetype i = 0; i < domain.size(); ++i)
        if (domain[i].unicode() != char16_t(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

} // namespace

template <typename Text>
RegelTabelle::Platz *RegelTabelle::finden(Text domain, quint64 h) const
{
    if (_maske < 0)
        return nullptr;
    for (qsizetype i = qsizetype(h) & _maske;; i = (i + 1) & _maske) {
        Platz &p = _plaetze[i];
        if (!p.kopf)
            return nullptr;
        if (p.hash == h && qsizetype(p.kopf->laenge) == domain.size() && gleich(domain, p.kopf->key()))
            return &p;
    }
}

RegelListe RegelTabelle::liste(const Kopf *k)
{
    if (!k->voll)
        return RegelListe(pauschal_knoten(), 1);
    const Eintrag *e = Eintrag::von(const_cast<Kopf *>(k));
    return RegelListe(e->erster, qsizetype(e->anzahl));
}

RegelTabelle::Eintrag *RegelTabelle::voll_machen(Platz &p)
{
    if (p.kopf->voll)
        return Eintrag::von(p.kopf);
    // A lone conditionless rule gets company: its head becomes a whole entry.
    const std::size_t laenge = p.kopf->laenge;
    auto *e = new (_arena.nehmen(sizeof(Eintrag) + laenge, alignof(Eintrag))) Eintrag{
        const_cast<RegelListe::Knoten *>(pauschal_knoten()), const_cast<RegelListe::Knoten *>(pauschal_knoten()),
        1, Kopf{quint32(laenge), 1}};
    std::memcpy(e + 1, p.kopf->key(), laenge);
    p.kopf = &e->kopf;
    return e;
}

void RegelTabelle::wachsen(qsizetype plaetze)
{
    aufweiten();
    auto *neu = static_cast<Platz *>(speicher_holen(std::size_t(plaetze) * sizeof(Platz)));
    const qsizetype maske = plaetze - 1;
    for (qsizetype i = 0; i <= _maske; ++i) {
        const Platz &p = _plaetze[i];
        if (!p.kopf)
            continue;
        qsizetype j = qsizetype(p.hash) & maske;
        while (neu[j].kopf)
            j = (j + 1) & maske;
        neu[j] = p;
    }
    speicher_freigeben(_plaetze, std::size_t(_maske + 1) * sizeof(Platz));
    _plaetze = neu;
    _maske = maske;
    // The filter grows with the index: as many keys as half the slots, or as
    // there are when a finished table's index is fuller.
    _vorfilter.neu(qMax(plaetze / 2, _anzahl));
    for (qsizetype i = 0; i <= _maske; ++i)
        if (_plaetze[i].kopf)
            _vorfilter.eintragen(_plaetze[i].hash);
}

namespace {

// Index slots for `schluessel` keys: a power of two, half full at most.
qsizetype plaetze_fuer(qsizetype schluessel)
{
    qsizetype plaetze = 16;
    while (plaetze < schluessel * 2)
        plaetze *= 2;
    return plaetze;
}

// The index of a finished table: up to three quarters full. Lookups of
// absent keys, the common case, are mostly answered by the prefilter, and a
// present key is still found within a cache line or two.
qsizetype plaetze_fertig(qsizetype schluessel)
{
    qsizetype plaetze = 16;
    while (plaetze * 3 < schluessel * 4)
        plaetze *= 2;
    return plaetze;
}

} // namespace

void RegelTabelle::squeeze()
{
    aufweiten();
    const qsizetype passend = plaetze_fertig(_anzahl);
    if (_maske >= 0 && passend < _maske + 1)
        wachsen(passend);
    _arena.rest_freigeben();
}

void RegelTabelle::reserve(qsizetype domains)
{
    aufweiten();
    const qsizetype plaetze = plaetze_fuer(domains);
    if (plaetze > _maske + 1)
        wachsen(plaetze);
    // A domain of a real list brings a key, an entry and one or two rules
    // with their pattern texts: some 250 bytes.
    _arena.erwarten(std::size_t(domains) * 256);
}

QString RegelTabelle::text_behalten(QStringView text)
{
    auto *p = _arena.feld<char16_t>(std::size_t(text.size()) + 1);
    std::memcpy(p, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    p[text.size()] = 0;
    return QString::fromRawData(reinterpret_cast<const QChar *>(p), text.size());
}

void RegelTabelle::anhaengen(QStringView domain, Regel &&regel, DomainZeichen zeichen)
{
    aufweiten();
    // Half full at most: short probe runs, and a miss usually ends at once.
    if ((_anzahl + 1) * 2 > _maske + 1)
        wachsen(qMax<qsizetype>(16, (_maske + 1) * 2));
    const quint64 h = text_hash(domain);
    ++_regeln;
    Platz *p = finden(domain, h);
    if (!p) {
        // A domain met for the first time: a lone head for a conditionless
        // rule, a whole entry for any other.
        const bool pauschal = ist_pauschal(regel);
        const std::size_t laenge = std::size_t(domain.size());
        Kopf *kopf;
        char *key;
        if (pauschal) {
            kopf = new (_arena.nehmen(sizeof(Kopf) + laenge, alignof(Kopf))) Kopf{quint32(laenge), 0};
            key = reinterpret_cast<char *>(kopf + 1);
        } else {
            auto *e = new (_arena.nehmen(sizeof(Eintrag) + laenge, alignof(Eintrag)))
                Eintrag{nullptr, nullptr, 0, Kopf{quint32(laenge), 1}};
            kopf = &e->kopf;
            key = reinterpret_cast<char *>(e + 1);
        }
        for (qsizetype i = 0; i < domain.size(); ++i) {
            Q_ASSERT(domain[i].unicode() < 0x80);
            key[i] = char(domain[i].unicode()); // ASCII: see Kopf
        }
        qsizetype i = qsizetype(h) & _maske;
        while (_plaetze[i].kopf)
            i = (i + 1) & _maske;
        _plaetze[i] = {h, kopf};
        p = &_plaetze[i];
        _vorfilter.eintragen(h);
        ++_anzahl;
        key_merken(domain);
        if (pauschal)
            return;
    }
    Eintrag *e = voll_machen(*p);
    ++e->anzahl;
    auto *k = new (_arena.feld<RegelListe::Knoten>(1)) RegelListe::Knoten{std::move(regel), nullptr, zeichen};
    if (RegelListe::Knoten *letzter = eigener_letzter(e))
        letzter->naechster = k;
    else
        e->erster = k;
    e->letzter = k;
}

RegelListe::Knoten *RegelTabelle::eigener_letzter(Eintrag *e)
{
    if (e->letzter != pauschal_knoten())
        return e->letzter;
    // The shared node ends this list: it becomes a node of the list's own.
    auto *kopie = new (_arena.feld<RegelListe::Knoten>(1)) RegelListe::Knoten{Regel{}, nullptr, DomainZeichen{0, 0}};
    kopie->anfang_laenge = 0;
    if (e->erster == e->letzter) {
        e->erster = kopie;
    } else {
        RegelListe::Knoten *k = e->erster;
        while (k->naechster != e->letzter)
            k = k->naechster;
        k->naechster = kopie;
    }
    e->letzter = kopie;
    return kopie;
}

void RegelTabelle::uebernehmen(RegelTabelle &&teil)
{
    if (this == &teil || teil._anzahl == 0)
        return;
    if (_anzahl == 0) {
        *this = std::move(teil);
        return;
    }
    teil.aufweiten();
    reserve(_anzahl + teil._anzahl);
    // The part's token and site keys that are new here; their texts stay in
    // the part's memory, which this table takes over below.
    for (const QString &key : std::as_const(teil._andere_keys))
        if (!finden(QStringView(key), text_hash(key)))
            _andere_keys.append(key);
    for (qsizetype i = 0; i <= teil._maske; ++i) {
        const Platz &p = teil._plaetze[i];
        if (!p.kopf)
            continue;
        // The entries, keys and rules stay where they are: in `teil`'s blocks,
        // which this table takes over below.
        Platz *hier = finden(p.kopf->text(), p.hash);
        if (!hier) {
            qsizetype j = qsizetype(p.hash) & _maske;
            while (_plaetze[j].kopf)
                j = (j + 1) & _maske;
            _plaetze[j] = p;
            _vorfilter.eintragen(p.hash);
            ++_anzahl;
        } else {
            Eintrag *e = voll_machen(*hier);
            const RegelListe dazu = liste(p.kopf);
            // A list ending in the shared node (or being it) ends so here too.
            const RegelListe::Knoten *letzter = p.kopf->voll ? Eintrag::von(p.kopf)->letzter : pauschal_knoten();
            eigener_letzter(e)->naechster = const_cast<RegelListe::Knoten *>(&dazu.begin().knoten());
            e->letzter = const_cast<RegelListe::Knoten *>(letzter);
            e->anzahl += quint32(dazu.size());
        }
    }
    _regeln += teil._regeln;
    teil._andere_keys.clear();
    // Shared domains made the room above too generous: back to the usual size.
    squeeze();
    _arena.uebernehmen(std::move(teil._arena));
    // The rules now belong here: `teil` must not destroy them.
    teil.index_freigeben();
    teil._maske = -1;
    teil._anzahl = 0;
    teil._regeln = 0;
    teil._vorfilter = Vorfilter();
}

RegelListe RegelTabelle::value(QStringView domain) const
{
    const quint64 h = text_hash(domain);
    if (!_vorfilter.vielleicht(h))
        return {};
    if (!_fertig) {
        const Platz *p = finden(domain, h);
        return p ? liste(p->kopf) : RegelListe();
    }
    const quint64 marke = h & ~ADRESSE;
    for (qsizetype i = qsizetype(h) & _maske;; i = (i + 1) & _maske) {
        const quint64 w = _fertig[i];
        if (!w)
            return {};
        if ((w & ~ADRESSE) != marke)
            continue;
        const Kopf *k = reinterpret_cast<const Kopf *>(quintptr(w & ADRESSE));
        if (qsizetype(k->laenge) == domain.size() && gleich(domain, k->key()))
            return liste(k);
    }
}

QList<QString> RegelTabelle::keys() const
{
    QList<QString> k;
    k.reserve(_anzahl);
    for (auto it = begin(); it != end(); ++it)
        k.append(it.key());
    return k;
}

std::size_t RegelTabelle::speicher() const
{
    return _arena.groesse() + index_bytes();
}

void RegelTabelle::const_iterator::weiter()
{
    while (_i <= _t->_maske && !_t->kopf_bei(_i))
        ++_i;
}

QString RegelTabelle::const_iterator::key() const
{
    return QString(_t->kopf_bei(_i)->text());
}

RegelListe RegelTabelle::const_iterator::value() const
{
    return liste(_t->kopf_bei(_i));
}
