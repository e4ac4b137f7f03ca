// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/befehlszeile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Registers Aufruf with Qt's meta-type system so that addColumn<Aufruf> and QFETCH can carry it as
// a column of the data table.
Q_DECLARE_METATYPE(Aufruf)

class TestBefehlszeile : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the raw arguments, the call kind expected from befehlszeile_lesen, the
    // addresses it keeps (in input order) and how many notes it reports about dropped arguments.
    void lesen_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<Aufruf>("aufruf");
        QTest::addColumn<QStringList>("adressen");
        QTest::addColumn<int>("hinweise");

        QTest::newRow("nichts") << QStringList{} << Aufruf::Starten << QStringList{} << 0;
        QTest::newRow("Adressen in Reihenfolge")
            << QStringList{"https://a.example/", "b.example", "zwei Wörter"} << Aufruf::Starten
            << QStringList{"https://a.example/", "b.example", "zwei Wörter"} << 0;
        QTest::newRow("--version") << QStringList{"--version"} << Aufruf::Version << QStringList{} << 0;
        // Addresses that come before an option are still collected; --help doesn't drop them.
        QTest::newRow("--help") << QStringList{"x.example", "--help"} << Aufruf::Hilfe
                                << QStringList{"x.example"} << 0;
        QTest::newRow("-h") << QStringList{"-h"} << Aufruf::Hilfe << QStringList{} << 0;
        // Only the first recognised option decides the call: --help before --version gives Hilfe,
        // not Version.
        QTest::newRow("erste Option zählt")
            << QStringList{"--help", "--version"} << Aufruf::Hilfe << QStringList{} << 0;
        // Dash-led arguments the parser doesn't know are dropped without a note. Only the address
        // is kept, so engine switches such as --no-sandbox never become addresses.
        QTest::newRow("Engine-Schalter bleiben liegen")
            << QStringList{"--remote-debugging-port=9222", "--no-sandbox", "-reverse", "a.example"}
            << Aufruf::Starten << QStringList{"a.example"} << 0;
        // After "--", even dash-led arguments count as addresses, and the "--" itself is not kept.
        QTest::newRow("nach -- nur Adressen")
            << QStringList{"a.example", "--", "--help", "-datei.html"} << Aufruf::Starten
            << QStringList{"a.example", "--help", "-datei.html"} << 0;
        // Empty and whitespace-only arguments vanish without a note.
        QTest::newRow("leere Argumente") << QStringList{"", "  "} << Aufruf::Starten << QStringList{} << 0;
        // Each of the three arguments with a control character (a newline, an escape sequence,
        // U+0085) is dropped with its own note, so only d.example remains and there are 3 notes.
        QTest::newRow("Steuerzeichen")
            << QStringList{QStringLiteral("a.example\n--evil"), QStringLiteral("b\u001b[31m.example"),
                           QStringLiteral("c\u0085.example"), "d.example"}
            << Aufruf::Starten << QStringList{"d.example"} << 3;
        // An argument of 100 * 1024 characters is over the limit: it is dropped with one note, and
        // the next address is still kept.
        QTest::newRow("100 kB") << QStringList{QString(100 * 1024, QLatin1Char('a')), "e.example"}
                                << Aufruf::Starten << QStringList{"e.example"} << 1;
        // Exactly ARGUMENT_MAX_ZEICHEN characters is accepted, so the limit is inclusive.
        QTest::newRow("gerade noch lang genug")
            << QStringList{QString(ARGUMENT_MAX_ZEICHEN, QLatin1Char('a'))} << Aufruf::Starten
            << QStringList{QString(ARGUMENT_MAX_ZEICHEN, QLatin1Char('a'))} << 0;
    }

    void lesen()
    {
        QFETCH(QStringList, argumente);
        QFETCH(Aufruf, aufruf);
        QFETCH(QStringList, adressen);
        QFETCH(int, hinweise);
        const Befehlszeile b = befehlszeile_lesen(argumente);
        QCOMPARE(b.aufruf, aufruf);
        QCOMPARE(b.adressen, adressen);
        QCOMPARE(b.hinweise.size(), hinweise);
        for (const QString &h : b.hinweise) {
            // The note never repeats the argument (terminal escapes, 100 kB).
            QVERIFY(h.size() < 100);
            // argument_fehler gives an empty text for an argument it accepts. A note must pass the
            // same check, so it cannot carry the control characters it reports.
            QVERIFY(argument_fehler(h).isEmpty());
        }
    }

    // Columns: the input text, whether file access is blocked (passed as the call's third
    // argument), the expected address, whether the target is a local file, and whether the
    // result's gesperrt field refuses it.
    void ziel_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("gesperrt");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("datei");
        QTest::addColumn<bool>("abgelehnt");

        // With the service named "DuckDuckGo", search text is appended to this prefix with spaces
        // turned into '+', e.g. "hallo welt" -> "...?q=hallo+welt".
        const QString ddg = QStringLiteral("https://duckduckgo.com/?q=");
        QTest::newRow("URL") << "https://example.org/a?b=c#d" << true << "https://example.org/a?b=c#d"
                             << false << false;
        QTest::newRow("nackter Host") << "example.org" << true << "https://example.org" << false << false;
        QTest::newRow("Host mit Pfad") << "example.org/x" << true << "https://example.org/x" << false << false;
        QTest::newRow("Suchtext") << "hallo welt" << true << ddg + "hallo+welt" << false << false;
        QTest::newRow("ein Wort") << "wetter" << true << ddg + "wetter" << false << false;
        // localhost with a port gets http rather than https.
        QTest::newRow("localhost") << "localhost:8080" << true << "http://localhost:8080" << false << false;
        // The user's own file is never refused: the window lets it pass the gate.
        QTest::newRow("Pfad, Dateizugriff erlaubt")
            << "/tmp/eine Seite.html" << false << "file:///tmp/eine%20Seite.html" << true << false;
        // Blocking file access does not refuse a file target given on the command line: datei
        // stays true and abgelehnt false.
        QTest::newRow("Pfad, Dateizugriff gesperrt")
            << "/tmp/eine Seite.html" << true << "file:///tmp/eine%20Seite.html" << true << false;
        QTest::newRow("Pfad wird bereinigt")
            << "/tmp/../etc/./hosts" << false << "file:///etc/hosts" << true << false;
        // '#' and '?' in a file name are percent-encoded (%23, %3F), so they are not read as
        // fragment or query.
        QTest::newRow("Raute und Fragezeichen im Namen")
            << "/tmp/a#b?c.html" << false << "file:///tmp/a%23b%3Fc.html" << true << false;
        QTest::newRow("file-URL gesperrt") << "file:///etc/passwd" << true << "file:///etc/passwd" << true << false;
        QTest::newRow("file-URL erlaubt") << "file:///etc/passwd" << false << "file:///etc/passwd" << true << false;
        // The block flag also refuses an ftp address; with the flag off, the same address passes
        // unchanged.
        QTest::newRow("ftp gesperrt") << "ftp://example.org/d" << true << "ftp://example.org/d" << false << true;
        QTest::newRow("ftp erlaubt") << "ftp://example.org/d" << false << "ftp://example.org/d" << false << false;
        QTest::newRow("FILE in Großbuchstaben")
            << "FILE:///etc/passwd" << true << "FILE:///etc/passwd" << true << false;
        // Whitespace-only input gives an empty address, not a search.
        QTest::newRow("leer") << "   " << true << "" << false << false;
    }

    void ziel()
    {
        QFETCH(QString, argument);
        QFETCH(bool, gesperrt);
        QFETCH(QString, adresse);
        QFETCH(bool, datei);
        QFETCH(bool, abgelehnt);
        const Ziel z = ziel_fuer_argument(argument, QStringLiteral("DuckDuckGo"), gesperrt);
        QCOMPARE(z.adresse, adresse);
        QCOMPARE(z.datei, datei);
        QCOMPARE(z.gesperrt, abgelehnt);
    }

    void suchdienst_aus_einstellungen()
    {
        // Another service name selects its own query address; the spaces still become '+'.
        QCOMPARE(ziel_fuer_argument(QStringLiteral("a b"), QStringLiteral("Ecosia"), true).adresse,
                 QStringLiteral("https://www.ecosia.org/search?q=a+b"));
    }

    void aufloesen()
    {
        // Builds a temporary directory holding an empty seite.html and a subdirectory unter,
        // against which relative arguments are resolved.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString hier = dir.path();
        QFile datei(hier + QStringLiteral("/seite.html"));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.close();
        QVERIFY(QDir(hier).mkdir(QStringLiteral("unter")));

        // A name that exists here is the file, although it looks like a host.
        QCOMPARE(argument_aufloesen(QStringLiteral("seite.html"), hier),
                 hier + QStringLiteral("/seite.html"));
        // A ".." step through an existing directory is resolved before the lookup.
        QCOMPARE(argument_aufloesen(QStringLiteral("unter/../seite.html"), hier),
                 hier + QStringLiteral("/seite.html"));
        // A relative name that doesn't exist stays as typed, so it can still become a host or a
        // search.
        QCOMPARE(argument_aufloesen(QStringLiteral("fehlt.html"), hier), QStringLiteral("fehlt.html"));
        // A leading "./" marks a path: it is resolved against the directory even though the file
        // is missing.
        QCOMPARE(argument_aufloesen(QStringLiteral("./fehlt.html"), hier),
                 hier + QStringLiteral("/fehlt.html"));
        // "../x" given from unter resolves to the parent directory.
        QCOMPARE(argument_aufloesen(QStringLiteral("../x"), hier + QStringLiteral("/unter")),
                 hier + QStringLiteral("/x"));
        // Absolute paths lose doubled slashes and "." parts even when nothing exists there.
        QCOMPARE(argument_aufloesen(QStringLiteral("/a//b/./c"), hier), QStringLiteral("/a/b/c"));
        // An argument with a scheme is left as is, although its host part names an existing file.
        QCOMPARE(argument_aufloesen(QStringLiteral("https://seite.html/"), hier),
                 QStringLiteral("https://seite.html/"));
        // Text with a space is passed through unchanged for the search.
        QCOMPARE(argument_aufloesen(QStringLiteral("zwei Wörter"), hier), QStringLiteral("zwei Wörter"));

        // Resolved in one process and opened in another: the same result.
        const Ziel z = ziel_fuer_argument(argument_aufloesen(QStringLiteral("seite.html"), hier),
                                          QStringLiteral("DuckDuckGo"), false);
        QCOMPARE(z.adresse,
                 QUrl::fromLocalFile(hier + QStringLiteral("/seite.html")).toString(QUrl::FullyEncoded));
    }

    // The help starts with the usage line, contains every option's long name and help text from
    // OPTIONEN, and ends with a newline. The version text is "Nebelkauz ", then NK_VERSION, then a
    // newline.
    void texte()
    {
        const QString hilfe = hilfe_text();
        QVERIFY(hilfe.startsWith(QStringLiteral("Aufruf: nebelkauz ")));
        for (const auto &o : OPTIONEN) {
            QVERIFY2(hilfe.contains(QLatin1String(o.lang)), o.lang);
            QVERIFY(hilfe.contains(QString::fromUtf8(o.hilfe)));
        }
        QVERIFY(hilfe.endsWith(QLatin1Char('\n')));
        QCOMPARE(versions_text(),
                 QStringLiteral("Nebelkauz ") + QStringLiteral(NK_VERSION) + QLatin1Char('\n'));
        // NK_VERSION must contain at least one dot.
        QVERIFY(QStringLiteral(NK_VERSION).contains(QLatin1Char('.')));
    }
};

QTEST_GUILESS_MAIN(TestBefehlszeile)
#include "tst_befehlszeile.moc"
