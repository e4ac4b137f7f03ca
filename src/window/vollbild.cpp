// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/vollbild.h"

#include "app/einstellungen.h"
#include "window/ansicht.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <utility>

namespace {

constexpr int HINWEIS_MS = 4000;

} // namespace

// The constructor sets up the F11 action for window full screen and the hint label, ends page full
// screen on a tab change, and filters the window's and the page stack's events so the margins
// follow every resize.
Vollbild::Vollbild(const Einstellungen &einst, QMainWindow *fenster, QTabWidget *tabs)
    : QObject(fenster), _einst(einst), _fenster(fenster), _tabs(tabs)
{
    _f11 = new QAction(QStringLiteral("Vollbild"), _fenster);
    _f11->setObjectName(QStringLiteral("vollbild"));
    _f11->setShortcut(QKeySequence(Qt::Key_F11));
    connect(_f11, &QAction::triggered, this, &Vollbild::fenster_umschalten);
    _fenster->addAction(_f11);

    // A free child of the window, outside any layout: it is placed by hand each time it shows.
    _hinweis = new QLabel(QStringLiteral("Esc beendet den Vollbildmodus"), _fenster);
    _hinweis->setObjectName(QStringLiteral("vollbild_hinweis"));
    _hinweis->setTextFormat(Qt::PlainText);
    _hinweis->setAlignment(Qt::AlignCenter);
    _hinweis->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(0, 0, 0, 200); color: white; padding: 10px 18px; border-radius: 6px; }"));
    _hinweis->hide();

    // A page leaves full screen when another tab comes into view.
    connect(_tabs, &QTabWidget::currentChanged, this, [this] {
        if (_seite && _tabs->currentWidget() != _seite)
            beenden();
    });
    _fenster->installEventFilter(this);
    if (QWidget *stapel = _stapel())
        stapel->installEventFilter(this);
}

QWidget *Vollbild::_stapel() const
{
    // The tab widget's stack of pages; when none is found, the filter and the margins are skipped.
    return _tabs->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void Vollbild::verfolgen(Ansicht *ansicht)
{
    connect(ansicht->page(), &QWebEnginePage::fullScreenRequested, this,
            [this, ansicht](QWebEngineFullScreenRequest anfrage) { _anfrage(ansicht, std::move(anfrage)); });
    // A tab closed in full screen gives the window back.
    connect(ansicht, &QObject::destroyed, this, [this] {
        // Acts only when bars are still hidden but no page holds full screen any more, as when the
        // full-screen tab's view has gone.
        if (!_versteckt.isEmpty() && !_seite)
            _seite_verlassen();
    });
}

void Vollbild::_anfrage(Ansicht *ansicht, QWebEngineFullScreenRequest anfrage)
{
    if (anfrage.toggleOn()) {
        // Only the page in view; a background tab has no business with the screen.
        if (ansicht != _tabs->currentWidget()) {
            anfrage.reject();
            return;
        }
        anfrage.accept();
        _seite_betreten(ansicht);
        return;
    }
    // Leave requests are always accepted; only one from the page in full screen gives the window
    // back.
    anfrage.accept();
    if (ansicht == _seite)
        _seite_verlassen();
}

void Vollbild::_seite_betreten(Ansicht *ansicht)
{
    // A second enter only moves _seite and shows the hint again, so _versteckt keeps the bars
    // hidden at the first enter.
    const bool schon = !_seite.isNull();
    _seite = ansicht;
    if (!schon) {
        // Nothing but the page: every bar of the window goes until the page leaves.
        _versteckt.clear();
        QList<QWidget *> leisten{_fenster->menuBar(), _fenster->statusBar(), _tabs->tabBar()};
        for (QToolBar *leiste : _fenster->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
            leisten << leiste;
        for (QDockWidget *dock : _fenster->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
            leisten << dock;
        // Only visible bars are hidden and remembered, so bars hidden before stay hidden after
        // leaving.
        for (QWidget *w : leisten)
            if (w && w->isVisible()) {
                w->hide();
                _versteckt << w;
            }
        // When F11 has already made the window full, its state is left alone here and on leaving.
        if (!_fenster_voll)
            _fenster_voll_zeigen(true);
    }
    _hinweis->adjustSize();
    // Centred horizontally, 24 pixels from the top: a 1280-wide window and a 300-wide hint give x
    // = 490.
    _hinweis->move((_fenster->width() - _hinweis->width()) / 2, 24);
    _hinweis->show();
    _hinweis->raise();
    QTimer::singleShot(HINWEIS_MS, _hinweis, &QWidget::hide);
    _flaeche_anpassen();
}

void Vollbild::_seite_verlassen()
{
    _seite.clear();
    _hinweis->hide();
    // Bars deleted in the meantime are skipped by their QPointer.
    for (const QPointer<QWidget> &w : std::as_const(_versteckt))
        if (w)
            w->show();
    _versteckt.clear();
    if (!_fenster_voll)
        _fenster_voll_zeigen(false);
    _flaeche_anpassen();
}

void Vollbild::beenden()
{
    if (_seite) {
        // The page hears of it and answers with a request to leave, which
        // gives the window back; should it not, the window goes back anyway.
        QPointer<Ansicht> seite = _seite;
        // If the page's answer arrives during this call, _seite is already cleared and nothing
        // more happens; otherwise the window is restored here.
        seite->triggerPageAction(QWebEnginePage::ExitFullScreen);
        if (_seite == seite)
            _seite_verlassen();
    }
}

void Vollbild::fenster_umschalten()
{
    if (_seite) {
        beenden();
        return;
    }
    // F11 toggles the window itself only while no page holds full screen.
    _fenster_voll = !_fenster_voll;
    _fenster_voll_zeigen(_fenster_voll);
    _flaeche_anpassen();
}

void Vollbild::_fenster_voll_zeigen(bool an)
{
    if (an) {
        // The state without its full-screen bit, for example maximised, is what leaving restores.
        _zustand_vorher = _fenster->windowState() & ~Qt::WindowFullScreen;
        _fenster->setWindowState(_fenster->windowState() | Qt::WindowFullScreen);
    } else {
        _fenster->setWindowState(_zustand_vorher);
    }
}

bool Vollbild::eventFilter(QObject *objekt, QEvent *ereignis)
{
    // Cleared only while no page holds full screen, so page full screen keeps its own bookkeeping.
    if (ereignis->type() == QEvent::WindowStateChange && objekt == _fenster
        && !(_fenster->windowState() & Qt::WindowFullScreen) && !_seite)
        _fenster_voll = false; // left full screen some other way (the desktop's own key)
    if (ereignis->type() == QEvent::Resize || ereignis->type() == QEvent::WindowStateChange)
        if (objekt == _fenster || objekt == _stapel())
            _flaeche_anpassen();
    // Events always pass on unchanged.
    return false;
}

void Vollbild::_flaeche_anpassen()
{
    QWidget *stapel = _stapel();
    if (!stapel)
        return;
    QMargins rand;
    const bool voll = _fenster->windowState() & Qt::WindowFullScreen;
    // With the switch on, the page area is held to GEMELDET and the rest becomes margin; clamped
    // at zero when the stack is smaller.
    if (voll && _einst.schalter("fp_bildschirm")) {
        // Centred: the margins take what lies beyond the reported screen.
        const QSize da = stapel->size();
        const int breit = qMax(0, da.width() - GEMELDET.width());
        const int hoch = qMax(0, da.height() - GEMELDET.height());
        // Odd remainders go right and bottom: 19 spare pixels give 9 on the left and 10 on the
        // right.
        rand = QMargins(breit / 2, hoch / 2, breit - breit / 2, hoch - hoch / 2);
    }
    // Only a real change is applied, sparing a relayout on every resize.
    if (stapel->contentsMargins() != rand)
        stapel->setContentsMargins(rand);
}
