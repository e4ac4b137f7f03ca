// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

class QWebEngineProfile;

// Makes the engine build the profile's network context anew, now: what lives
// only there goes with the old one – above all the credentials of HTTP and
// proxy sign-ins, for which Qt has no call of their own, but also open
// connections and the in-memory cache.
//
// Qt builds a new context when the profile's storage path changes (an
// off-the-record profile too), and once more when a cache clearing ends; the
// latter comes only after a while, and a page loaded meanwhile would still be
// sent the old credentials. The path alternates between two names side by
// side, inside the private runtime folder when there is one. Must run before
// a cache clearing starts: while one runs, Qt leaves the context as it is.
void netzkontext_erneuern(QWebEngineProfile *profil);
