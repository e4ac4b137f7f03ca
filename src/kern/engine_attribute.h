// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QWebEngineSettings>
#include <array>
#include <optional>

// One engine attribute that a protection switch drives: the enumerator's name,
// the switch key and the value the attribute takes while the switch is on.
struct EngineAttribut
{
    const char *name;
    const char *schalter;
    bool schutzwert;
};

// Applied in this order.
inline constexpr std::array<EngineAttribut, 10> ENGINE_ATTRIBUTE{{
    {"WebRTCPublicInterfacesOnly", "webrtc_ip_schutz", true},
    {"PluginsEnabled", "plugins_aus", false},
    {"JavascriptCanAccessClipboard", "zwischenablage_sperren", false},
    {"JavascriptCanPaste", "zwischenablage_sperren", false},
    {"ScreenCaptureEnabled", "bildschirmaufnahme_aus", false},
    {"DnsPrefetchEnabled", "dns_prefetch_aus", false},
    {"HyperlinkAuditingEnabled", "dns_prefetch_aus", false},
    {"LocalContentCanAccessFileUrls", "dateizugriff_sperren", false},
    {"WebGLEnabled", "webgl_aus", false},
    {"ReadingFromCanvasEnabled", "canvas_blocken", false},
}};

// The attribute of that name in the Qt we are built against; nothing when this
// Qt does not have it (ReadingFromCanvasEnabled came with Qt 6.6).
std::optional<QWebEngineSettings::WebAttribute> engine_attribut(const char *name);
