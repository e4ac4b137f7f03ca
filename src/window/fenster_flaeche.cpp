// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/fenster_flaeche.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>

// Each side is the wish, cut down to the free area minus the frame, and never below 1 so that an
// empty or too-small area still yields a valid size. Example: free 1366×728 at (0,0) with the
// guessed frame 4,36,4,4 gives an inner area of 1358×688 at (4,36); a wish of 1200×800 becomes
// 1200×688, centred in that inner area.
QRect fenster_flaeche(const QRect &verfuegbar, QSize wunsch, const QMargins &rahmen)
{
    const QRect innen = verfuegbar.marginsRemoved(rahmen);
    const QSize groesse(std::max(1, std::min(wunsch.width(), innen.width())),
                        std::max(1, std::min(wunsch.height(), innen.height())));
    QRect flaeche(QPoint(0, 0), groesse);
    flaeche.moveCenter(innen.center());
    return flaeche;
}

namespace {

// The window's own screen, or the primary screen while it has none yet; an empty rectangle when
// there is no screen at all, which both callers treat as "area unknown".
QRect freie_flaeche(const QWidget &fenster)
{
    const QScreen *bildschirm = fenster.screen() ? fenster.screen() : QGuiApplication::primaryScreen();
    return bildschirm ? bildschirm->availableGeometry() : QRect();
}

// After the first show the real frame is known: a window that still reaches
// beyond the free area (a larger decoration than guessed) is made to fit.
class NachDemZeigen : public QObject
{
public:
    explicit NachDemZeigen(QMainWindow &fenster) : QObject(&fenster), _fenster(fenster) {}

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override
    {
        if (objekt == &_fenster && ereignis->type() == QEvent::Show) {
            // Removed at the first Show, so only the first showing is corrected and later shows or
            // moves are left to the user.
            _fenster.removeEventFilter(this);
            // The desktop frames the window after it is mapped.
            QTimer::singleShot(0, this, [this] {
                // Scheduled first, so the filter object goes on every path through the lambda, the
                // early return included.
                deleteLater();
                const QRect frei = freie_flaeche(_fenster);
                const QRect aussen = _fenster.frameGeometry();
                // Nothing to do when the area is unknown, the frame already fits, or the window is
                // maximised or full screen.
                if (frei.isEmpty() || frei.contains(aussen) || _fenster.isMaximized() || _fenster.isFullScreen())
                    return;
                // The real frame on each side is the gap between the outer frame geometry and the
                // inner geometry.
                const QMargins rahmen(_fenster.geometry().left() - aussen.left(),
                                      _fenster.geometry().top() - aussen.top(),
                                      aussen.right() - _fenster.geometry().right(),
                                      aussen.bottom() - _fenster.geometry().bottom());
                const QRect flaeche = fenster_flaeche(frei, _fenster.size(), rahmen);
                _fenster.setGeometry(flaeche);
            });
        }
        // The Show event is only watched, never swallowed.
        return false;
    }

private:
    QMainWindow &_fenster;
};

} // namespace

void an_bildschirm_anpassen(QMainWindow &fenster, bool mittig)
{
    const QRect frei = freie_flaeche(fenster);
    if (frei.isEmpty()) {
        fenster.resize(FENSTER_WUNSCH);
        return;
    }
    const QRect flaeche = fenster_flaeche(frei, FENSTER_WUNSCH, RAHMEN_SCHAETZUNG);
    if (mittig)
        fenster.setGeometry(flaeche);
    else
        fenster.resize(flaeche.size());
    // Parented to the window, so the filter dies with it even if the window is never shown.
    fenster.installEventFilter(new NachDemZeigen(fenster));
}
