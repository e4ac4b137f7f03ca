// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/seiten_rahmen.h"

#include <QPalette>
#include <QResizeEvent>

namespace seiten_stufen {

QSize stufe(QSize verfuegbar, QSize schritt, QSize hoechstens)
{
    const auto seite = [](int da, int s, int max) {
        if (da <= 0)
            return 0;
        if (da >= max)
            return max;
        if (s <= 0 || da < s)
            return da;
        return da / s * s;
    };
    return {seite(verfuegbar.width(), schritt.width(), hoechstens.width()),
            seite(verfuegbar.height(), schritt.height(), hoechstens.height())};
}

} // namespace seiten_stufen

SeitenRahmen::SeitenRahmen(QWidget *ansicht, QWidget *eltern) : QWidget(eltern), _ansicht(ansicht)
{
    _ansicht->setParent(this);
    setAutoFillBackground(true);
    anordnen();
}

void SeitenRahmen::setze_aktiv(bool an)
{
    _aktiv = an;
    anordnen();
}

void SeitenRahmen::setze_farbe(const QColor &farbe)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, farbe);
    setPalette(p);
}

void SeitenRahmen::resizeEvent(QResizeEvent *ereignis)
{
    QWidget::resizeEvent(ereignis);
    anordnen();
}

void SeitenRahmen::anordnen()
{
    if (!_aktiv) {
        _ansicht->setGeometry(rect());
        return;
    }
    const QSize groesse = seiten_stufen::stufe(size());
    _ansicht->setGeometry((width() - groesse.width()) / 2, 0, groesse.width(), groesse.height());
}
