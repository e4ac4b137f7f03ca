// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"

bool Browser::js_erlaubt(const QString &) const { return true; }
void Browser::js_umschalten() {}
