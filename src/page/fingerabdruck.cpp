// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"

QString Browser::fp_skript() const { return QString(); }
