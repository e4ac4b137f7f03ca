// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QThread>
#include <optional>

// Fetches catalogue lists on its own thread, one after another, and replaces
// each "{key}.txt" in LISTEN_ORDNER atomically. Reports once through `fertig`.
class ListenLader : public QThread
{
    Q_OBJECT

public:
    // One downloadable list: key, display name, HTTPS address.
    struct Quelle
    {
        QString key;
        QString name;
        QString url;
    };

    // Where and how to fetch. Default-constructed: the catalogue LISTEN, the
    // system's CA certificates and 30 s per wait. Only tests pass anything else
    // (a loopback server with its own CA, short time-outs).
    struct Optionen
    {
        QList<Quelle> quellen;                       // empty: LISTEN
        std::optional<QList<QSslCertificate>> ca;    // unset: system CAs
        int zeitlimit_ms = 30000;
        // The way out: none, or the browser's SOCKS5 proxy while it is on
        // (see listen_proxy), so that list providers never see the user's own
        // address then. The environment's proxies are never used.
        QNetworkProxy proxy{QNetworkProxy::NoProxy};
        // A refresh rather than a download on request: conditional requests
        // from "{key}.stand", 304 keeps the file, and a list with fewer than a
        // tenth of the old one's rules is refused as damaged.
        bool aktualisieren = false;
    };

    static constexpr qint64 MAX_GROESSE = 30000000;

    ListenLader(const QStringList &schluessel, QObject *eltern = nullptr);
    ListenLader(const QStringList &schluessel, QObject *eltern, Optionen optionen);
    // A download on request through `proxy` (see listen_proxy).
    ListenLader(const QStringList &schluessel, QObject *eltern, const QNetworkProxy &proxy);
    // Stops a download that still runs (program end): the thread must be gone
    // before the QThread object is destroyed.
    ~ListenLader() override;

    // Test seam: options used by the two-argument constructor from now on, so a
    // test can send the browser's own downloads to a loopback server. Not
    // reachable from pages or settings.
    static void testvorgabe_setzen(std::optional<Optionen> optionen);

    QStringList schluessel;

signals:
    void fertig(const QString &text);
    // Emitted right before `fertig`: the keys whose file was replaced, and
    // one line "{name}: {fehler}" per list that failed.
    void aktualisiert(const QStringList &geaendert, const QStringList &fehler);

protected:
    void run() override;

private:
    Optionen _optionen;
};
