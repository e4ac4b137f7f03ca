// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The real program: started with its own HOME and a start page on the test
// server, it loads that page with the configured identity and ends cleanly.
#include "engine_helfer.h"
#include "testserver.h"

#include "kern/user_agent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <csignal>
#include <unistd.h>

using testhelfer::server;

class TestSmoke : public QObject
{
    Q_OBJECT

private slots:
    void start_und_ende()
    {
        const QString programm = QStringLiteral(NK_PROGRAMM);
        QVERIFY2(QFileInfo(programm).isExecutable(), qPrintable(programm + QStringLiteral(" fehlt")));

        Antwort start;
        start.body = "<!doctype html><title>Start</title>Start";
        server().setze(QStringLiteral("https://start.test/"), start);

        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/nk_smoke_XXXXXX"));
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".nebelkauz")));
        QFile einst(home.path() + QStringLiteral("/.nebelkauz/einstellungen.json"));
        QVERIFY(einst.open(QIODevice::WriteOnly));
        einst.write("{\"startseite\": \"https://start.test/\", \"update_hinweis\": false}");
        einst.close();
        // Its own runtime folder: no other running Nebelkauz of this user takes the start over.
        QTemporaryDir lauf(QDir::tempPath() + QStringLiteral("/nk_smoke_lauf_XXXXXX"));
        QVERIFY(lauf.isValid());

        // As root the program would open its warning box and wait for a click;
        // run it as an unprivileged user that owns the temporary HOME.
        QStringList befehl{programm};
        if (::geteuid() == 0) {
            for (const QString &pfad :
                 {home.path(), home.path() + QStringLiteral("/.nebelkauz"), einst.fileName(), lauf.path()})
                QVERIFY(::chown(QFile::encodeName(pfad).constData(), 65534, 65534) == 0);
            befehl = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                 QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                 QStringLiteral("--")} +
                     befehl;
        }

        // A shell in between reports the program's pid and how it ended
        // (128 + signal number when a signal ended it).
        QProcess p;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("HOME"), home.path());
        umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), lauf.path());
        // The program runs as it would for a user: with the engine's sandbox
        // (CTest switches it off for the in-process engine tests only).
        umgebung.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        p.setProcessEnvironment(umgebung);
        p.start(QStringLiteral("sh"), QStringList{QStringLiteral("-c"),
                                                  QStringLiteral("\"$@\" & echo \"pid=$!\"; wait $!; echo \"ende=$?\""),
                                                  QStringLiteral("sh")} +
                                          befehl);
        QVERIFY(p.waitForStarted());
        QByteArray ausgabe;
        QVERIFY(testhelfer::warte_bis([&] {
            ausgabe += p.readAllStandardOutput();
            return ausgabe.contains('\n');
        }));
        const qint64 pid = ausgabe.mid(ausgabe.indexOf("pid=") + 4).split('\n').first().toLongLong();
        QVERIFY(pid > 0);

        QVERIFY2(testhelfer::warte_bis([] { return !server().anfragen_an(QStringLiteral("https://start.test/")).isEmpty(); },
                                       30000),
                 p.readAllStandardError().constData());
        const Anfrage a = server().anfragen_an(QStringLiteral("https://start.test/")).first();
        const QString erwartet =
            neutraler_user_agent(QStringLiteral("Chrome/") + QString::fromLatin1(qWebEngineChromiumVersion()));
        QCOMPARE(QString::fromUtf8(a.kopf.value("user-agent")), erwartet);
        QCOMPARE(a.kopf.value("accept-language"), QByteArray("en-US,en;q=0.9"));
        QCOMPARE(a.kopf.value("sec-gpc"), QByteArray("1"));

        QTest::qWait(500); // let the page finish, so the end meets a loaded tab
        QVERIFY(::kill(pid_t(pid), SIGTERM) == 0);
        QVERIFY(p.waitForFinished(20000));
        ausgabe += p.readAllStandardOutput();
        const QByteArray fehler = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Ended by the SIGTERM we sent and by nothing else (no abort, no crash).
        QVERIFY2(ausgabe.contains("ende=" + QByteArray::number(128 + SIGTERM)), (ausgabe + fehler).constData());
        QVERIFY2(!fehler.contains("Release of profile requested"), fehler.constData());
    }
};

NK_ENGINE_TEST_MAIN(TestSmoke)
#include "tst_smoke.moc"
