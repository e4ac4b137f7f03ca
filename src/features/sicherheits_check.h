// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

class Blocker;
class Einstellungen;
class QWidget;

// Shows the security report for the running program: the settings, the
// process (user, sandbox, engine flags, start settings) and the filter.
void sicherheits_check_zeigen(QWidget *eltern, const Einstellungen &einst, const Blocker &blocker);
