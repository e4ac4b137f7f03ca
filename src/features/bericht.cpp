// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/bericht.h"

#include "app/schalter.h"

#include <QDateTime>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

constexpr double VIERZEHN_TAGE = 1209600.0;

} // namespace

QString chromium_version()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 2, 0)
    const char *v = qWebEngineChromiumVersion();
    if (v && *v)
        return QString::fromLatin1(v);
#endif
    return QStringLiteral("unbekannt");
}

QString toolkit_text() { return QStringLiteral("Qt-Widgets " QT_VERSION_STR); }
QString toolkit_name() { return QStringLiteral("Qt"); }

QStringList bericht_zeilen(const Json &daten, std::optional<unsigned int> euid, const QByteArray &sandbox_variable,
                           const Versionen &v, const QString &filter_info)
{
    QStringList z;
    z << QStringLiteral("Nebelkauz mit ") + v.toolkit + QStringLiteral(" (Qt ") + v.qt + QStringLiteral(")");
    z << QStringLiteral("Chromium-Engine: ") + v.chromium;
    z << QStringLiteral("Die Engine ist nur so sicher wie dein Update-Stand (") + update_befehl()
            + QStringLiteral(").");
    z << QStringLiteral("Filter: ") + filter_info;
    z << QString();
    if (euid && *euid == 0)
        z << QStringLiteral("⚠ Läuft als root – die Sandbox ist dadurch unwirksam!");
    else
        z << QStringLiteral("✓ Läuft nicht als root");
    if (!sandbox_variable.isEmpty())
        z << QStringLiteral("⚠ QTWEBENGINE_DISABLE_SANDBOX ist gesetzt – Sandbox abgeschaltet!");
    else
        z << QStringLiteral("✓ Sandbox nicht per Umgebungsvariable abgeschaltet");
    z << QString();
    z << QStringLiteral("Schalter (✓ = an):");
    for (const auto &sch : SCHALTER) {
        auto it = daten.find(sch.key);
        const bool an = it != daten.end() && wahr(*it);
        z << (an ? QStringLiteral("  ✓ ") : QStringLiteral("  ✗ ")) + QString::fromUtf8(sch.label);
    }
    return z;
}

double wanduhr_sekunden() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

bool erinnerung_faellig(const Json &daten, double jetzt)
{
    auto an = daten.find("update_hinweis");
    if (an == daten.end() || !wahr(*an))
        return false;
    double zuletzt = 0.0;
    auto it = daten.find("letzte_update_erinnerung");
    if (it != daten.end() && it->is_number())
        zuletzt = it->get<double>();
    return !(jetzt - zuletzt < VIERZEHN_TAGE);
}

bool erste_erinnerung(const Json &daten)
{
    auto it = daten.find("letzte_update_erinnerung");
    return it == daten.end() || (it->is_number() && it->get<double>() == 0.0);
}

QString erinnerung_text(const QString &qt, const QString &chromium, const QString &layer)
{
    return QStringLiteral("Qt ") + qt + QStringLiteral(" / Chromium ") + chromium
        + QStringLiteral("\n\nDie Browser-Engine bekommt Sicherheitsupdates nur über System- bzw. ") + layer
        + QStringLiteral("-Updates. Bitte regelmäßig aktualisieren, z. B.:\n    ") + update_befehl()
        + QStringLiteral("\n\nDiese Erinnerung kommt höchstens alle 14 Tage (abschaltbar unter „Erweitert“).");
}
