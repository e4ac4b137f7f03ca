// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once
// The real program, run as a user would run it, in a fresh HOME with its
// own runtime folder; for tests built with NK_PROGRAMM.
#include "engine_helfer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

namespace testhelfer {

inline constexpr uid_t NIEMAND = 65534;

// One run of the program with its own HOME and runtime folder.
class Lauf
{
public:
    // The virtual display's screen, as Xvfb takes it.
    QString bildschirm = QStringLiteral("1280x1024x24");
    // Set in the program's environment after everything else.
    QProcessEnvironment mehr_umgebung;

    explicit Lauf(const QByteArray &einstellungen)
        : home(QDir::tempPath() + QStringLiteral("/nk_spur_XXXXXX")),
          laufzeit(QDir::tempPath() + QStringLiteral("/nk_lauf_XXXXXX"))
    {
        QDir(home.path()).mkpath(QStringLiteral(".nebelkauz"));
        QFile datei(home.path() + QStringLiteral("/.nebelkauz/einstellungen.json"));
        if (datei.open(QIODevice::WriteOnly))
            datei.write(einstellungen);
        datei.close();
        datei.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(laufzeit.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (::geteuid() == 0)
            for (const QString &pfad : {home.path(), home.path() + QStringLiteral("/.nebelkauz"), datei.fileName(),
                                        laufzeit.path()})
                if (::chown(QFile::encodeName(pfad).constData(), NIEMAND, NIEMAND) != 0)
                    qWarning("chown %s fehlgeschlagen", qPrintable(pfad));
    }

    // With `x11`, the program draws on a virtual X display with the system's
    // OpenGL (Mesa), as on a desktop; otherwise headless, where the engine has
    // no GL at all.
    bool starten(bool x11 = false)
    {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        if (x11) {
            const QString anzeige = x_starten();
            if (anzeige.isEmpty())
                return false;
            umgebung.insert(QStringLiteral("DISPLAY"), anzeige);
            umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            // Test machines draw with Mesa's software renderer, which the
            // engine's GPU block list would keep from WebGL.
            umgebung.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                            umgebung.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")) +
                                QStringLiteral(" --ignore-gpu-blocklist"));
        }
        QStringList befehl{QStringLiteral(NK_PROGRAMM)};
        // As root the program would wait for a click on its warning box.
        if (::geteuid() == 0)
            befehl = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                 QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                 QStringLiteral("--")} +
                     befehl;
        umgebung.insert(QStringLiteral("HOME"), home.path());
        umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), laufzeit.path());
        // Nothing of the test's own environment may point below HOME or elsewhere.
        for (const char *name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR",
                                 "QTWEBENGINE_DISABLE_SANDBOX", "MESA_SHADER_CACHE_DISABLE"})
            umgebung.remove(QString::fromLatin1(name));
        for (const QString &name : mehr_umgebung.keys())
            umgebung.insert(name, mehr_umgebung.value(name));
        prozess.setProcessEnvironment(umgebung);
        // A shell in between tells the program's pid and how it ended.
        prozess.start(QStringLiteral("sh"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("\"$@\" & echo \"pid=$!\"; wait $!; echo \"ende=$?\""),
                                  QStringLiteral("sh")} +
                          befehl);
        if (!prozess.waitForStarted())
            return false;
        if (!testhelfer::warte_bis([&] {
                ausgabe += prozess.readAllStandardOutput();
                return ausgabe.contains('\n');
            }))
            return false;
        pid = ausgabe.mid(ausgabe.indexOf("pid=") + 4).split('\n').first().toLongLong();
        return pid > 0;
    }

    // Starts Xvfb on a free display; returns ":N", empty on failure.
    QString x_starten()
    {
        x.setProgram(QStringLiteral("Xvfb"));
        x.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), bildschirm, QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-ac")});
        x.start();
        if (!x.waitForStarted())
            return QString();
        QByteArray nummer;
        testhelfer::warte_bis([&] {
            nummer += x.readAllStandardOutput();
            return nummer.contains('\n');
        });
        nummer = nummer.trimmed();
        return nummer.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(nummer);
    }

    ~Lauf()
    {
        if (prozess.state() != QProcess::NotRunning && pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        prozess.waitForFinished(5000);
        if (x.state() != QProcess::NotRunning) {
            x.terminate();
            x.waitForFinished(5000);
        }
    }

    // Ends the program the way a desktop does at logout.
    bool beenden()
    {
        if (pid <= 0 || ::kill(pid_t(pid), SIGTERM) != 0)
            return false;
        const bool ok = prozess.waitForFinished(30000);
        ausgabe += prozess.readAllStandardOutput();
        fehler += prozess.readAllStandardError();
        return ok;
    }

    QByteArray stdout_bisher()
    {
        ausgabe += prozess.readAllStandardOutput();
        return ausgabe;
    }

    // Every file and folder below `wurzel`, relative, sorted.
    static QStringList inhalt(const QString &wurzel)
    {
        QStringList liste;
        QDirIterator it(wurzel, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            liste << QDir(wurzel).relativeFilePath(it.next());
        liste.sort();
        return liste;
    }

    QTemporaryDir home;
    QTemporaryDir laufzeit;
    QProcess prozess;
    QProcess x;
    QByteArray ausgabe;
    QByteArray fehler;
    qint64 pid = 0;
};

inline QByteArray einstellungen(const QByteArray &mehr)
{
    // JavaScript on, so the test pages can report back; no reminder box.
    return "{\"update_hinweis\": false, \"js_standard_aus\": false" + mehr + "}";
}

} // namespace testhelfer
