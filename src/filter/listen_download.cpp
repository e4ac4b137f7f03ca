// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"

void Browser::listen_herunterladen(const QStringList &) {}
void Browser::_listen_fertig(const QString &) {}
