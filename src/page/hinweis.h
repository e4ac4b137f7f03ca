// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>

class QMainWindow;

// Things the browser refuses on its own: the user learns of them by a short
// note in the status bar, never by a box.
enum class Hinweis { DateiGesperrt, BerechtigungAbgelehnt, PopupBlockiert };

// How long a note stays, in milliseconds.
inline constexpr int HINWEIS_MS = 6000;

// The note's text. `was`: the refused address, or the permission's name as Qt
// spells it; `host`: the requesting site (permissions and pop-ups).
QString hinweis_text(Hinweis art, const QString &was, const QString &host = QString());

// A permission's German name ("Geolocation" -> "Standort"); unknown names stay.
QString berechtigung_deutsch(const QString &name);

// Shows the note in the window's status bar for HINWEIS_MS.
void hinweis_zeigen(QMainWindow *fenster, Hinweis art, const QString &was, const QString &host = QString());
