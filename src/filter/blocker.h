// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QString>
#include <memory>

// The filter engine: published lookup tables, the counter of blocked requests
// and a one-line summary. Lookups run on the UI thread; loads on background
// threads publish a complete, immutable set of tables as one unit.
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
    QString kosmetik_css(const QString &host) const;
    // Whether the published rule table holds any blocking rule.
    bool hat_regeln() const;
    // Summary text "{d} Domains, {r} Netzwerkregeln, {c} Kosmetikregeln".
    QString info() const;

    // Requests blocked since start or the last session clearing (UI thread only).
    long long geblockt = 0;

private:
    struct Stand;
    std::shared_ptr<Stand> _stand;
};
