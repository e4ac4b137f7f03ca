// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QByteArray>
#include <QString>

// The secret of one browsing session, from which every top-level site gets its
// own fingerprint key. A page is only ever handed its site's key: HMAC-SHA-256
// keeps one site's key from telling anything about another's or the secret.
// Lives in memory only; a new session (start, "Sitzung löschen") makes a new one.
class SitzungsSchluessel
{
public:
    SitzungsSchluessel(); // draws a fresh secret
    void erneuern();

    // 128 bits as 32 lower-case hex digits. `host` is the top-level page's host
    // as its URL has it; hosts differing only in case get the same key. A page
    // without a host gets a key of its own each time, never a shared one.
    QString site_schluessel(const QString &host) const;

    static constexpr int BYTES = 16;

private:
    QByteArray _geheimnis;
};

// HMAC-SHA-256 of the host (lower case, UTF-8) under `geheimnis`, first 16 bytes as hex.
QString site_schluessel_aus(const QByteArray &geheimnis, const QString &host);
