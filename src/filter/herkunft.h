// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/interceptor.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where the block of one request came from.
struct Herkunft
{
    QString liste; // "eingebaute Liste", a catalogue list's name, "eigene Liste „name.txt“"; empty: not found
    QString regel; // the list line that blocks it; empty for the built-in list
};

// The name under which the user knows a list file: the catalogue's name for
// a downloaded list, "eigene Liste „name.txt“" for one of the own lists.
QString listen_anzeigename(const QString &pfad);

// Finds, for each blocked request, the list and the line that block it. The
// tables keep no rule texts (they would cost megabytes for a question asked
// now and then), so the files are read again, each once, and only lines that
// name one of the requests' domains are looked at closely. `dateien` in the
// order a load reads them (see listen_dateien). A request whose source is
// gone meanwhile (a list reloaded since) gets an empty Herkunft.
QList<Herkunft> herkunft_finden(const QList<BlockEintrag> &eintraege, const QStringList &dateien);
