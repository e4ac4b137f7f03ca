// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// UI-thread work of the page's scripts per top-level navigation, with real
// lists: what the navigation gate does to the page's and the profile's script
// collections when the site changes, with element hiding on and off (the
// difference is the element-hiding work).
//
//   bench_navigation easylist.txt easyprivacy.txt
#include "app/einstellungen.h"
#include "filter/regel.h"
#include "page/seite.h"
#include "window/ansicht.h"
#include "kern/schutzkern.h"
#include "window/browser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double quantil(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_navigation easylist.txt easyprivacy.txt\n");
        return 2;
    }
    QTemporaryDir heim;
    qputenv("HOME", QFile::encodeName(heim.path()));
    const QString listen = heim.path() + QStringLiteral("/.nebelkauz/listen");
    QDir().mkpath(listen);
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), listen + QStringLiteral("/easylist.txt")) ||
        !QFile::copy(QString::fromLocal8Bit(argv[2]), listen + QStringLiteral("/easyprivacy.txt"))) {
        std::fprintf(stderr, "cannot copy the lists\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    regex_jit_abschalten();
    QApplication app(argc, argv);
    Einstellungen einst;
    einst.daten["startseite"] = "about:blank";
    Schutzkern kern(&einst);
    Browser fenster(kern);
    QElapsedTimer warten;
    warten.start();
    while (!fenster.kern().blocker().hat_regeln() && warten.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!fenster.kern().blocker().hat_regeln()) {
        std::fprintf(stderr, "lists not loaded\n");
        return 1;
    }
    auto *seite = qobject_cast<Seite *>(fenster.aktuell()->page());
    const QStringList hosts{QStringLiteral("www.spiegel.de"), QStringLiteral("www.heise.de"),
                            QStringLiteral("www.bbc.co.uk"), QStringLiteral("github.com")};
    std::printf("%s\n", qPrintable(fenster.kern().blocker().info()));
    for (const bool kosmetik : {true, false, true, false}) {
        einst.daten["kosmetik_filter"] = kosmetik;
        std::vector<double> zeiten;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer uhr;
            uhr.start();
            seite->_skripte_aktualisieren(hosts[i % hosts.size()]);
            zeiten.push_back(double(uhr.nsecsElapsed()) / 1e3);
            QCoreApplication::processEvents(); // let the engine take what was sent
        }
        zeiten.erase(zeiten.begin()); // the first one installs or removes element hiding
        std::printf("element hiding %-3s: script work per navigation median %.0f us, p90 %.0f us\n",
                    kosmetik ? "on" : "off", quantil(zeiten, 0.5), quantil(zeiten, 0.9));
    }
    return 0;
}
