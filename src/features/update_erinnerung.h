// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

class Einstellungen;
class QWidget;

// Reminds of updates when one is due (see erinnerung_faellig): the first
// start only notes the time, later reminders name the system's update command.
void update_erinnerung(QWidget *eltern, Einstellungen &einst);
