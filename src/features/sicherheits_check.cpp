// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/sicherheits_check.h"

#include "app/chromium_flags.h"
#include "app/dialoge.h"
#include "features/bericht.h"
#include "filter/blocker.h"

#include <unistd.h>

void sicherheits_check_zeigen(QWidget *eltern, const Einstellungen &einst, const Blocker &blocker)
{
    const Versionen versionen{toolkit_text(), QString::fromLatin1(qVersion()), chromium_version()};
    Laufzeit laufzeit;
    // The effective user id, where 0 means the process runs as root.
    laufzeit.euid = static_cast<unsigned int>(::geteuid());
    // Copied only when the variable is set, which keeps a set but empty variable apart from an
    // absent one.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        laufzeit.sandbox_variable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Written once before the engine started and read by it then; nothing changes it later.
    laufzeit.engine_flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    laufzeit.start = start_einstellungen();
    laufzeit.netzwerkregeln = blocker.hat_regeln();
    // The filter state as it is right now, not as it was at start.
    laufzeit.kosmetik = blocker.kosmetik_zahlen();
    const QStringList zeilen = bericht_zeilen(einst.daten, laufzeit, versionen, blocker.info());
    // All report lines joined with newlines into a single information box.
    dialoge::info(eltern, QStringLiteral("Sicherheits-Check"), zeilen.join(QLatin1Char('\n')));
}
