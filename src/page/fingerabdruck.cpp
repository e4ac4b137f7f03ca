// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/fingerabdruck.h"

#include "page/skript.h"
#include "app/seiten_zustand.h"
#include "app/einstellungen.h"

#include <QUrl>

// Every later call returns the same text without reading the resource again.
QString FP_JS()
{
    // Read on first use: resources must not be touched before main() runs.
    static const QString vorlage = skript_vorlage(QStringLiteral("fingerabdruck.js"));
    return vorlage;
}

// The form a site is keyed by: lower case, international names in their ASCII form, IPv6 addresses
// in brackets; an empty host gives an empty site.
QString fp_site(const QString &host)
{
    if (host.isEmpty())
        return QString();
    // A colon means IPv6: "::1" becomes "[::1]", and "[::1]" is only lowered.
    if (host.contains(QLatin1Char(':')))
        return host.startsWith(QLatin1Char('[')) ? host.toLower() : QLatin1Char('[') + host.toLower() + QLatin1Char(']');
    const QByteArray ace = QUrl::toAce(host);
    // When toAce cannot convert the name it returns empty, and the host is kept as given, lowered.
    return ace.isEmpty() ? host.toLower() : QString::fromLatin1(ace).toLower();
}

QString fp_flags_text(const QString &schluessel, const QString &site, const FpSchalter &schalter, bool aus)
{
    const auto wert = [](bool an) { return an ? QStringLiteral("true") : QStringLiteral("false"); };
    // JSON built by hand: strings go through json_text, switches as bare true or false; kosmetik,
    // ua and aus appear only when set.
    return QStringLiteral("{\"schluessel\": ") + json_text(schluessel)     //
           + QStringLiteral(", \"site\": ") + json_text(site)              //
           + QStringLiteral(", \"hardware\": ") + wert(schalter.hardware)     //
           + QStringLiteral(", \"bildschirm\": ") + wert(schalter.bildschirm) //
           + QStringLiteral(", \"canvas\": ") + wert(schalter.canvas)         //
           + QStringLiteral(", \"audio\": ") + wert(schalter.audio)           //
           + QStringLiteral(", \"webgl\": ") + wert(schalter.webgl)           //
           + QStringLiteral(", \"webgl_aus\": ") + wert(schalter.webgl_aus)   //
           + QStringLiteral(", \"sprache\": ") + wert(schalter.sprache)          //
           + (schalter.kosmetik ? QStringLiteral(", \"kosmetik\": true") : QString())
           + (schalter.user_agent.isEmpty() ? QString() : QStringLiteral(", \"ua\": ") + json_text(schalter.user_agent))
           + (aus ? QStringLiteral(", \"aus\": true") : QString()) + QLatin1Char('}');
}

QString fp_skript_text(const QString &schluessel, const QString &site, const FpSchalter &schalter, bool aus)
{
    // No script when no section is on and kosmetik is off.
    if (!schalter.irgendeiner() && !schalter.kosmetik)
        return QString();
    QString text = FP_JS();
    // A missing template is a broken build; injecting an empty script would hide that.
    Q_ASSERT(text.count(QLatin1String("__FLAGS__")) == 1);
    // Without the assertion, in a release build, an empty template gives no script rather than a
    // bare flags object.
    if (text.isEmpty())
        return QString();
    return text.replace(QLatin1String("__FLAGS__"), fp_flags_text(schluessel, site, schalter, aus));
}

QString fp_skript(const Einstellungen &einst, const SeitenZustand &seiten, const QString &host,
                  const QString &user_agent, bool kosmetik)
{
    FpSchalter schalter;
    schalter.hardware = einst.schalter("fp_hardware");
    schalter.bildschirm = einst.schalter("fp_bildschirm");
    schalter.canvas = einst.schalter("fp_canvas");
    schalter.audio = einst.schalter("fp_audio");
    schalter.webgl = einst.schalter("fp_webgl");
    schalter.webgl_aus = einst.schalter("webgl_aus");
    schalter.sprache = einst.schalter("sprache_vereinheitlichen");
    // The identity alone makes no script: without a section on there is none
    // but the one that hides element hiding, and a page keeps every engine
    // feature (service workers included) and its own identity.
    if (!schalter.irgendeiner()) {
        if (!kosmetik)
            return QString();
        // Kosmetik alone: every switch is reset, so the flags carry kosmetik and no user agent or
        // other switch.
        schalter = FpSchalter{};
    } else if (einst.schalter("ua_vereinheitlichen")) {
        // The user agent is passed only with some section on and the setting asking for it.
        schalter.user_agent = user_agent;
    }
    schalter.kosmetik = kosmetik;
    const QString site = fp_site(host);
    // The key is looked up by the normalized site, but whether protection is off is asked with the
    // raw host.
    return fp_skript_text(seiten.fp_schluessel(site), site, schalter, seiten.schutz_aus(host));
}
