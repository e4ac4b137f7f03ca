// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/dialoge.h"
#include "features/bericht.h"
#include "window/browser.h"

#include <unistd.h>

void Browser::sicherheits_check()
{
    const Versionen versionen{toolkit_text(), QString::fromLatin1(qVersion()), chromium_version()};
    const QStringList zeilen = bericht_zeilen(einst.daten, static_cast<unsigned int>(::geteuid()),
                                              qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), versionen, blocker.info());
    dialoge::info(this, QStringLiteral("Sicherheits-Check"), zeilen.join(QLatin1Char('\n')));
}
