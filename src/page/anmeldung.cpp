// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/anmeldung.h"

#include <QAuthenticator>
#include <QUrl>

namespace anmeldung {

dialoge::AnmeldeDialog dialog_fuer(const QUrl &url, const QString &bereich, const QString &proxy)
{
    dialoge::AnmeldeDialog d;
    d.titel = QStringLiteral("Anmeldung erforderlich");
    // A proxy is named as given; a site by its host, with the port only when the address sets one,
    // e.g. host example.org and port 8080 give "example.org:8080".
    QString wer = proxy.isEmpty() ? url.host() : proxy;
    if (proxy.isEmpty() && url.port() != -1)
        wer += QLatin1Char(':') + QString::number(url.port());
    // Cut before use, so a long name from the other side cannot swell the box.
    wer = dialoge::klartext_kuerzen(wer, HOST_ZEICHEN, 1);
    d.text = proxy.isEmpty() ? QStringLiteral("„") + wer + QStringLiteral("“ verlangt eine Anmeldung.")
                             : QStringLiteral("Der Proxy „") + wer + QStringLiteral("“ verlangt eine Anmeldung.");
    const QString realm = dialoge::klartext_kuerzen(bereich, BEREICH_ZEICHEN, 1);
    // A realm that is empty or only spaces adds no line.
    if (!realm.trimmed().isEmpty())
        d.text += QStringLiteral("\nBereich: „") + realm + QStringLiteral("“");
    // Only a site's sign-in gets the warning; a proxy's never does, whatever the scheme.
    if (proxy.isEmpty() && url.scheme() != QLatin1String("https"))
        d.warnung = QStringLiteral("Die Verbindung ist nicht verschlüsselt: Benutzername und Passwort gehen "
                                   "lesbar durchs Netz.");
    return d;
}

void fragen(QWidget *eltern, const QUrl &url, QAuthenticator *auth, const QString &proxy)
{
    const std::optional<dialoge::Zugang> zugang = dialoge::anmeldung(eltern, dialog_fuer(url, auth->realm(), proxy));
    if (!zugang) {
        *auth = QAuthenticator();
        return;
    }
    // Name and password go straight into the engine's authenticator; this function keeps no copy
    // of them.
    auth->setUser(zugang->name);
    auth->setPassword(zugang->passwort);
}

} // namespace anmeldung
