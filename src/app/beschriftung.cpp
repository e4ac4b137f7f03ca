// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/beschriftung.h"

QString als_beschriftung(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    return s;
}

QString erste_zeichen(const QString &text, int anzahl)
{
    qsizetype i = 0;
    for (int n = 0; n < anzahl && i < text.size(); ++n) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            i += 2;
        else
            i += 1;
    }
    return text.left(i);
}

QString als_klartext(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Declared rich text whose whole content is escaped: Qt's guess never
    // applies, and the escaped characters read as themselves.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
