// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/listen_lader.h"

#include <QDateTime>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>

class Einstellungen;

// Keeps the downloaded catalogue lists current in the background: at start
// and every hour it refreshes each active list whose file is older than its
// own "! Expires:" (see listen_stand.h), one refresh at a time, with
// conditional requests, through the proxy in effect. A failed refresh keeps
// the old file and is told once (until that list succeeds again).
class ListenAktualisierung : public QObject
{
    Q_OBJECT

public:
    // `proxy`: the way out for list downloads, asked at each refresh (the
    // browser passes listen_proxy of its start settings).
    ListenAktualisierung(Einstellungen &einst, std::function<QNetworkProxy()> proxy, QObject *eltern = nullptr);
    ~ListenAktualisierung() override;

    // Checks now and then every `abstand_ms` (an hour by default).
    void starten(int abstand_ms = 60 * 60 * 1000);
    // One check: starts a refresh of the lists that are due, unless one runs.
    // Returns the keys it refreshes (empty: nothing due, or one still runs).
    QStringList pruefen();
    bool laeuft() const { return _lader && _lader->isRunning(); }

    // Test seam: the time the checks go by, and the loader's options
    // (sources, CA, time-out; proxy and refresh mode are set here).
    void uhr_setzen(std::function<QDateTime()> jetzt) { _jetzt = std::move(jetzt); }
    void optionen_setzen(const ListenLader::Optionen &o) { _optionen = o; }

signals:
    // List files on disk changed: reload the filter tables.
    void listen_geaendert();
    // A status-bar text about a failed refresh.
    void fehler(const QString &text);

private:
    Einstellungen &_einst;
    std::function<QNetworkProxy()> _proxy;
    std::function<QDateTime()> _jetzt;
    std::optional<ListenLader::Optionen> _optionen;
    QTimer _uhr;
    QPointer<ListenLader> _lader;
    QSet<QString> _gemeldet; // lists whose failure was told
    void fertig(const QStringList &geaendert, const QStringList &fehler, const QStringList &keys);
};
