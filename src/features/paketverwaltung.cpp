// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/paketverwaltung.h"

#include "features/bericht.h"

#include <QFile>
#include <QStringList>

namespace {

struct Verwaltung
{
    // Compared as a whole word with the ID value or with each ID_LIKE name.
    const char *id; // an ID or ID_LIKE name
    const char *befehl;
};

constexpr Verwaltung VERWALTUNGEN[] = {
    {"debian", "sudo apt update && sudo apt upgrade"},
    {"ubuntu", "sudo apt update && sudo apt upgrade"},
    {"fedora", "sudo dnf upgrade"},
    {"rhel", "sudo dnf upgrade"},
    {"centos", "sudo dnf upgrade"},
    {"opensuse", "sudo zypper update"},
    {"suse", "sudo zypper update"},
    {"arch", "sudo pacman -Syu"},
};

// Same as the Arch line; any name not in the table ends here.
constexpr const char *RUECKFALL = "sudo pacman -Syu";

// The value of KEY=VALUE, VALUE optionally in single or double quotes.
QString wert(const QString &text, const QString &schluessel)
{
    // The "=" belongs to the prefix, so key "ID" does not take the line ID_LIKE=….
    const QString kopf = schluessel + QLatin1Char('=');
    for (const QString &roh : text.split(QLatin1Char('\n'))) {
        const QString zeile = roh.trimmed();
        if (!zeile.startsWith(kopf))
            continue;
        QString w = zeile.mid(kopf.size());
        // Quotes are stripped only in a matching pair: "x" gives x, 'x" stays as it is, and a lone
        // " stays.
        if (w.size() >= 2 && (w.front() == QLatin1Char('"') || w.front() == QLatin1Char('\''))
            && w.back() == w.front())
            w = w.mid(1, w.size() - 2);
        // The first line with the key wins; later repeats are ignored.
        return w;
    }
    return {};
}

} // namespace

QString update_befehl_fuer(const QString &os_release)
{
    QStringList namen{wert(os_release, QStringLiteral("ID"))};
    // ID first, then ID_LIKE left to right: ID=linuxmint with ID_LIKE="ubuntu debian" finds
    // "ubuntu" and gives the apt line.
    namen += wert(os_release, QStringLiteral("ID_LIKE")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &name : namen)
        for (const auto &v : VERWALTUNGEN)
            if (name == QLatin1String(v.id))
                return QString::fromLatin1(v.befehl);
    return QString::fromLatin1(RUECKFALL);
}

QString os_release_lesen()
{
    for (const char *pfad : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile datei(QString::fromLatin1(pfad));
        // The first file that opens is used even if it is empty; at most 64 KiB of it is read.
        if (datei.open(QIODevice::ReadOnly))
            return QString::fromUtf8(datei.read(64 * 1024));
    }
    return {};
}

QString update_befehl()
{
    // Computed once, on the first call; the static initialisation is thread-safe by the language
    // rules.
    static const QString befehl = update_befehl_fuer(os_release_lesen());
    return befehl;
}
