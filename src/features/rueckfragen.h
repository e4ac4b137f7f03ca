// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QUrl>

class Schutzkern;
class Seite;
class QWidget;

// The two questions a page's navigation can lead to, asked in a box on
// `eltern`. Each box runs its own event loop, in which the page may go away:
// they hold it by a guarded pointer.
namespace rueckfragen {

// The top-level page `url` is on a block list: opened anyway on Yes (and for
// the rest of the session).
void gesperrte_seite(QWidget *eltern, Schutzkern &kern, Seite *seite, const QUrl &url);

// After a failed load: when HTTPS failed where plain HTTP could help, and the
// user did not ask for https://, offers plain HTTP once per host and session.
// `seite` may be null (its tab is gone).
void https_fehler(QWidget *eltern, Schutzkern &kern, Seite *seite);

} // namespace rueckfragen
