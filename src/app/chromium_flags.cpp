// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/chromium_flags.h"

#include <QRegularExpression>

namespace {

bool an(const Json &daten, const char *key)
{
    if (!daten.is_object())
        return false;
    auto it = daten.find(key);
    return it != daten.end() && wahr(*it);
}

} // namespace

bool proxy_adresse_gueltig(const QString &adresse)
{
    // \z rather than $: "$" would also accept a line feed before the end.
    static const QRegularExpression muster(QStringLiteral("\\A[A-Za-z0-9.\\-]+:[0-9]{1,5}\\z"));
    return muster.match(adresse).hasMatch();
}

QStringList chromium_flags(const Json &daten)
{
    QStringList flags;
    if (an(daten, "webrtc_ip_schutz"))
        flags << QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    if (an(daten, "engine_haertung"))
        flags << QStringLiteral("--no-pings") << QStringLiteral("--disable-background-networking")
              << QStringLiteral("--disable-domain-reliability") << QStringLiteral("--disable-breakpad");
    if (an(daten, "proxy_aktiv") && daten.is_object()) {
        auto it = daten.find("proxy_adresse");
        if (it != daten.end() && it->is_string()) {
            const QString adresse = QString::fromStdString(it->get_ref<const std::string &>());
            if (proxy_adresse_gueltig(adresse))
                flags << QStringLiteral("--proxy-server=socks5://") + adresse;
        }
    }
    return flags;
}

QString chromium_flags_verbinden(const QString &geerbt, const QStringList &flags)
{
    return (geerbt + QLatin1Char(' ') + flags.join(QLatin1Char(' '))).trimmed();
}

void chromium_flags_setzen(const Json &daten)
{
    const QString geerbt = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromium_flags_verbinden(geerbt, chromium_flags(daten)).toLocal8Bit());
}
