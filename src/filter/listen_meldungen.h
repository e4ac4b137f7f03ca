// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>

// A list download's failure in German. `fehler`: the QNetworkReply error
// number; `http_status`: the last response's status, 0 without one. An error
// status (400 and up) wins, since it says most; a redirect's 3xx does not.
QString netzfehler_text(int fehler, int http_status);

// A file system failure (an errno value) in German, for the folder and the
// list files; an unusual one in the system's own words.
QString systemfehler_text(int fehler);

// The text of the result box: the loader's lines, and the note that the lists
// are being read in only when at least one list was saved.
QString listen_ergebnis_text(const QString &ergebnis);

// The settings dialog's status line once a download has ended.
QString listen_status_text(const QString &ergebnis);
