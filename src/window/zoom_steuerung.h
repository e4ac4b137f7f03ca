// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class Ansicht;
class QAction;
class QMainWindow;
class QTabWidget;
class QToolButton;
class ZoomStufen;

// The zoom of one window's pages: Ctrl++, Ctrl+-, Ctrl+0 and Ctrl with the
// mouse wheel change the current page's factor, which is kept per site in the
// core's session memory and applied to every page of that site the window
// shows. The status bar names the factor while it is not 100 %.
class ZoomSteuerung : public QObject
{
    Q_OBJECT

public:
    ZoomSteuerung(ZoomStufen &stufen, QMainWindow *fenster, QTabWidget *tabs);

    // Applies the site's factor to every document `ansicht` shows and takes
    // Ctrl with the wheel on it.
    void verfolgen(Ansicht *ansicht);
    void groesser();
    void kleiner();
    void zuruecksetzen();
    // Larger, smaller, original size: for the menu, with their keys.
    QList<QAction *> aktionen() const { return _aktionen; }

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
    ZoomStufen &_stufen;
    QMainWindow *_fenster;
    QTabWidget *_tabs;
    QToolButton *_anzeige = nullptr;
    QList<QAction *> _aktionen;
    int _rad_rest = 0; // wheel movement short of a whole step

    Ansicht *_aktuell() const;
    void _setzen(double faktor);
    void _anwenden(Ansicht *ansicht);
    void _anzeigen();
};
