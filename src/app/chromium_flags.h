// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QString>
#include <QStringList>
#include <array>

// Host or IPv4 address, one colon, one to five digits; nothing else.
bool proxy_adresse_gueltig(const QString &adresse);

// What the SOCKS5 switch and the address mean for the engine.
enum class ProxyZustand {
    aus,      // switch off: direct connections
    aktiv,    // switch on, usable address
    ungueltig // switch on, address unusable: every request fails, none goes direct
};
ProxyZustand proxy_zustand(const Json &daten);

// The proxy the engine gets when the switch is on but the address is unusable:
// nothing listens there, so every request fails instead of going direct.
inline constexpr const char *TOTER_PROXY = "socks5://127.0.0.1:1";

// Settings that reach the engine only through its start flags.
inline constexpr std::array<const char *, 4> NEUSTART_SCHLUESSEL{"webrtc_ip_schutz", "engine_haertung", "proxy_aktiv",
                                                                 "proxy_adresse"};

// The program's start flags for these settings, in their fixed order.
QStringList chromium_flags(const Json &daten);

// The inherited value first, then the program's flags; only the ends are trimmed.
QString chromium_flags_verbinden(const QString &geerbt, const QStringList &flags);

// The inherited flags without those that would let the engine connect around
// a proxy (--no-proxy-server, --proxy-pac-url, --proxy-auto-detect,
// --proxy-bypass-list, which the engine ranks above --proxy-server).
QString ohne_proxy_umgehung(const QString &geerbt);

// Writes QTWEBENGINE_CHROMIUM_FLAGS; must run before the engine starts. With
// the proxy switch on, inherited flags that would bypass it are dropped. Also
// remembers the start-bound settings it used (start_einstellungen).
void chromium_flags_setzen(const Json &daten);

// The values of NEUSTART_SCHLUESSEL that chromium_flags_setzen handed to the
// engine in this process; null when it has not run (a window built by a test).
const Json &start_einstellungen();

// The status-bar warning for a proxy that is switched on but not in effect;
// empty when there is nothing to warn about. `start`: start_einstellungen().
QString proxy_warnung(const Json &start);

// Labels of the start-bound settings that differ between `vorher` and
// `nachher`, in catalogue order; the proxy address counts while the proxy
// switch is on afterwards ("Proxy-Adresse").
QStringList neustart_aenderungen(const Json &vorher, const Json &nachher);
