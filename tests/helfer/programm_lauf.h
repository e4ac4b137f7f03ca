// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once
// The real program, run as a user would run it, in a fresh HOME with its
// own runtime folder, headless or on a virtual X display; for tests built
// with NK_PROGRAMM (and the page-load benchmark).
#include "engine_helfer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace testhelfer {

inline constexpr uid_t NIEMAND = 65534;

// A virtual X display (Xvfb on a free display number) for as long as the
// object lives.
class XAnzeige
{
public:
    XAnzeige() = default;
    XAnzeige(const XAnzeige &) = delete;
    XAnzeige &operator=(const XAnzeige &) = delete;

    // Starts Xvfb with one screen of `bildschirm` ("WxHxD"); returns ":N",
    // empty on failure.
    QString starten(const QString &bildschirm = QStringLiteral("1280x1024x24"))
    {
        x.setProgram(QStringLiteral("Xvfb"));
        // Xvfb ends with this process, however that ends (a crash, qFatal).
        x.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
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

    ~XAnzeige()
    {
        if (x.state() != QProcess::NotRunning) {
            x.terminate();
            x.waitForFinished(5000);
        }
    }

private:
    QProcess x;
};

// One run of the program with its own HOME and runtime folder.
class Lauf
{
public:
    // The virtual display's screen, as Xvfb takes it.
    QString bildschirm = QStringLiteral("1280x1024x24");
    // Set in the program's environment after everything else.
    QProcessEnvironment mehr_umgebung;
#ifdef NK_PROGRAMM
    QString programm = QStringLiteral(NK_PROGRAMM);
#else
    QString programm;
#endif
    // The program's arguments.
    QStringList argumente;
    // An X display already running (":N"); when empty, `starten(true)` starts
    // one of its own.
    QString anzeige;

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
    // OpenGL (Mesa), as on a desktop (on `anzeige` when set, else on one of its
    // own); otherwise headless, where the engine has no GL at all.
    bool starten(bool x11 = false)
    {
        // A run may start the program again once it has ended.
        ausgabe.clear();
        fehler.clear();
        pid = 0;
        _x11 = x11;
        if (x11 && anzeige.isEmpty()) {
            anzeige = x.starten(bildschirm);
            if (anzeige.isEmpty())
                return false;
        }
        prozess.setProcessEnvironment(umgebung());
        // A shell in between tells the program's pid and how it ended.
        prozess.start(QStringLiteral("sh"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("\"$@\" & echo \"pid=$!\"; wait $!; echo \"ende=$?\""),
                                  QStringLiteral("sh")} +
                          befehl(argumente));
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

    // Starts the program once more, in the same HOME, runtime folder and
    // display, as a desktop does when a link is opened in another program:
    // the running one takes `mehr` and this start ends. The event loop runs
    // meanwhile. Returns its exit code, -1 when it did not end within `ms`.
    int noch_einmal(const QStringList &mehr, int ms = 30000)
    {
        QProcess zweiter;
        zweiter.setProcessEnvironment(umgebung());
        zweiter.setStandardOutputFile(QProcess::nullDevice());
        zweiter.setStandardErrorFile(QProcess::nullDevice());
        const QStringList b = befehl(mehr);
        zweiter.start(b.first(), b.mid(1));
        if (!zweiter.waitForStarted() ||
            !testhelfer::warte_bis([&] { return zweiter.state() == QProcess::NotRunning; }, ms)) {
            zweiter.kill();
            zweiter.waitForFinished();
            return -1;
        }
        return zweiter.exitStatus() == QProcess::NormalExit ? zweiter.exitCode() : -1;
    }

    // Puts a copy of `quelle` at `relativ` below HOME, folders included, owned
    // by the user the program runs as.
    bool ablegen(const QString &relativ, const QString &quelle)
    {
        const QString ziel = home.path() + QLatin1Char('/') + relativ;
        const QFileInfo info(ziel);
        if (!QDir().mkpath(info.path()) || !QFile::copy(quelle, ziel))
            return false;
        if (::geteuid() != 0)
            return true;
        QStringList pfade{ziel};
        for (QString ordner = info.path(); ordner.startsWith(home.path() + QLatin1Char('/'));
             ordner = QFileInfo(ordner).path())
            pfade << ordner;
        for (const QString &pfad : pfade)
            if (::chown(QFile::encodeName(pfad).constData(), NIEMAND, NIEMAND) != 0)
                return false;
        return true;
    }

    ~Lauf()
    {
        if (prozess.state() != QProcess::NotRunning && pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        prozess.waitForFinished(5000);
        // The display ends with `x`, after the program.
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
    XAnzeige x;
    QByteArray ausgabe;
    QByteArray fehler;
    qint64 pid = 0;

private:
    // The program's environment: the test's own, HOME and runtime folder
    // replaced, the display when `_x11`.
    QProcessEnvironment umgebung() const
    {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        if (_x11) {
            umgebung.insert(QStringLiteral("DISPLAY"), anzeige);
            umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            // Test machines draw with Mesa's software renderer, which the
            // engine's GPU block list would keep from WebGL.
            umgebung.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                            umgebung.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")) +
                                QStringLiteral(" --ignore-gpu-blocklist"));
        }
        umgebung.insert(QStringLiteral("HOME"), home.path());
        umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), laufzeit.path());
        // Nothing of the test's own environment may point below HOME or elsewhere.
        for (const char *name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR",
                                 "QTWEBENGINE_DISABLE_SANDBOX", "MESA_SHADER_CACHE_DISABLE"})
            umgebung.remove(QString::fromLatin1(name));
        for (const QString &name : mehr_umgebung.keys())
            umgebung.insert(name, mehr_umgebung.value(name));
        return umgebung;
    }

    // The command line: as root the program would wait for a click on its
    // warning box, so it runs as nobody.
    QStringList befehl(const QStringList &mit) const
    {
        QStringList b = QStringList{programm} + mit;
        if (::geteuid() == 0)
            b = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                            QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                            QStringLiteral("--")} +
                b;
        return b;
    }

    bool _x11 = false;
};

inline QByteArray einstellungen(const QByteArray &mehr)
{
    // JavaScript on, so the test pages can report back; no reminder box.
    return "{\"update_hinweis\": false, \"js_standard_aus\": false" + mehr + "}";
}

} // namespace testhelfer
