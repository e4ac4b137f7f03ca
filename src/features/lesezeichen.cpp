// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"

void Browser::lesezeichen_umschalten() {}
void Browser::lesezeichen_entfernen(const Json &) {}
void Browser::lesezeichen_menue_fuellen() {}
