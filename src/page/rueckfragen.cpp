// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/dialoge.h"
#include "page/seite.h"
#include "page/seiten_zustand.h"
#include "window/ansicht.h"
#include "window/browser.h"

#include <QPointer>
#include <QUrl>

bool Browser::hauptseite_gesperrt(const QString &host) const
{
    return einst.schalter("tracker_blocken") && einst.schalter("hauptseiten_blocken") && !host.isEmpty()
           && !seiten().trotzdem_offen(host) && !seiten().schutz_aus(host) && blocker.ist_geblockt(host);
}

void Browser::frage_gesperrte_seite(Ansicht *ansicht, const QUrl &url)
{
    const QString host = url.host();
    // The box runs its own event loop, in which the tab may be closed.
    QPointer<Ansicht> ziel(ansicht);
    const bool ja = dialoge::frage(this, QStringLiteral("Seite auf Blockliste"),
                                   QStringLiteral("„") + host
                                       + QStringLiteral("“ steht auf einer Blockliste (Werbung, Tracking oder "
                                                        "Schadsoftware).\n\nTrotzdem öffnen?"),
                                   dialoge::Art::Warnung);
    if (!ja || !ziel)
        return;
    seiten().trotzdem_oeffnen(host);
    ziel->setUrl(url);
}

void Browser::https_fehler_pruefen(Ansicht *ansicht)
{
    // A download aborts the navigation that led to it; that is no HTTPS failure.
    // 0 means no download yet.
    if (letzter_download != 0.0 && monoton_sekunden() - letzter_download < 3.0)
        return;
    if (!ansicht)
        return;
    // A refused or stopped navigation also reports a failed load; that is no
    // sign of a site without HTTPS. Nor is being offline, an unknown host or an
    // unreachable proxy: plain HTTP would fail just the same. The error page
    // explains those.
    Seite *seite = ansicht->seite();
    if (!seite || !seite->fehler())
        return;
    const Ladefehler fehler = *seite->fehler();
    const QUrl url = fehler.url;
    const QString host = url.host();
    if (!http_versuch_sinnvoll(fehler.art, url, seite->ohne_https_verlangt_fuer(host)))
        return;
    if (!einst.schalter("https_only") || url.scheme() != QLatin1String("https") || host.isEmpty()
        || seiten().http_erlaubt(host) || seiten().http_gefragt(host))
        return;

    // Marked before the box opens: further failures of this host while the box
    // is still open must not stack up more boxes.
    seiten().http_gefragt_merken(host);

    QPointer<Ansicht> ziel(ansicht);
    const bool ja = dialoge::frage(
        this, QStringLiteral("HTTPS nicht verfügbar"),
        QStringLiteral("„") + host
            + QStringLiteral("“ konnte nicht über eine verschlüsselte Verbindung (HTTPS) geladen werden.\n\n"
                             "Mögliche Ursachen: Die Seite unterstützt kein HTTPS, oder du bist offline.\n\n"
                             "Unverschlüsselt über HTTP versuchen? Andere könnten dabei mitlesen."));
    if (!ja)
        return;
    seiten().http_erlauben(host);
    if (!ziel)
        return;
    QUrl http(url);
    http.setScheme(QStringLiteral("http"));
    ziel->setUrl(http);
}
