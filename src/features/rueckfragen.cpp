// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/rueckfragen.h"

#include "app/dialoge.h"
#include "app/fragen_reihe.h"
#include "kern/schutzkern.h"
#include "page/seite.h"
#include "app/seiten_zustand.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace rueckfragen {

void gesperrte_seite(QWidget *eltern, Schutzkern &kern, Seite *seite, const QUrl &url)
{
    // Waits behind a box that is already open. The tab may close while the
    // question waits or while its box is open.
    QPointer<QWidget> fenster(eltern);
    fragen_reihe::einreihen(seite, [fenster, &kern, ziel = QPointer<Seite>(seite), url] {
        if (!fenster)
            return;
        const QString host = url.host();
        const bool ja = dialoge::frage(fenster, QStringLiteral("Seite auf Blockliste"),
                                       QStringLiteral("„") + host
                                           + QStringLiteral("“ steht auf einer Blockliste (Werbung, Tracking oder "
                                                            "Schadsoftware).\n\nTrotzdem öffnen?"),
                                       dialoge::Art::Warnung);
        if (!ja || !ziel)
            return;
        kern.seiten().trotzdem_oeffnen(host);
        ziel->oeffnen(url);
    });
}

void https_fehler(QWidget *eltern, Schutzkern &kern, Seite *seite)
{
    // A download aborts the navigation that led to it; that is no HTTPS failure.
    // 0 means no download yet.
    const double letzter_download = kern.letzter_download();
    if (letzter_download != 0.0 && monoton_sekunden() - letzter_download < 3.0)
        return;
    if (!seite)
        return;
    // A refused or stopped navigation also reports a failed load; that is no
    // sign of a site without HTTPS. Nor is being offline, an unknown host or an
    // unreachable proxy: plain HTTP would fail just the same. The error page
    // explains those.
    if (!seite->fehler())
        return;
    const Ladefehler fehler = *seite->fehler();
    const QUrl url = fehler.url;
    const QString host = url.host();
    if (!http_versuch_sinnvoll(fehler.art, url, seite->ohne_https_verlangt_fuer(host)))
        return;
    SeitenZustand &seiten = kern.seiten();
    if (!kern.einst().schalter("https_only") || url.scheme() != QLatin1String("https") || host.isEmpty()
        || seiten.http_erlaubt(host) || seiten.http_gefragt(host))
        return;

    // Marked before the box opens: further failures of this host while the box
    // is still open must not stack up more boxes.
    seiten.http_gefragt_merken(host);

    QPointer<QWidget> fenster(eltern);
    fragen_reihe::einreihen(seite, [fenster, &seiten, ziel = QPointer<Seite>(seite), url, host] {
        if (!fenster)
            return;
        const bool ja = dialoge::frage(
            fenster, QStringLiteral("HTTPS nicht verfügbar"),
            QStringLiteral("„") + host
                + QStringLiteral("“ konnte nicht über eine verschlüsselte Verbindung (HTTPS) geladen werden.\n\n"
                                 "Mögliche Ursachen: Die Seite unterstützt kein HTTPS, oder du bist offline.\n\n"
                                 "Unverschlüsselt über HTTP versuchen? Andere könnten dabei mitlesen."));
        if (!ja)
            return;
        seiten.http_erlauben(host);
        if (!ziel)
            return;
        QUrl http(url);
        http.setScheme(QStringLiteral("http"));
        ziel->oeffnen(http);
    });
}

} // namespace rueckfragen
