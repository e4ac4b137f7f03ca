// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QStringList>

class Browser;

// Opens addresses from the command line or from a later start (in the form
// `argument_aufloesen` gives) as tabs. Right after the window was built
// (`erster_start`, its first tab empty) the first address goes into that
// tab, or the start page when there is none to open; a later start without
// any address gets one new tab on the start page and raises the window. A
// local file opens although the file block is on (it is the user's own
// choice); a refused ftp:// address leaves a note in the status bar.
void adressen_oeffnen(Browser &fenster, const QStringList &argumente, bool erster_start);

// A later start's addresses: into the window used last. With no window left
// (the program is ending) they are dropped.
void an_letztes_fenster(const QStringList &argumente);
