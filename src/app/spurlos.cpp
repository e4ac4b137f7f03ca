// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/spurlos.h"

#include "app/chromium_flags.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString &ordner_speicher()
{
    static QString ordner;
    return ordner;
}

QString basis_ordner()
{
    const QString laufzeit = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo info(laufzeit);
    if (!laufzeit.isEmpty() && info.isDir() && info.isWritable() && info.isAbsolute())
        return laufzeit;
    return QDir::tempPath();
}

int signal_rohr[2] = {-1, -1};

void signal_empfangen(int nummer)
{
    // Only what is safe in a signal handler: the rest happens in the event loop.
    const unsigned char n = static_cast<unsigned char>(nummer);
    [[maybe_unused]] const auto geschrieben = ::write(signal_rohr[0], &n, 1);
}

} // namespace

Laufzeitordner::Laufzeitordner()
{
    // mkdtemp makes the folder with mode 0700 and a name nobody can guess.
    QByteArray muster = QFile::encodeName(basis_ordner() + QStringLiteral("/nebelkauz-XXXXXX"));
    if (::mkdtemp(muster.data()))
        _pfad = QFile::decodeName(muster);
}

Laufzeitordner::~Laufzeitordner()
{
    if (!_pfad.isEmpty())
        QDir(_pfad).removeRecursively();
    if (ordner_speicher() == _pfad)
        ordner_speicher().clear();
}

QString laufzeit_ordner() { return ordner_speicher(); }

QStringList spurlos_flags() { return {QStringLiteral("--disable-gpu-shader-disk-cache")}; }

void spurlos_einrichten(const QString &ordner)
{
    // Mesa keeps compiled shaders keyed by what a page ran; Qt keeps its own.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("MESA_GLSL_CACHE_DISABLE", "true"); // the name older Mesa reads
    qputenv("QT_DISABLE_SHADER_DISK_CACHE", "1");
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);

    const QString geerbt = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromium_flags_verbinden(geerbt, spurlos_flags()).toLocal8Bit());

    if (ordner.isEmpty())
        return;
    ordner_speicher() = ordner;
    // Whatever still writes a cache or a temporary file writes it here. The
    // configuration and data folders stay: they hold the user's fonts and the
    // download folder's name, which are read, not written.
    QDir(ordner).mkpath(QStringLiteral("cache"));
    QDir(ordner).mkpath(QStringLiteral("tmp"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(ordner + QStringLiteral("/cache")));
    qputenv("TMPDIR", QFile::encodeName(ordner + QStringLiteral("/tmp")));
    // Qt's own settings files (the file dialog's last folder and history).
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ordner + QStringLiteral("/einstellungen"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ordner + QStringLiteral("/einstellungen"));
}

void spurlos_bei_signal_aufraeumen()
{
    if (signal_rohr[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_rohr) != 0)
        return;
    auto *melder = new QSocketNotifier(signal_rohr[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(melder, &QSocketNotifier::activated, melder, [] {
        unsigned char n = 0;
        if (::read(signal_rohr[1], &n, 1) != 1)
            return;
        if (const QString ordner = laufzeit_ordner(); !ordner.isEmpty())
            QDir(ordner).removeRecursively();
        // Ends as the signal would have: whoever sent it sees that.
        std::signal(n, SIG_DFL);
        std::raise(n);
    });
    struct sigaction aktion{};
    aktion.sa_handler = signal_empfangen;
    sigemptyset(&aktion.sa_mask);
    aktion.sa_flags = SA_RESTART;
    for (int nummer : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(nummer, &aktion, nullptr);
}
