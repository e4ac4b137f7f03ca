// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QStringList>
#include <optional>

namespace einzelinstanz {
class Instanz;
}

// The command line at start-up, around the pure rules of app/befehlszeile.h.

// Before anything else: --help and --version print their text and give the
// exit code; otherwise nothing happens. Needs no display.
std::optional<int> aufruf_vorab(int argc, char **argv);

// The addresses of the command line, once Qt has taken its own arguments out
// of argv; local paths made absolute. Dropped arguments are named on stderr.
QStringList aufruf_adressen(int argc, char **argv);

// Hands the addresses to the running instance (true: this start is done) or
// makes `instanz` the instance of this user.
bool an_laufende_instanz(einzelinstanz::Instanz &instanz, const QStringList &adressen);
