// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QUrl>
#include <QWebEnginePage>

// With "Navigation zu file:// und ftp:// sperren" on, a page never reaches a
// local file on its own; a file the user hands over to a tab (command line,
// "open with", a drop) is the user's own act and opens. This is the one
// page's record of what the user handed over, asked by its navigation gate.
class DateiFreigabe
{
public:
    // How long after a drop the engine may open a dropped file.
    static constexpr int ABLAGE_MS = 5000;

    explicit DateiFreigabe(int ablage_ms = ABLAGE_MS) : _ablage_ms(ablage_ms) {}

    // The next navigation that the browser itself starts (a typed one, as
    // setUrl makes it) to exactly `url` passes, once.
    void erlauben(const QUrl &url);
    // The user dropped `urls` onto the page: if the engine opens one of the
    // local files among them within ABLAGE_MS, it passes, once.
    void abgelegt(const QList<QUrl> &urls);
    // Whether a main-frame navigation to the local `url` passes. A reload or a
    // step back or forward to a file handed over before passes too.
    bool durchlassen(const QUrl &url, QWebEnginePage::NavigationType typ);
    // Whether `url` was dropped within ABLAGE_MS; takes it if so.
    bool abgelegt_nehmen(const QUrl &url);

private:
    int _ablage_ms;
    QList<QUrl> _erlaubt;
    QList<QUrl> _abgelegt;
    QDeadlineTimer _abgelegt_bis;
    QList<QUrl> _uebergeben; // handed over earlier and opened
};

// Whether the block on local files concerns `url` (file:// and ftp://).
bool lokales_schema(const QUrl &url);

// The address in the engine's own message about a local resource it refused
// to a web page ("Not allowed to load local resource: file:///…"), or an
// empty text for any other message.
QString lokale_ressource_aus_meldung(const QString &meldung);
