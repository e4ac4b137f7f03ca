// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QStringList>

// Nothing of a browsing run may stay on disk. The engine, Qt and the graphics
// stack would write caches (compiled shaders, GPU data), the file dialog its
// history, and temporary files below the home folder. Before the application
// object exists, every such writer is switched off or pointed into a private
// runtime folder (0700), which is removed when the program ends.
class Laufzeitordner
{
public:
    // Makes the folder below XDG_RUNTIME_DIR (a tmpfs that the session
    // clears), or below the temporary folder where there is none.
    Laufzeitordner();
    ~Laufzeitordner(); // removes the folder with everything in it
    Laufzeitordner(const Laufzeitordner &) = delete;
    Laufzeitordner &operator=(const Laufzeitordner &) = delete;

    QString pfad() const { return _pfad; } // empty when it could not be made

private:
    QString _pfad;
};

// The private folder of this run; empty before spurlos_einrichten and in tests
// that build a window directly.
QString laufzeit_ordner();

// The engine flags against disk caches (appended to QTWEBENGINE_CHROMIUM_FLAGS).
QStringList spurlos_flags();

// Points caches, temporary files and Qt's settings files into `ordner`, turns
// off the shader caches and appends spurlos_flags. Must run before the
// application object is created.
void spurlos_einrichten(const QString &ordner);

// A desktop ends its programs with SIGTERM (SIGHUP, SIGINT from a terminal).
// Then the folder is removed too, and the program still ends by that signal.
// Needs the application object.
void spurlos_bei_signal_aufraeumen();

// ---- the process environment a page can measure ----

// The fonts every page sees, whatever is installed on the machine: files of
// Debian packages the project installs (fonts-dejavu-core, fonts-liberation2,
// fonts-noto-color-emoji). A missing file is left out.
QStringList feste_schriften();

// A fontconfig configuration that knows only the fonts in `schriften_ordner`
// (never the user's own folders or the system's other fonts and rules), keeps
// its cache in `cache_ordner`, renders them one way, and maps the common
// family names (Arial, Times New Roman, Courier New, Helvetica, the generic
// families, emoji) onto that set.
QString schriften_konfiguration(const QString &schriften_ordner, const QString &cache_ordner);

// Points fontconfig (the window's and the engine's) at that configuration,
// with links to feste_schriften() below `ordner`. With `sprache`, the time
// zone becomes UTC (the engine's language is a start flag, see
// chromium_flags). Must run before the application object is created.
void umgebung_vereinheitlichen(const QString &ordner, bool sprache);

// The engine finds its certificate store through HOME ("~/.pki/nssdb") and
// would create it there. HOME is pointed at `ordner`/heim; the real home
// and the download folder are read before and answered from here after.
void heim_umlenken(const QString &ordner);

// The user's real home folder: the one before heim_umlenken, else HOME now.
QString echtes_heim();

// The user's download folder as it was before heim_umlenken (XDG), else as
// Qt finds it now.
QString download_ordner();
