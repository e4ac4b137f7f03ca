// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QStringList>

class QCoreApplication;

// Qt's own texts in German: buttons of message boxes (Ja/Nein/Abbrechen), the
// file dialog, the page context menu and key names in menus ("Strg+Umschalt+Entf").
// Also makes German the default locale, which the engine takes for its own
// texts. Must run after the application object exists and before the engine
// starts. Returns the catalogues that were loaded; a missing one is skipped.
QStringList qt_deutsch_laden(QCoreApplication *app);
