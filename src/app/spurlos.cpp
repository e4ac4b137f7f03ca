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
#include <QStandardPaths>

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

QString &heim_speicher()
{
    static QString heim;
    return heim;
}

QString &download_speicher()
{
    static QString ordner;
    return ordner;
}

QString xml_text(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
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

QStringList feste_schriften()
{
    static const char *const DATEIEN[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationMono-BoldItalic.ttf",
        "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    };
    QStringList da;
    for (const char *datei : DATEIEN)
        if (QFileInfo::exists(QString::fromLatin1(datei)))
            da << QString::fromLatin1(datei);
    return da;
}

QString schriften_konfiguration(const QString &schriften_ordner, const QString &cache_ordner)
{
    // Families a page asks for by name, and what answers them here. A name
    // that is not listed falls back to the default (DejaVu Sans) on every machine.
    struct Familie
    {
        const char *name;
        const char *ersatz;
    };
    static constexpr Familie FAMILIEN[] = {
        {"sans-serif", "DejaVu Sans"},          {"serif", "DejaVu Serif"},
        {"monospace", "DejaVu Sans Mono"},      {"emoji", "Noto Color Emoji"},
        {"system-ui", "DejaVu Sans"},           {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},          {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<fontconfig>\n");
    text += QStringLiteral("  <dir>") + xml_text(schriften_ordner) + QStringLiteral("</dir>\n");
    text += QStringLiteral("  <cachedir>") + xml_text(cache_ordner) + QStringLiteral("</cachedir>\n");
    for (const Familie &f : FAMILIEN)
        text += QStringLiteral("  <alias binding=\"same\"><family>") + QLatin1String(f.name)
                + QStringLiteral("</family><prefer><family>") + QLatin1String(f.ersatz)
                + QStringLiteral("</family><family>Noto Color Emoji</family></prefer></alias>\n");
    // Any other name: the default family, then emoji for what it lacks.
    text += QStringLiteral("  <alias><family>DejaVu Sans</family><default><family>Noto Color Emoji</family></default></alias>\n");
    // One way of rendering, whatever the desktop prefers.
    text += QStringLiteral("  <match target=\"font\">\n"
                           "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
                           "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
                           "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
                           "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
                           "    <edit name=\"lcdfilter\" mode=\"assign\"><const>lcddefault</const></edit>\n"
                           "    <edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit>\n"
                           "  </match>\n");
    text += QStringLiteral("</fontconfig>\n");
    return text;
}

void umgebung_vereinheitlichen(const QString &ordner, bool sprache)
{
    if (sprache)
        qputenv("TZ", "UTC");
    if (ordner.isEmpty())
        return;
    const QString schriften = ordner + QStringLiteral("/schriften");
    const QString cache = ordner + QStringLiteral("/schriften-cache");
    if (!QDir().mkpath(schriften) || !QDir().mkpath(cache))
        return;
    for (const QString &datei : feste_schriften())
        QFile::link(datei, schriften + QLatin1Char('/') + QFileInfo(datei).fileName());
    QFile konfiguration(ordner + QStringLiteral("/fonts.conf"));
    if (!konfiguration.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    konfiguration.write(schriften_konfiguration(schriften, cache).toUtf8());
    konfiguration.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(konfiguration.fileName()));
    qunsetenv("FONTCONFIG_PATH");
    qunsetenv("FONTCONFIG_SYSROOT");
}

void heim_umlenken(const QString &ordner)
{
    if (ordner.isEmpty() || !heim_speicher().isEmpty())
        return;
    const QString heim = ordner + QStringLiteral("/heim");
    if (!QDir().mkpath(heim))
        return;
    // Read while HOME is still the user's: Qt resolves the XDG folders through it.
    download_speicher() = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    heim_speicher() = QDir::homePath();
    // The desktop's settings (theme, fonts of the window) are still read
    // from the user's folder; anything written to the data folder goes below
    // the private one.
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(heim_speicher() + QStringLiteral("/.config")));
    qputenv("HOME", QFile::encodeName(heim));
}

QString echtes_heim() { return heim_speicher().isEmpty() ? QDir::homePath() : heim_speicher(); }

QString download_ordner()
{
    return download_speicher().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                         : download_speicher();
}
