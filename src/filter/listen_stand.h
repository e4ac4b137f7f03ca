// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QNetworkProxy>
#include <QString>

// What keeps a downloaded list current: how long it stays fresh, when it was
// last checked, and what the server said it was (for conditional requests).

// How long a list stays fresh, in hours, from its own "! Expires:" line
// ("! Expires: 4 days (update frequency)", "! Expires: 12 hours") among its
// first lines; 4 days without one; always between 1 and 14 days.
int ablauf_stunden(QByteArrayView liste);
inline constexpr int ABLAUF_STANDARD_STUNDEN = 4 * 24;
inline constexpr int ABLAUF_MIN_STUNDEN = 24;
inline constexpr int ABLAUF_MAX_STUNDEN = 14 * 24;

// Lines of a list that can be rules (neither empty nor comments nor headers).
qsizetype regel_zeilen(QByteArrayView liste);
// A fresh list with fewer than a tenth of the old one's rules is taken for a
// damaged download (an error page, a cut file), never for the list.
bool beschaedigt(qsizetype alte_regeln, qsizetype neue_regeln);

// Kept beside "{key}.txt" as "{key}.stand": the server's validators and the
// time of the last check that reached the server.
struct ListenStand
{
    QByteArray etag;
    QByteArray zuletzt_geaendert; // Last-Modified, as the server wrote it
    QDateTime geprueft;           // UTC; invalid: never
};
QString stand_pfad(const QString &key);
ListenStand stand_lesen(const QString &key);
// Empty on success, else the system's description.
QString stand_schreiben(const QString &key, const ListenStand &stand);

// Whether the list of `key` is due for a refresh at `jetzt`: its file exists,
// and it was last checked (or, never checked, last written) at least its
// expiry ago.
bool faellig(const QString &key, const QDateTime &jetzt);

// The proxy list downloads go through, from the settings in effect (those of
// the program's start: proxy changes act after a restart): the SOCKS5 proxy
// while it is on (host names resolved by the proxy), a proxy that refuses
// everything when its address is unusable (never a direct connection), else none.
QNetworkProxy listen_proxy(const Json &start_daten);
