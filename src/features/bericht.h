// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"
#include "filter/kosmetik_zahlen.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The Chromium version inside Qt WebEngine, or "unbekannt".
QString chromium_version();

// Nebelkauz talks to Qt directly in C++, so the "toolkit layer" is Qt's widget
// API itself; its version is the Qt the program was built against, which may
// differ from the Qt it runs on (qVersion).
QString toolkit_text(); // e.g. "Qt-Widgets 6.4.2"
QString toolkit_name(); // "Qt"

// The update command that the report and the reminder name: the running
// system's package manager (features/paketverwaltung.cpp).
QString update_befehl();

// Whether the reminder would be the first one ever: no time stored yet (the
// default 0). Then only the time is stored, so a new user meets no box.
bool erste_erinnerung(const Json &daten);

struct Versionen
{
    QString toolkit;  // toolkit_text()
    QString qt;       // qVersion()
    QString chromium; // chromium_version()
};

// The engine lets the interceptor add headers to a WebSocket handshake, but
// drops "Sec-GPC" and "DNT" there (headers a page may not set); Qt 6.4 offers
// no other way to send them. The report says so next to the switch.
inline constexpr bool WEBSOCKET_KOPF = false;

// What is in effect in the running process, as far as the report tells it.
struct Laufzeit
{
    std::optional<unsigned int> euid;           // none where the system has none
    std::optional<QByteArray> sandbox_variable; // QTWEBENGINE_DISABLE_SANDBOX; none when unset
    QString engine_flags;                       // QTWEBENGINE_CHROMIUM_FLAGS as the engine read it
    Json start;                                 // start_einstellungen(); null: as the settings are now
    bool websocket_kopf = WEBSOCKET_KOPF;       // GPC/DNT reach WebSocket handshakes
    bool netzwerkregeln = true;                 // the Blocker's tables hold network rules
    KosmetikZahlen kosmetik;                    // the Blocker's element-hiding rules by kind
};

// Lines of the security report: what is in effect in this process, not only
// what the settings say. `filter_info`: the Blocker's summary.
QStringList bericht_zeilen(const Json &daten, const Laufzeit &laufzeit, const Versionen &versionen,
                           const QString &filter_info);

// Seconds since the Unix epoch, with fraction.
double wanduhr_sekunden();

// Whether the update reminder is due at `jetzt`: the switch `update_hinweis` is
// on and at least 14 days have passed since `letzte_update_erinnerung`. A stored
// value that is not a number counts as 0 (never reminded), so a damaged entry
// leads to one reminder, after which a proper time is stored.
bool erinnerung_faellig(const Json &daten, double jetzt);

// Text of the reminder box.
QString erinnerung_text(const QString &qt, const QString &chromium, const QString &layer);
