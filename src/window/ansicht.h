// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QWebEngineView>

class Browser;
class Seite;
class QWebEngineProfile;

// One tab: a web view whose page is a Seite on the window's shared profile.
class Ansicht : public QWebEngineView
{
    Q_OBJECT

public:
    Ansicht(Browser *browser, QWebEngineProfile *profil);

    Browser *browser;
    Seite *seite() const;

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType typ) override;
};
