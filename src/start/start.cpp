// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "start/start.h"

#include "app/aufruf.h"
#include "app/chromium_flags.h"
#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "app/einzelinstanz.h"
#include "app/spurlos.h"
#include "app/uebersetzung.h"
#include "filter/regel.h"
#include "page/webrtc.h"
#include "window/adressen_oeffnen.h"
#include "kern/schutzkern.h"
#include "window/browser.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <unistd.h>

void sandbox_fuer_root_abschalten()
{
    const QString geerbt = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            chromium_flags_verbinden(geerbt, {QStringLiteral("--no-sandbox")}).toLocal8Bit());
}

void vor_der_anwendung(const Einstellungen &einst, const Laufzeitordner &laufzeit)
{
    chromium_flags_setzen(einst.daten);
    spurlos_einrichten(laufzeit.pfad());
    umgebung_vereinheitlichen(laufzeit.pfad(), einst.schalter("sprache_vereinheitlichen"));
    heim_umlenken(laufzeit.pfad());
    umgebung_vereinheitlichen(laufzeit.pfad(), einst.schalter("sprache_vereinheitlichen"));
    // Last: everything the program reads from the real home was read above or is asked for through echtes_heim().
    heim_umlenken(laufzeit.pfad());
    ice_schema_registrieren();
}

int nebelkauz_starten(int argc, char **argv)
{
    if (const auto ende = aufruf_vorab(argc, argv))
        return *ende;
    regex_jit_abschalten();
    Einstellungen einst;
    // Declared before the application: removed after the engine has ended.
    const Laufzeitordner laufzeit;
    vor_der_anwendung(einst, laufzeit);
    if (const QString warnung = proxy_warnung(start_einstellungen()); !warnung.isEmpty()) {
        std::printf("%s\n", warnung.toUtf8().constData());
        std::fflush(stdout);
    }

    QApplication app(argc, argv);
    spurlos_bei_signal_aufraeumen();
    QApplication::setApplicationName(QStringLiteral("Nebelkauz"));
    qt_deutsch_laden(&app);
    // Lets the desktop group the window with its launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.nebelkauz.Nebelkauz"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/nk/de.nebelkauz.Nebelkauz.svg")));

    // Qt has taken its own arguments out of argv by now.
    const QStringList adressen = aufruf_adressen(argc, argv);
    einzelinstanz::Instanz instanz;
    if (an_laufende_instanz(instanz, adressen))
        return 0;

    if (::geteuid() == 0) {
        dialoge::info(nullptr, QStringLiteral("Als root gestartet"),
                      QStringLiteral("Nebelkauz läuft als root. Dadurch wird die Sicherheits-Sandbox der Engine "
                                     "unwirksam. Bitte als normaler Benutzer starten."),
                      dialoge::Art::Warnung);
        // The engine is not started yet (it starts with the first profile), so
        // this flag still reaches it.
        sandbox_fuer_root_abschalten();
    }

    // The core outlives every window: the pages go before their profile.
    Schutzkern kern(&einst);
    kern.listen_aktuell_halten();
    // Empty at first: a page from the command line must not wait for the
    // start page, nor its server learn that the browser started.
    Browser *erstes = Browser::neues_fenster(kern, Browser::Beginn::Leer);
    adressen_oeffnen(*erstes, adressen, true);
    instanz.bereit(an_letztes_fenster);
    const int ergebnis = app.exec();
    // Windows closed last are still waiting for their deferred deletion.
    qDeleteAll(Browser::alle());
    return ergebnis;
}
