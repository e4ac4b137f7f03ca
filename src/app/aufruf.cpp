// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/aufruf.h"

#include "app/befehlszeile.h"
#include "app/einzelinstanz.h"

#include <QDir>
#include <cstdio>

namespace {

// argv[0] is skipped; the other arguments are decoded in the local 8-bit encoding.
QStringList _argumente(int argc, char **argv)
{
    QStringList liste;
    for (int i = 1; i < argc; ++i)
        liste << QString::fromLocal8Bit(argv[i]);
    return liste;
}

// Flushed at once, so the text appears even when the stream is buffered.
void _ausgeben(std::FILE *ziel, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), ziel);
    std::fflush(ziel);
}

} // namespace

// Returns the exit code 0 when only help or version text was asked for; nullopt means the browser
// goes on starting.
std::optional<int> aufruf_vorab(int argc, char **argv)
{
    switch (befehlszeile_lesen(_argumente(argc, argv)).aufruf) {
    case Aufruf::Hilfe:
        _ausgeben(stdout, hilfe_text());
        return 0;
    case Aufruf::Version:
        _ausgeben(stdout, versions_text());
        return 0;
    case Aufruf::Starten:
        break;
    }
    return std::nullopt;
}

// Prints the parser's hints to stderr and resolves each address against the current working
// directory.
QStringList aufruf_adressen(int argc, char **argv)
{
    const Befehlszeile b = befehlszeile_lesen(_argumente(argc, argv));
    for (const QString &h : b.hinweise)
        _ausgeben(stderr, QStringLiteral("Nebelkauz: ") + h + QLatin1Char('\n'));
    QStringList adressen;
    const QString hier = QDir::currentPath();
    for (const QString &a : b.adressen)
        adressen << argument_aufloesen(a, hier);
    return adressen;
}

// True only when the addresses went to an instance that is already running. Without a private
// runtime folder it returns false, so this start opens its own window.
bool an_laufende_instanz(einzelinstanz::Instanz &instanz, const QStringList &adressen)
{
    QString fehler;
    const QString ordner = einzelinstanz::ordner_bereitstellen(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                                               QDir::tempPath(), &fehler);
    if (ordner.isEmpty()) {
        _ausgeben(stderr,
                  QStringLiteral("Nebelkauz: kein privater Laufzeitordner, jeder Start öffnet ein eigenes "
                                 "Fenster: ") +
                      fehler + QLatin1Char('\n'));
        return false;
    }
    if (instanz.starten(ordner, adressen) != einzelinstanz::Instanz::Ergebnis::Uebergeben)
        return false;
    // Rebuilds the message, drops its last character and reads it back to learn how many addresses
    // it holds: with 3 given and 2 read back, the warning says "2 von 3".
    const auto gesendet = einzelinstanz::nachricht_lesen(einzelinstanz::nachricht_bauen(adressen).chopped(1));
    if (gesendet && gesendet->size() < adressen.size())
        _ausgeben(stderr, QStringLiteral("Nebelkauz: nur die ersten %1 von %2 Adressen übergeben\n")
                              .arg(gesendet->size())
                              .arg(adressen.size()));
    return true;
}
