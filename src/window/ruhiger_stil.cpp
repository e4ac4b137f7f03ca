// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/ruhiger_stil.h"

#include <QApplication>
#include <QStyleFactory>

namespace {
// On the application: under a style sheet, QApplication::style() is the
// sheet's wrapper, so the style itself cannot tell whether it is set.
const char *const GESETZT = "nk_ruhiger_stil";
} // namespace

RuhigerStil::RuhigerStil() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int RuhigerStil::styleHint(StyleHint hinweis, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *rueckgabe) const
{
    // Zero: no animation, every change in one step.
    if (hinweis == SH_Widget_Animation_Duration)
        return 0;
    return QProxyStyle::styleHint(hinweis, option, widget, rueckgabe);
}

void ruhigen_stil_setzen()
{
    if (qApp->property(GESETZT).toBool())
        return;
    QApplication::setStyle(new RuhigerStil);
    qApp->setProperty(GESETZT, true);
}
