// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"
#include "filter/kosmetik_zahlen.h"
#include "filter/regel_tabelle.h"

#include <QString>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <optional>

struct Tabellen;

// The text of a request URL, given as text or made from the URL the first time
// it is needed (most requests meet no rule, so most never need it).
class UrlText
{
public:
    explicit UrlText(const QString &text) : _gegeben(&text) {}
    explicit UrlText(const QUrl &url) : _url(&url) {}
    const QString &text() const
    {
        if (_gegeben)
            return *_gegeben;
        if (!_gemacht)
            _gemacht = _url->toString();
        return *_gemacht;
    }

private:
    const QString *_gegeben = nullptr;
    const QUrl *_url = nullptr;
    mutable std::optional<QString> _gemacht;
};

// Which element hiding a page gets.
enum class Verstecken
{
    Alles,    // the generic rules and those of the site
    NurSeite, // only those of the site ("$generichide" exception)
    Nichts,   // none ("$elemhide" or "$document" exception)
};

// The filter engine: published lookup tables, the counter of blocked requests
// and a one-line summary. Loads on background threads publish a complete,
// immutable set of tables as one unit. Lookups (and `info`) run on the UI
// thread only: they keep the current set in hand without a lock.
class Blocker
{
public:
    Blocker();
    ~Blocker();
    Blocker(const Blocker &) = delete;
    Blocker &operator=(const Blocker &) = delete;

    // Builds new tables from the built-in list and the list files and publishes
    // them, on the calling thread. `aktiv`: list key -> on/off (any JSON value).
    void laden(const Json &aktiv);
    // Starts `laden` on a fresh background thread and returns at once. The
    // thread never touches this object, only the shared publication slot, so
    // the Blocker may be destroyed while it runs.
    void laden_im_hintergrund(const Json &aktiv);

    bool ist_geblockt(const QString &host) const;
    bool regel_blockt(const QString &url, const QString &host, const QString &typ, const QString &erste_partei,
                      bool dritt) const;
    // The same for a URL whose text (`toString()`) is only made when a rule
    // under the host needs it.
    bool regel_blockt(const QUrl &url, const QString &host, const QString &typ, const QString &erste_partei,
                      bool dritt) const;
    // Whether an "important" rule blocks the request (which a page's
    // "$document" exception does not lift).
    bool wichtige_regel_blockt(const QUrl &url, const QString &typ, const QString &erste_partei, bool dritt) const;
    // Whether a list's exception rule allows the request (an exception over the
    // domain set); `typ` as for regel_blockt.
    bool ausnahme_erlaubt(const QUrl &url, const QString &typ, const QString &erste_partei, bool dritt) const;
    // Whether the host's domain-set entry comes from the user's own list files
    // (which no list exception lifts).
    bool eigene_domain(const QString &host) const;
    // Whether a "$popup" rule refuses a new window to `ziel`, opened by a page at `oeffner`.
    bool popup_blockt(const QUrl &ziel, const QUrl &oeffner) const;
    // Whether a "$document" rule blocks the top-level page `seite`.
    bool dokument_blockt(const QUrl &seite) const;
    // Whether a "$document" exception lifts all blocking for the page `seite`
    // (its own address and every request it makes).
    bool dokument_ausnahme(const QUrl &seite) const;
    // Which element hiding the page `seite` gets ("$generichide",
    // "$elemhide" and "$document" exceptions).
    Verstecken verstecken(const QUrl &seite) const;
    // Element hiding for a page of `host`: the generic style rules and those
    // of the host and its parent domains.
    QString kosmetik_css(const QString &host) const;
    // Only the rules of the host and its parent domains.
    QString kosmetik_seiten_css(const QString &host) const;
    // Element hiding for every site as one page script, made once per load by
    // the function given here, on the load's thread, from the generic rules
    // and the table of site rules ("\n" + domain + "\t" + rules lines). The
    // text is shared, not copied: a page can tell by `isSharedWith` whether
    // it is still the one it installed. Empty without any element-hiding
    // rule or without a function.
    using KosmetikAufbereitung = QString (*)(const QString &generisch, const QString &seiten);
    void kosmetik_aufbereitung_setzen(KosmetikAufbereitung f);
    QString kosmetik_skript() const;
    // The published element-hiding rules by kind.
    KosmetikZahlen kosmetik_zahlen() const;
    // Whether the published rule table holds any blocking rule.
    bool hat_regeln() const;
    // Summary text "{d} Domains, {r} Netzwerkregeln, {c} Kosmetikregeln".
    QString info() const;

    // Requests blocked since start or the last session clearing (UI thread only).
    long long geblockt = 0;

private:
    // The publication slot, shared with every load still running.
    struct Stand;
    std::shared_ptr<Stand> _stand;
    // The set the lookups work on, and the publication count it belongs to.
    mutable std::shared_ptr<const Tabellen> _gelesen;
    mutable std::uint64_t _gelesen_wechsel = 0;
    // The current set; every lookup takes it once and works on it alone.
    const Tabellen &_aktuell() const;

    // One load with its generation number; runs on whichever thread calls it
    // and touches nothing but `stand`.
    static void _lade(const std::shared_ptr<Stand> &stand, std::uint64_t generation, const Json &aktiv);
    bool _regel_blockt(const UrlText &url, const QString &host, int typ, const QString &erste_partei,
                       bool dritt) const;
};

class TokenIndex;
// Whether a rule of one table (with its token index) applies to a request, as
// a blocking lookup asks it; for finding the line that blocked a request.
bool _tabelle_trifft(const RegelTabelle &tabelle, const TokenIndex &token, const QUrl &url, const QString &typ,
                     const QString &erste_partei, bool dritt);

// Test seam: every load calls it with its files right before it publishes
// (phase 0) and as its last step (phase 1). Lets tests hold a load back to make
// loads overlap in a chosen order, and see when a background load has ended.
void _blocker_haken_setzen(void (*haken)(int phase, const QStringList &dateien));
