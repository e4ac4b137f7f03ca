// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QString>
#include <QStringList>

class QWidget;
class Schutzkern;

// With the switch for Adblock network rules on but no list on disk, the
// network rules match nothing. The first window of a program start says so
// once and offers to download the active catalogue lists.

// The keys (in catalogue order) of the active catalogue lists to offer, or
// nothing when there is nothing to say: the switch `filterlisten_nutzen` is
// off, no list is active, an own list (*.txt in BLOCK_ORDNER) exists or the
// file of an active catalogue list does. Reads the folders, writes nothing.
QStringList listen_angebot_schluessel(const Json &daten);

// The question's text, naming the lists by their display names.
QString listen_angebot_text(const QStringList &schluessel);

// Asks, through the dialog helper, whether to download `schluessel` now; on
// Yes starts the core's download, on No leaves everything as it is.
void listen_anbieten(QWidget &fenster, Schutzkern &kern);

// Called by the window as it is built: when the first window of this process
// is shown, the question is asked once (deferred to the event loop). Later
// windows of the same process never ask.
void listen_angebot_vormerken(QWidget &fenster, Schutzkern &kern);

// Test seam: the process counts as freshly started, as after a restart.
void listen_angebot_neuer_start();
