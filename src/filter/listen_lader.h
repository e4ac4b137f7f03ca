// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QList>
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
    };

    static constexpr qint64 MAX_GROESSE = 30000000;

    ListenLader(const QStringList &schluessel, QObject *eltern = nullptr);
    ListenLader(const QStringList &schluessel, QObject *eltern, Optionen optionen);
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

protected:
    void run() override;

private:
    Optionen _optionen;
};
