// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "kern/engine_attribute.h"

#include <cstring>
#include <utility>

// Looks up the Qt enumerator by its name; `name` must be a non-null, NUL-terminated string, as it
// is handed straight to strcmp.
std::optional<QWebEngineSettings::WebAttribute> engine_attribut(const char *name)
{
    using S = QWebEngineSettings;
    // ReadingFromCanvasEnabled is listed only when built against Qt 6.6 or later, so on older Qt
    // its name finds nothing and the caller skips that attribute.
    static constexpr std::pair<const char *, S::WebAttribute> BEKANNT[] = {
        {"WebRTCPublicInterfacesOnly", S::WebRTCPublicInterfacesOnly},
        {"PluginsEnabled", S::PluginsEnabled},
        {"JavascriptCanAccessClipboard", S::JavascriptCanAccessClipboard},
        {"JavascriptCanPaste", S::JavascriptCanPaste},
        {"ScreenCaptureEnabled", S::ScreenCaptureEnabled},
        {"DnsPrefetchEnabled", S::DnsPrefetchEnabled},
        {"HyperlinkAuditingEnabled", S::HyperlinkAuditingEnabled},
        {"LocalContentCanAccessFileUrls", S::LocalContentCanAccessFileUrls},
        {"WebGLEnabled", S::WebGLEnabled},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        {"ReadingFromCanvasEnabled", S::ReadingFromCanvasEnabled},
#endif
        {"JavascriptCanOpenWindows", S::JavascriptCanOpenWindows},
    };
    // A linear search over the short table; the first exact, case-sensitive match wins.
    for (const auto &[n, attribut] : BEKANNT)
        if (std::strcmp(n, name) == 0)
            return attribut;
    return std::nullopt;
}
