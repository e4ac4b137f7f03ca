// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QtGlobal>

class Einstellungen;
class SeitenZustand;

// The sections of the page's main-world script, by their switches. The first
// five and `kosmetik` decide whether there is a script at all; webgl_aus and
// sprache only shape it.
struct FpSchalter
{
    bool hardware = false;
    bool bildschirm = false;
    bool canvas = false;
    bool audio = false;
    bool webgl = false;
    bool webgl_aus = false; // "WebGL komplett abschalten": no WebGL context in any realm
    bool sprache = false;   // language unified: en-US in every realm and for Intl
    // Element hiding is switched on: every realm's page sees the
    // document's adopted style sheets without its sheet, and cannot remove it.
    // Makes a script of its own, with no fingerprint section in it.
    bool kosmetik = false;
    // The User-Agent the profile sends (the neutral one), or empty: every
    // realm of the page reads it, also a blank popup and its first page, to
    // which the engine gives its own.
    QString user_agent;

    // Any section against fingerprinting.
    bool irgendeiner() const { return hardware || bildschirm || canvas || audio || webgl || !user_agent.isEmpty(); }
};

// The script template; "__FLAGS__" stands for the flags object.
QString FP_JS();

// The host as a page's `location.hostname` spells it: lower case, IDN as
// punycode, IPv6 in brackets. Keys are made from this text.
QString fp_site(const QString &host);

// The flags object as one line of JSON: schluessel, site, hardware, bildschirm,
// canvas, audio, webgl, webgl_aus, sprache, with ": " and ", " as separators;
// then "kosmetik": true when that is on, "ua" when a User-Agent is given, and
// "aus": true when `aus`.
QString fp_flags_text(const QString &schluessel, const QString &site, const FpSchalter &schalter, bool aus = false);

// The page script for this site key, or a null QString when no section is on
// (neither one against fingerprinting nor `kosmetik`).
// `aus`: protection is off for `site`. The script then leaves the documents of
// that top-level site alone, but still protects any document it meets of
// another site (made with it before the browser knew where it went).
QString fp_skript_text(const QString &schluessel, const QString &site, const FpSchalter &schalter, bool aus = false);

// The fingerprint script for a page whose top-level host is `host`, as the
// switches and the site's key and protection state make it; null: none.
// `user_agent`: the neutral identity the profile sends (used while it is on).
// `kosmetik`: element hiding is switched on; with every fingerprint switch
// off the script then does only what that needs.
QString fp_skript(const Einstellungen &einst, const SeitenZustand &seiten, const QString &host,
                  const QString &user_agent, bool kosmetik);
