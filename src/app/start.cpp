// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/start.h"

#include "app/chromium_flags.h"
#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "app/uebersetzung.h"
#include "filter/regel.h"
#include "window/browser.h"

#include <QApplication>
#include <QIcon>
#include <unistd.h>

void sandbox_fuer_root_abschalten()
{
    const QString geerbt = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            chromium_flags_verbinden(geerbt, {QStringLiteral("--no-sandbox")}).toLocal8Bit());
}

int nebelkauz_starten(int argc, char **argv)
{
    regex_jit_abschalten();
    Einstellungen einst;
    chromium_flags_setzen(einst.daten);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nebelkauz"));
    qt_deutsch_laden(&app);
    // Lets the desktop group the window with its launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.nebelkauz.Nebelkauz"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/nk/de.nebelkauz.Nebelkauz.svg")));

    if (::geteuid() == 0) {
        dialoge::info(nullptr, QStringLiteral("Als root gestartet"),
                      QStringLiteral("Nebelkauz läuft als root. Dadurch wird die Sicherheits-Sandbox der Engine "
                                     "unwirksam. Bitte als normaler Benutzer starten."),
                      dialoge::Art::Warnung);
        // The engine is not started yet (it starts with the first profile), so
        // this flag still reaches it.
        sandbox_fuer_root_abschalten();
    }

    Browser fenster(&einst);
    fenster.show();
    return app.exec();
}
