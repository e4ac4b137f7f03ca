// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"
#include "app/sitzungs_schluessel.h"

#include <QSet>
#include <QString>

// A host in the one form per-site decisions compare: lower case, without a
// trailing dot, an IDN as punycode (as the filter lists spell it). Empty for
// an empty host.
QString host_normal(const QString &host);

// Everything decided per top-level site, in one place: what the user set for
// a site (JavaScript, protection off; kept in the settings), what the session
// allowed after asking (plain HTTP, a blocked site opened anyway; forgotten
// with the session) and the session secret behind every site's fingerprint
// key. The window, its pages and the request interceptor ask this object;
// hosts of the session decisions and of "schutz_aus" are compared in
// `host_normal` form.
class SeitenZustand
{
public:
    explicit SeitenZustand(Einstellungen &einst);

    // JavaScript for the site ("js_erlaubt" while JavaScript is off by
    // default, otherwise "js_gesperrt"). These lists keep comparing the host
    // text exactly, as they always have.
    bool js_erlaubt(const QString &host) const;
    // Flips the site's entry in the list that counts and saves the settings.
    void js_umschalten(const QString &host);

    // "Schutz aus für diese Seite" ("schutz_aus"): no blocking, element
    // hiding or fingerprint script for pages of this site.
    bool schutz_aus(const QString &host) const;
    // Flips the site's entry and saves; returns whether protection is now off.
    bool schutz_umschalten(const QString &host);
    // Reads the settings' lists again (after the settings changed outside).
    void neu_lesen();
    // The sites with protection off, in normal form.
    const QSet<QString> &schutz_aus_sites() const { return _schutz_aus; }

    // Plain HTTP allowed for this host after a failed HTTPS load (session).
    bool http_erlaubt(const QString &host) const { return _http.contains(host_normal(host)); }
    void http_erlauben(const QString &host) { _http.insert(host_normal(host)); }
    void http_zuruecknehmen(const QString &host) { _http.remove(host_normal(host)); }
    const QSet<QString> &http_ausnahmen() const { return _http; }
    // The host was asked about HTTP once this session (whatever the answer).
    bool http_gefragt(const QString &host) const { return _http_gefragt.contains(host_normal(host)); }
    void http_gefragt_merken(const QString &host) { _http_gefragt.insert(host_normal(host)); }
    // A listed site the user chose to open anyway (session).
    bool trotzdem_offen(const QString &host) const { return _trotzdem.contains(host_normal(host)); }
    void trotzdem_oeffnen(const QString &host) { _trotzdem.insert(host_normal(host)); }

    // The fingerprint key of a top-level site (see SitzungsSchluessel).
    QString fp_schluessel(const QString &site) const { return _schluessel.site_schluessel(site); }

    // A new session: everything allowed after asking is forgotten and a new
    // secret drawn. What the user set per site stays.
    void sitzung_beenden();
    // Whether the session holds no decision at all (HTTP, asked, opened anyway).
    bool sitzung_leer() const { return _http.isEmpty() && _http_gefragt.isEmpty() && _trotzdem.isEmpty(); }

private:
    Einstellungen &_einst;
    QSet<QString> _schutz_aus;
    QSet<QString> _http;
    QSet<QString> _http_gefragt;
    QSet<QString> _trotzdem;
    SitzungsSchluessel _schluessel;
};

// The list in `liste` (made a list when it is none) with `host` taken out when
// an entry of the same normal form is there, else appended in normal form.
// Returns whether the host is in the list afterwards.
bool host_liste_umschalten(Json &liste, const QString &host);
