// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>

class QWidget;

// What the question before session clearing says will be wiped.
QString sitzung_frage_text();

// Asks once, through the dialog helper, whether to wipe the session; true on Yes.
bool sitzung_loeschen_bestaetigt(QWidget *eltern);
