// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

// The page area in steps: a page measures its window (innerWidth,
// innerHeight, the size of a full-screen element), and the exact size of a
// desktop window tells machines apart. The view gets the largest size in
// whole steps that fits, never more than the largest step; the margin around
// it takes the design's background colour.
namespace seiten_stufen {
inline constexpr QSize SCHRITT{200, 100};
inline constexpr QSize HOECHSTENS{1920, 1080};

// The view's size in a space of `verfuegbar`: each side `hoechstens` where
// there is that much, else rounded down to a whole step; a side smaller than
// one step keeps what there is (the page never gets more than the window has).
QSize stufe(QSize verfuegbar, QSize schritt = SCHRITT, QSize hoechstens = HOECHSTENS);
} // namespace seiten_stufen

// Holds one view and sizes it to the steps, centred horizontally and at the
// top; the rest is margin. Switched off, the view fills the whole area.
class SeitenRahmen : public QWidget
{
    Q_OBJECT

public:
    explicit SeitenRahmen(QWidget *ansicht, QWidget *eltern = nullptr);

    QWidget *ansicht() const { return _ansicht; }
    void setze_aktiv(bool an);
    bool aktiv() const { return _aktiv; }
    // The margin's colour (the design's window background).
    void setze_farbe(const QColor &farbe);

protected:
    void resizeEvent(QResizeEvent *ereignis) override;

private:
    void anordnen();

    QWidget *_ansicht;
    bool _aktiv = true;
};
