// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QUrl>

// How the process that drew a page ended, as the engine reports it.
enum class Prozessende { Normal, Fehler, Absturz, Beendet };

// The reason in the words a user understands, e.g. "Der Prozess … ist abgestürzt."
QString absturz_grund(Prozessende ende);

// The page a tab shows in place of a page whose process ended: heading, the
// reason, the address, "Neu laden" (a plain link to the address for http and
// https; the reload key works for every address) and the exit code. No script.
QString absturzseite_html(Prozessende ende, int code, const QUrl &url);
