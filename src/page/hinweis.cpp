// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/hinweis.h"

#include <QMainWindow>
#include <QStatusBar>

namespace {

// One entry of the table below: the permission's name as Qt spells it, and the German word a note
// shows for it.
struct Name
{
    const char *qt;
    const char *deutsch;
};

// Permission types and features as Qt names them, in both of its APIs.
constexpr Name BERECHTIGUNGEN[] = {
    {"Geolocation", "Standort"},
    {"MediaAudioCapture", "Mikrofon"},
    {"MediaVideoCapture", "Kamera"},
    {"MediaAudioVideoCapture", "Kamera und Mikrofon"},
    {"DesktopVideoCapture", "Bildschirmaufnahme"},
    {"DesktopAudioVideoCapture", "Bildschirmaufnahme mit Ton"},
    {"Notifications", "Benachrichtigungen"},
    {"MouseLock", "Mauszeiger"},
    {"PointerLock", "Mauszeiger"},
    {"ClipboardReadWrite", "Zwischenablage"},
    {"LocalFontsAccess", "lokale Schriftarten"},
};

} // namespace

// Walks the table in order, and the first equal name wins. Both "MouseLock" and "PointerLock" come
// back as "Mauszeiger". A name not in the table is returned unchanged.
QString berechtigung_deutsch(const QString &name)
{
    for (const auto &b : BERECHTIGUNGEN)
        if (name == QLatin1String(b.qt))
            return QString::fromUtf8(b.deutsch);
    return name;
}

// DateiGesperrt leaves `host` unused. For a refused permission `was` is translated first:
// "Geolocation" asked by host h gives "„h“ wollte Zugriff auf Standort – automatisch abgelehnt."
QString hinweis_text(Hinweis art, const QString &was, const QString &host)
{
    switch (art) {
    case Hinweis::DateiGesperrt:
        return QStringLiteral("Gesperrt: ") + was
            + QStringLiteral(" – lokale Dateien und FTP sind abgeschaltet (Einstellungen, „Navigation zu file:// und "
                             "ftp:// sperren“).");
    case Hinweis::BerechtigungAbgelehnt:
        return QStringLiteral("„") + host + QStringLiteral("“ wollte Zugriff auf ") + berechtigung_deutsch(was)
            + QStringLiteral(" – automatisch abgelehnt.");
    case Hinweis::PopupBlockiert:
        return QStringLiteral("Pop-up von „") + host + QStringLiteral("“ blockiert: ") + was
            + QStringLiteral(" (Einstellungen, „Pop-ups per JavaScript blockieren“).");
    }
    // Reached only for a value outside the three enumerators; the note is then empty.
    return {};
}

void hinweis_zeigen(QMainWindow *fenster, Hinweis art, const QString &was, const QString &host)
{
    // A null window shows nothing. Otherwise the note takes the place of any message shown and
    // clears after HINWEIS_MS (6000 ms).
    if (fenster)
        fenster->statusBar()->showMessage(hinweis_text(art, was, host), HINWEIS_MS);
}
