// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/absturz.h"

#include "page/fehlerseite.h"

// One sentence for each of the four endings the engine reports; all open alike, so only the cause
// differs.
QString absturz_grund(Prozessende ende)
{
    switch (ende) {
    case Prozessende::Normal:
        return QStringLiteral("Der Prozess, der diese Seite darstellt, hat sich unerwartet beendet.");
    case Prozessende::Fehler:
        return QStringLiteral("Der Prozess, der diese Seite darstellt, hat sich mit einem Fehler beendet.");
    case Prozessende::Absturz:
        return QStringLiteral("Der Prozess, der diese Seite darstellt, ist abgestürzt.");
    case Prozessende::Beendet:
        return QStringLiteral("Der Prozess, der diese Seite darstellt, wurde beendet – von außen oder weil der "
                              "Arbeitsspeicher knapp wurde.");
    }
    // Reached only for a value outside the four enumerators, which the switch does not cover; the
    // sentence then names no cause.
    return QStringLiteral("Der Prozess, der diese Seite darstellt, hat sich beendet.");
}

QString absturzseite_html(Prozessende ende, int code, const QUrl &url)
{
    // A fixed hint about the other tabs follows the reason, and the exit code fills the small last
    // line, e.g. "Prozess beendet mit Code 1".
    return seitenhinweis_html(QStringLiteral("Die Seite ist abgestürzt"),
                              absturz_grund(ende)
                                  + QStringLiteral(" Die anderen Tabs sind davon nicht betroffen; "
                                                   "„Neu laden“ lädt die Seite noch einmal."),
                              url, QStringLiteral("Neu laden"), QStringLiteral("Prozess beendet mit Code ")
                                                                      + QString::number(code));
}
