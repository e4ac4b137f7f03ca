// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QString>
#include <QStringList>

// Host or IPv4 address, one colon, one to five digits; nothing else.
bool proxy_adresse_gueltig(const QString &adresse);

// The program's start flags for these settings, in their fixed order.
QStringList chromium_flags(const Json &daten);

// The inherited value first, then the program's flags; only the ends are trimmed.
QString chromium_flags_verbinden(const QString &geerbt, const QStringList &flags);

// Writes QTWEBENGINE_CHROMIUM_FLAGS; must run before the engine starts.
void chromium_flags_setzen(const Json &daten);
