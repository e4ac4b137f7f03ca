// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/seite.h"

Seite::Seite(QWebEngineProfile *profil, Browser *b, QObject *eltern) : QWebEnginePage(profil, eltern), browser(b) {}
