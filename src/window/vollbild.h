// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWebEngineFullScreenRequest>

class Ansicht;
class Einstellungen;
class QAction;
class QLabel;
class QMainWindow;
class QTabWidget;
class QWidget;

// Full screen for one window. A page's request (a video's button; the engine
// refuses one made without a user action) is granted: the window covers the
// screen with nothing but the page and a short note that Esc ends it. F11
// switches the window itself, with its bars.
//
// While "fp_bildschirm" is on, pages read a 1920×1080 screen. A page that is
// full screen measures its own area (innerWidth, the full-screen element):
// on a larger screen that area is kept at 1920×1080, centred, so that what a
// page measures never exceeds the screen it is told about.
class Vollbild : public QObject
{
    Q_OBJECT

public:
    // The largest page area while full screen and the screen switch is on:
    // the screen size the fingerprint protection reports.
    static constexpr QSize GEMELDET{1920, 1080};

    Vollbild(const Einstellungen &einst, QMainWindow *fenster, QTabWidget *tabs);

    // Grants full-screen requests of this view's page (the core's profile
    // lets pages ask).
    void verfolgen(Ansicht *ansicht);
    // F11: the window full screen, or back; ends a page's full screen first.
    void fenster_umschalten();
    // Ends a page's full screen (the window's Esc).
    void beenden();
    bool seite_im_vollbild() const { return !_seite.isNull(); }
    // "Vollbild" (F11), for the menu.
    QAction *aktion() const { return _f11; }

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
    const Einstellungen &_einst;
    QMainWindow *_fenster;
    QTabWidget *_tabs;
    QAction *_f11 = nullptr;
    QLabel *_hinweis = nullptr;
    QPointer<Ansicht> _seite;             // whose page is full screen
    bool _fenster_voll = false;           // F11
    Qt::WindowStates _zustand_vorher;     // before the window went full screen
    QList<QPointer<QWidget>> _versteckt;  // the bars hidden for a page

    void _anfrage(Ansicht *ansicht, QWebEngineFullScreenRequest anfrage);
    void _seite_betreten(Ansicht *ansicht);
    void _seite_verlassen();
    void _fenster_voll_zeigen(bool an);
    // Keeps the page area within GEMELDET while the window is full screen.
    void _flaeche_anpassen();
    QWidget *_stapel() const;
};
