// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/listen.h"
#include "filter/listen_stand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// HOME points at a temporary folder, and init clears LISTEN_ORDNER before each test function and
// each data row.
class TstListenStand : public QObject
{
    Q_OBJECT

    QTemporaryDir heim;

    // Parent folders are made first. A failed open ends only this helper, with the failure
    // recorded.
    static void schreibe(const QString &pfad, const QByteArray &inhalt)
    {
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(heim.isValid());
        qputenv("HOME", QFile::encodeName(heim.path()));
    }
    void init() { QDir(LISTEN_ORDNER()).removeRecursively(); }

    // Only a line starting with "!" counts, and "expires" and the unit are matched without regard
    // to case. The result is held to between 24 and 14 * 24 = 336 hours: 12 hours and 0 days
    // become 24, while 999999 hours and 20 days (480) become 336. A bare number means days, so 3
    // becomes 72. A missing line, unreadable text, an overflowing number or empty input gives 96.
    void ablauf_data()
    {
        QTest::addColumn<QByteArray>("kopf");
        QTest::addColumn<int>("stunden");
        QTest::newRow("easylist") << QByteArray("[Adblock Plus 2.0]\n! Version: 1\n! Expires: 4 days (update frequency)\n")
                                  << 96;
        QTest::newRow("zwei tage") << QByteArray("! Expires: 2 days\n||a.example^\n") << 48;
        QTest::newRow("ein tag") << QByteArray("! Expires: 1 day\n") << 24;
        QTest::newRow("stunden, zu kurz") << QByteArray("! Expires: 12 hours\n") << 24;
        // A CRLF ending still parses as 36.
        QTest::newRow("stunden") << QByteArray("! Expires: 36 hours\r\n") << 36;
        QTest::newRow("null tage") << QByteArray("! Expires: 0 days\n") << 24;
        QTest::newRow("riesig") << QByteArray("! Expires: 999999 hours\n") << 14 * 24;
        QTest::newRow("ueberlauf") << QByteArray("! Expires: 99999999999999999999 days\n") << 96;
        QTest::newRow("zwanzig tage") << QByteArray("! expires: 20 DAYS\n") << 14 * 24;
        QTest::newRow("ohne einheit") << QByteArray("! Expires: 3\n") << 72;
        QTest::newRow("keine zeile") << QByteArray("||a.example^\n") << 96;
        QTest::newRow("unsinn") << QByteArray("! Expires: bald\n") << 96;
        QTest::newRow("keine kommentarzeile") << QByteArray("Expires: 1 days\n") << 96;
        QTest::newRow("leer") << QByteArray() << 96;
    }
    void ablauf()
    {
        QFETCH(QByteArray, kopf);
        QFETCH(int, stunden);
        QCOMPARE(ablauf_stunden(kopf), stunden);
    }

    void beschaedigt_data()
    {
        QTest::addColumn<QByteArray>("alt");
        QTest::addColumn<QByteArray>("neu");
        QTest::addColumn<bool>("erwartet");
        // Each rule line is followed by a blank line and a comment, so only the rule count differs
        // between the alt and neu texts.
        const auto regeln = [](int n) {
            QByteArray b("! Titel\n[Adblock Plus 2.0]\n");
            for (int i = 0; i < n; ++i)
                b += "||r" + QByteArray::number(i) + ".example^\n\n! x\n";
            return b;
        };
        // The new list counts as damaged only when it has fewer than a tenth of the old rules. 10
        // of 100 passes and 9 of 100 fails. A short error page replacing 1000 rules is damaged. An
        // empty old list never makes a new one damaged.
        QTest::newRow("gleich") << regeln(100) << regeln(100) << false;
        QTest::newRow("ein zehntel") << regeln(100) << regeln(10) << false;
        QTest::newRow("weniger") << regeln(100) << regeln(9) << true;
        QTest::newRow("fehlerseite") << regeln(1000) << QByteArray("Service Unavailable\n") << true;
        QTest::newRow("vorher leer") << QByteArray() << regeln(1) << false;
    }
    void beschaedigt()
    {
        QFETCH(QByteArray, alt);
        QFETCH(QByteArray, neu);
        QFETCH(bool, erwartet);
        // The global function is named with :: because this test slot has the same name.
        QCOMPARE(::beschaedigt(regel_zeilen(alt), regel_zeilen(neu)), erwartet);
    }

    // stand_schreiben returns an empty string on success. The three fields must read back
    // unchanged.
    void stand_hin_und_zurueck()
    {
        QDir().mkpath(LISTEN_ORDNER());
        ListenStand s;
        s.etag = "\"abc\"";
        s.zuletzt_geaendert = "Tue, 15 Dec 2026 10:00:00 GMT";
        s.geprueft = QDateTime::fromString(QStringLiteral("2026-12-15T11:00:00Z"), Qt::ISODate);
        QCOMPARE(stand_schreiben(QStringLiteral("easylist"), s), QString());
        const ListenStand l = stand_lesen(QStringLiteral("easylist"));
        QCOMPARE(l.etag, s.etag);
        QCOMPARE(l.zuletzt_geaendert, s.zuletzt_geaendert);
        QCOMPARE(l.geprueft, s.geprueft);
        // A value with a line break cannot shift the lines.
        s.etag = "a\nb";
        QCOMPARE(stand_schreiben(QStringLiteral("easylist"), s), QString());
        // Even with a newline inside the etag, the check time still reads back correctly. For a
        // list without a stand file, geprueft is invalid.
        QCOMPARE(stand_lesen(QStringLiteral("easylist")).geprueft, s.geprueft);
        QVERIFY(!stand_lesen(QStringLiteral("fehlt")).geprueft.isValid());
    }

    // "Expires: 2 days" gives 48 hours. A check 47 hours ago is not due, and one hour later it
    // reaches 48 hours and is due.
    void faellig()
    {
        const QDateTime jetzt = QDateTime::currentDateTimeUtc();
        // The global function is named with :: because this test slot has the same name.
        QVERIFY(!::faellig(QStringLiteral("easylist"), jetzt)); // no file: nothing to refresh
        schreibe(LISTEN_ORDNER() + QStringLiteral("/easylist.txt"), "! Expires: 2 days\n||a.example^\n");
        ListenStand s;
        s.geprueft = jetzt.addSecs(-47 * 3600);
        QCOMPARE(stand_schreiben(QStringLiteral("easylist"), s), QString());
        QVERIFY(!::faellig(QStringLiteral("easylist"), jetzt));
        QVERIFY(::faellig(QStringLiteral("easylist"), jetzt.addSecs(3600)));
        // A check time far in the future (clock set back) does not keep it fresh.
        s.geprueft = jetzt.addDays(300);
        QCOMPARE(stand_schreiben(QStringLiteral("easylist"), s), QString());
        // A check time 300 days ahead makes the list due at once instead of fresh.
        QVERIFY(::faellig(QStringLiteral("easylist"), jetzt));
        // Never checked: the file's own age counts.
        QFile::remove(stand_pfad(QStringLiteral("easylist")));
        // Without a stand file, the just-written file's own time is used. So it is not due now,
        // but due after 3 days, which is past 48 hours.
        QVERIFY(!::faellig(QStringLiteral("easylist"), jetzt));
        QVERIFY(::faellig(QStringLiteral("easylist"), jetzt.addDays(3)));
    }

    void proxy_data()
    {
        QTest::addColumn<bool>("an");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("aus") << false << "127.0.0.1:9050" << int(QNetworkProxy::NoProxy) << "" << 0;
        QTest::newRow("tor") << true << "127.0.0.1:9050" << int(QNetworkProxy::Socks5Proxy) << "127.0.0.1" << 9050;
        QTest::newRow("name") << true << "proxy.lan:1080" << int(QNetworkProxy::Socks5Proxy) << "proxy.lan" << 1080;
        // Unusable: a proxy nobody listens at, never a direct connection.
        QTest::newRow("kaputt") << true << "kein proxy" << int(QNetworkProxy::Socks5Proxy) << "127.0.0.1" << 1;
        QTest::newRow("leer") << true << "" << int(QNetworkProxy::Socks5Proxy) << "127.0.0.1" << 1;
    }
    void proxy()
    {
        QFETCH(bool, an);
        QFETCH(QString, adresse);
        QFETCH(int, typ);
        QFETCH(QString, host);
        QFETCH(int, port);
        Json d = Json::object();
        d["proxy_aktiv"] = an;
        d["proxy_adresse"] = adresse.toStdString();
        const QNetworkProxy p = listen_proxy(d);
        QCOMPARE(int(p.type()), typ);
        // Host and port matter only when a proxy is set.
        if (typ != int(QNetworkProxy::NoProxy)) {
            QCOMPARE(p.hostName(), host);
            QCOMPARE(int(p.port()), port);
        }
    }
};

QTEST_GUILESS_MAIN(TstListenStand)
#include "tst_listen_stand.moc"
