// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/beschriftung.h"

QString als_beschriftung(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    return s;
}
