// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>

// Text for a button, check box or tab whose "&" must show as such: Qt would
// take it as the marker of a keyboard mnemonic and drop it ("EasyList & Co.").
QString als_beschriftung(const QString &text);
