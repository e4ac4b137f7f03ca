// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/dialoge_eingabe.h"

#include <QString>

class QAuthenticator;
class QUrl;
class QWidget;

// The sign-in a site (HTTP basic or digest) or a proxy asks for. Host and
// realm come from the other side and are shown as plain text, cut; nothing
// is kept by us, and a cancelled box cancels the sign-in, so the page shows
// the server's own answer.
namespace anmeldung {

inline constexpr int HOST_ZEICHEN = 100;
inline constexpr int BEREICH_ZEICHEN = 200;

// The box for a sign-in at `url` in `bereich` (the realm); `proxy`: the
// proxy's host when the proxy asks. A site reached over plain HTTP gets a
// warning that the password travels readable.
dialoge::AnmeldeDialog dialog_fuer(const QUrl &url, const QString &bereich, const QString &proxy = QString());

// Asks and fills `auth`; on Cancel it is made null, which cancels the sign-in.
void fragen(QWidget *eltern, const QUrl &url, QAuthenticator *auth, const QString &proxy = QString());

} // namespace anmeldung
