// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/listen.h"

QString BLOCK_ORDNER() { return DATEN_ORDNER() + QStringLiteral("/blocklisten"); }
QString LISTEN_ORDNER() { return DATEN_ORDNER() + QStringLiteral("/listen"); }
