// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einstellungen.h"
#include "app/schalter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray lesen(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void schreiben(const QString &pfad, const QByteArray &inhalt)
{
    // Parent folders are created first, since tests write into folders that do not exist yet.
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    // QVERIFY here only returns from this helper, not from the test that called it.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(inhalt), inhalt.size());
}

mode_t modus(const QString &pfad)
{
    struct stat st{};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return 0;
    // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky; a failed stat
    // gives 0, which no expected mode equals.
    return st.st_mode & 07777;
}

// Captures what the code under test prints on standard output.
class StdoutFang
{
public:
    StdoutFang()
    {
        // Flushing first keeps output buffered earlier out of the capture; fd 1 is saved with dup
        // and then pointed at a temporary file.
        std::fflush(stdout);
        _alt = ::dup(1);
        _datei = std::tmpfile();
        ::dup2(::fileno(_datei), 1);
    }
    QString text()
    {
        // text() switches fd 1 back and closes the saved descriptor and the file, so each capture
        // is read exactly once; the flush pushes captured stdio output into the file before the
        // switch.
        std::fflush(stdout);
        ::dup2(_alt, 1);
        ::close(_alt);
        // Reading starts at the beginning, since writing left the position at the end.
        std::rewind(_datei);
        QByteArray b;
        char puffer[4096];
        size_t n;
        while ((n = std::fread(puffer, 1, sizeof puffer, _datei)) > 0)
            b.append(puffer, qsizetype(n));
        std::fclose(_datei);
        return QString::fromUtf8(b);
    }

private:
    int _alt = -1;
    FILE *_datei = nullptr;
};

} // namespace

class TestEinstellungen : public QObject
{
    Q_OBJECT

    QTemporaryDir *home = nullptr;

private slots:
    void init()
    {
        // init runs before every test; deleting the previous folder removes it, and a fresh HOME
        // gives each test an empty home with no settings files.
        delete home;
        home = new QTemporaryDir;
        QVERIFY(home->isValid());
        qputenv("HOME", home->path().toLocal8Bit());
    }
    void cleanupTestCase() { delete home; }

    void ohneDateiGeltenDieStandardwerte()
    {
        Einstellungen e;
        // Each switch defaults to its stage at index 2 of stufe.
        QVERIFY(e.daten == STANDARD_EINSTELLUNGEN());
        QCOMPARE(e.text("suchmaschine"), QStringLiteral("DuckDuckGo"));
        QCOMPARE(e.text("startseite"), QStringLiteral("https://duckduckgo.com"));
        QCOMPARE(e.text("theme"), QStringLiteral("Modern dunkel"));
        QCOMPARE(e.text("proxy_adresse"), QStringLiteral("127.0.0.1:9050"));
        QVERIFY(e.daten["letzte_update_erinnerung"].is_number_integer());
        QVERIFY(e.daten["listen_aktiv"] == LISTEN_STANDARD_AKTIV());
        for (const auto &s : SCHALTER)
            QCOMPARE(e.schalter(s.key), s.stufe[2]);
        // Nothing is written until something is saved.
        QVERIFY(!QFileInfo::exists(DATEN_ORDNER()));
    }

    void standardwerteWerdenNichtVeraendert()
    {
        Einstellungen e;
        // Changing e, even inside nested values, leaves the defaults untouched, so e.daten holds
        // its own copy.
        e.liste("lesezeichen").push_back(Json{{"titel", "x"}, {"url", "y"}});
        e.daten["listen_aktiv"]["easylist"] = false;
        QVERIFY(STANDARD_EINSTELLUNGEN()["lesezeichen"].empty());
        QVERIFY(STANDARD_EINSTELLUNGEN()["listen_aktiv"]["easylist"] == Json(true));
    }

    void alteDateiNurOhneNeue()
    {
        // A settings file in the legacy folder is read only while the new file is absent.
        const QString alt = ALTER_DATEN_ORDNER() + "/einstellungen.json";
        schreiben(alt, R"({"theme": "Modern hell"})");
        {
            Einstellungen e;
            QCOMPARE(e.text("theme"), QStringLiteral("Modern hell"));
            e.speichern();
        }
        // Saving writes to the new place, folder 0700 and file 0600, and the legacy file keeps its
        // content byte for byte.
        QCOMPARE(modus(DATEN_ORDNER()), mode_t(0700));
        QCOMPARE(modus(EINSTELLUNGS_DATEI()), mode_t(0600));
        QCOMPARE(lesen(alt), QByteArray(R"({"theme": "Modern hell"})"));

        // Once the new file exists the legacy one is never read again, not
        // even when the new one is broken.
        schreiben(EINSTELLUNGS_DATEI(), "{kaputt");
        Einstellungen e2;
        // A broken new file gives the defaults, not the legacy "Modern hell".
        QCOMPARE(e2.text("theme"), QStringLiteral("Modern dunkel"));
    }

    void ungueltigeDateienErgebenStandardwerte_data()
    {
        // Each row is content that is not a usable JSON object: a list, null, a number, cut-off
        // text, nothing, invalid UTF-8 and an embedded NUL.
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("liste") << QByteArray("[1, 2]");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("zahl") << QByteArray("42");
        QTest::newRow("kaputt") << QByteArray(R"({"theme": "Modern hell")");
        QTest::newRow("leer") << QByteArray();
        QTest::newRow("kein utf8") << QByteArray("{\"theme\": \"Modern \xff hell\"}");
        // The length is given explicitly so the NUL and the bytes after it are kept in the array.
        QTest::newRow("nul") << QByteArray("{\"theme\": \"a\0b\"}", 17);
    }
    void ungueltigeDateienErgebenStandardwerte()
    {
        QFETCH(QByteArray, inhalt);
        schreiben(EINSTELLUNGS_DATEI(), inhalt);
        // A valid legacy file sits next to the broken one and must still be ignored.
        schreiben(ALTER_DATEN_ORDNER() + "/einstellungen.json", R"({"theme": "Klassisch"})");
        StdoutFang fang;
        Einstellungen e;
        // Loading a broken file prints nothing on standard output.
        QCOMPARE(fang.text(), QString());
        QVERIFY(e.daten == STANDARD_EINSTELLUNGEN());
    }

    void ordnerStattDateiErgibtStandardwerte()
    {
        // A folder in place of the settings file also gives the defaults.
        QVERIFY(QDir().mkpath(EINSTELLUNGS_DATEI()));
        Einstellungen e;
        QVERIFY(e.daten == STANDARD_EINSTELLUNGEN());
    }

    void grosseDateien()
    {
        // 50 MB of valid settings still load; beyond 64 MiB a file is not ours.
        QByteArray gross = QByteArray("{\"theme\": \"Modern hell\", \"x\": \"") + QByteArray(50 * 1000 * 1000, 'a') + "\"}";
        schreiben(EINSTELLUNGS_DATEI(), gross);
        {
            Einstellungen e;
            QCOMPARE(e.text("theme"), QStringLiteral("Modern hell"));
        }
        // 65 MiB is past the 64 MiB cap, so the whole file is dropped, with nothing taken from it
        // partly.
        gross = QByteArray("{\"theme\": \"Modern hell\", \"x\": \"") + QByteArray(65 * 1024 * 1024, 'a') + "\"}";
        schreiben(EINSTELLUNGS_DATEI(), gross);
        Einstellungen e;
        QVERIFY(e.daten == STANDARD_EINSTELLUNGEN());
    }

    void zusammenfuehren()
    {
        // The file mixes unknown keys, a nested map, a doubled key and a number stored where a
        // switch is expected.
        schreiben(EINSTELLUNGS_DATEI(), R"({
  "unbekannt": [1, {"a": null}],
  "listen_aktiv": {"easylist": false},
  "theme": "Erst",
  "gpc_senden": 0,
  "theme": "Zuletzt",
  "zweites": "z"
})");
        Einstellungen e;
        // Known keys keep their place, unknown keys follow the defaults in file order.
        std::vector<std::string> keys;
        for (auto &[k, v] : e.daten.items())
            keys.push_back(k);
        // All default keys plus the two unknown ones; "theme" stays third, the default position of
        // that key.
        QCOMPARE(keys.size(), STANDARD_EINSTELLUNGEN().size() + 2);
        QCOMPARE(keys[2], std::string("theme"));
        QCOMPARE(keys[keys.size() - 2], std::string("unbekannt"));
        QCOMPARE(keys.back(), std::string("zweites"));
        // The last occurrence of a doubled key counts.
        QCOMPARE(e.text("theme"), QStringLiteral("Zuletzt"));
        // Nested values replace the default whole.
        QVERIFY(e.daten["listen_aktiv"] == (Json{{"easylist", false}}));
        // liste_aktiv answers keys missing from the stored map too: easyprivacy reads true and
        // easylist_de false, though neither is stored.
        QVERIFY(!liste_aktiv(e.daten["listen_aktiv"], "easylist"));
        QVERIFY(liste_aktiv(e.daten["listen_aktiv"], "easyprivacy"));
        QVERIFY(!liste_aktiv(e.daten["listen_aktiv"], "easylist_de"));
        // Values are taken as they stand; the truth rule reads them.
        QVERIFY(e.daten["gpc_senden"] == Json(0));
        QVERIFY(!e.schalter("gpc_senden"));
        // Missing switch keys keep their Maximal value.
        QVERIFY(e.schalter("fp_webgl"));
    }

    void wahrheitsregel_data()
    {
        // Columns: a raw JSON value and whether wahr counts it as on.
        QTest::addColumn<QByteArray>("wert");
        QTest::addColumn<bool>("an");
        // False, null, zero of either number type and empty text, list or object are off.
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("0.0") << QByteArray("0.0") << false;
        QTest::newRow("leerer text") << QByteArray("\"\"") << false;
        QTest::newRow("leere liste") << QByteArray("[]") << false;
        QTest::newRow("leeres objekt") << QByteArray("{}") << false;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("-1") << QByteArray("-1") << true;
        QTest::newRow("0.5") << QByteArray("0.5") << true;
        QTest::newRow("text") << QByteArray("\"x\"") << true;
        // Any other value is on, including the text "false", the list [0] and an object holding
        // false.
        QTest::newRow("text false") << QByteArray("\"false\"") << true;
        QTest::newRow("liste") << QByteArray("[0]") << true;
        QTest::newRow("objekt") << QByteArray("{\"a\": false}") << true;
    }
    void wahrheitsregel()
    {
        QFETCH(QByteArray, wert);
        QFETCH(bool, an);
        QCOMPARE(wahr(Json::parse(wert.toStdString())), an);
    }

    // Pins the exact file bytes: two-space indent, keys in insertion order rather than sorted,
    // non-ASCII written as raw UTF-8, empty containers as [] and {}, the double as written and no
    // trailing newline.
    void dateiformatByteFuerByte()
    {
        Einstellungen e;
        e.daten = Json::object();
        e.daten["a"] = true;
        e.daten["lesezeichen"] = Json::array({Json{{"titel", "Grüße aus Köln – „hier“"}, {"url", "https://x.test/"}}});
        e.daten["leer_l"] = Json::array();
        e.daten["leer_o"] = Json::object();
        e.daten["zeit"] = 1765781234.25;
        e.daten["null"] = nullptr;
        e.speichern();
        const QByteArray erwartet = "{\n"
                                    "  \"a\": true,\n"
                                    "  \"lesezeichen\": [\n"
                                    "    {\n"
                                    "      \"titel\": \"Grüße aus Köln – „hier“\",\n"
                                    "      \"url\": \"https://x.test/\"\n"
                                    "    }\n"
                                    "  ],\n"
                                    "  \"leer_l\": [],\n"
                                    "  \"leer_o\": {},\n"
                                    "  \"zeit\": 1765781234.25,\n"
                                    "  \"null\": null\n"
                                    "}";
        QCOMPARE(lesen(EINSTELLUNGS_DATEI()), erwartet);
    }

    void gespeicherteStandardwerteInReihenfolge()
    {
        Einstellungen e;
        e.speichern();
        const QByteArray text = lesen(EINSTELLUNGS_DATEI());
        // Defaults are written in their fixed order: suchmaschine first, proxy_aktiv last, and the
        // reminder time as the integer 0.
        QVERIFY(text.startsWith("{\n  \"suchmaschine\": \"DuckDuckGo\",\n  \"startseite\": "));
        QVERIFY(text.endsWith("  \"proxy_aktiv\": false\n}"));
        QVERIFY(text.contains("  \"letzte_update_erinnerung\": 0,\n  \"drittanbieter_cookies_blocken\": true,\n"));
        // Round trip: what was written reads back equal.
        Einstellungen wieder;
        QVERIFY(wieder.daten == e.daten);
    }

    // An existing folder keeps its 0755 on save, while the file itself is always set to 0600.
    void bestehenderOrdnerBehaeltRechte()
    {
        QVERIFY(QDir().mkpath(DATEN_ORDNER()));
        QVERIFY(::chmod(QFile::encodeName(DATEN_ORDNER()).constData(), 0755) == 0);
        schreiben(EINSTELLUNGS_DATEI(), "{}");
        QVERIFY(::chmod(QFile::encodeName(EINSTELLUNGS_DATEI()).constData(), 0644) == 0);
        Einstellungen e;
        e.speichern();
        QCOMPARE(modus(DATEN_ORDNER()), mode_t(0755));
        QCOMPARE(modus(EINSTELLUNGS_DATEI()), mode_t(0600));
        // No temporary files are left behind.
        QCOMPARE(QDir(DATEN_ORDNER()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"einstellungen.json"});
    }

    // At start the private folder and the folders in it are tightened to
    // 0700; files keep their modes and links are not followed.
    void ordnerWerdenPrivat()
    {
        const QString ordner = DATEN_ORDNER();
        QVERIFY(QDir().mkpath(ordner + QStringLiteral("/listen")));
        QVERIFY(QDir().mkpath(ordner + QStringLiteral("/blocklisten")));
        QTemporaryDir draussen;
        // The target outside the folder is set to 0755, so following the link would show up as a
        // changed mode.
        QVERIFY(::chmod(QFile::encodeName(draussen.path()).constData(), 0755) == 0);
        QVERIFY(QFile::link(draussen.path(), ordner + QStringLiteral("/verweis")));
        for (const char *pfad : {"", "/listen", "/blocklisten"})
            QVERIFY(::chmod(QFile::encodeName(ordner + QLatin1String(pfad)).constData(), 0755) == 0);
        schreiben(ordner + QStringLiteral("/listen/easylist.txt"), "x");
        QVERIFY(::chmod(QFile::encodeName(ordner + QStringLiteral("/listen/easylist.txt")).constData(), 0644) == 0);

        // Returns true on success; folders inside are tightened as well, but the file keeps 0644
        // and the link's target is not followed.
        QVERIFY(privat_ordner_absichern());
        QCOMPARE(modus(ordner), mode_t(0700));
        QCOMPARE(modus(ordner + QStringLiteral("/listen")), mode_t(0700));
        QCOMPARE(modus(ordner + QStringLiteral("/blocklisten")), mode_t(0700));
        QCOMPARE(modus(ordner + QStringLiteral("/listen/easylist.txt")), mode_t(0644));
        QCOMPARE(modus(draussen.path()), mode_t(0755));

        // Missing: made private.
        QVERIFY(QDir(ordner).removeRecursively());
        // A missing folder is created with 0700.
        QVERIFY(privat_ordner_absichern());
        QCOMPARE(modus(ordner), mode_t(0700));
    }

    void ordnerNichtAnlegbar()
    {
        // A plain file where the folder should be makes the save fail.
        schreiben(DATEN_ORDNER(), "eine Datei, wo der Ordner hin soll");
        Einstellungen e;
        // Capturing starts after e is built, so only the output of the save is counted.
        StdoutFang fang;
        e.speichern();
        const QString ausgabe = fang.text();
        // The failure is one line: the fixed prefix followed by a non-empty reason.
        QVERIFY2(ausgabe.startsWith("Einstellungen konnten nicht gespeichert werden: "), qPrintable(ausgabe));
        QCOMPARE(ausgabe.count('\n'), 1);
        QVERIFY(ausgabe.size() > QString("Einstellungen konnten nicht gespeichert werden: \n").size());
        // The map in memory is untouched.
        QVERIFY(e.daten == STANDARD_EINSTELLUNGEN());
    }

    void fehlgeschlagenesSpeichernBehaeltAlteDatei()
    {
        Einstellungen e;
        e.daten["theme"] = "Modern hell";
        e.speichern();
        const QByteArray vorher = lesen(EINSTELLUNGS_DATEI());
        QVERIFY(vorher.contains("Modern hell"));

        // A disk that fills up halfway: the file size limit makes write() fail.
        e.liste("lesezeichen").push_back(Json{{"titel", std::string(200000, 'x')}, {"url", "https://x.test/"}});
        struct rlimit alt{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &alt) == 0);
        // SIGXFSZ is ignored so that going past the limit makes the write fail instead of ending
        // the process.
        auto alter_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit klein = alt;
        // 100000 bytes is enough for the earlier file but too little for the new one.
        klein.rlim_cur = 100000;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &klein) == 0);
        StdoutFang fang;
        e.speichern();
        const QString ausgabe = fang.text();
        ::setrlimit(RLIMIT_FSIZE, &alt);
        std::signal(SIGXFSZ, alter_handler);

        QVERIFY2(ausgabe.startsWith("Einstellungen konnten nicht gespeichert werden: "), qPrintable(ausgabe));
        // The failed save leaves the old file intact and removes its partial copy.
        QCOMPARE(lesen(EINSTELLUNGS_DATEI()), vorher);
        QCOMPARE(QDir(DATEN_ORDNER()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"einstellungen.json"});
        // The next save writes the whole map again.
        e.speichern();
        // The next save writes the whole map again, including the long title.
        QVERIFY(lesen(EINSTELLUNGS_DATEI()).contains(QByteArray(200000, 'x')));
    }

    void typisierteLeserUeberlebenJedenTyp()
    {
        // Each key holds a value of the wrong type for its reader.
        schreiben(EINSTELLUNGS_DATEI(), R"({"lesezeichen": {"a": 1}, "listen_aktiv": [1, 2],
            "letzte_update_erinnerung": "gestern", "suchmaschine": 7, "js_erlaubt": ["a.test", 3, null, "b.test"],
            "startseite": null})");
        Einstellungen e;
        // text gives the fallback for a non-text value, and with no fallback a stored null gives
        // an empty string.
        QCOMPARE(e.text("suchmaschine", "DuckDuckGo"), QStringLiteral("DuckDuckGo"));
        QCOMPARE(e.text("startseite"), QString());
        QCOMPARE(e.zahl("letzte_update_erinnerung", -1), -1.0);
        // texte keeps only the strings of a list and gives an empty list for an object; liste
        // always returns a list, here an empty one in place of the object.
        QCOMPARE(e.texte("js_erlaubt"), (QStringList{"a.test", "b.test"}));
        QCOMPARE(e.texte("lesezeichen"), QStringList());
        QVERIFY(e.liste("lesezeichen").is_array());
        QVERIFY(e.liste("lesezeichen").empty());
        // A non-object activation map falls back to the defaults.
        QVERIFY(liste_aktiv(e.daten["listen_aktiv"], "easylist"));
        QVERIFY(!liste_aktiv(e.daten["listen_aktiv"], "borkhain"));
        QVERIFY(!liste_aktiv(e.daten["listen_aktiv"], "gibt_es_nicht"));
    }

    void cookieSchalterSpiegel()
    {
        Einstellungen e;
        QVERIFY(e.drittanbieter_cookies_blocken());
        e.daten["drittanbieter_cookies_blocken"] = 0;
        // After schalter_spiegeln the getter follows daten: 0 reads false by the truth rule.
        e.schalter_spiegeln();
        QVERIFY(!e.drittanbieter_cookies_blocken());
        e.daten["drittanbieter_cookies_blocken"] = "ja";
        // speichern updates it too: the text "ja" counts as true.
        e.speichern();
        QVERIFY(e.drittanbieter_cookies_blocken());
    }
};

// GUI-less main, since no widget is created here.
QTEST_GUILESS_MAIN(TestEinstellungen)
#include "tst_einstellungen.moc"
