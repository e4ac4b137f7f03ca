// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "kern/schutzkern.h"
#include "window/blockiert_anzeige.h"
#include "window/browser.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <memory>

namespace testhelfer {

// Holds the core of a test window, so that it is made before the window and
// destroyed after it, as at program start.
class KernHalter
{
protected:
    explicit KernHalter(Einstellungen *einst) : _eigener_kern(std::make_unique<Schutzkern>(einst)) {}
    std::unique_ptr<Schutzkern> _eigener_kern;
};

// A window on a core of its own, as a program start makes the first one, with
// its parts found the way a user finds them: by their names in the window.
class Testbrowser : private KernHalter, public Browser
{
public:
    explicit Testbrowser(Einstellungen *einst = nullptr, Beginn beginn = Beginn::Startseite)
        : KernHalter(einst), Browser(*_eigener_kern, beginn)
    {
    }

    template <typename T>
    T *teil(const char *name) const
    {
        T *gefunden = findChild<T *>(QString::fromLatin1(name));
        Q_ASSERT(gefunden);
        return gefunden;
    }
    QLineEdit *adressleiste() const { return teil<QLineEdit>("adressleiste"); }
    QLabel *schloss() const { return teil<QLabel>("schloss"); }
    QAction *js_knopf() const { return teil<QAction>("js_knopf"); }
    QAction *schutz_knopf() const { return teil<QAction>("schutz_knopf"); }
    QAction *stern() const { return teil<QAction>("stern"); }
    QProgressBar *fortschritt() const { return teil<QProgressBar>("fortschritt"); }
    QToolButton *lbl_geblockt() const { return teil<QToolButton>("blockiert"); }
    QMenu *lz_menue() const { return teil<QMenu>("lesezeichen_menue"); }
    QDockWidget *download_dock() const { return teil<QDockWidget>("download_dock"); }
    QListWidget *download_liste() const { return teil<QListWidget>("download_liste"); }
    // The open list of blocked requests, if any.
    BlockiertAnzeige *blockiert_anzeige() const
    {
        return findChild<BlockiertAnzeige *>(QStringLiteral("blockiert_anzeige"));
    }

    // What the user's clicks on the toolbar do.
    void js_umschalten() { js_knopf()->trigger(); }
    void schutz_umschalten() { schutz_knopf()->trigger(); }
    void lesezeichen_umschalten() { stern()->trigger(); }
    void einstellungen_oeffnen() { teil<QAction>("einstellungen_knopf")->trigger(); }
    void sicherheits_check() { teil<QAction>("sicherheits_check")->trigger(); }
    void downloads_umschalten() { teil<QAction>("downloads_knopf")->trigger(); }
};

} // namespace testhelfer
