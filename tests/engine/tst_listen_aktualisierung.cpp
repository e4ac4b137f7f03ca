// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "engine_helfer.h"
#include "testserver.h"

#include "app/einstellungen.h"
#include "filter/listen.h"
#include "filter/listen_aktualisierung.h"
#include "filter/listen_lader.h"
#include "filter/listen_stand.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds the on-disk path of a list from its key as LISTEN_ORDNER() + "/" + key + ".txt", so
// "easylist" gives <LISTEN_ORDNER()>/easylist.txt. The cases plant old lists at this path and read
// results back from it.
QString datei(const QString &key) { return LISTEN_ORDNER() + QLatin1Char('/') + key + QStringLiteral(".txt"); }

QByteArray lesen(const QString &pfad)
{
    QFile f(pfad);
    // A missing or unreadable file yields the marker "<fehlt>" rather than an empty array, so an
    // absent file never compares equal to an empty list.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

void schreibe(const QString &pfad, const QByteArray &inhalt)
{
    // Parent folders are created first because init() removes the whole data folder before each
    // case.
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    // Truncate makes sure a longer earlier file leaves no tail behind the new content.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

QByteArray liste(int regeln, const QByteArray &kennung)
{
    // Produces an Adblock Plus list whose title is kennung, with "Expires: 1 days" and then one
    // rule per index. liste(2, "alt") ends with ||alt0.example^ and ||alt1.example^. Different
    // names or counts give different bodies, so a byte comparison shows which list is on disk.
    QByteArray b = "[Adblock Plus 2.0]\n! Title: " + kennung + "\n! Expires: 1 days\n";
    for (int i = 0; i < regeln; ++i)
        b += "||" + kennung + QByteArray::number(i) + ".example^\n";
    return b;
}

} // namespace

class TestListenAktualisierung : public QObject
{
    Q_OBJECT

    TestServer *srv = nullptr;
    QString basis;
    // What the server answers for the list, and the requests it saw.
    std::function<Antwort(const Anfrage &)> antworten;

    // One source with key "easylist" and display name "EasyList (Werbung)" at url. The test
    // certificate is the trusted CA, and the limit is 5000 ms. The display name is the prefix the
    // error checks look for.
    ListenLader::Optionen optionen(const QString &url)
    {
        ListenLader::Optionen o;
        o.quellen.append({QStringLiteral("easylist"), QStringLiteral("EasyList (Werbung)"), url});
        o.ca = QList<QSslCertificate>{TestServer::zertifikat()};
        o.zeitlimit_ms = 5000;
        return o;
    }

    // An old list on disk, last checked two days ago (it expires after one).
    void alte_liste(const QByteArray &inhalt, const QByteArray &etag = {})
    {
        schreibe(datei(QStringLiteral("easylist")), inhalt);
        ListenStand s;
        s.etag = etag;
        // Two days back against an Expires of one day makes the list due at the next check.
        s.geprueft = QDateTime::currentDateTimeUtc().addDays(-2);
        // stand_schreiben reports success with an empty string; any other text is its error
        // message.
        QCOMPARE(stand_schreiben(QStringLiteral("easylist"), s), QString());
    }

    // One check to its end; the signals it gave.
    struct Runde
    {
        // Number of listen_geaendert signals seen during one round.
        int geaendert = 0;
        QStringList fehler;
    };
    // Runs one pruefen call to its end and records the signals it caused. It waits only when a
    // download was actually started.
    Runde runde(ListenAktualisierung &a)
    {
        Runde r;
        // Both lambdas capture the local r by reference. They stay valid only because both
        // connections are removed before runde returns.
        auto c1 = connect(&a, &ListenAktualisierung::listen_geaendert, this, [&] { ++r.geaendert; });
        auto c2 = connect(&a, &ListenAktualisierung::fehler, this, [&](const QString &t) { r.fehler << t; });
        const QStringList keys = a.pruefen();
        // pruefen returns the keys it started fetching. An empty result means nothing was due, so
        // there is nothing to wait for.
        if (!keys.isEmpty())
            testhelfer::warte_bis([&] { return !a.laeuft(); }, 20000);
        // Delivers signals still queued from the end of the work, so the counts are complete
        // before the connections go.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        disconnect(c1);
        disconnect(c2);
        return r;
    }

private slots:
    void initTestCase()
    {
        srv = &testhelfer::server();
        basis = QStringLiteral("https://localhost:") + QString::number(srv->tls_port());
        // Only URLs containing "/aktuell" are answered here, and only while a case has set
        // antworten. Every other request gets std::nullopt from this handler.
        srv->setze_handler([this](const Anfrage &an) -> std::optional<Antwort> {
            if (!an.url.contains(QLatin1String("/aktuell")) || !antworten)
                return std::nullopt;
            return antworten(an);
        });
    }
    void init()
    {
        // Each case starts with no list files and no stand records. antworten is cleared so a
        // lambda from an earlier case, which may capture that case's locals, is never called
        // again.
        QDir(DATEN_ORDNER()).removeRecursively();
        srv->zuruecksetzen();
        antworten = nullptr;
    }

    void abgelaufen_wird_erneuert()
    {
        Einstellungen einst;
        // Only easylist is switched on. Because alte_liste makes it two days old, pruefen has to
        // fetch it.
        einst.daten["listen_aktiv"] = Json{{"easylist", true}};
        alte_liste(liste(50, "alt"));
        antworten = [](const Anfrage &) {
            Antwort a;
            a.typ = "text/plain";
            a.body = liste(60, "neu");
            // The ETag sent here is the value the stand record must hold after the round.
            a.kopf = {{"ETag", "\"v2\""}, {"Last-Modified", "Tue, 15 Dec 2026 10:00:00 GMT"}};
            return a;
        };
        ListenAktualisierung a(einst, [] { return QNetworkProxy(QNetworkProxy::NoProxy); });
        a.optionen_setzen(optionen(basis + QStringLiteral("/aktuell")));
        const Runde r = runde(a);
        QCOMPARE(r.geaendert, 1);
        QVERIFY(r.fehler.isEmpty());
        // The 60-rule body from the server has replaced the 50-rule one that was on disk.
        QCOMPARE(lesen(datei(QStringLiteral("easylist"))), liste(60, "neu"));
        QCOMPARE(stand_lesen(QStringLiteral("easylist")).etag, QByteArray("\"v2\""));
        // Fresh now: the next check asks nobody.
        srv->zuruecksetzen();
        // The successful round has just set the check time, so the list is fresh and pruefen
        // starts nothing.
        QVERIFY(a.pruefen().isEmpty());
        QVERIFY(srv->anfragen_an(QStringLiteral("/aktuell")).isEmpty());
    }

    void frisch_bleibt()
    {
        Einstellungen einst;
        einst.daten["listen_aktiv"] = Json{{"easylist", true}};
        // Only the file is written here; no stand record is created.
        schreibe(datei(QStringLiteral("easylist")), liste(5, "frisch")); // written just now
        ListenAktualisierung a(einst, [] { return QNetworkProxy(QNetworkProxy::NoProxy); });
        a.optionen_setzen(optionen(basis + QStringLiteral("/aktuell")));
        QVERIFY(a.pruefen().isEmpty());
        // A day later (its Expires line) it is due.
        a.uhr_setzen([] { return QDateTime::currentDateTimeUtc().addSecs(25 * 3600); });
        QCOMPARE(a.pruefen(), QStringList{QStringLiteral("easylist")});
        // Lets the started download finish before a goes out of scope.
        testhelfer::warte_bis([&] { return !a.laeuft(); }, 20000);
    }

    void inaktiv_und_nicht_geladen_bleiben()
    {
        Einstellungen einst;
        einst.daten["listen_aktiv"] = Json{{"easylist", false}, {"easyprivacy", true}};
        // This old easylist would be due, but it is switched off and so must not be fetched.
        alte_liste(liste(5, "aus"));
        ListenAktualisierung a(einst, [] { return QNetworkProxy(QNetworkProxy::NoProxy); });
        a.optionen_setzen(optionen(basis + QStringLiteral("/aktuell")));
        QVERIFY(a.pruefen().isEmpty()); // easylist off; easyprivacy never downloaded
    }

    void unveraendert_304()
    {
        Einstellungen einst;
        einst.daten["listen_aktiv"] = Json{{"easylist", true}};
        // The stored stand carries the ETag "\"v1\"", which the client should send back.
        alte_liste(liste(20, "alt"), "\"v1\"");
        QByteArray gesehen;
        // Records the if-none-match header the client sent. The server answers 304 with no body
        // only when the header matches; otherwise it returns 200 with a different list, so a
        // missing header would show up as a changed file.
        antworten = [&](const Anfrage &an) {
            gesehen = an.kopf.value("if-none-match");
            Antwort a;
            a.status = gesehen == "\"v1\"" ? 304 : 200;
            a.typ = "text/plain";
            a.body = a.status == 200 ? liste(20, "neu") : QByteArray();
            return a;
        };
        // Taken before the round. The stored geprueft must not lie more than one second before it,
        // which shows that a 304 still counts as a completed check.
        const QDateTime vorher = QDateTime::currentDateTimeUtc();
        ListenAktualisierung a(einst, [] { return QNetworkProxy(QNetworkProxy::NoProxy); });
        a.optionen_setzen(optionen(basis + QStringLiteral("/aktuell")));
        const Runde r = runde(a);
        QCOMPARE(gesehen, QByteArray("\"v1\""));
        QCOMPARE(r.geaendert, 0);
        QVERIFY2(r.fehler.isEmpty(), qPrintable(r.fehler.join('\n')));
        // On a 304 the old file is kept byte for byte.
        QCOMPARE(lesen(datei(QStringLiteral("easylist"))), liste(20, "alt"));
        QVERIFY(stand_lesen(QStringLiteral("easylist")).geprueft >= vorher.addSecs(-1));
        QCOMPARE(stand_lesen(QStringLiteral("easylist")).etag, QByteArray("\"v1\""));
    }

    void fehler_behaelt_alte_liste_und_meldet_einmal()
    {
        Einstellungen einst;
        einst.daten["listen_aktiv"] = Json{{"easylist", true}};
        alte_liste(liste(20, "alt"));
        antworten = [](const Anfrage &) {
            Antwort a;
            // A 500 answer with a body makes the fetch fail even though the server did reply.
            a.status = 500;
            a.body = "kaputt";
            return a;
        };
        ListenAktualisierung a(einst, [] { return QNetworkProxy(QNetworkProxy::NoProxy); });
        a.optionen_setzen(optionen(basis + QStringLiteral("/aktuell")));
        Runde r = runde(a);
        QCOMPARE(r.geaendert, 0);
        QCOMPARE(r.fehler.size(), 1);
        // The error text is the source's display name, a colon, and the HTTP status.
        QVERIFY2(r.fehler[0].contains(QLatin1String("EasyList (Werbung): HTTP-Status 500")), qPrintable(r.fehler[0]));
        QCOMPARE(lesen(datei(QStringLiteral("easylist"))), liste(20, "alt"));
        // Still due (the check failed), asked again, but not told again.
        r = runde(a);
        // Two requests in total: one from the first round and one from this round.
        QCOMPARE(srv->anfragen_an(QStringLiteral("/aktuell")).size(), 2);
        // The repeated failure is not reported a second time.
        QVERIFY(r.fehler.isEmpty());
    }

    void beschaedigte_liste_abgelehnt()
    {
        Einstellungen einst;
        einst.daten["listen_aktiv"] = Json{{"easylist", true}};
        // 200 old rules are on disk; the server then answers with only 19. The expected error text
        // contains "beschädigt", and the old file must survive.
        alte_liste(liste(200, "alt"));
        antworten = [](const Anfrage &) {
            Antwort a;
            a.typ = "text/plain";
            a.body = liste(19, "kurz");
            return a;
        };
        ListenAktualisierung a(einst, [] { return QNetworkProxy(QNetworkProxy::NoProxy); });
        a.optionen_setzen(optionen(basis + QStringLiteral("/aktuell")));
        const Runde r = runde(a);
        QCOMPARE(r.geaendert, 0);
        QCOMPARE(r.fehler.size(), 1);
        QVERIFY2(r.fehler[0].contains(QStringLiteral("beschädigt")), qPrintable(r.fehler[0]));
        QCOMPARE(lesen(datei(QStringLiteral("easylist"))), liste(200, "alt"));
    }

    void ueber_den_proxy()
    {
        // A host only the proxy knows (one the test certificate names):
        // the list arrives only through it.
        Einstellungen einst;
        einst.daten["listen_aktiv"] = Json{{"easylist", true}};
        alte_liste(liste(10, "alt"));
        const QString url = QStringLiteral("https://www.beispiel.test/aktuell");
        antworten = [](const Anfrage &) {
            Antwort a;
            a.typ = "text/plain";
            a.body = liste(10, "proxy");
            return a;
        };
        // The proxy is the test server's plain port, not its TLS port.
        const quint16 port = srv->port();
        ListenAktualisierung a(einst, [port] {
            return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port);
        });
        a.optionen_setzen(optionen(url));
        const Runde r = runde(a);
        QVERIFY2(r.fehler.isEmpty(), qPrintable(r.fehler.join('\n')));
        QCOMPARE(r.geaendert, 1);
        QCOMPARE(lesen(datei(QStringLiteral("easylist"))), liste(10, "proxy"));
        // The server saw a request for that host name, which could only have reached it through
        // the proxy.
        QVERIFY(!srv->anfragen_an(QStringLiteral("www.beispiel.test/aktuell")).isEmpty());
    }

    void unveraendert_ohne_datei()
    {
        // A server that answers 304 to a request that asked for no such thing.
        antworten = [](const Anfrage &) {
            Antwort a;
            a.status = 304;
            return a;
        };
        ListenLader::Optionen o = optionen(basis + QStringLiteral("/aktuell"));
        // Update mode is on, but init() has removed the data folder, so there is no file and no
        // ETag the 304 could refer to.
        o.aktualisieren = true;
        ListenLader lader({QStringLiteral("easylist")}, nullptr, o);
        QStringList texte;
        connect(&lader, &ListenLader::fertig, this, [&](const QString &t) { texte << t; });
        lader.start();
        // First waits for the fertig text; wait() then blocks until the loader has stopped.
        QVERIFY(testhelfer::warte_bis([&] { return !texte.isEmpty(); }, 20000));
        lader.wait();
        QVERIFY2(texte[0].startsWith(QStringLiteral("✗ EasyList (Werbung): Server meldet")), qPrintable(texte[0]));
        // A 304 of this kind creates neither a list file nor a stand record.
        QVERIFY(!QFile::exists(datei(QStringLiteral("easylist"))));
        QVERIFY(!QFile::exists(stand_pfad(QStringLiteral("easylist"))));
    }
};

NK_ENGINE_TEST_MAIN(TestListenAktualisierung)
#include "tst_listen_aktualisierung.moc"
