// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The process environment set before the engine starts: the fixed fonts, the
// time zone, and HOME pointed away from the user's home after the program
// took what it needs from there.
#include "app/einstellungen.h"
#include "app/spurlos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TstUmgebung : public QObject
{
    Q_OBJECT

private slots:
    void konfiguration()
    {
        const QString text = schriften_konfiguration(QStringLiteral("/tmp/a&b/schriften"), QStringLiteral("/tmp/c"));
        QVERIFY(text.contains(QLatin1String("<dir>/tmp/a&amp;b/schriften</dir>")));
        QVERIFY(text.contains(QLatin1String("<cachedir>/tmp/c</cachedir>")));
        // Nothing of the system's or the user's configuration comes in: no
        // include (conf.d brings ~/.fonts and the user's fonts.conf), no
        // other folder, no prefix="xdg" folder.
        QVERIFY(!text.contains(QLatin1String("<include")));
        QCOMPARE(text.count(QLatin1String("<dir")), 1);
        QVERIFY(!text.contains(QLatin1String("xdg")));
        for (const char *name : {"Arial", "Times New Roman", "Courier New", "sans-serif", "monospace", "emoji"})
            QVERIFY2(text.contains(QStringLiteral("<family>%1</family><prefer>").arg(QLatin1String(name))), name);
    }

    // The set the project installs (tools/install-deps): a missing package is a broken machine.
    void feste_schriften_da()
    {
        const QStringList da = feste_schriften();
        QCOMPARE(da.size(), 19);
        QVERIFY(da.contains(QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf")));
    }

    void umgebung()
    {
        QTemporaryDir ordner;
        QVERIFY(ordner.isValid());
        qunsetenv("TZ");
        umgebung_vereinheitlichen(ordner.path(), false);
        QVERIFY(qEnvironmentVariableIsEmpty("TZ"));
        umgebung_vereinheitlichen(ordner.path(), true);
        QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("UTC"));
        QCOMPARE(qEnvironmentVariable("FONTCONFIG_FILE"), ordner.path() + QStringLiteral("/fonts.conf"));
        QFile datei(ordner.path() + QStringLiteral("/fonts.conf"));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        QVERIFY(datei.readAll().contains(QFile::encodeName(ordner.path() + QStringLiteral("/schriften"))));
        const QStringList links = QDir(ordner.path() + QStringLiteral("/schriften")).entryList(QDir::Files);
        QCOMPARE(links.size(), feste_schriften().size());
        for (const QString &l : links)
            QVERIFY(QFileInfo(ordner.path() + QStringLiteral("/schriften/") + l).isSymLink());
    }

    // HOME goes into the private folder; the settings stay in the real home.
    void heim()
    {
        QTemporaryDir echt, privat;
        QVERIFY(echt.isValid() && privat.isValid());
        qputenv("HOME", QFile::encodeName(echt.path()));
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(echtes_heim(), echt.path());
        heim_umlenken(privat.path());
        QCOMPARE(qEnvironmentVariable("HOME"), privat.path() + QStringLiteral("/heim"));
        QVERIFY(QFileInfo(privat.path() + QStringLiteral("/heim")).isDir());
        QCOMPARE(echtes_heim(), echt.path());
        QCOMPARE(DATEN_ORDNER(), echt.path() + QStringLiteral("/.nebelkauz"));
        QCOMPARE(qEnvironmentVariable("XDG_CONFIG_HOME"), echt.path() + QStringLiteral("/.config"));
        // The download folder as the real home gave it.
        QVERIFY2(download_ordner().startsWith(echt.path()), qPrintable(download_ordner()));
        // Only once: a second call keeps the first real home.
        heim_umlenken(echt.path());
        QCOMPARE(echtes_heim(), echt.path());
        QCOMPARE(qEnvironmentVariable("HOME"), privat.path() + QStringLiteral("/heim"));
    }
};

QTEST_MAIN(TstUmgebung)
#include "tst_umgebung.moc"
