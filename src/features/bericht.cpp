// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/bericht.h"

#include "app/chromium_flags.h"
#include "app/schalter.h"

#include <QDateTime>
#include <algorithm>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

// Fourteen days in seconds: 14 × 24 × 3600 = 1209600.
constexpr double VIERZEHN_TAGE = 1209600.0;

} // namespace

QString chromium_version()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 2, 0)
    // qWebEngineChromiumVersion exists only from Qt 6.2; older builds, a null pointer and an empty
    // string all end in "unbekannt".
    const char *v = qWebEngineChromiumVersion();
    if (v && *v)
        return QString::fromLatin1(v);
#endif
    return QStringLiteral("unbekannt");
}

// QT_VERSION_STR is glued to the literal at compile time, so the text names the Qt of the build.
QString toolkit_text() { return QStringLiteral("Qt-Widgets " QT_VERSION_STR); }
QString toolkit_name() { return QStringLiteral("Qt"); }

namespace {

bool flag_gesetzt(const QString &flags, QLatin1String flag)
{
    // Only whole words count: with "--foo  --no-sandbox" the empty piece between the two blanks is
    // skipped and the second word matches, while "--no-sandbox-x" would not.
    const auto teile = QStringView(flags).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return std::any_of(teile.begin(), teile.end(), [&](QStringView t) { return t == flag; });
}

// The variable is checked before the flag, so with both present only the variable's warning shows;
// the root wording applies only to the flag.
QString sandbox_zeile(const Laufzeit &l)
{
    // The engine switches its sandbox off as soon as the variable exists, even empty.
    if (l.sandbox_variable)
        return QStringLiteral("⚠ QTWEBENGINE_DISABLE_SANDBOX ist gesetzt – Sandbox abgeschaltet!");
    if (flag_gesetzt(l.engine_flags, QLatin1String("--no-sandbox"))) {
        // An euid that is not known counts as not root.
        if (l.euid && *l.euid == 0)
            return QStringLiteral("✗ Sandbox abgeschaltet (--no-sandbox): als root startet die Engine nur ohne "
                                  "Sandbox");
        return QStringLiteral("✗ Sandbox per Start-Flag --no-sandbox abgeschaltet");
    }
    return QStringLiteral("✓ Sandbox nicht per Umgebungsvariable abgeschaltet");
}

// A switch line: the mark tells what is in effect; a start-bound switch whose
// setting changed since start says so.
QString schalter_zeile(const Schalter &sch, const Json &daten, const Json &start, const Laufzeit &l)
{
    const QString label = QString::fromUtf8(sch.label);
    const std::string_view key = sch.key;
    // A switch is start-bound when its key is listed in NEUSTART_SCHLUESSEL; its mark then comes
    // from the settings as they were at start.
    const bool startgebunden = std::find_if(NEUSTART_SCHLUESSEL.begin(), NEUSTART_SCHLUESSEL.end(),
                                            [&](const char *k) { return key == k; })
        != NEUSTART_SCHLUESSEL.end();
    const Json &wirksam = startgebunden ? start : daten;

    // The plain value of the switch; the branches below may override it or add a suffix.
    bool mark = schalter_an(wirksam, sch.key);
    QString zusatz;
    // The else-if chain takes the first branch that fits, so the proxy, WebRTC and any start-bound
    // key never reach the GPC or filter checks below.
    if (key == "proxy_aktiv") {
        const ProxyZustand z = proxy_zustand(wirksam);
        mark = z == ProxyZustand::aktiv;
        if (z == ProxyZustand::ungueltig)
            zusatz = QStringLiteral(" – nicht wirksam: Adresse ungültig (erwartet host:port), alle Verbindungen "
                                    "gesperrt");
        // Changed when the proxy state of the current settings differs from the one in effect, or,
        // with a proxy not off, when "proxy_adresse" differs between now and start; for example, a
        // start with a:1 and a change to b:2 shows "(nach Neustart)".
        const bool geaendert = proxy_zustand(daten) != z
            || (z != ProxyZustand::aus && daten.value("proxy_adresse", Json()) != start.value("proxy_adresse", Json()));
        if (geaendert)
            zusatz += QStringLiteral(" (nach Neustart)");
    } else if (key == "webrtc_ip_schutz") {
        // The proxy state at start decides: with a proxy on or invalid, the line is ticked
        // whatever the switch says.
        if (proxy_zustand(start) != ProxyZustand::aus) {
            mark = true;
            zusatz = QStringLiteral(" – mit Proxy ist WebRTC ganz abgeschaltet");
        }
        // The WebRTC switch is always compared between now and start, whether or not it is listed
        // as start-bound.
        if (schalter_an(daten, sch.key) != schalter_an(start, sch.key))
            zusatz += QStringLiteral(" (nach Neustart)");
    } else if (startgebunden) {
        // Here mark came from the start values, so a difference from the current value means the
        // change waits for a restart.
        if (schalter_an(daten, sch.key) != mark)
            zusatz = QStringLiteral(" (nach Neustart)");
    } else if (key == "gpc_senden" && mark && !l.websocket_kopf) {
        zusatz = QStringLiteral(" – nicht beim WebSocket-Verbindungsaufbau (von der Engine nicht unterstützt)");
    } else if (key == "filterlisten_nutzen" && mark && !l.netzwerkregeln) {
        // On, but without a list it matches nothing: no tick for that.
        return QStringLiteral("  ⚠ ") + label
            + QStringLiteral(" – an, aber keine Netzwerkregeln geladen: Filterlisten unter Einstellungen → Filter "
                             "herunterladen");
    }
    // Two leading blanks indent the switch lines under their heading; ✓ or ✗ follows the final
    // mark.
    return (mark ? QStringLiteral("  ✓ ") : QStringLiteral("  ✗ ")) + label + zusatz;
}

} // namespace

QStringList bericht_zeilen(const Json &daten, const Laufzeit &l, const Versionen &v, const QString &filter_info)
{
    QStringList z;
    z << QStringLiteral("Nebelkauz mit ") + v.toolkit + QStringLiteral(" (Qt ") + v.qt + QStringLiteral(")");
    z << QStringLiteral("Chromium-Engine: ") + v.chromium;
    z << QStringLiteral("Die Engine ist nur so sicher wie dein Update-Stand (") + update_befehl()
            + QStringLiteral(").");
    // The element rules by kind on the same line: the lines after it keep
    // their places.
    const KosmetikZahlen &k = l.kosmetik;
    QString arten;
    // The bracket is added only when at least one count is not zero; with all five at zero the
    // line is just "Filter: " and the summary.
    if (k.generisch || k.seiten || k.erweitert || k.ausnahmen || k.optionen)
        arten = QStringLiteral(" (Kosmetikregeln: %1 allgemein, %2 für einzelne Seiten, %3 erweitert; "
                               "%4 Ausnahmen, %5 Seiten ohne Ausblenden)")
                    .arg(k.generisch)
                    .arg(k.seiten)
                    .arg(k.erweitert)
                    .arg(k.ausnahmen)
                    .arg(k.optionen);
    z << QStringLiteral("Filter: ") + filter_info + arten;
    z << QString();
    // An unknown euid gets the tick line, like any euid other than 0.
    if (l.euid && *l.euid == 0)
        z << QStringLiteral("⚠ Läuft als root – die Sandbox ist dadurch unwirksam!");
    else
        z << QStringLiteral("✓ Läuft nicht als root");
    z << sandbox_zeile(l);
    z << QString();
    z << QStringLiteral("Schalter (✓ = an):");
    // Without a record of the start (a window built by a test), what is set is in effect.
    const Json &start = l.start.is_null() ? daten : l.start;
    // One line per entry of SCHALTER, in its order.
    for (const auto &sch : SCHALTER)
        z << schalter_zeile(sch, daten, start, l);
    return z;
}

// Milliseconds divided by 1000.0 keep the fraction, e.g. 1700000000123 ms gives 1700000000.123 s.
double wanduhr_sekunden() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

bool erinnerung_faellig(const Json &daten, double jetzt)
{
    auto an = daten.find("update_hinweis");
    // A missing "update_hinweis", or one that wahr() does not accept, means never due, whatever
    // time is stored.
    if (an == daten.end() || !wahr(*an))
        return false;
    double zuletzt = 0.0;
    auto it = daten.find("letzte_update_erinnerung");
    // Only a stored number is read; any other value keeps zuletzt at 0.
    if (it != daten.end() && it->is_number())
        zuletzt = it->get<double>();
    // Written as "not less than", so exactly 14 days counts as due, and so does a NaN difference.
    // With zuletzt = 0, any jetzt of 1209600 or more is due.
    return !(jetzt - zuletzt < VIERZEHN_TAGE);
}

bool erste_erinnerung(const Json &daten)
{
    auto it = daten.find("letzte_update_erinnerung");
    // First only when the key is missing or holds the number 0; a stored non-number is not
    // "first", so erinnerung_faellig shows that user a box.
    return it == daten.end() || (it->is_number() && it->get<double>() == 0.0);
}

QString erinnerung_text(const QString &qt, const QString &chromium, const QString &layer)
{
    // Qt and Chromium versions on the first line, then the update command from update_befehl() on
    // its own indented line.
    return QStringLiteral("Qt ") + qt + QStringLiteral(" / Chromium ") + chromium
        + QStringLiteral("\n\nDie Browser-Engine bekommt Sicherheitsupdates nur über System- bzw. ") + layer
        + QStringLiteral("-Updates. Bitte regelmäßig aktualisieren, z. B.:\n    ") + update_befehl()
        + QStringLiteral("\n\nDiese Erinnerung kommt höchstens alle 14 Tage (abschaltbar unter „Erweitert“).");
}
