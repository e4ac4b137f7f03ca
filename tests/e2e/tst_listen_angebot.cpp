// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers

// The first window of a start without any filter list offers the active
// catalogue lists once; the downloads it starts go to the loopback HTTPS
// server under the catalogue's keys. The security report warns while the
// network-rule switch is on and no rule is loaded.

#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "app/schalter.h"
#include "features/listen_angebot.h"
#include "filter/listen.h"
#include "filter/listen_lader.h"
#include "testbrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

namespace {

struct Box
{
    QString titel;
    QString text;
};

QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

void schreibe(const QString &pfad, const QByteArray &inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(inhalt), inhalt.size());
}

QString liste_pfad(const QString &key) { return LISTEN_ORDNER() + QLatin1Char('/') + key + QStringLiteral(".txt"); }

QString label(const char *key)
{
    for (const auto &s : SCHALTER)
        if (std::string_view(s.key) == key)
            return QString::fromUtf8(s.label);
    return QString();
}

const QStringList STANDARD_AKTIV{QStringLiteral("easylist"), QStringLiteral("easyprivacy"), QStringLiteral("urlhaus")};

} // namespace

class TestListenAngebot : public QObject
{
    Q_OBJECT

    TestServer *srv = nullptr;
    QString basis;
    QList<Box> fragen;
    QList<Box> infos;
    bool antwort = false;

    // A window as the program builds it, on settings read from the file as at
    // a start; shown, as the program shows its window.
    struct Fenster
    {
        std::unique_ptr<Einstellungen> einst;
        std::unique_ptr<testhelfer::Testbrowser> b;
    };
    Fenster starten(bool zeigen = true)
    {
        Fenster f;
        f.einst = std::make_unique<Einstellungen>();
        f.b = std::make_unique<testhelfer::Testbrowser>(f.einst.get());
        if (zeigen)
            f.b->show();
        return f;
    }

    // The question comes from a zero-delay timer after the first Show; this
    // is ample time for one that would come.
    static void ereignisse_abwarten() { QTest::qWait(400); }

    void einstellungen_schreiben(const Json &mehr)
    {
        Json d = Json::object();
        d["startseite"] = "about:blank";
        d["update_hinweis"] = false;
        for (const auto &[k, v] : mehr.items())
            d[k] = v;
        schreibe(EINSTELLUNGS_DATEI(), QByteArray::fromStdString(d.dump(2)));
    }

    QStringList bericht(testhelfer::Testbrowser &b)
    {
        QString text;
        dialoge::Testantworten a;
        a.info = [&](dialoge::Art, const QString &titel, const QString &t) {
            if (titel == QLatin1String("Sicherheits-Check"))
                text = t;
        };
        dialoge::testantworten_setzen(a);
        b.sicherheits_check();
        antworten_setzen();
        return text.split(QLatin1Char('\n'));
    }

    QString filterlisten_zeile(testhelfer::Testbrowser &b)
    {
        for (const QString &z : bericht(b))
            if (z.contains(label("filterlisten_nutzen")))
                return z;
        return QStringLiteral("<fehlt>");
    }

    void antworten_setzen()
    {
        dialoge::Testantworten a;
        a.frage = [this](dialoge::Art, const QString &titel, const QString &text) {
            fragen.append({titel, text});
            return antwort;
        };
        a.info = [this](dialoge::Art, const QString &titel, const QString &text) { infos.append({titel, text}); };
        dialoge::testantworten_setzen(a);
    }

private slots:
    void initTestCase()
    {
        srv = &testhelfer::server();
        // Every download of the window goes to the loopback server, same keys.
        basis = testhelfer::listen_vom_testserver();
        antworten_setzen();
    }

    void cleanupTestCase()
    {
        dialoge::testantworten_setzen({});
        ListenLader::testvorgabe_setzen(std::nullopt);
    }

    void init()
    {
        QDir(LISTEN_ORDNER()).removeRecursively();
        QDir(BLOCK_ORDNER()).removeRecursively();
        einstellungen_schreiben(Json::object());
        fragen.clear();
        infos.clear();
        antwort = false;
        srv->zuruecksetzen();
        // Each case is a program start of its own.
        listen_angebot_neuer_start();
    }

    // No list at all: the first window asks once, naming the active lists;
    // neither showing it again nor a second window asks again.
    void einmal_im_ersten_fenster()
    {
        Fenster erstes = starten();
        QVERIFY(testhelfer::warte_bis([&] { return !fragen.isEmpty(); }, 5000));
        ereignisse_abwarten();
        QCOMPARE(fragen.size(), 1);
        QCOMPARE(fragen[0].titel, QStringLiteral("Filterlisten"));
        QCOMPARE(fragen[0].text, listen_angebot_text(STANDARD_AKTIV));
        QVERIFY(fragen[0].text.contains(QStringLiteral("\n• EasyList (Werbung)\n• EasyPrivacy (Tracking)\n• URLhaus "
                                                       "(Schadsoftware-Domains)\n")));
        QVERIFY(!fragen[0].text.contains(QStringLiteral("Borkhain")));

        erstes.b->hide();
        erstes.b->show();
        Fenster zweites = starten();
        ereignisse_abwarten();
        QCOMPARE(fragen.size(), 1);
    }

    // A window that is never shown does not take the start's question away.
    void erst_beim_zeigen()
    {
        Fenster verborgen = starten(false);
        ereignisse_abwarten();
        QVERIFY(fragen.isEmpty());
        Fenster gezeigt = starten();
        QVERIFY(testhelfer::warte_bis([&] { return !fragen.isEmpty(); }, 5000));
        QCOMPARE(fragen.size(), 1);
    }

    // Only when the switch is on and no list could give it rules.
    void wann_gefragt_wird_data()
    {
        QTest::addColumn<QByteArray>("einstellungen");
        QTest::addColumn<QString>("datei"); // relative to ~/.nebelkauz; empty: none
        QTest::addColumn<QStringList>("angebot");

        QTest::newRow("nichts da") << QByteArray("{}") << QString() << STANDARD_AKTIV;
        QTest::newRow("Liste da") << QByteArray("{}") << QStringLiteral("listen/easyprivacy.txt") << QStringList();
        QTest::newRow("eigene Liste da") << QByteArray("{}") << QStringLiteral("blocklisten/meine.txt")
                                         << QStringList();
        QTest::newRow("versteckte eigene Liste") << QByteArray("{}") << QStringLiteral("blocklisten/.x.txt")
                                                 << QStringList();
        QTest::newRow("eigene Datei, keine Liste") << QByteArray("{}") << QStringLiteral("blocklisten/notiz.md")
                                                   << STANDARD_AKTIV;
        QTest::newRow("Schalter aus") << QByteArray(R"({"filterlisten_nutzen": false})") << QString()
                                      << QStringList();
        QTest::newRow("Schalter 0") << QByteArray(R"({"filterlisten_nutzen": 0})") << QString() << QStringList();
        QTest::newRow("Schalter als Text") << QByteArray(R"({"filterlisten_nutzen": "ja"})") << QString()
                                           << STANDARD_AKTIV;
        // The file of a list that is not active is not read: nothing gives rules.
        QTest::newRow("nur inaktive Liste da") << QByteArray("{}") << QStringLiteral("listen/borkhain.txt")
                                               << STANDARD_AKTIV;
        QTest::newRow("eigene Auswahl")
            << QByteArray(R"({"listen_aktiv": {"easylist": false, "borkhain": true}})") << QString()
            << QStringList{QStringLiteral("easyprivacy"), QStringLiteral("borkhain"), QStringLiteral("urlhaus")};
        QTest::newRow("keine Liste aktiv")
            << QByteArray(R"({"listen_aktiv": {"easylist": false, "easyprivacy": false, "urlhaus": false}})")
            << QString() << QStringList();
        QTest::newRow("Auswahl kein Objekt") << QByteArray(R"({"listen_aktiv": [1]})") << QString() << STANDARD_AKTIV;
    }

    void wann_gefragt_wird()
    {
        QFETCH(QByteArray, einstellungen);
        QFETCH(QString, datei);
        QFETCH(QStringList, angebot);
        einstellungen_schreiben(Json::parse(einstellungen.toStdString()));
        if (!datei.isEmpty())
            schreibe(DATEN_ORDNER() + QLatin1Char('/') + datei, "||werbung.nk-test.example^\n");

        Fenster f = starten();
        QCOMPARE(listen_angebot_schluessel(f.einst->daten), angebot);
        if (angebot.isEmpty()) {
            ereignisse_abwarten();
            QVERIFY(fragen.isEmpty());
        } else {
            QVERIFY(testhelfer::warte_bis([&] { return !fragen.isEmpty(); }, 5000));
            QCOMPARE(fragen.size(), 1);
            QCOMPARE(fragen[0].text, listen_angebot_text(angebot));
        }
    }

    // No leaves files, settings and the downloader alone; the next start
    // (new settings store, new window, fresh process state) asks again.
    void nein_aendert_nichts()
    {
        const QByteArray datei_vorher = lies(EINSTELLUNGS_DATEI());
        {
            Fenster f = starten();
            const Json daten_vorher = f.einst->daten;
            QVERIFY(testhelfer::warte_bis([&] { return !fragen.isEmpty(); }, 5000));
            ereignisse_abwarten();
            QCOMPARE(fragen.size(), 1);
            QVERIFY(!f.b->kern().listen_download());
            QVERIFY(f.einst->daten == daten_vorher);
            QVERIFY(!QFileInfo::exists(LISTEN_ORDNER()));
            QCOMPARE(lies(EINSTELLUNGS_DATEI()), datei_vorher);
            QVERIFY(srv->anfragen_an(QStringLiteral("/liste/")).isEmpty());
            QVERIFY(infos.isEmpty());
        }

        listen_angebot_neuer_start();
        Fenster neu = starten();
        QVERIFY(testhelfer::warte_bis([&] { return fragen.size() == 2; }, 5000));
        QCOMPARE(fragen[1].text, fragen[0].text);
        QCOMPARE(lies(EINSTELLUNGS_DATEI()), datei_vorher);
    }

    // Yes downloads exactly the active lists, through the window's own
    // download (result box, reload), and writes no setting.
    void ja_laedt_die_aktiven_listen()
    {
        einstellungen_schreiben(Json::parse(R"({"listen_aktiv": {"easyprivacy": false, "easylist_de": true}})"));
        const QStringList erwartet{QStringLiteral("easylist"), QStringLiteral("easylist_de"),
                                   QStringLiteral("urlhaus")};
        for (const auto &l : LISTEN) {
            Antwort a;
            a.typ = "text/plain";
            a.body = "0.0.0.0 " + QByteArray(l.key).replace('_', '-') + ".nk-test.example\n";
            srv->setze(basis + QStringLiteral("/liste/") + QString::fromUtf8(l.key), a);
        }
        const QByteArray datei_vorher = lies(EINSTELLUNGS_DATEI());
        antwort = true;

        Fenster f = starten();
        QVERIFY(testhelfer::warte_bis([&] { return !fragen.isEmpty(); }, 5000));
        QVERIFY(f.b->kern().listen_download());
        QCOMPARE(f.b->kern().listen_download()->schluessel, erwartet);
        QVERIFY(testhelfer::warte_bis([&] { return !infos.isEmpty(); }, 20000));
        QCOMPARE(infos[0].titel, QStringLiteral("Filterlisten"));
        QVERIFY2(infos[0].text.startsWith(QStringLiteral("✓ EasyList (Werbung)\n✓ EasyList Germany (deutsche Seiten)\n"
                                                         "✓ URLhaus (Schadsoftware-Domains)")),
                 qPrintable(infos[0].text));

        QStringList geholt;
        for (const Anfrage &a : srv->anfragen_an(QStringLiteral("/liste/")))
            geholt << a.url.section(QLatin1Char('/'), -1);
        QCOMPARE(geholt, erwartet);
        for (const auto &l : LISTEN)
            QCOMPARE(QFileInfo::exists(liste_pfad(QString::fromUtf8(l.key))),
                     erwartet.contains(QString::fromUtf8(l.key)));
        // The reload after the download has the new lists in force.
        QVERIFY(testhelfer::warte_bis([&] { return f.b->kern().blocker().ist_geblockt(QStringLiteral("easylist-de.nk-test.example")); }));
        QVERIFY(!f.b->kern().blocker().ist_geblockt(QStringLiteral("easyprivacy.nk-test.example")));
        QCOMPARE(lies(EINSTELLUNGS_DATEI()), datei_vorher);
        QCOMPARE(fragen.size(), 1);
    }

    // The report's line of the network-rule switch: a warning while the switch
    // is on and the tables hold no network rule, the tick once they do, the
    // cross when the switch is off.
    void bericht_ohne_netzwerkregeln()
    {
        Fenster f = starten(false);
        // The first load has read what there is (nothing but the built-in list).
        QVERIFY(testhelfer::warte_bis([&] { return f.b->kern().blocker().info().contains(QStringLiteral("Domains")); }));
        QVERIFY(!f.b->kern().blocker().hat_regeln());
        const QString warnung = QStringLiteral("  ⚠ ") + label("filterlisten_nutzen")
            + QStringLiteral(" – an, aber keine Netzwerkregeln geladen: Filterlisten unter Einstellungen → Filter "
                             "herunterladen");
        QCOMPARE(filterlisten_zeile(*f.b), warnung);

        f.einst->daten["filterlisten_nutzen"] = false;
        QCOMPARE(filterlisten_zeile(*f.b), QStringLiteral("  ✗ ") + label("filterlisten_nutzen"));
        f.einst->daten["filterlisten_nutzen"] = true;

        schreibe(liste_pfad(QStringLiteral("easylist")), "||werbung.nk-test.example^\n");
        f.b->kern().blocker_neu_laden();
        QVERIFY(testhelfer::warte_bis([&] { return f.b->kern().blocker().hat_regeln(); }));
        QCOMPARE(filterlisten_zeile(*f.b), QStringLiteral("  ✓ ") + label("filterlisten_nutzen"));
        int warnzeilen = 0;
        for (const QString &z : bericht(*f.b))
            warnzeilen += z.startsWith(QStringLiteral("  ⚠"));
        QCOMPARE(warnzeilen, 0);
    }
};

NK_ENGINE_TEST_MAIN(TestListenAngebot)
#include "tst_listen_angebot.moc"
