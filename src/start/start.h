// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

class Einstellungen;
class Laufzeitordner;

// The program entry: settings, engine flags, application, root warning,
// main window, event loop. Returns the exit code.
int nebelkauz_starten(int argc, char **argv);

// What must happen before the application object exists: the engine's start
// flags, caches pointed into the private runtime folder `laufzeit` (which
// must outlive the application), the internal URL scheme registered.
void vor_der_anwendung(const Einstellungen &einst, const Laufzeitordner &laufzeit);

// The engine refuses to run as root with its sandbox; only then is it turned off.
void sandbox_fuer_root_abschalten();
