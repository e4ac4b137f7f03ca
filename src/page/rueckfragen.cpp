// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"

bool Browser::hauptseite_gesperrt(const QString &) const { return false; }
void Browser::frage_gesperrte_seite(Ansicht *, const QUrl &) {}
void Browser::https_fehler_pruefen(Ansicht *) {}
