// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <array>
#include <cstddef>

// One protection switch: settings key, check-box label, dialog tab and its value
// at the levels "Standard", "Streng" and "Maximal" (level index 0, 1, 2).
struct Schalter
{
    // The settings map stores the switch under this text, and readers such as js_erlaubt_fuer look
    // it up by this text. STANDARD_EINSTELLUNGEN gives every key its "Maximal" value. A key listed
    // twice would share one settings entry.
    const char *key;
    const char *label; // UTF-8
    // One of the keys of TAB_TITEL. Every entry of SCHALTER uses datenschutz, filter, fingerprint,
    // sicherheit or erweitert; none uses allgemein.
    const char *tab;
    // Indexed by level, in the order of STUFEN_NAMEN. In every entry, a switch that is on at one
    // level stays on at every stricter one. Only canvas_blocken and proxy_aktiv are off at all
    // three levels, so with the Maximal defaults every other switch starts on.
    std::array<bool, 3> stufe;
};

// Pairs a tab key, as Schalter::tab names it, with the title shown on that dialog tab.
struct TabTitel
{
    const char *key;
    const char *titel; // UTF-8
};

// Six tabs in this order. No entry of SCHALTER names "allgemein", so that tab gets no protection
// switch from this table.
inline constexpr std::array<TabTitel, 6> TAB_TITEL{{
    {"datenschutz", "Datenschutz"},
    {"filter", "Filter"},
    {"fingerprint", "Fingerprinting"},
    {"sicherheit", "Sicherheit"},
    {"erweitert", "Erweitert"},
    {"allgemein", "Allgemein"},
}};

// Level names by the same index as Schalter::stufe. Index 2, "Maximal", is the column that
// supplies the defaults.
inline constexpr std::array<const char *, 3> STUFEN_NAMEN{"Standard", "Streng", "Maximal"};

// The single definition of every protection switch, in catalogue order: the
// dialog, the defaults and the security report all walk this table.
inline constexpr std::array<Schalter, 29> SCHALTER{{
    {"drittanbieter_cookies_blocken", "Drittanbieter-Cookies blockieren", "datenschutz", {true, true, true}},
    {"gpc_senden", "„Nicht verfolgen“-Signale senden (GPC/DNT)", "datenschutz", {false, true, true}},
    {"ua_vereinheitlichen", "Neutraler User-Agent (ohne QtWebEngine-Kennung)", "datenschutz", {false, true, true}},
    {"sprache_vereinheitlichen", "Sprache auf Englisch vereinheitlichen (Seiten erscheinen evtl. englisch)",
     "datenschutz", {false, false, true}},
    {"webrtc_ip_schutz", "WebRTC gibt keine lokalen IP-Adressen preis (Neustart nötig)", "datenschutz",
     {true, true, true}},
    {"dns_prefetch_aus", "DNS-Prefetch und Hyperlink-Auditing abschalten", "datenschutz", {true, true, true}},
    {"tracker_blocken", "Tracker-Domainlisten verwenden (eingebaute Liste + Hosts-Dateien)", "filter",
     {true, true, true}},
    {"filterlisten_nutzen", "Adblock-Filterlisten für Netzwerkanfragen verwenden (EasyList & Co.)", "filter",
     {false, true, true}},
    {"kosmetik_filter", "Werbeelemente auf Seiten ausblenden (Kosmetikfilter)", "filter", {false, true, true}},
    {"hauptseiten_blocken", "Seiten aus Blocklisten auch direkt sperren (mit Rückfrage)", "filter",
     {false, true, true}},
    {"fp_canvas", "Canvas-Auslesen mit leichtem Rauschen verfälschen", "fingerprint", {false, true, true}},
    {"fp_audio", "Audio-Fingerprinting mit leichtem Rauschen verfälschen", "fingerprint", {false, true, true}},
    {"fp_hardware", "CPU-Kerne, Speicher und Client-Hints vereinheitlichen", "fingerprint", {false, false, true}},
    {"fp_bildschirm", "Bildschirmgröße melden als 1920×1080", "fingerprint", {false, false, true}},
    {"fp_webgl", "Namen der Grafikkarte (WebGL) verbergen", "fingerprint", {false, false, true}},
    {"canvas_blocken", "Canvas-Auslesen komplett blockieren (strengste Variante, stört viele Seiten)", "fingerprint",
     {false, false, false}},
    {"https_only", "Nur HTTPS (http:// automatisch hochstufen, mit Rückfrage bei Fehlern)", "sicherheit",
     {true, true, true}},
    {"berechtigungen_ablehnen", "Kamera, Mikrofon, Standort usw. automatisch ablehnen (aus = jedes Mal fragen)",
     "sicherheit", {true, true, true}},
    {"popups_blocken", "Pop-ups per JavaScript blockieren", "sicherheit", {false, true, true}},
    {"webgl_aus", "WebGL komplett abschalten (weniger Angriffsfläche)", "sicherheit", {false, false, true}},
    {"js_standard_aus", "JavaScript standardmäßig aus (nur erlaubte Seiten, Knopf „JS“)", "sicherheit",
     {false, false, true}},
    {"download_warnung", "Warnung bei gefährlichen Dateitypen (.exe, .sh, .jar ...)", "sicherheit",
     {true, true, true}},
    {"dateizugriff_sperren", "Navigation zu file:// und ftp:// sperren", "sicherheit", {true, true, true}},
    {"plugins_aus", "Plugins abschalten", "erweitert", {true, true, true}},
    {"zwischenablage_sperren", "Zugriff von Seiten auf die Zwischenablage sperren", "erweitert", {true, true, true}},
    {"bildschirmaufnahme_aus", "Bildschirmaufnahme durch Seiten sperren", "erweitert", {true, true, true}},
    {"engine_haertung", "Zusätzliche Chromium-Härtung: keine Pings, Telemetrie, Absturzberichte (Neustart nötig)",
     "erweitert", {false, true, true}},
    {"update_hinweis", "Alle 14 Tage an Systemupdates erinnern", "erweitert", {false, true, true}},
    {"proxy_aktiv", "Über SOCKS5-Proxy verbinden, z. B. Tor (Neustart nötig, Adresse unten)", "erweitert",
     {false, false, false}},
}};
