// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QProxyStyle>

// The application's style: Fusion, without its widget animations. With
// Fusion's animation time the main window moves its tool bar and page area to
// their new places in timer steps after each change of the bars' size (a
// tab's title, the stop button, the progress bar), and each step repaints the
// window once more. With the page's view in the window every repaint is a
// composition of the whole window, tens of milliseconds on a software
// renderer, on the thread the request interceptor shares with the window: a
// page's requests waited behind them.
class RuhigerStil : public QProxyStyle
{
public:
    RuhigerStil();
    int styleHint(StyleHint hinweis, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *rueckgabe = nullptr) const override;
};

// Makes RuhigerStil the application's style, the first time only: setting a
// style again would polish every widget of every window again.
void ruhigen_stil_setzen();
