// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QStringList>
#include <array>

// What a start is asked to do.
enum class Aufruf { Starten, Hilfe, Version };

// The program's own options. Every other argument that begins with "-"
// belongs to Qt or to the engine and is passed on untouched.
struct Option
{
    const char *lang;
    const char *kurz; // nullptr: none
    Aufruf aufruf;
    const char *hilfe; // UTF-8
};

inline constexpr std::array<Option, 2> OPTIONEN{{
    {"--help", "-h", Aufruf::Hilfe, "diese Hilfe zeigen und beenden"},
    {"--version", nullptr, Aufruf::Version, "die Versionsnummer zeigen und beenden"},
}};

// Longest argument taken as an address; longer ones are dropped.
inline constexpr qsizetype ARGUMENT_MAX_ZEICHEN = 16 * 1024;

struct Befehlszeile
{
    Aufruf aufruf = Aufruf::Starten;
    QStringList adressen; // the arguments that are addresses, in order
    QStringList hinweise; // one German line per dropped argument
};

// Reads the arguments (without the program name). The first own option
// decides the call; "--" ends the options, everything after it is an address.
Befehlszeile befehlszeile_lesen(const QStringList &argumente);

// Why an argument cannot be an address (control character, too long), or
// an empty text when it can.
QString argument_fehler(const QString &argument);

// A local path (absolute, "./…", "../…", or a name that exists in
// `arbeitsordner`) as a clean absolute path; any other text unchanged. A
// second start hands its arguments over in this form, so a relative path
// means the same in the running instance.
QString argument_aufloesen(const QString &argument, const QString &arbeitsordner);

struct Ziel
{
    QString adresse;       // empty: nothing to open
    bool datei = false;    // a local file the user hands over: it opens although local access is blocked
    bool gesperrt = false; // an ftp:// address while local access is blocked
};

// The address for an argument in the form `argument_aufloesen` gives: an
// absolute path becomes a file:// address, everything else follows the
// address bar's rule. A local file (a path or a file:// address, as the
// desktop's "open with" passes it) is the user's own choice and always
// opens; an ftp:// result only when `dateizugriff_gesperrt` is off.
Ziel ziel_fuer_argument(const QString &argument, const QString &suchmaschine, bool dateizugriff_gesperrt);

// The German text of --help, built from OPTIONEN.
QString hilfe_text();
// The line of --version.
QString versions_text();
