// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/bericht.h"
#include "features/paketverwaltung.h"

#include <QFile>
#include <QTest>

class TestPaketverwaltung : public QObject
{
    Q_OBJECT

    static QString fixture(const QString &name)
    {
        // The os-release samples lie under NK_TESTDATEN. A missing sample ends the whole run, so a
        // wrong test data path shows up plainly.
        QFile datei(qEnvironmentVariable("NK_TESTDATEN") + QStringLiteral("/os-release/") + name);
        if (!datei.open(QIODevice::ReadOnly))
            qFatal("Fixture fehlt: %s", qPrintable(datei.fileName()));
        return QString::fromUtf8(datei.readAll());
    }

private slots:
    // The ID is matched first, then ID_LIKE. Double and single quotes and comment lines are
    // handled. Unknown systems and broken lines fall back to the pacman command.
    void befehl_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("befehl");
        const QString apt = QStringLiteral("sudo apt update && sudo apt upgrade");
        const QString dnf = QStringLiteral("sudo dnf upgrade");
        const QString zypper = QStringLiteral("sudo zypper update");
        const QString pacman = QStringLiteral("sudo pacman -Syu");
        QTest::newRow("Debian 12") << "debian-12" << apt;
        QTest::newRow("Ubuntu, über ID_LIKE") << "ubuntu-24.04" << apt;
        QTest::newRow("Mint, ID_LIKE in Anführung") << "linuxmint-21" << apt;
        QTest::newRow("Fedora") << "fedora-40" << dnf;
        QTest::newRow("Rocky, ID in Anführung") << "rocky-9" << dnf;
        QTest::newRow("openSUSE mit Kommentar") << "opensuse-tumbleweed" << zypper;
        QTest::newRow("Arch, einfache Anführung") << "arch" << pacman;
        QTest::newRow("Manjaro") << "manjaro" << pacman;
        QTest::newRow("unbekannt: Rückfall") << "gentoo" << pacman;
        QTest::newRow("kaputte Zeilen: Rückfall") << "kaputt" << pacman;
    }

    void befehl()
    {
        QFETCH(QString, datei);
        QFETCH(QString, befehl);
        QCOMPARE(update_befehl_fuer(fixture(datei)), befehl);
    }

    // Empty content falls back to pacman as well.
    void leer_oder_unlesbar() { QCOMPARE(update_befehl_fuer(QString()), QStringLiteral("sudo pacman -Syu")); }

    // The running system: what its own os-release says, and the report names it.
    void laufendes_system()
    {
        // update_befehl must apply the same parsing to the running system's os-release. The apt
        // check runs only on a system whose file says ID=debian.
        QCOMPARE(update_befehl(), update_befehl_fuer(os_release_lesen()));
        if (os_release_lesen().contains(QStringLiteral("ID=debian")))
            QVERIFY(update_befehl().startsWith(QStringLiteral("sudo apt ")));
        const QString text = erinnerung_text(QStringLiteral("6.4.2"), QStringLiteral("102"), QStringLiteral("Qt"));
        // The reminder shows the command on its own line, indented four spaces after a line ending
        // in ":", and followed by a blank line.
        QVERIFY(text.contains(QStringLiteral(":\n    ") + update_befehl() + QStringLiteral("\n\n")));
    }
};

QTEST_GUILESS_MAIN(TestPaketverwaltung)
#include "tst_paketverwaltung.moc"
