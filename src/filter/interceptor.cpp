// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/interceptor.h"

#include "filter/basis_domain.h"
#include "filter/blocker.h"
#include "filter/klassifizierer.h"
#include "app/seiten_zustand.h"

#include <QWebEngineProfile>

#include <optional>

QString typ_name(QWebEngineUrlRequestInfo::ResourceType typ)
{
    for (const auto &[t, name] : TYP_NAMEN)
        if (t == typ)
            return QLatin1String(name);
    return QStringLiteral("other");
}

Entscheidung entscheide(const Json &daten, const Blocker &blocker, const QSet<QString> &http_ausnahmen,
                        const QUrl &url, QWebEngineUrlRequestInfo::ResourceType typ, const QUrl &erste_partei,
                        bool schutz_aus)
{
    Entscheidung e;
    const QString host = url.host();

    // The page itself is never blocked here: a listed top-level site is the
    // navigation check's business, with a prompt.
    if (typ != QWebEngineUrlRequestInfo::ResourceTypeMainFrame && !schutz_aus) {
        const bool regeln = schalter_an(daten, "filterlisten_nutzen") && blocker.hat_regeln();
        std::optional<QString> erste;
        bool dritt = false;
        const auto partei = [&] {
            if (!erste) {
                erste = klein(erste_partei.host());
                QString kopie;
                dritt = ist_drittanbieter(klein_ansicht(host, kopie), *erste);
            }
        };
        // A page a list exempts with "$document" gets nothing blocked, but
        // what the user's own lists name and what an "important" rule blocks.
        const auto seite_frei = [&] { return !erste_partei.isEmpty() && blocker.dokument_ausnahme(erste_partei); };
        if (schalter_an(daten, "tracker_blocken") && blocker.ist_geblockt(host)) {
            // A list's exception lifts a domain-list entry too, unless the
            // user's own list files name the domain.
            partei();
            const bool eigen = blocker.eigene_domain(host);
            if (eigen || (!blocker.ausnahme_erlaubt(url, typ_name(typ), *erste, dritt) && !seite_frei())) {
                e.blocken = true;
                e.grund = Blockgrund::Domain;
                return e;
            }
        }
        if (regeln) {
            partei();
            // The URL's text (`toString()`) is made once, for every rule shape.
            if (blocker.regel_blockt(url, host, typ_name(typ), *erste, dritt) &&
                (!seite_frei() || blocker.wichtige_regel_blockt(url, typ_name(typ), *erste, dritt))) {
                e.blocken = true;
                e.grund = Blockgrund::Regel;
                return e;
            }
        }
    }

    e.datenschutz_kopf = schalter_an(daten, "gpc_senden");

    if (schalter_an(daten, "https_only") && url.scheme() == QLatin1String("http") && !LOKALE_HOSTS().contains(host) &&
        !(!http_ausnahmen.isEmpty() && http_ausnahmen.contains(host_normal(host)))) {
        QUrl sicher = url;
        sicher.setScheme(QStringLiteral("https"));
        if (sicher.port() == 80)
            sicher.setPort(-1);
        e.umleitung = sicher;
    }
    return e;
}

bool hauptseite_blockiert(const Json &daten, const Blocker &blocker, const QUrl &url)
{
    const QString host = url.host();
    if (!schalter_an(daten, "hauptseiten_blocken") || host.isEmpty())
        return false;
    if (schalter_an(daten, "tracker_blocken") && blocker.ist_geblockt(host) &&
        (blocker.eigene_domain(host) || !blocker.dokument_ausnahme(url)))
        return true;
    return schalter_an(daten, "filterlisten_nutzen") && blocker.dokument_blockt(url);
}

Interceptor::Interceptor(Einstellungen &e, Blocker &b, const SeitenZustand &s, QObject *eltern)
    : QWebEngineUrlRequestInterceptor(eltern), einst(e), blocker(b), seiten(s)
{
}

Entscheidung Interceptor::_entscheiden(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType typ,
                                       const QUrl &erste_partei)
{
    // Judged by the top-level site, never by the frame that makes the
    // request: a frame cannot switch protection off for itself.
    const Entscheidung e = entscheide(einst.daten, blocker, seiten.http_ausnahmen(), url, typ, erste_partei,
                                      seiten.schutz_aus(erste_partei.host()));
    if (e.blocken) {
        ++blocker.geblockt;
        emit blockiert(BlockEintrag{url, typ_name(typ), erste_partei, e.grund});
    }
    return e;
}

bool Interceptor::rahmen_blocken(const QUrl &url, const QUrl &erste_partei)
{
    return _entscheiden(url, QWebEngineUrlRequestInfo::ResourceTypeSubFrame, erste_partei).blocken;
}

void Interceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The top-level site is the one the engine names for the request.
    const Entscheidung e = _entscheiden(info.requestUrl(), info.resourceType(), info.firstPartyUrl());
    if (e.blocken) {
        info.block(true);
        return;
    }
    // The profile's identity on every request, also on those of workers and
    // popups, which the engine would otherwise send with its own.
    if (const auto *profil = qobject_cast<const QWebEngineProfile *>(parent())) {
        const QString ua = profil->httpUserAgent(), sprache = profil->httpAcceptLanguage();
        if (!ua.isEmpty())
            info.setHttpHeader(QByteArrayLiteral("User-Agent"), ua.toUtf8());
        if (!sprache.isEmpty())
            info.setHttpHeader(QByteArrayLiteral("Accept-Language"), sprache.toUtf8());
    }
    if (e.datenschutz_kopf) {
        info.setHttpHeader(QByteArrayLiteral("Sec-GPC"), QByteArrayLiteral("1"));
        info.setHttpHeader(QByteArrayLiteral("DNT"), QByteArrayLiteral("1"));
    }
    if (e.umleitung.isValid())
        info.redirect(e.umleitung);
}
