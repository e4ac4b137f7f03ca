// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/dialoge.h"
#include "filter/listen_lader.h"
#include "filter/listen_meldungen.h"
#include "window/browser.h"

#include <QApplication>

void Browser::listen_herunterladen(const QStringList &schluessel)
{
    // The browser keeps the new loader in `lader`.
    auto *neu = new ListenLader(schluessel, this);
    lader = neu;
    // Queued, because the loader emits fertig from its own thread.
    connect(neu, &ListenLader::fertig, this, &Browser::_listen_fertig, Qt::QueuedConnection);
    neu->start();
}

void Browser::_listen_fertig(const QString &text)
{
    // The tables are reloaded before the report is shown, even when every list failed.
    blocker_neu_laden();
    dialoge::info(QApplication::activeWindow(), QStringLiteral("Filterlisten"),
                  listen_ergebnis_text(text));
}
