// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/blocker.h"

#include "filter/basis_domain.h"
#include "filter/listen.h"
#include "filter/tabellen.h"
#include "filter/token_index.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

// Publication: readers take the current shared table set once per lookup and
// work on it alone; a load swaps in a complete new set under a short lock.
// Loads hold the slot, never the Blocker, so the Blocker may go away while a
// load runs. A load only publishes when no newer load (by start order) has
// published yet: a newer list choice is never overwritten by an older one.
struct Blocker::Stand
{
    std::mutex sperre;
    std::shared_ptr<const Tabellen> tabellen;
    std::atomic<Blocker::KosmetikAufbereitung> aufbereitung{nullptr};
    std::uint64_t vergeben = 0;        // generations handed out
    std::uint64_t veroeffentlicht = 0; // generation of `tabellen`
    // Counts publications; readers compare it with the set they hold.
    std::atomic<std::uint64_t> wechsel{0};

    std::uint64_t neue_generation()
    {
        std::lock_guard<std::mutex> l(sperre);
        return ++vergeben;
    }
};

namespace {

// Trivially destructible: a load still running at exit may read it safely.
std::atomic<void (*)(int, const QStringList &)> lade_haken{nullptr};

// Calls `f` with each suffix of `host` (already lower case) that has at least
// two labels, longest first; stops when `f` says so.
template <typename F>
bool suffixe_ab_zwei_labels(QStringView host, F &&f)
{
    // A plain walk: host names are short, and a general search costs more
    // than the few characters it skips.
    const qsizetype n = host.size();
    qsizetype anfang = 0;
    while (true) {
        qsizetype punkt = anfang;
        while (punkt < n && host[punkt] != QLatin1Char('.'))
            ++punkt;
        if (punkt == n)
            return false;
        if (f(host.sliced(anfang)))
            return true;
        anfang = punkt + 1;
    }
}

// Where `host` first occurs in `url`: nearly always right after the scheme's
// "://". An earlier occurrence can then only start within the few characters
// before it, so a handful of comparisons replace a general search.
qsizetype host_stelle(QStringView url, QStringView host)
{
    if (host.isEmpty())
        return 0;
    const qsizetype grenze = std::min<qsizetype>(url.size() - 2, 32);
    for (qsizetype p = 0; p < grenze; ++p) {
        if (url[p] != QLatin1Char(':') || url[p + 1] != QLatin1Char('/') || url[p + 2] != QLatin1Char('/'))
            continue;
        p += 3;
        if (!url.sliced(p).startsWith(host))
            break;
        for (qsizetype q = 0; q < p; ++q)
            if (url[q] == host[0] && url.sliced(q).startsWith(host))
                return q;
        return p;
    }
    return url.indexOf(host);
}

} // namespace

namespace {
QStringView host_form(const QString &host, QString &kopie);
}

void _blocker_haken_setzen(void (*haken)(int, const QStringList &)) { lade_haken.store(haken); }

Blocker::Blocker() : _stand(std::make_shared<Stand>())
{
    _stand->tabellen = anfangs_tabellen();
}

Blocker::~Blocker() = default;

const Tabellen &Blocker::_aktuell() const
{
    // Lookups run on the UI thread only: the set in hand stays valid until a
    // load publishes a new one, so the common case is one atomic read, with
    // no lock and no reference count touched.
    if (_stand->wechsel.load(std::memory_order_acquire) != _gelesen_wechsel || !_gelesen) {
        std::shared_ptr<const Tabellen> alt;
        {
            std::lock_guard<std::mutex> l(_stand->sperre);
            alt = std::exchange(_gelesen, _stand->tabellen);
            _gelesen_wechsel = _stand->wechsel.load(std::memory_order_relaxed);
        }
        // Tables of a whole load take milliseconds to free: not on the UI thread.
        if (alt && alt.use_count() == 1) {
            try {
                std::thread([weg = std::move(alt)]() mutable { weg.reset(); }).detach();
            } catch (const std::system_error &) {
                // no thread to be had: freed here
            }
        }
    }
    return *_gelesen;
}

void Blocker::_lade(const std::shared_ptr<Stand> &stand, std::uint64_t generation, const Json &aktiv)
{
    QString ordner_fehler;
    const QStringList dateien = listen_dateien(aktiv, ordner_fehler);
    if (!ordner_fehler.isNull()) {
        std::printf("Blocklisten-Ordner nicht lesbar: %s\n", qUtf8Printable(ordner_fehler));
        std::fflush(stdout);
    }
    std::shared_ptr<Tabellen> gebaut = tabellen_bauen(dateien);
    if (const KosmetikAufbereitung f = stand->aufbereitung.load();
        f && (!gebaut->generisch_css.isEmpty() || !gebaut->kosmetik.isEmpty()))
        gebaut->kosmetik_skript = f(gebaut->generisch_css, gebaut->kosmetik.tabelle());
    std::shared_ptr<const Tabellen> neu = std::move(gebaut);
    if (auto haken = lade_haken.load())
        haken(0, dateien);
    {
        std::lock_guard<std::mutex> l(stand->sperre);
        if (generation > stand->veroeffentlicht) {
            stand->veroeffentlicht = generation;
            stand->tabellen.swap(neu);
            stand->wechsel.fetch_add(1, std::memory_order_release);
        }
    }
    // `neu` now holds the replaced (or unused) set; free it outside the lock.
    neu.reset();
    if (auto haken = lade_haken.load())
        haken(1, dateien);
}

void Blocker::laden(const Json &aktiv) { _lade(_stand, _stand->neue_generation(), aktiv); }

void Blocker::laden_im_hintergrund(const Json &aktiv)
{
    // The generation is taken here, so the order of calls decides which result wins.
    const std::uint64_t generation = _stand->neue_generation();
    try {
        std::thread([stand = _stand, generation, aktiv = Json(aktiv)] { _lade(stand, generation, aktiv); }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: load here rather than keep stale tables.
        _lade(_stand, generation, aktiv);
    }
}

bool Blocker::ist_geblockt(const QString &host) const
{
    const Tabellen &t = _aktuell();
    QString kopie;
    const QStringView h = host_form(host, kopie);
    return suffixe_ab_zwei_labels(h, [&](QStringView s) { return t.domain_index.enthaelt(s); });
}

namespace {

// One request as the rules see it. The texts a rule compares with are made
// when the first rule that needs them is met, each at most once.
class Anfrage
{
public:
    Anfrage(const UrlText &url, QStringView host, int typ, const ErstePartei &erste, bool dritt)
        : host(host), typ(typ), erste(erste), dritt(dritt), _url(url)
    {
    }
    const QStringView host; // lower case
    const int typ;           // index in ALLE_TYPEN, -1: none
    const ErstePartei &erste;
    const bool dritt;

    const QString &url() const { return _url.text(); }
    const UrlRest &url_roh() const
    {
        if (!_url_roh)
            _url_roh.emplace(url());
        return *_url_roh;
    }
    // Where the host stands in the URL; -1 when it cannot be found.
    qsizetype host_anfang() const
    {
        if (_host_anfang == -2) {
            const QString &u = url();
            qsizetype pos = host_stelle(u, host);
            if (pos < 0) // the engine lower-cases hosts, a caller may not have
                pos = u.indexOf(host, 0, Qt::CaseInsensitive);
            _host_anfang = pos;
        }
        return _host_anfang;
    }
    // The text after the request's own host (also when the rule sits under a
    // shorter suffix). A URL in which the host cannot be found has no rest a
    // pattern could be tested on: the empty text, which only patternless rules match.
    const UrlRest &rest() const
    {
        if (!_rest) {
            const qsizetype pos = host_anfang();
            const QString &u = url();
            _rest.emplace(pos < 0 ? QString()
                                  : QString::fromRawData(u.constData() + pos + host.size(), u.size() - pos - host.size()));
        }
        return *_rest;
    }

private:
    const UrlText &_url;
    mutable std::optional<UrlRest> _url_roh, _rest;
    mutable qsizetype _host_anfang = -2;
};

// Whether a rule filed under a token applies to the request.
bool allgemein_passt(const RegelListe::Knoten &k, const Anfrage &a, bool nur_wichtig, qsizetype token_stelle = -1)
{
    const Regel &r = k.regel;
    if (nur_wichtig && !r.wichtig)
        return false;
    if (!r.bedingungen_passen(a.typ, a.dritt, a.erste, k.zeichen))
        return false;
    const UrlRest &text = a.url_roh();
    const QString &t = text.text();
    // The pattern laid on the address from `p` on; the literal text a match
    // begins with, once known, passes over most places without the pattern.
    const auto ab = [&](qsizetype p) {
        if (!k.anfang_passt(QStringView(t).sliced(p)))
            return false;
        const bool ja = p == 0 ? r.muster_passt(text)
                               : r.muster_passt(UrlRest(QString::fromRawData(t.constData() + p, t.size() - p),
                                                        text.einfach()));
        k.anfang_lernen();
        return ja;
    };
    if (r.versatz >= 0) {
        // Only where the token the rule is filed under stands.
        if (token_stelle < 0)
            return false;
        const qsizetype p = token_stelle - r.versatz;
        return p >= 0 && ab(p);
    }
    if (r.anker != Anker::Label)
        return ab(0);
    // At the start of the host or of one of its labels.
    const qsizetype anfang = a.host_anfang();
    if (anfang < 0)
        return false;
    for (qsizetype p = anfang; p < anfang + a.host.size(); ++p) {
        if (p != anfang && t[p - 1] != QLatin1Char('.'))
            continue;
        if (ab(p))
            return true;
    }
    return false;
}

// The first rule of a table (its domain part and its token part) that
// applies to the request; null when none does. `nur_wichtig`: only rules
// with the option "important".
const Regel *suchen(const RegelTabelle &tabelle, const TokenIndex &token, const Anfrage &a, bool nur_wichtig)
{
    const Regel *treffer = nullptr;
    suffixe_ab_zwei_labels(a.host, [&](QStringView s) {
        const RegelListe liste = tabelle.value(s);
        if (liste.isEmpty())
            return false;
        for (auto it = liste.begin(); it != liste.end(); ++it) {
            const RegelListe::Knoten &k = it.knoten();
            if (nur_wichtig && !k.regel.wichtig)
                continue;
            const UrlRest &rest = a.rest();
            if (!k.anfang_passt(rest.text()))
                continue; // the pattern test would fail: the rule does not apply
            const bool ja = k.regel.passt(rest, a.typ, a.dritt, a.erste, k.zeichen);
            k.anfang_lernen();
            if (ja) {
                treffer = &k.regel;
                return true;
            }
        }
        return false;
    });
    if (treffer || (token.isEmpty() && !token.hat_seiten()))
        return treffer;
    qsizetype stelle = -1;
    const auto liste_fragen = [&](const RegelListe &liste) {
        for (auto it = liste.begin(); it != liste.end(); ++it)
            if (allgemein_passt(it.knoten(), a, nur_wichtig, stelle)) {
                treffer = &*it;
                return true;
            }
        return false;
    };
    const auto plaetze_fragen = [&](Regelplaetze plaetze) {
        for (const Regelplatz &p : plaetze)
            if (p.kann(a.typ, a.dritt, nur_wichtig) && allgemein_passt(*p.knoten, a, nur_wichtig, stelle)) {
                treffer = &p.knoten->regel;
                return true;
            }
        return false;
    };
    if (!token.isEmpty()) {
        // The address is cut into tokens again for each table: most of its
        // tokens are passed over at once, and keeping them costs more than
        // cutting it a second time for the few requests that ask two tables.
        if (token.fragen(a.url(), [&](Regelplaetze plaetze, qsizetype token_stelle) {
                stelle = token_stelle;
                return plaetze_fragen(plaetze);
            }))
            return treffer;
        stelle = -1;
        if (plaetze_fragen(token.ohne_token(a.typ)))
            return treffer;
    }
    // The rules filed under the page's site or one of its parent domains.
    const QString &erste = a.erste.text();
    if (erste.isEmpty() || !token.hat_seiten())
        return nullptr;
    // "@" and the site, then "@" and each parent domain: the site written once
    // after a gap, and the key is the stretch that ends with it.
    QVarLengthArray<char16_t, 128> schluessel(erste.size() + 1);
    std::copy(erste.utf16(), erste.utf16() + erste.size(), schluessel.data() + 1);
    token.seiten(erste, [&](qsizetype anfang) {
        schluessel[anfang] = SEITEN_PRAEFIX;
        const RegelListe liste = tabelle.value(QStringView(schluessel.constData() + anfang, erste.size() - anfang + 1));
        return !liste.isEmpty() && liste_fragen(liste);
    });
    return treffer;
}

// Whether the network rules block the request: a blocking rule applies, and
// no exception does unless the blocking is "important".
bool blockt(const Tabellen &t, const Anfrage &a)
{
    const Regel *r = suchen(t.regeln, t.token_regeln, a, false);
    if (!r)
        return false;
    if (r->wichtig)
        return true;
    if (!suchen(t.ausnahmen, t.token_ausnahmen, a, false))
        return true;
    return suchen(t.regeln, t.token_regeln, a, true) != nullptr;
}

// The request's host in the form the tables hold: lower case, and an
// internationalised name in its ASCII form, as the lists write it.
QStringView host_form(const QString &host, QString &kopie)
{
    // Nearly every host is in that form already: one quick look says so.
    if (!hat_grossbuchstaben(host))
        return host;
    for (QChar c : host)
        if (c.unicode() >= 0x80) {
            kopie = QString::fromLatin1(QUrl::toAce(host)).toLower();
            return kopie;
        }
    return klein_ansicht(host, kopie);
}

} // namespace

bool _tabelle_trifft(const RegelTabelle &tabelle, const TokenIndex &token, const QUrl &url, const QString &typ,
                     const QString &erste_partei, bool dritt)
{
    const QString host = url.host();
    QString kopie;
    const QStringView h = host_form(host, kopie);
    const UrlText text(url);
    const ErstePartei erste(erste_partei);
    return suchen(tabelle, token, Anfrage(text, h, TypMenge::index(typ), erste, dritt), false) != nullptr;
}

bool Blocker::regel_blockt(const QString &url, const QString &host, const QString &typ, const QString &erste_partei,
                           bool dritt) const
{
    return _regel_blockt(UrlText(url), host, TypMenge::index(typ), erste_partei, dritt);
}

bool Blocker::regel_blockt(const QUrl &url, const QString &host, const QString &typ, const QString &erste_partei,
                           bool dritt) const
{
    return _regel_blockt(UrlText(url), host, TypMenge::index(typ), erste_partei, dritt);
}

bool Blocker::_regel_blockt(const UrlText &url, const QString &host, int typ, const QString &erste_partei,
                            bool dritt) const
{
    const Tabellen &t = _aktuell();
    if (t.regeln.isEmpty())
        return false;
    QString kopie;
    const QStringView h = host_form(host, kopie);
    const ErstePartei erste(erste_partei);
    return blockt(t, Anfrage(url, h, typ, erste, dritt));
}

bool Blocker::ausnahme_erlaubt(const QUrl &url, const QString &typ, const QString &erste_partei, bool dritt) const
{
    const Tabellen &t = _aktuell();
    if (t.ausnahmen.isEmpty())
        return false;
    QString kopie;
    const QString host = url.host();
    const QStringView h = host_form(host, kopie);
    const UrlText text(url);
    const ErstePartei erste(erste_partei);
    const Anfrage a(text, h, TypMenge::index(typ), erste, dritt);
    return suchen(t.ausnahmen, t.token_ausnahmen, a, false) != nullptr;
}

bool Blocker::wichtige_regel_blockt(const QUrl &url, const QString &typ, const QString &erste_partei, bool dritt) const
{
    const Tabellen &t = _aktuell();
    if (t.regeln.isEmpty())
        return false;
    QString kopie;
    const QString host = url.host();
    const QStringView h = host_form(host, kopie);
    const UrlText text(url);
    const ErstePartei erste(erste_partei);
    return suchen(t.regeln, t.token_regeln, Anfrage(text, h, TypMenge::index(typ), erste, dritt), true) != nullptr;
}

bool Blocker::eigene_domain(const QString &host) const
{
    const Tabellen &t = _aktuell();
    if (t.eigene_domains.isEmpty())
        return false;
    QString kopie;
    const QStringView h = host_form(host, kopie);
    return suffixe_ab_zwei_labels(h, [&](QStringView s) { return t.eigene_index.enthaelt(s); });
}

namespace {

// A question about the page `seite` itself (its own first party).
template <typename F>
auto seiten_frage(const QUrl &seite, int typ, F &&f)
{
    const QString host = seite.host();
    QString kopie;
    const QStringView h = host_form(host, kopie);
    const QString erste_text = h.toString();
    const ErstePartei erste(erste_text);
    const UrlText text(seite);
    return f(Anfrage(text, h, typ, erste, false));
}

} // namespace

bool Blocker::popup_blockt(const QUrl &ziel, const QUrl &oeffner) const
{
    const Tabellen &t = _aktuell();
    if (t.regeln.isEmpty() || ziel.isEmpty())
        return false;
    const QString host = ziel.host();
    QString kopie, kopie2;
    const QStringView h = host_form(host, kopie);
    const QString oeffner_host = oeffner.host();
    const QString erste_text = host_form(oeffner_host, kopie2).toString();
    const ErstePartei erste(erste_text);
    const UrlText text(ziel);
    return blockt(t, Anfrage(text, h, TYP_POPUP, erste, ist_drittanbieter(h, erste_text)));
}

bool Blocker::dokument_blockt(const QUrl &seite) const
{
    const Tabellen &t = _aktuell();
    if (t.regeln.isEmpty())
        return false;
    return seiten_frage(seite, TYP_DOKUMENT, [&](const Anfrage &a) { return blockt(t, a); });
}

bool Blocker::dokument_ausnahme(const QUrl &seite) const
{
    const Tabellen &t = _aktuell();
    if (t.ausnahmen.isEmpty() || seite.isEmpty())
        return false;
    return seiten_frage(seite, TYP_DOKUMENT, [&](const Anfrage &a) {
        return suchen(t.ausnahmen, t.token_ausnahmen, a, false) != nullptr;
    });
}

Verstecken Blocker::verstecken(const QUrl &seite) const
{
    const Tabellen &t = _aktuell();
    if (t.ausnahmen.isEmpty())
        return Verstecken::Alles;
    const auto gibt_es = [&](int typ) {
        return seiten_frage(seite, typ, [&](const Anfrage &a) {
            return suchen(t.ausnahmen, t.token_ausnahmen, a, false) != nullptr;
        });
    };
    if (gibt_es(TYP_DOKUMENT) || gibt_es(TYP_ELEMHIDE))
        return Verstecken::Nichts;
    if (gibt_es(TYP_GENERICHIDE))
        return Verstecken::NurSeite;
    return Verstecken::Alles;
}

QString Blocker::kosmetik_css(const QString &host) const
{
    const Tabellen &t = _aktuell();
    if (t.kosmetik.isEmpty())
        return t.generisch_css;
    return t.generisch_css + kosmetik_seiten_css(host);
}

void Blocker::kosmetik_aufbereitung_setzen(KosmetikAufbereitung f) { _stand->aufbereitung.store(f); }

QString Blocker::kosmetik_skript() const { return _aktuell().kosmetik_skript; }

QString Blocker::kosmetik_seiten_css(const QString &host) const
{
    const Tabellen &t = _aktuell();
    QString css;
    if (t.kosmetik.isEmpty())
        return css;
    const QString h = host.toLower();
    qsizetype anfang = 0;
    while (true) {
        css += QString::fromUtf8(t.kosmetik.css(QString::fromRawData(h.constData() + anfang, h.size() - anfang)));
        const qsizetype punkt = h.indexOf(QLatin1Char('.'), anfang);
        if (punkt < 0)
            return css;
        anfang = punkt + 1;
    }
}

KosmetikZahlen Blocker::kosmetik_zahlen() const { return _aktuell().kosmetik_zahlen; }

bool Blocker::hat_regeln() const { return !_aktuell().regeln.isEmpty(); }

QString Blocker::info() const { return _aktuell().info; }
