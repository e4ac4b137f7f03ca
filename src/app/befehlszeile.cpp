// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/befehlszeile.h"

#include "app/navigation.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Linear search of OPTIONEN: the argument must equal the long name exactly, or the short name
// where one exists. "--help=x" or "--hel" match nothing and are passed on as someone else's
// option. The pointer refers into the constexpr array, so it stays valid for the whole run.
const Option *_option(const QString &argument)
{
    for (const auto &o : OPTIONEN)
        if (argument == QLatin1String(o.lang) || (o.kurz && argument == QLatin1String(o.kurz)))
            return &o;
    return nullptr;
}

// Covers the C0 controls including tab and line feed, DEL with the C1 block (0x7f to 0x9f), and
// the Unicode line and paragraph separators. An argument holding any of these is never taken as an
// address.
bool _steuerzeichen(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029;
}

// These forms count as local paths whether or not they exist. A bare "foo/bar" is not among them;
// argument_aufloesen treats it as a path only when it exists in the working folder.
bool _pfad_form(const QString &a)
{
    return a.startsWith(QLatin1Char('/')) || a == QLatin1String(".") || a == QLatin1String("..") ||
           a.startsWith(QLatin1String("./")) || a.startsWith(QLatin1String("../"));
}

} // namespace

// The length is tested first, so a huge argument is turned away without scanning it. size() counts
// UTF-16 units, so the limit is in code units, not characters.
QString argument_fehler(const QString &argument)
{
    if (argument.size() > ARGUMENT_MAX_ZEICHEN)
        return QStringLiteral("zu lang (mehr als %1 Zeichen)").arg(ARGUMENT_MAX_ZEICHEN);
    for (QChar c : argument)
        if (_steuerzeichen(c))
            return QStringLiteral("enthält Steuerzeichen");
    return {};
}

// Trace for ["-h", "--version", "--", "-x", " ", "a"]: aufruf becomes Hilfe, "--version" changes
// nothing, "--" switches to addresses, "-x" becomes an address, " " is skipped, and adressen is
// ["-x", "a"].
Befehlszeile befehlszeile_lesen(const QStringList &argumente)
{
    Befehlszeile b;
    bool nur_adressen = false;
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString &a = argumente[i];
        // Only the first "--" ends the options; a later "--" is kept as an address.
        if (!nur_adressen && a == QLatin1String("--")) {
            nur_adressen = true;
            continue;
        }
        if (!nur_adressen && a.startsWith(QLatin1Char('-'))) {
            // aufruf changes only while it is still Starten, so the first own option decides and
            // later ones are ignored.
            if (const Option *o = _option(a); o && b.aufruf == Aufruf::Starten)
                b.aufruf = o->aufruf;
            continue; // Qt's and the engine's own options stay where they are
        }
        // Blank arguments are dropped silently and get no entry in hinweise.
        if (a.trimmed().isEmpty())
            continue;
        if (const QString fehler = argument_fehler(a); !fehler.isEmpty()) {
            // Never echo the argument itself: it may be huge or hold terminal escapes.
            b.hinweise << QStringLiteral("Argument %1 übergangen: %2").arg(i + 1).arg(fehler);
            continue;
        }
        b.adressen << a;
    }
    return b;
}

QString argument_aufloesen(const QString &argument, const QString &arbeitsordner)
{
    if (argument.contains(QLatin1String("://")))
        return argument;
    if (_pfad_form(argument) || QFileInfo::exists(QDir(arbeitsordner).filePath(argument)))
        return QDir::cleanPath(QDir(arbeitsordner).absoluteFilePath(argument));
    return argument;
}

Ziel ziel_fuer_argument(const QString &argument, const QString &suchmaschine, bool dateizugriff_gesperrt)
{
    Ziel z;
    if (argument.startsWith(QLatin1Char('/')))
        z.adresse = QUrl::fromLocalFile(QDir::cleanPath(argument)).toString(QUrl::FullyEncoded);
    else
        z.adresse = adresse_fuer_eingabe(argument, suchmaschine);
    // An empty address leaves both flags false.
    if (z.adresse.isEmpty())
        return z;
    // A local file handed over on the command line passes the page's gate
    // (the window tells the page so); nothing else that the gate would refuse
    // is opened.
    const QString schema = QUrl(z.adresse, QUrl::TolerantMode).scheme();
    z.datei = schema == QLatin1String("file");
    // Only ftp is refused, and only while blocking is on.
    z.gesperrt = dateizugriff_gesperrt && schema == QLatin1String("ftp");
    return z;
}

QString hilfe_text()
{
    QString t = QStringLiteral("Aufruf: nebelkauz [OPTION …] [ADRESSE …]\n"
                               "\n"
                               "Nebelkauz ist ein Webbrowser, der die Privatsphäre schützt.\n"
                               "Jede ADRESSE öffnet sich in einem eigenen Tab: eine Webadresse\n"
                               "(https://example.org oder example.org), eine lokale Datei (auch wenn\n"
                               "„Navigation zu file:// und ftp:// sperren“ an ist) oder ein Suchbegriff.\n"
                               "Läuft Nebelkauz schon, öffnen sich die Adressen als neue Tabs im\n"
                               "laufenden Fenster; ohne Adresse öffnet sich dort ein neuer Tab.\n"
                               "\n"
                               "Optionen:\n");
    // The names are padded left-aligned to 13 columns (negative field width): "-h, --help" takes
    // 10 and "    --version" exactly 13.
    for (const auto &o : OPTIONEN) {
        const QString namen = o.kurz
                                  ? QStringLiteral("%1, %2").arg(QLatin1String(o.kurz), QLatin1String(o.lang))
                                  : QStringLiteral("    ") + QLatin1String(o.lang);
        t += QStringLiteral("  %1  %2\n").arg(namen, -13).arg(QString::fromUtf8(o.hilfe));
    }
    // "--" has no OPTIONEN entry, so its line is added by hand in the same layout.
    t += QStringLiteral("  %1  %2\n")
             .arg(QStringLiteral("--"), -13)
             .arg(QStringLiteral("alles Weitere sind Adressen, auch wenn es mit - beginnt"));
    t += QStringLiteral("\nOptionen von Qt und der Web-Engine werden unverändert weitergereicht.\n");
    return t;
}

QString versions_text()
{
    // NK_VERSION is pasted into the literal at compile time, so it must be a string-literal macro.
    return QStringLiteral("Nebelkauz " NK_VERSION "\n");
}
