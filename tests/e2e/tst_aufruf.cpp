// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The real program and its command line: --help and --version, addresses as
// tabs, and one window per user (a second start hands its addresses over).
// Every start gets its own HOME and runtime folder; as root the program runs
// as an unprivileged user, as a user would start it.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/befehlszeile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testhelfer::server;

namespace {

// The user and group id that starte hands to setpriv when the tests run as root; uebergeben gives
// each prepared path to the same id so the lowered child can use it.
constexpr uid_t NIEMAND = 65534;

// As a normal user there is nothing to hand over, so this returns true without touching the path.
// As root it chowns the path to NIEMAND for both owner and group and reports whether chown
// succeeded; welt gives up on the first failure.
bool uebergeben(const QString &pfad)
{
    return ::geteuid() != 0 || ::chown(QFile::encodeName(pfad).constData(), NIEMAND, NIEMAND) == 0;
}

// Reads the mode of the path itself through lstat, so a symlink is not followed, and keeps all
// permission bits including setuid, setgid and sticky. A directory with drwx------ yields 0700,
// the value the tests compare against; a missing path yields -1.
int modus(const QString &pfad)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(pfad).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The shared test server's request log is the evidence that the program opened an address: true as
// soon as at least one request for exactly this URL was recorded.
bool angefragt(const QString &url)
{
    return !server().anfragen_an(url).isEmpty();
}

} // namespace

class TestAufruf : public QObject
{
    Q_OBJECT

    // One user's world: HOME with a settings file and XDG_RUNTIME_DIR.
    struct Welt
    {
        // Both folders are removed with the Welt, so each test's HOME and runtime folder vanish
        // once its unique_ptr goes out of scope.
        QTemporaryDir home{QDir::tempPath() + QStringLiteral("/nk_aufruf_XXXXXX")};
        QTemporaryDir lauf{QDir::tempPath() + QStringLiteral("/nk_lauf_XXXXXX")};
    };

    // Owns every process started by starte; the raw pointers handed out stay valid until cleanup
    // clears this after each test.
    std::vector<std::unique_ptr<QProcess>> _prozesse;

    // Returns nullptr if either temporary folder, the settings folder or the settings file cannot
    // be made, or if handing a path over fails; tests check the result with QVERIFY.
    std::unique_ptr<Welt> welt(const QByteArray &einstellungen = "{}")
    {
        auto w = std::make_unique<Welt>();
        if (!w->home.isValid() || !w->lauf.isValid() ||
            !QDir(w->home.path()).mkpath(QStringLiteral(".nebelkauz")))
            return nullptr;
        QFile einst(w->home.path() + QStringLiteral("/.nebelkauz/einstellungen.json"));
        if (!einst.open(QIODevice::WriteOnly))
            return nullptr;
        // Start page on the test server, no reminder; then the test's own keys.
        QByteArray json = "{\"startseite\": \"https://start.test/\", \"update_hinweis\": false";
        // Strips the outer braces of the test's JSON object and keeps its inside, so
        // {"proxy_aktiv": true} becomes "proxy_aktiv": true, appended after the fixed keys; the
        // default "{}" leaves nothing to append.
        const QByteArray rest = einstellungen.trimmed().mid(1).chopped(1).trimmed();
        if (!rest.isEmpty())
            json += ", " + rest;
        einst.write(json + "}");
        einst.close();
        // HOME, the settings folder, the file and the runtime folder are created by the test
        // process; as root they must belong to the lowered user, or the program could not write
        // its settings or create its folder and socket.
        for (const QString &pfad : {w->home.path(), w->home.path() + QStringLiteral("/.nebelkauz"),
                                    einst.fileName(), w->lauf.path()})
            if (!uebergeben(pfad))
                return nullptr;
        return w;
    }

    QProcess *starte(const Welt &w, const QStringList &argumente, const QString &ordner = QString())
    {
        QStringList befehl{QStringLiteral(NK_PROGRAMM)};
        befehl += argumente;
        // As root the program is wrapped in setpriv, which sets real and effective ids to 65534
        // and drops all supplementary groups before running it.
        if (::geteuid() == 0)
            befehl = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                 QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                 QStringLiteral("--")} +
                     befehl;
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("HOME"), w.home.path());
        umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), w.lauf.path());
        // The test environment may carry this variable; it is removed so the started program does
        // not inherit it.
        umgebung.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        p->setProcessEnvironment(umgebung);
        p->setWorkingDirectory(ordner.isEmpty() ? w.home.path() : ordner);
        // takeFirst splits the list into program and arguments, so as root setpriv becomes the
        // program and NK_PROGRAMM one of its arguments.
        p->start(befehl.takeFirst(), befehl);
        _prozesse.push_back(std::move(p));
        return _prozesse.back().get();
    }

    static bool laeuft(QProcess *p) { return p->state() == QProcess::Running; }

    // Ended by itself with exit code 0 within `ms`.
    static bool endet_mit_null(QProcess *p, int ms = 30000)
    {
        // A process already ended is not waited for. With ms 0, as gleichzeitig passes, a process
        // still running counts as not ended.
        const bool fertig = p->state() == QProcess::NotRunning || p->waitForFinished(ms);
        // On failure, stderr and the exit details are logged so a failing QVERIFY shows why the
        // program did not end cleanly.
        if (!fertig || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            qWarning() << "Prozess:" << fertig << p->exitStatus() << p->exitCode()
                       << p->readAllStandardError();
        return fertig && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }

private slots:
    // Runs after every test function: each process still alive gets SIGTERM and 15 s to end, then
    // SIGKILL and up to 5 s more.
    void cleanup()
    {
        for (auto &p : _prozesse) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(15000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
        _prozesse.clear();
    }

    void hilfe_und_version()
    {
        auto w = welt();
        QVERIFY(w);
        // Printed before anything of Qt exists: no display needed.
        QProcessEnvironment ohne_anzeige = QProcessEnvironment::systemEnvironment();
        // Without these the program cannot reach any display, so a correct result shows the text
        // is printed before a GUI is needed.
        for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            ohne_anzeige.remove(QString::fromLatin1(v));
        const QList<QPair<QStringList, QString>> faelle{
            {{QStringLiteral("--version")}, versions_text()},
            {{QStringLiteral("--help")}, hilfe_text()},
            {{QStringLiteral("https://nie.test/"), QStringLiteral("-h")}, hilfe_text()},
        };
        for (const auto &[argumente, erwartet] : faelle) {
            QProcess p;
            p.setProcessEnvironment(ohne_anzeige);
            p.start(QStringLiteral(NK_PROGRAMM), argumente);
            QVERIFY(p.waitForFinished(20000));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
            QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), erwartet);
        }
        QVERIFY(versions_text().contains(QStringLiteral(NK_VERSION)));
        QVERIFY(!angefragt(QStringLiteral("https://nie.test/")));
    }

    void zweiter_start_uebergibt()
    {
        auto w = welt();
        QVERIFY(w);
        // The server is shared by all tests, so start-page requests are counted relative to this
        // baseline rather than from zero.
        const auto start_vorher = server().anfragen_an(QStringLiteral("https://start.test/")).size();
        QProcess *erster = starte(*w, {QStringLiteral("https://eins.test/")});
        QVERIFY2(testhelfer::warte_bis([] { return angefragt(QStringLiteral("https://eins.test/")); }, 60000),
                 erster->readAllStandardError().constData());
        // A start with an address never loads the start page first.
        QTest::qWait(300);
        QCOMPARE(server().anfragen_an(QStringLiteral("https://start.test/")).size(), start_vorher);

        const QString ordner = w->lauf.path() + QStringLiteral("/nebelkauz");
        QCOMPARE(modus(ordner), 0700);
        QVERIFY(QFileInfo(ordner + QStringLiteral("/instanz")).exists());

        // Addresses go to the running window as tabs; this start ends with 0.
        QProcess *zweiter = starte(*w, {QStringLiteral("https://zwei.test/"), QStringLiteral("drei.test")});
        QVERIFY(endet_mit_null(zweiter));
        QVERIFY(testhelfer::warte_bis([] {
            return angefragt(QStringLiteral("https://zwei.test/")) &&
                   angefragt(QStringLiteral("https://drei.test/"));
        }));

        // Without addresses: one new tab on the start page.
        const auto vorher = server().anfragen_an(QStringLiteral("https://start.test/")).size();
        QProcess *dritter = starte(*w, {});
        QVERIFY(endet_mit_null(dritter));
        QVERIFY(testhelfer::warte_bis(
            [&] { return server().anfragen_an(QStringLiteral("https://start.test/")).size() > vorher; }));
        QVERIFY(laeuft(erster));
    }

    // A private folder left group- and world-readable (by an older version or
    // by hand) is private again once the program has started.
    void privater_ordner_nach_dem_start()
    {
        auto w = welt();
        QVERIFY(w);
        const QString ordner = w->home.path() + QStringLiteral("/.nebelkauz");
        // The folders are loosened to 0755 before the start, so the comparisons below only hold if
        // the program itself narrows them to 0700.
        QVERIFY(QDir().mkpath(ordner + QStringLiteral("/listen")));
        QVERIFY(uebergeben(ordner + QStringLiteral("/listen")));
        for (const QString &pfad : {ordner, ordner + QStringLiteral("/listen")})
            QVERIFY(::chmod(QFile::encodeName(pfad).constData(), 0755) == 0);
        QProcess *p = starte(*w, {QStringLiteral("https://privat.test/")});
        QVERIFY2(testhelfer::warte_bis([] { return angefragt(QStringLiteral("https://privat.test/")); }, 60000),
                 p->readAllStandardError().constData());
        QCOMPARE(modus(ordner), 0700);
        QCOMPARE(modus(ordner + QStringLiteral("/listen")), 0700);
    }

    void veralteter_socket()
    {
        // A crashed instance left its socket file behind: nobody listens on it.
        auto w = welt();
        QVERIFY(w);
        const QString ordner = w->lauf.path() + QStringLiteral("/nebelkauz");
        QVERIFY(::mkdir(QFile::encodeName(ordner).constData(), 0700) == 0);
        const QString pfad = ordner + QStringLiteral("/instanz");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un adr{};
        adr.sun_family = AF_UNIX;
        std::strncpy(adr.sun_path, QFile::encodeName(pfad).constData(), sizeof(adr.sun_path) - 1);
        // bind creates the socket file; closing the descriptor without listen leaves a file that
        // accepts no connection.
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&adr), sizeof(adr)) == 0);
        ::close(fd);
        QVERIFY(uebergeben(ordner) && uebergeben(pfad));

        QProcess *erster = starte(*w, {QStringLiteral("https://alt-eins.test/")});
        QVERIFY2(
            testhelfer::warte_bis([] { return angefragt(QStringLiteral("https://alt-eins.test/")); }, 60000),
            erster->readAllStandardError().constData());
        // It became the instance: the next start reaches it.
        QProcess *zweiter = starte(*w, {QStringLiteral("https://alt-zwei.test/")});
        QVERIFY(endet_mit_null(zweiter));
        QVERIFY(testhelfer::warte_bis([] { return angefragt(QStringLiteral("https://alt-zwei.test/")); }));
        QVERIFY(laeuft(erster));
    }

    void gleichzeitig()
    {
        auto w = welt();
        QVERIFY(w);
        // Two starts with nothing between them race for the same runtime folder and socket.
        QProcess *a = starte(*w, {QStringLiteral("https://gleich-a.test/")});
        QProcess *b = starte(*w, {QStringLiteral("https://gleich-b.test/")});
        QVERIFY(testhelfer::warte_bis(
            [] {
                return angefragt(QStringLiteral("https://gleich-a.test/")) &&
                       angefragt(QStringLiteral("https://gleich-b.test/"));
            },
            60000));
        // Exactly one window: one start handed over and ended, the other runs.
        QVERIFY(testhelfer::warte_bis([&] { return !laeuft(a) || !laeuft(b); }, 30000));
        // Extra time for the handing-over start to finish, so the check below does not catch both
        // in transition.
        QTest::qWait(1000);
        // Exactly one of the two may still run.
        QVERIFY(laeuft(a) != laeuft(b));
        QProcess *beendet = laeuft(a) ? b : a;
        QVERIFY(endet_mit_null(beendet, 0));

        // After the race a new start must still find the surviving instance and hand over.
        QProcess *c = starte(*w, {QStringLiteral("https://gleich-c.test/")});
        QVERIFY(endet_mit_null(c));
        QVERIFY(testhelfer::warte_bis([] { return angefragt(QStringLiteral("https://gleich-c.test/")); }));
    }

    void schlechte_argumente()
    {
        // Control characters and 100 kB: dropped with a note, the rest opens.
        auto w = welt();
        QVERIFY(w);
        QProcess *p =
            starte(*w, {QStringLiteral("https://steuer.test/\u001b[2J"),
                        QString(100 * 1024, QLatin1Char('x')), QStringLiteral("https://gut.test/")});
        QVERIFY(testhelfer::warte_bis([] { return angefragt(QStringLiteral("https://gut.test/")); }, 60000));
        QVERIFY(!angefragt(QStringLiteral("https://steuer.test/")));
        QByteArray fehler;
        QVERIFY(testhelfer::warte_bis([&] {
            fehler += p->readAllStandardError();
            // stderr is read bit by bit into fehler until two notes, one for each dropped
            // argument, have arrived.
            return fehler.count("übergangen") == 2;
        }));
        // The escape character must not be echoed raw to stderr.
        QVERIFY(!fehler.contains("\x1b"));
        QVERIFY(laeuft(p));
    }
};

NK_ENGINE_TEST_MAIN(TestAufruf)
#include "tst_aufruf.moc"
