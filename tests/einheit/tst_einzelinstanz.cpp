// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einzelinstanz.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <latch>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace einzelinstanz;

namespace {

// Returns the permission and special bits (mode & 07777) of the path itself, or -1 when lstat
// fails, for example on a missing path. Because lstat does not follow symbolic links, a link
// reports its own mode and not its target's. A folder created as 0700 yields 0700.
int modus(const QString &pfad)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(pfad).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A Unix socket at `pfad`: listening but never answering, or (with
// `offen_lassen` false) closed at once, as a crashed instance leaves it.
int socket_anlegen(const QString &pfad, bool offen_lassen)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The empty initializer zeroes the whole address, so the copied path bytes are followed by
    // zero bytes.
    sockaddr_un adr{};
    adr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(pfad);
    std::memcpy(adr.sun_path, p.constData(), size_t(p.size()));
    // bind creates the socket file on disk, and listen gives it a backlog of 4. On either failure
    // the descriptor is closed and -1 is returned.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&adr), sizeof(adr)) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    // Closing a bound, listening socket leaves its file in place with nobody behind it, so later
    // connects are refused. The return value 0 tells this case apart from -1.
    if (!offen_lassen) {
        ::close(fd);
        return 0;
    }
    // The caller owns this descriptor and must close it. Until then, connects succeed through the
    // backlog, but nothing ever accepts or answers them.
    return fd;
}

} // namespace

class TestEinzelinstanz : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    // Each call prepares the same folder under the shared temporary directory, so every test that
    // uses it shares one socket path.
    QString ordner()
    {
        const QString o = ordner_bereitstellen(_dir.path(), QDir::tempPath());
        return o;
    }

    // A client that speaks raw bytes, as a foreign or broken sender would.
    struct Antwort
    {
        // Everything the server wrote before it closed, or before the wait ended.
        QByteArray daten;
        // True only if the server closed the connection within the wait.
        bool getrennt = false;
    };
    // Connects with up to 3 s to get there, writes each piece with a flush and an optional pause,
    // then waits up to LESEN_MS + 2000 ms for the server to hang up. The extra 2000 ms lets the
    // server's own reading time run out first. If no connection is made, both fields stay empty
    // and false.
    static Antwort senden(const QString &pfad, const QList<QByteArray> &stuecke, int pause_ms = 0)
    {
        QLocalSocket s;
        s.connectToServer(pfad);
        Antwort a;
        if (!QTest::qWaitFor([&] { return s.state() == QLocalSocket::ConnectedState; }, 3000))
            return a;
        for (const QByteArray &st : stuecke) {
            s.write(st);
            s.flush();
            if (pause_ms)
                QTest::qWait(pause_ms);
        }
        a.getrennt = QTest::qWaitFor(
            [&] {
                // Reading inside the wait collects replies that arrive before the disconnect. The
                // readAll after the loop picks up whatever was still buffered.
                a.daten += s.readAll();
                return s.state() == QLocalSocket::UnconnectedState;
            },
            LESEN_MS + 2000);
        a.daten += s.readAll();
        return a;
    }

private slots:
    void initTestCase() { QVERIFY(_dir.isValid()); }

    // Quotes, backslashes and non-ASCII text must survive the round trip. The result is one line
    // with a single trailing newline, and nachricht_lesen is fed that line without it.
    void nachricht_rundweg()
    {
        const QStringList adressen{QStringLiteral("https://a.example/?q=\"x\"\\"), QStringLiteral("Größe ä"),
                                   QStringLiteral("/tmp/datei.html")};
        const QByteArray n = nachricht_bauen(adressen);
        QVERIFY(n.endsWith('\n'));
        QCOMPARE(n.count('\n'), 1);
        QCOMPARE(nachricht_lesen(n.chopped(1)), std::optional<QStringList>(adressen));
        // An empty list is valid and yields an empty list, not nullopt.
        QCOMPARE(nachricht_lesen("[]"), std::optional<QStringList>(QStringList{}));
    }

    void nachricht_begrenzt()
    {
        // Only what a reader accepts is sent, and never more than fits.
        QStringList viele{QStringLiteral("a\u0001b"), QString()};
        for (int i = 0; i < 300; ++i)
            viele << QString(1000, QLatin1Char('a' + i % 26));
        // The input holds 302 entries. The control-character entry and the empty one are dropped,
        // which is why the first entry read back is viele[2], and the rest is capped at
        // MAX_ADRESSEN.
        const QByteArray n = nachricht_bauen(viele);
        // The + 1 allows for the trailing newline.
        QVERIFY(n.size() <= NACHRICHT_MAX_BYTES + 1);
        const auto gelesen = nachricht_lesen(n.chopped(1));
        QVERIFY(gelesen);
        QCOMPARE(gelesen->size(), MAX_ADRESSEN);
        QCOMPARE(gelesen->first(), viele[2]);

        QStringList lang;
        // Each address is 16 KiB, the longest a reader accepts, as row 149 shows. So none is
        // invalid on its own, but not all 40 fit under the total limit.
        for (int i = 0; i < 40; ++i)
            lang << QString(16 * 1024, QLatin1Char('x'));
        const QByteArray n2 = nachricht_bauen(lang);
        QVERIFY(n2.size() <= NACHRICHT_MAX_BYTES + 1);
        QVERIFY(nachricht_lesen(n2.chopped(1))->size() < 40);
    }

    // Each row must make nachricht_lesen return nullopt: wrong shape, wrong element types, control
    // characters after JSON unescaping, empty text, truncation, trailing bytes, or limits passed
    // by one.
    void nachricht_ungueltig_data()
    {
        QTest::addColumn<QByteArray>("zeile");
        QTest::newRow("leer") << QByteArray();
        QTest::newRow("kein JSON") << QByteArray("https://a.example/");
        QTest::newRow("Objekt") << QByteArray("{\"adressen\":[\"a\"]}");
        QTest::newRow("Text") << QByteArray("\"a.example\"");
        QTest::newRow("Zahl in der Liste") << QByteArray("[\"a\",1]");
        QTest::newRow("null in der Liste") << QByteArray("[null]");
        QTest::newRow("Liste in der Liste") << QByteArray("[[\"a\"]]");
        QTest::newRow("Steuerzeichen") << QByteArray("[\"a\\u001b[2J\"]");
        QTest::newRow("leerer Text") << QByteArray("[\"\"]");
        QTest::newRow("abgeschnitten") << QByteArray("[\"a\",\"b");
        QTest::newRow("Rest nach der Liste") << QByteArray("[\"a\"]x");
        QTest::newRow("zu lange Adresse") << ("[\"" + QByteArray(16 * 1024 + 1, 'a') + "\"]");
        QByteArray viele = "[";
        // Runs MAX_ADRESSEN + 1 times, one entry over the limit. Only the first entry has no
        // leading comma.
        for (int i = 0; i <= MAX_ADRESSEN; ++i)
            viele += (i ? ",\"a\"" : "\"a\"");
        QTest::newRow("zu viele") << (viele + "]");
        // A single address of NACHRICHT_MAX_BYTES bytes plus brackets and quotes exceeds the total
        // by 4 bytes.
        QTest::newRow("zu lang") << ("[\"" + QByteArray(NACHRICHT_MAX_BYTES, 'a') + "\"]");
    }

    void nachricht_ungueltig()
    {
        QFETCH(QByteArray, zeile);
        QVERIFY(!nachricht_lesen(zeile));
    }

    void puffer_stueckweise()
    {
        const QByteArray n = nachricht_bauen({QStringLiteral("https://a.example/"), QStringLiteral("b c")});
        QByteArray puffer;
        QStringList adressen;
        // Every prefix short of the newline must stay Unvollstaendig, even one that already holds
        // a complete JSON array. Only the newline ends a message.
        for (qsizetype i = 0; i + 1 < n.size(); ++i) {
            puffer += n[i];
            QCOMPARE(puffer_pruefen(puffer, adressen), Stand::Unvollstaendig);
        }
        puffer += n.back();
        QCOMPARE(puffer_pruefen(puffer, adressen), Stand::Fertig);
        QCOMPARE(adressen, (QStringList{QStringLiteral("https://a.example/"), QStringLiteral("b c")}));

        // A byte after the newline, a second message, or a line that is not a list all make the
        // buffer invalid.
        QCOMPARE(puffer_pruefen(n + "x", adressen), Stand::Ungueltig);
        QCOMPARE(puffer_pruefen(n + n, adressen), Stand::Ungueltig);
        QCOMPARE(puffer_pruefen("{}\n", adressen), Stand::Ungueltig);
        // The size limit applies before any newline is seen: exactly NACHRICHT_MAX_BYTES bytes may
        // still be waiting, and one byte more is invalid.
        QCOMPARE(puffer_pruefen(QByteArray(NACHRICHT_MAX_BYTES, '['), adressen), Stand::Unvollstaendig);
        QCOMPARE(puffer_pruefen(QByteArray(NACHRICHT_MAX_BYTES + 1, '['), adressen), Stand::Ungueltig);
    }

    void ordner_privat()
    {
        QTemporaryDir lauf;
        QVERIFY(lauf.isValid());
        QString fehler;
        // With a usable first directory, the result is that directory plus "/nebelkauz", with mode
        // 0700.
        const QString o = ordner_bereitstellen(lauf.path(), QDir::tempPath(), &fehler);
        QCOMPARE(o, lauf.path() + QStringLiteral("/nebelkauz"));
        QCOMPARE(modus(o), 0700);

        // An existing folder of ours that is too open is narrowed.
        QVERIFY(::chmod(QFile::encodeName(o).constData(), 0755) == 0);
        QCOMPARE(ordner_bereitstellen(lauf.path(), QDir::tempPath()), o);
        QCOMPARE(modus(o), 0700);

        // A symbolic link where the folder should be is never followed.
        QTemporaryDir zwei;
        // The folder is replaced by a link to another directory. Provisioning must then fail with
        // an error text, and the link is removed so that a plain file can take its place.
        QVERIFY(QDir(o).removeRecursively());
        QVERIFY(QFile::link(zwei.path(), o));
        QVERIFY(ordner_bereitstellen(lauf.path(), QDir::tempPath(), &fehler).isEmpty());
        QVERIFY(!fehler.isEmpty());
        QVERIFY(QFile::remove(o));

        // A file in its place neither.
        QFile datei(o);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.close();
        QVERIFY(ordner_bereitstellen(lauf.path(), QDir::tempPath()).isEmpty());
    }

    void ordner_ersatz()
    {
        QTemporaryDir temp;
        // The fallback folder is the second argument plus "nebelkauz-" and the effective uid, for
        // example ".../nebelkauz-1000" for uid 1000.
        const QString erwartet = temp.path() + QStringLiteral("/nebelkauz-") + QString::number(::geteuid());
        // An empty, relative or missing first directory all fall back to the second argument.
        QCOMPARE(ordner_bereitstellen(QString(), temp.path()), erwartet);
        QCOMPARE(ordner_bereitstellen(QStringLiteral("relativ"), temp.path()), erwartet);
        QCOMPARE(ordner_bereitstellen(temp.path() + QStringLiteral("/fehlt"), temp.path()), erwartet);
        QCOMPARE(modus(erwartet), 0700);

        // A socket address holds 108 bytes: a deeper folder is refused, not cut.
        QString fehler;
        // 120 extra characters guarantee that the socket path passes the 108 bytes of sun_path,
        // whatever the temporary path is.
        const QString tief = temp.path() + QLatin1Char('/') + QString(120, QLatin1Char('t'));
        QVERIFY(QDir().mkpath(tief));
        QVERIFY(ordner_bereitstellen(tief, temp.path(), &fehler).isEmpty());
        QVERIFY(fehler.contains(QStringLiteral("zu lang")));
    }

    void uebergabe_an_laufende_instanz()
    {
        const QString o = ordner();
        QVERIFY(!o.isEmpty());
        Instanz erste;
        // The first start finds no one and becomes the instance, and its socket file must exist.
        // bereit then registers the receiver of handed-over lists.
        QCOMPARE(erste.starten(o, {QStringLiteral("a.example")}), Instanz::Ergebnis::Instanz);
        QVERIFY(QFileInfo(erste.socket_pfad()).exists());
        QList<QStringList> erhalten;
        erste.bereit([&](const QStringList &a) { erhalten << a; });

        // The second start blocks while it waits; it runs in its own thread.
        Instanz::Ergebnis ergebnis = Instanz::Ergebnis::Allein;
        const QStringList adressen{QStringLiteral("https://b.example/"), QStringLiteral("c d")};
        // The QTRY macros below spin the main thread's event loop, and the first instance accepts
        // and replies there. The blocking second start would stall that loop if it ran on the main
        // thread.
        std::unique_ptr<QThread> zweite(QThread::create([&] {
            Instanz i;
            ergebnis = i.starten(o, adressen);
        }));
        zweite->start();
        QTRY_VERIFY_WITH_TIMEOUT(zweite->isFinished(), 10000);
        QCOMPARE(ergebnis, Instanz::Ergebnis::Uebergeben);
        // The callback fires from the event loop after the second start has returned, so this
        // waits with QTRY as well.
        QTRY_COMPARE(erhalten.size(), 1);
        QCOMPARE(erhalten.first(), adressen);

        // A start without addresses sends an empty list.
        zweite.reset(QThread::create([&] {
            Instanz i;
            ergebnis = i.starten(o, {});
        }));
        zweite->start();
        QTRY_VERIFY_WITH_TIMEOUT(zweite->isFinished(), 10000);
        QCOMPARE(ergebnis, Instanz::Ergebnis::Uebergeben);
        QTRY_COMPARE(erhalten.size(), 2);
        QVERIFY(erhalten.last().isEmpty());
    }

    void schlechte_nachrichten()
    {
        const QString o = ordner();
        Instanz erste;
        QCOMPARE(erste.starten(o, {}), Instanz::Ergebnis::Instanz);
        QList<QStringList> erhalten;
        erste.bereit([&](const QStringList &a) { erhalten << a; });
        const QString pfad = erste.socket_pfad();

        for (const QByteArray &schlecht :
             {QByteArray("{\"a\":1}\n"), QByteArray("\"https://a.example/\"\n"), QByteArray("[1,2]\n"),
              QByteArray("[\"a\"]\n[\"b\"]\n"), QByteArray("kein json\n")}) {
            // Each bad message must be answered by a silent disconnect, with no "ok".
            const Antwort a = senden(pfad, {schlecht});
            QVERIFY2(a.getrennt, schlecht.constData());
            QVERIFY2(a.daten.isEmpty(), schlecht.constData());
        }

        // Too long: dropped as soon as the limit is passed, not after reading it all.
        const Antwort lang = senden(pfad, {QByteArray(NACHRICHT_MAX_BYTES + 10, 'a')});
        QVERIFY(lang.getrennt);
        QVERIFY(lang.daten.isEmpty());

        // Unfinished: dropped after the reading time.
        QElapsedTimer uhr;
        uhr.start();
        const Antwort halb = senden(pfad, {QByteArray("[\"https://a.exa")});
        QVERIFY(halb.getrennt);
        QVERIFY(halb.daten.isEmpty());
        // The 100 ms tolerance allows for timer granularity.
        QVERIFY(uhr.elapsed() >= LESEN_MS - 100);
        QVERIFY(erhalten.isEmpty());

        // Byte by byte within the time is fine.
        const QByteArray gut = nachricht_bauen({QStringLiteral("https://a.example/")});
        QList<QByteArray> bytes;
        for (char c : gut)
            bytes << QByteArray(1, c);
        // One byte per write with 1 ms between writes; the whole message still arrives well within
        // the reading time.
        const Antwort stueckweise = senden(pfad, bytes, 1);
        QCOMPARE(stueckweise.daten, QByteArray("ok\n"));
        QTRY_COMPARE(erhalten.size(), 1);
        QCOMPARE(erhalten.first(), QStringList{QStringLiteral("https://a.example/")});
    }

    void gleichzeitige_starts()
    {
        // Several starts at the same moment: exactly one becomes the instance,
        // every other one hands its address to it. The moment between a failed
        // connection and listening is short, so many rounds.
        for (int runde = 0; runde < 40; ++runde) {
            QTemporaryDir lauf;
            const QString o = ordner_bereitstellen(lauf.path(), QDir::tempPath());
            QVERIFY(!o.isEmpty());
            constexpr int N = 6;
            // The latch releases all six threads at once, after each has built its Instanz, to
            // make the race as tight as possible.
            std::latch los(N);
            // Atomic because the callback runs in the winning thread while the main thread reads
            // the count after joining.
            std::atomic<int> empfangen{0};
            std::vector<Instanz::Ergebnis> ergebnisse(N, Instanz::Ergebnis::Allein);
            std::vector<std::unique_ptr<QThread>> starts;
            for (int i = 0; i < N; ++i) {
                starts.emplace_back(QThread::create([&, i] {
                    Instanz inst;
                    los.arrive_and_wait();
                    ergebnisse[size_t(i)] = inst.starten(o, {QString::number(i)});
                    // Threads that handed over are done. Only the winner must keep its event loop
                    // running, because its Instanz lives in that thread.
                    if (ergebnisse[size_t(i)] != Instanz::Ergebnis::Instanz)
                        return;
                    inst.bereit([&](const QStringList &) { ++empfangen; });
                    QElapsedTimer uhr;
                    uhr.start();
                    // Spins the winner's event loop in 5 ms slices until all N - 1 handovers
                    // arrive or 2 * ANTWORT_MS has passed.
                    while (empfangen < N - 1 && uhr.elapsed() < 2 * ANTWORT_MS) {
                        QEventLoop schleife;
                        QTimer::singleShot(5, &schleife, &QEventLoop::quit);
                        schleife.exec();
                    }
                }));
                starts.back()->start();
            }
            for (auto &t : starts)
                QVERIFY(t->wait(40000));
            QCOMPARE(std::count(ergebnisse.begin(), ergebnisse.end(), Instanz::Ergebnis::Instanz), 1);
            QCOMPARE(std::count(ergebnisse.begin(), ergebnisse.end(), Instanz::Ergebnis::Uebergeben), N - 1);
            QCOMPARE(empfangen.load(), N - 1);
        }
    }

    void veralteter_socket_wird_ersetzt()
    {
        const QString o = ordner();
        const QString pfad = o + QStringLiteral("/instanz");
        // Removes any socket left over from an earlier test in the shared folder, so the stale one
        // can be bound.
        QFile::remove(pfad);
        QCOMPARE(socket_anlegen(pfad, false), 0);
        QVERIFY(QFileInfo::exists(pfad));

        Instanz i;
        QCOMPARE(i.starten(o, {}), Instanz::Ergebnis::Instanz);
        i.bereit([](const QStringList &) {});
        // An "ok" to a raw "[]" shows that the new instance now listens on the old path.
        QCOMPARE(senden(pfad, {"[]\n"}).daten, QByteArray("ok\n"));
    }

    void instanz_antwortet_nicht()
    {
        // Someone listens but never answers (a hung instance): the start goes
        // on alone after a short wait and leaves the socket alone.
        const QString o = ordner();
        const QString pfad = o + QStringLiteral("/instanz");
        QFile::remove(pfad);
        const int fd = socket_anlegen(pfad, true);
        // The kernel queues the connect in the backlog, but no one ever accepts it, so starten
        // gets no answer.
        QVERIFY(fd > 0);
        QElapsedTimer uhr;
        uhr.start();
        Instanz i;
        QCOMPARE(i.starten(o, {QStringLiteral("a.example")}), Instanz::Ergebnis::Allein);
        // Must give up within two answer times plus one second of slack, and must not delete a
        // socket that someone still holds open.
        QVERIFY(uhr.elapsed() < 2 * ANTWORT_MS + 1000);
        QVERIFY(QFileInfo::exists(pfad));
        ::close(fd);
        QFile::remove(pfad);
    }
};

// Runs with a core application only. Its event loop is still what drives QLocalSocket and the
// instance's server.
QTEST_GUILESS_MAIN(TestEinzelinstanz)
#include "tst_einzelinstanz.moc"
