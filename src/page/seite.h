// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QWebEnginePage>

class Browser;
class QWebEngineProfile;

// The page of every tab.
class Seite : public QWebEnginePage
{
    Q_OBJECT

public:
    Seite(QWebEngineProfile *profil, Browser *browser, QObject *eltern);

    Browser *browser;
};
