// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QWebEngineDownloadRequest>
#include <array>
#include <string_view>

// File types that can carry executable code: a download with one of these last
// suffixes is warned about first. Leading dot, lower case.
inline constexpr std::array<std::string_view, 17> GEFAEHRLICHE_ENDUNGEN{
    ".apk", ".bat", ".cmd", ".com", ".dmg", ".exe", ".hta", ".jar", ".js",
    ".lnk", ".msi", ".pkg", ".ps1", ".reg", ".scr", ".sh",  ".vbs",
};

// The name offered for a download: the engine's suggestion, or "download" when
// there is none (also in place of the engine's own placeholder name).
QString download_name(const QString &vorschlag);

// The text from the last dot to the end, as written; dots at the very start do
// not count (".exe" and "download" have none, "notes." gives ".").
QString letzte_endung(const QString &name);

// Whether the last suffix, lower-cased, is one of GEFAEHRLICHE_ENDUNGEN.
bool gefaehrliche_endung(const QString &name);

// Text of the warning box for `name`.
QString download_warnung_text(const QString &name);

// Text of a download's list entry for its state and byte counts.
QString download_fortschritt(const QString &datei, QWebEngineDownloadRequest::DownloadState zustand,
                             qint64 empfangen, qint64 gesamt);
