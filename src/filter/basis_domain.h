// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QStringView>

// The registrable part of a host name, by a small rule: three labels when the
// last one has two characters and the one before is co/com/org/net/gov/ac/edu
// ("example.co.uk"), otherwise the last two labels.
QString basis_domain(const QString &host);

// A request is third-party when it has a first-party host whose base domain
// differs from the request host's.
bool ist_drittanbieter(QStringView host_klein, QStringView erste_partei);

// Whether `text` needs lower-casing at all (an ASCII capital or anything
// beyond ASCII). Host names from the URL class and list lines almost never
// do, and then no lower-cased copy is made.
inline bool hat_grossbuchstaben(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80 || (c.unicode() >= 'A' && c.unicode() <= 'Z'))
            return true;
    return false;
}

// `host` in lower case, sharing the text when it already is.
inline QString klein(const QString &host) { return hat_grossbuchstaben(host) ? host.toLower() : host; }

// `host` in lower case as a view: of `host` itself when it already is, else
// of `kopie`, which then holds the lower-cased text.
inline QStringView klein_ansicht(const QString &host, QString &kopie)
{
    if (!hat_grossbuchstaben(host))
        return host;
    kopie = host.toLower();
    return kopie;
}
