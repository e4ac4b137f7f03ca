// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QList>
#include <QUrl>

class Ansicht;
class Browser;
class QMimeData;

// Local files dragged onto the browser. They are the user's own choice, so
// they open although the file block is on; a page never gets the same.

// The local files among what is dragged, in order.
QList<QUrl> abgelegte_dateien(const QMimeData *daten);

// Onto the window outside a page (tab bar, toolbar, status bar): every local
// file among the drop opens in a new tab.
void ablage_annehmen(Browser &fenster);

// Onto a page: the page (an upload field, say) may take the files itself;
// if it does not, the engine opens them, and the page lets exactly those
// through for a moment.
void ablage_beobachten(Ansicht &ansicht);
