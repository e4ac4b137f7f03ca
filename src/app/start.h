// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

// The program entry: settings, engine flags, application, root warning,
// main window, event loop. Returns the exit code.
int nebelkauz_starten(int argc, char **argv);

// The engine refuses to run as root with its sandbox; only then is it turned off.
void sandbox_fuer_root_abschalten();
