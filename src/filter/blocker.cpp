// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/blocker.h"

#include "filter/basis_domain.h"
#include "filter/listen.h"
#include "filter/tabellen.h"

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
    const QStringView h = klein_ansicht(host, kopie);
    return suffixe_ab_zwei_labels(h, [&](QStringView s) { return t.domain_index.enthaelt(s); });
}

bool Blocker::_treffer(const RegelTabelle &tabelle, const UrlText &url_text, QStringView host, const QString &typ,
                       const ErstePartei &erste_partei, bool dritt, std::optional<UrlRest> &rest)
{
    int typ_index = -2; // found when a rule list is met
    return suffixe_ab_zwei_labels(host, [&](QStringView s) {
        const RegelListe liste = tabelle.value(s);
        if (liste.isEmpty())
            return false;
        if (typ_index == -2)
            typ_index = TypMenge::index(typ);
        if (!rest) {
            // The text after the first occurrence of the request's own host (also
            // when the rule sits under a shorter suffix). A URL in which the host
            // text cannot be found has no rest that a pattern could be tested on:
            // the empty text, which only patternless rules match.
            const QString &url = url_text.text();
            qsizetype pos = host_stelle(url, host);
            if (pos < 0) // the engine lower-cases hosts, a caller may not have
                pos = url.indexOf(host, 0, Qt::CaseInsensitive);
            // A view into the URL text, which outlives the lookup.
            rest.emplace(pos < 0 ? QString()
                                 : QString::fromRawData(url.constData() + pos + host.size(),
                                                        url.size() - pos - host.size()));
        }
        for (auto it = liste.begin(); it != liste.end(); ++it) {
            const RegelListe::Knoten &k = it.knoten();
            if (!k.anfang_passt(rest->text()))
                continue; // the pattern test would fail: the rule does not apply
            const bool ja = k.regel.passt(*rest, typ_index, dritt, erste_partei, k.zeichen);
            k.anfang_lernen();
            if (ja)
                return true;
        }
        return false;
    });
}

bool Blocker::regel_blockt(const QString &url, const QString &host, const QString &typ, const QString &erste_partei,
                           bool dritt) const
{
    return _regel_blockt(UrlText(url), host, typ, erste_partei, dritt);
}

bool Blocker::regel_blockt(const QUrl &url, const QString &host, const QString &typ, const QString &erste_partei,
                           bool dritt) const
{
    return _regel_blockt(UrlText(url), host, typ, erste_partei, dritt);
}

bool Blocker::_regel_blockt(const UrlText &url, const QString &host, const QString &typ, const QString &erste_partei,
                            bool dritt) const
{
    const Tabellen &t = _aktuell();
    if (t.regeln.isEmpty())
        return false;
    QString kopie;
    const QStringView h = klein_ansicht(host, kopie);
    std::optional<UrlRest> rest;
    const ErstePartei erste(erste_partei);
    if (!_treffer(t.regeln, url, h, typ, erste, dritt, rest))
        return false;
    return !_treffer(t.ausnahmen, url, h, typ, erste, dritt, rest);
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

bool Blocker::hat_regeln() const { return !_aktuell().regeln.isEmpty(); }

QString Blocker::info() const { return _aktuell().info; }
