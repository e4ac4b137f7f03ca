// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/sitzungs_schluessel.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

QByteArray zufall(int bytes)
{
    QByteArray daten(bytes, Qt::Uninitialized);
    // The buffer is filled as 32-bit words; for BYTES = 16 that is four words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(daten.data()), bytes / 4);
    return daten;
}

} // namespace

SitzungsSchluessel::SitzungsSchluessel() : _geheimnis(zufall(BYTES)) {}

void SitzungsSchluessel::erneuern()
{
    _geheimnis = zufall(BYTES);
}

QString SitzungsSchluessel::site_schluessel(const QString &host) const
{
    // A page without a host gets new random hex on every call, not derived from the secret, so no
    // two such pages share a key.
    if (host.isEmpty())
        return QString::fromLatin1(zufall(BYTES).toHex());
    return site_schluessel_aus(_geheimnis, host);
}

QString site_schluessel_aus(const QByteArray &geheimnis, const QString &host)
{
    // Only case is folded here, so "Example.ORG" and "example.org" give the same key.
    const QByteArray mac = QMessageAuthenticationCode::hash(host.toLower().toUtf8(), geheimnis, QCryptographicHash::Sha256);
    // The 32-byte SHA-256 MAC is cut to 16 bytes, which gives 32 hex digits.
    return QString::fromLatin1(mac.left(SitzungsSchluessel::BYTES).toHex());
}
