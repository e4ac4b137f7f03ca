// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/blocker.h"
#include "filter/lesen.h"
#include "filter/listen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Creates the parent folders first, so a path under a folder that does not exist yet, such as
// "unter/c.txt", can still be written. If the open fails, QVERIFY records the failure and leaves
// this helper early, and the file is not written.
void schreibe(const QString &pfad, const QByteArray &inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

// These build paths for own lists in BLOCK_ORDNER and for catalogue lists in LISTEN_ORDNER. A
// catalogue path is the key plus ".txt", so "urlhaus" becomes ".../urlhaus.txt".
QString eigene(const QString &name) { return BLOCK_ORDNER() + QLatin1Char('/') + name; }
QString katalog(const char *key) { return LISTEN_ORDNER() + QLatin1Char('/') + QLatin1String(key) + ".txt"; }

// What `f` writes to standard output (file descriptor 1).
template <typename F>
QByteArray stdout_von(F &&f)
{
    // Text still buffered from before the call is flushed now, so it reaches the real stdout and
    // not the capture.
    std::fflush(stdout);
    QTemporaryFile ziel;
    // On failure the returned text cannot equal any expected output, so the caller's comparison
    // fails.
    if (!ziel.open())
        return "temp file failed";
    // The original descriptor 1 is saved so it can be restored. dup2 then points descriptor 1 at
    // the temporary file.
    const int alt = ::dup(1);
    ::dup2(ziel.handle(), 1);
    f();
    // Output that f left in the stdio buffer must reach the file before descriptor 1 is switched
    // back, or it would go to the terminal.
    std::fflush(stdout);
    ::dup2(alt, 1);
    ::close(alt);
    // Descriptor 1 shared its file offset with the temporary file, so the offset now sits at the
    // end and has to be reset before reading.
    ziel.seek(0);
    return ziel.readAll();
}

} // namespace

// Each test runs with HOME set to a temporary folder. init removes that folder's .nebelkauz before
// every test function and every data row, so no files carry over from one test to the next.
class TstListenDateien : public QObject
{
    Q_OBJECT

    QTemporaryDir heim;

private slots:
    void initTestCase()
    {
        QVERIFY(heim.isValid());
        qputenv("HOME", QFile::encodeName(heim.path()));
    }
    void init() { QDir(heim.path() + "/.nebelkauz").removeRecursively(); }

    // With no files and an empty Json, the result is empty and fehler stays null, not merely
    // empty. The own-list folder exists afterwards, so the call creates it.
    void keine_dateien()
    {
        QString fehler;
        QCOMPARE(listen_dateien(Json(), fehler), QStringList());
        QVERIFY(fehler.isNull());
        QVERIFY(QFileInfo(BLOCK_ORDNER()).isDir());
    }

    void reihenfolge()
    {
        // Only names ending in lower-case ".txt" may be picked up. Hidden files count, but
        // "x.TXT", "notiz.md", "z.txt.bak" and "unter/c.txt" in a subfolder are left out.
        for (const char *n : {"a.txt", "B.txt", ".versteckt.txt", "x.TXT", "notiz.md", "z.txt.bak", "ä.txt"})
            schreibe(eigene(QString::fromUtf8(n)), "x\n");
        schreibe(eigene("unter/c.txt"), "x\n");
        for (const auto &l : LISTEN)
            schreibe(katalog(l.key), "x\n");
        QString fehler;
        // Own lists come first, ordered by code point ('.' < 'B' < 'a' < 'ä'), then the catalogue
        // files. "easylist": false turns that list off. The non-empty string "ja" turns borkhain
        // on. Keys that are absent keep their default state.
        const QStringList d = listen_dateien(Json{{"easylist", false}, {"borkhain", "ja"}}, fehler);
        QCOMPARE(d, (QStringList{eigene(".versteckt.txt"), eigene("B.txt"), eigene("a.txt"), eigene("ä.txt"),
                                 katalog("easyprivacy"), katalog("borkhain"), katalog("urlhaus")}));
    }

    // A value that is not an object (null, an array, a string) keeps the default set: easylist,
    // easyprivacy and urlhaus. In an object, each present key is judged by truthiness and unknown
    // keys such as "x" are ignored. "", {}, 0, [] and null count as off, while {"a":1}, 1 and 0.5
    // count as on. A missing urlhaus stays on.
    void aktivierung_data()
    {
        QTest::addColumn<QString>("aktiv"); // JSON text
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("null") << "null" << QStringList{"easylist", "easyprivacy", "urlhaus"};
        QTest::newRow("kein objekt") << "[1,2]" << QStringList{"easylist", "easyprivacy", "urlhaus"};
        QTest::newRow("text") << "\"alle\"" << QStringList{"easylist", "easyprivacy", "urlhaus"};
        QTest::newRow("ein key fehlt") << R"({"easylist": false, "easyprivacy": 0, "easylist_de": 1, "borkhain": [],
                                            "x": true})"
                                       << QStringList{"easylist_de", "urlhaus"};
        QTest::newRow("wahrheitsregel") << R"({"easylist": "", "easyprivacy": {}, "easylist_de": {"a":1},
                                             "borkhain": 0.5, "urlhaus": null})"
                                        << QStringList{"easylist_de", "borkhain"};
    }
    void aktivierung()
    {
        QFETCH(QString, aktiv);
        QFETCH(QStringList, keys);
        for (const auto &l : LISTEN)
            schreibe(katalog(l.key), "x\n");
        // No own list may be present here, so the result holds only catalogue paths.
        QFile::remove(eigene("a.txt"));
        QString fehler;
        QStringList erwartet;
        // The expected paths are built in the row's key order, which is also the order the result
        // must have.
        for (const QString &k : keys)
            erwartet << katalog(qPrintable(k));
        QCOMPARE(listen_dateien(Json::parse(aktiv.toStdString()), fehler), erwartet);
    }

    // easylist and easyprivacy are on by default but have no file. A missing catalogue file must
    // not print anything.
    void fehlende_katalogdatei_still()
    {
        schreibe(katalog("urlhaus"), "x\n");
        Blocker b;
        const QByteArray aus = stdout_von([&] { b.laden(Json()); });
        QCOMPARE(aus, QByteArray());
    }

    // x.txt is a folder and y.txt is a symlink to nothing. Each one gives one line made of the
    // path and the system's error text, in name order. Loading then goes on, so a.txt and z.txt
    // are still read.
    void fehlerzeilen()
    {
        schreibe(eigene("a.txt"), "eins.example\n");
        QDir().mkpath(eigene("x.txt"));
        QFile::link(heim.path() + "/gibt-es-nicht", eigene("y.txt"));
        schreibe(eigene("z.txt"), "zwei.example\n");
        Blocker b;
        const QByteArray aus = stdout_von([&] { b.laden(Json()); });
        QCOMPARE(aus, "Liste nicht lesbar: " + QFile::encodeName(eigene("x.txt")) + " Is a directory\n" +
                          "Liste nicht lesbar: " + QFile::encodeName(eigene("y.txt")) + " No such file or directory\n");
        QVERIFY(b.ist_geblockt(QStringLiteral("eins.example")));
        QVERIFY(b.ist_geblockt(QStringLiteral("zwei.example")));
        // 37 is the 35 domains counted with no list file at all (see ordner_nicht_lesbar) plus the
        // two own entries.
        QCOMPARE(b.info(), QStringLiteral("37 Domains, 0 Netzwerkregeln, 0 Kosmetikregeln"));
    }

    void ordner_nicht_lesbar()
    {
        // The data folder is a plain file: the own-list folder cannot be made.
        schreibe(heim.path() + "/.nebelkauz", "kein Ordner");
        Blocker b;
        const QByteArray aus = stdout_von([&] { b.laden(Json()); });
        // The prefix plus the newline is 34 bytes, so a size above 36 means some detail must
        // follow the prefix, all on a single line.
        QVERIFY2(aus.startsWith("Blocklisten-Ordner nicht lesbar: ") && aus.endsWith("\n") && aus.count('\n') == 1 &&
                     aus.size() > 36,
                 aus.constData());
        QCOMPARE(b.info(), QStringLiteral("35 Domains, 0 Netzwerkregeln, 0 Kosmetikregeln"));
        // init's removeRecursively does not delete a plain file, so this test removes it itself.
        QFile::remove(heim.path() + "/.nebelkauz");
    }

    // A BOM is dropped only at the very start; a later one stays as U+FEFF. Invalid sequences are
    // dropped, not replaced: a stray continuation byte, a cut-off sequence, overlong forms, an
    // encoded surrogate, values above U+10FFFF, a 0xF5 lead byte, and a cut-off sequence at the
    // end. NUL is kept.
    void utf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("abc") << "abc";
        QTest::newRow("gueltig") << QByteArray("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80") << "ä€\U0001F600";
        QTest::newRow("bom") << QByteArray("\xef\xbb\xbf" "a\xef\xbb\xbf") << "a\ufeff";
        QTest::newRow("einzelnes folgebyte") << QByteArray("a\x80z") << "az";
        QTest::newRow("abgeschnitten") << QByteArray("a\xe2\x82z") << "az";
        QTest::newRow("ueberlang") << QByteArray("a\xc0\xafz\xe0\x80\xafz") << "azz";
        QTest::newRow("surrogat") << QByteArray("a\xed\xa0\x80z") << "az";
        QTest::newRow("zu gross") << QByteArray("a\xf4\x90\x80\x80z\xf5\x80") << "az";
        QTest::newRow("ende") << QByteArray("ab\xf0\x9f\x98") << "ab";
        QTest::newRow("nul") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3);
    }
    void utf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(utf8_ohne_fehler(bytes), text);
    }

    void zeilenenden()
    {
        QStringList zeilen;
        // LF, CRLF and a lone CR each end a line. So "d\r\re" yields "d", "", "e", and the final
        // "f" without a break is still delivered.
        zeilen_durchgehen(u"a\nb\r\nc\rd\r\re\n\nf", [&](QStringView z) { zeilen << z.toString(); });
        QCOMPARE(zeilen, (QStringList{"a", "b", "c", "d", "", "e", "", "f"}));
    }

    // The bytes 0xFF and 0xFE and the stray 0x80 are dropped, which joins "zwei.ex" and "ample".
    // The cut-off 0xC3 leaves the rule "##.a". The kept NULs make "drei.example" a different name.
    // After a 3 MiB line (3 << 20 bytes), "vier.example" follows a lone CR and has no final break.
    void schlechte_datei()
    {
        // One huge line without a break, invalid bytes between names, NULs, CR only.
        QByteArray b = "eins.example\r\xff\xfezwei.ex\x80" "ample\r\n##.a\xc3\n";
        b += QByteArray("\0\0drei.example\n", 15);
        b += QByteArray(3 << 20, 'x');
        b += "\rvier.example";
        schreibe(eigene("a.txt"), b);
        Blocker bl;
        bl.laden(Json());
        for (const char *h : {"eins.example", "zwei.example", "vier.example"})
            QVERIFY2(bl.ist_geblockt(QString::fromLatin1(h)), h);
        QVERIFY(!bl.ist_geblockt(QStringLiteral("drei.example")));
        // "##.a" has no domain, so it applies to host "x" as well.
        QCOMPARE(bl.kosmetik_css(QStringLiteral("x")), QStringLiteral(".a{display:none!important}"));
    }
};

QTEST_GUILESS_MAIN(TstListenDateien)
#include "tst_listen_dateien.moc"
