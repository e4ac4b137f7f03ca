// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/chromium_flags.h"

#include "app/schalter.h"

#include <QRegularExpression>

namespace {

QString adresse_von(const Json &daten)
{
    if (!daten.is_object())
        return QString();
    auto it = daten.find("proxy_adresse");
    if (it == daten.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get_ref<const std::string &>());
}

Json &start_speicher()
{
    static Json start; // null until the flags were set
    return start;
}

} // namespace

bool proxy_adresse_gueltig(const QString &adresse)
{
    // \z rather than $: "$" would also accept a line feed before the end.
    static const QRegularExpression muster(QStringLiteral("\\A[A-Za-z0-9.\\-]+:[0-9]{1,5}\\z"));
    return muster.match(adresse).hasMatch();
}

ProxyZustand proxy_zustand(const Json &daten)
{
    if (!schalter_an(daten, "proxy_aktiv"))
        return ProxyZustand::aus;
    return proxy_adresse_gueltig(adresse_von(daten)) ? ProxyZustand::aktiv : ProxyZustand::ungueltig;
}

QStringList chromium_flags(const Json &daten)
{
    const ProxyZustand proxy = proxy_zustand(daten);
    QStringList flags;
    // With a proxy, WebRTC must not send UDP around it, whatever the switch says.
    if (schalter_an(daten, "webrtc_ip_schutz") || proxy != ProxyZustand::aus)
        flags << QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    // The engine's own language: navigator.language, Intl and Date's texts
    // agree in every realm without a patch (the window keeps its German).
    if (schalter_an(daten, "sprache_vereinheitlichen"))
        flags << QStringLiteral("--lang=en-US");
    if (schalter_an(daten, "engine_haertung"))
        flags << QStringLiteral("--no-pings") << QStringLiteral("--disable-background-networking")
              << QStringLiteral("--disable-domain-reliability") << QStringLiteral("--disable-breakpad");
    if (proxy == ProxyZustand::aktiv) {
        const QString adresse = adresse_von(daten);
        flags << QStringLiteral("--proxy-server=socks5://") + adresse;
        // SOCKS5 lets the proxy resolve names; the engine itself resolves none
        // but the proxy's own, so nothing (prefetch, WebRTC servers) asks the
        // local resolver around it.
        const QString host = adresse.left(adresse.lastIndexOf(QLatin1Char(':')));
        flags << QStringLiteral("--host-resolver-rules=\"MAP * ~NOTFOUND , EXCLUDE ") + host + QLatin1Char('"');
    } else if (proxy == ProxyZustand::ungueltig) {
        // Fail closed: an unusable address must never mean "no proxy".
        flags << QStringLiteral("--proxy-server=") + QLatin1String(TOTER_PROXY);
        flags << QStringLiteral("--host-resolver-rules=\"MAP * ~NOTFOUND\"");
    }
    return flags;
}

QString chromium_flags_verbinden(const QString &geerbt, const QStringList &flags)
{
    return (geerbt + QLatin1Char(' ') + flags.join(QLatin1Char(' '))).trimmed();
}

QString ohne_proxy_umgehung(const QString &geerbt)
{
    // A value may be quoted, blanks included.
    static const QRegularExpression umgehung(QStringLiteral(
        "(^|\\s)--(no-proxy-server|proxy-auto-detect|proxy-pac-url|proxy-bypass-list)(=(\"[^\"]*\"|\\S*))?(?=\\s|$)"));
    QString rest = geerbt;
    rest.replace(umgehung, QStringLiteral("\\1"));
    return rest;
}

void chromium_flags_setzen(const Json &daten)
{
    QString geerbt = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    if (proxy_zustand(daten) != ProxyZustand::aus)
        geerbt = ohne_proxy_umgehung(geerbt);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromium_flags_verbinden(geerbt, chromium_flags(daten)).toLocal8Bit());

    Json start = Json::object();
    if (daten.is_object())
        for (const char *key : NEUSTART_SCHLUESSEL)
            if (auto it = daten.find(key); it != daten.end())
                start[key] = *it;
    start_speicher() = std::move(start);
}

const Json &start_einstellungen() { return start_speicher(); }

QString proxy_warnung(const Json &start)
{
    if (proxy_zustand(start) != ProxyZustand::ungueltig)
        return QString();
    return QStringLiteral("Proxy-Adresse „") + adresse_von(start)
        + QStringLiteral("“ ist ungültig (erwartet host:port, z. B. 127.0.0.1:9050) – alle Verbindungen sind "
                         "gesperrt. Bitte unter Einstellungen → Erweitert korrigieren und Nebelkauz neu starten.");
}

QStringList neustart_aenderungen(const Json &vorher, const Json &nachher)
{
    QStringList labels;
    for (const auto &sch : SCHALTER)
        for (const char *key : NEUSTART_SCHLUESSEL)
            if (std::string_view(sch.key) == key && schalter_an(vorher, key) != schalter_an(nachher, key))
                labels << QString::fromUtf8(sch.label);
    if (schalter_an(nachher, "proxy_aktiv") && schalter_an(vorher, "proxy_aktiv") && adresse_von(vorher) != adresse_von(nachher))
        labels << QStringLiteral("Proxy-Adresse");
    return labels;
}
