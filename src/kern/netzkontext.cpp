// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "kern/netzkontext.h"

#include <QString>
#include <QWebEngineProfile>

void netzkontext_erneuern(QWebEngineProfile *profil)
{
    const QString ZWEITER = QStringLiteral("-2");
    const QString pfad = profil->persistentStoragePath();
    // Toggles the suffix: "…/profil" becomes "…/profil-2" and back, so successive calls alternate
    // between two sibling paths.
    profil->setPersistentStoragePath(pfad.endsWith(ZWEITER) ? pfad.chopped(ZWEITER.size()) : pfad + ZWEITER);
}
