// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QStringView>

// In the text of a regular expression whose character class opens with the
// "[" at `auf`: the position of the "]" that closes it (a "]" right after
// "[" or "[^" belongs to the class, "\" escapes the next character), or the
// text's length when it never closes.
inline qsizetype regex_klasse_ende(QStringView re, qsizetype auf)
{
    qsizetype i = auf + 1;
    if (i < re.size() && re[i] == QLatin1Char('^'))
        ++i;
    if (i < re.size() && re[i] == QLatin1Char(']'))
        ++i;
    while (i < re.size() && re[i] != QLatin1Char(']')) {
        if (re[i] == QLatin1Char('\\'))
            ++i;
        ++i;
    }
    return qMin(i, re.size());
}
