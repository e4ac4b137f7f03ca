// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/uebersetzung.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList qt_deutsch_laden(QCoreApplication *app)
{
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    // Set before the catalogues load, so every QLocale built later without arguments is German,
    // not only the ones used for Qt's texts.
    QLocale::setDefault(deutsch);
    const QString ordner = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList geladen;
    // qtbase: dialogs and key names; qtwebengine: the page context menu.
    for (const char *katalog : {"qtbase", "qtwebengine"}) {
        // The application is the parent, so an installed translator lives as long as the
        // application; one that fails to load is deleted at once instead.
        auto *uebersetzer = new QTranslator(app);
        // With a locale, prefix "_" and folder, QTranslator tries file names built from the
        // catalogue and the locale's UI languages in the Qt translations folder, such as
        // qtbase_de_DE and then qtbase_de.
        if (uebersetzer->load(deutsch, QString::fromLatin1(katalog), QStringLiteral("_"), ordner)) {
            app->installTranslator(uebersetzer);
            geladen << QString::fromLatin1(katalog);
        } else {
            delete uebersetzer;
        }
    }
    // Holds only the names that loaded; it is empty when no catalogue was found, and the locale
    // default is set either way.
    return geladen;
}
