// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/fehlerseite.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>

// Registering the enums lets them serve as QTest data columns through addColumn and QFETCH.
Q_DECLARE_METATYPE(Fehlerart)
Q_DECLARE_METATYPE(Fehlerbereich)

class TestFehlerseite : public QObject
{
    Q_OBJECT

private slots:
    // The engine's codes as it reports them for the failures a user meets.
    void art_data()
    {
        QTest::addColumn<Fehlerbereich>("bereich");
        QTest::addColumn<int>("code");
        QTest::addColumn<Fehlerart>("art");

        // The kind follows mostly from the code. For example, -201 is reported in the connection
        // area and still maps to Zertifikat.
        QTest::newRow("Name nicht aufgelöst") << Fehlerbereich::Verbindung << -105 << Fehlerart::HostNichtGefunden;
        QTest::newRow("Namensauflösung gescheitert")
            << Fehlerbereich::Verbindung << -137 << Fehlerart::HostNichtGefunden;
        QTest::newRow("DNS-Bereich") << Fehlerbereich::Dns << -806 << Fehlerart::HostNichtGefunden;
        QTest::newRow("abgelehnt") << Fehlerbereich::Verbindung << -102 << Fehlerart::VerbindungAbgelehnt;
        QTest::newRow("Zeit") << Fehlerbereich::Verbindung << -7 << Fehlerart::Zeitueberschreitung;
        QTest::newRow("Verbindungszeit") << Fehlerbereich::Verbindung << -118 << Fehlerart::Zeitueberschreitung;
        QTest::newRow("offline") << Fehlerbereich::Verbindung << -106 << Fehlerart::Offline;
        QTest::newRow("unerreichbar") << Fehlerbereich::Verbindung << -109 << Fehlerart::Offline;
        QTest::newRow("SSL-Protokoll") << Fehlerbereich::Verbindung << -107 << Fehlerart::Tls;
        QTest::newRow("Chiffren") << Fehlerbereich::Verbindung << -113 << Fehlerart::Tls;
        QTest::newRow("Handshake") << Fehlerbereich::Verbindung << -148 << Fehlerart::Tls;
        QTest::newRow("Zertifikat unbekannt") << Fehlerbereich::Zertifikat << -202 << Fehlerart::Zertifikat;
        QTest::newRow("Zertifikat abgelaufen") << Fehlerbereich::Verbindung << -201 << Fehlerart::Zertifikat;
        QTest::newRow("Proxy") << Fehlerbereich::Verbindung << -130 << Fehlerart::ProxyNichtErreichbar;
        QTest::newRow("SOCKS") << Fehlerbereich::Verbindung << -120 << Fehlerart::ProxyNichtErreichbar;
        QTest::newRow("Zurückgesetzt") << Fehlerbereich::Verbindung << -101 << Fehlerart::Sonstiges;
        // An unknown code in the internal area falls through to Sonstiges.
        QTest::newRow("unbekannt") << Fehlerbereich::Intern << -999 << Fehlerart::Sonstiges;
        QTest::newRow("HTTP 500") << Fehlerbereich::HttpStatus << 500 << Fehlerart::HttpFehler;
    }

    void art()
    {
        QFETCH(Fehlerbereich, bereich);
        QFETCH(int, code);
        QFETCH(Fehlerart, art);
        QCOMPARE(fehlerart_fuer(bereich, code), art);
    }

    // An HTTP status brings the site's own page, an aborted load is none.
    void nur_echte_fehler()
    {
        // The third argument tells whether the response lacks a page of its own. Internal failures
        // and Keiner never get an error page, even when it is true.
        QVERIFY(fehlerseite_noetig(Fehlerbereich::Verbindung, -105, true));
        QVERIFY(fehlerseite_noetig(Fehlerbereich::Zertifikat, -202, true));
        QVERIFY(!fehlerseite_noetig(Fehlerbereich::HttpStatus, 404, false)); // the site's own page
        QVERIFY(fehlerseite_noetig(Fehlerbereich::HttpStatus, 500, true));   // no page of its own
        QVERIFY(!fehlerseite_noetig(Fehlerbereich::Intern, -3, true));
        QVERIFY(!fehlerseite_noetig(Fehlerbereich::Keiner, 0, false));
    }

    void seite_je_art_data()
    {
        QTest::addColumn<Fehlerart>("art");
        QTest::addColumn<QString>("ueberschrift");
        QTest::newRow("Host") << Fehlerart::HostNichtGefunden << "Server nicht gefunden";
        QTest::newRow("abgelehnt") << Fehlerart::VerbindungAbgelehnt << "Verbindung abgelehnt";
        QTest::newRow("Zeit") << Fehlerart::Zeitueberschreitung << "Zeitüberschreitung";
        QTest::newRow("TLS") << Fehlerart::Tls << "Verschlüsselte Verbindung fehlgeschlagen";
        QTest::newRow("Zertifikat") << Fehlerart::Zertifikat << "Zertifikat nicht vertrauenswürdig";
        QTest::newRow("offline") << Fehlerart::Offline << "Keine Netzwerkverbindung";
        QTest::newRow("Proxy") << Fehlerart::ProxyNichtErreichbar << "Proxy nicht erreichbar";
        QTest::newRow("HTTP") << Fehlerart::HttpFehler << "Der Server meldet einen Fehler";
        QTest::newRow("sonst") << Fehlerart::Sonstiges << "Seite konnte nicht geladen werden";
    }

    // Each kind: its own heading, the address, the retry link, and no script.
    void seite_je_art()
    {
        QFETCH(Fehlerart, art);
        QFETCH(QString, ueberschrift);
        // The address carries a query so that the test sees "?" and "=" survive, both in the text
        // and in the href.
        const QUrl url(QStringLiteral("https://beispiel.test/pfad?x=1"));
        // The same code -105 is used for every kind, so only the kind chooses the heading.
        const QString html = fehlerseite_html(art, url, -105);
        QCOMPARE(fehler_ueberschrift(art), ueberschrift);
        QVERIFY(html.contains(QStringLiteral("<h1>") + ueberschrift + QStringLiteral("</h1>")));
        QVERIFY(html.contains(QStringLiteral("<title>") + ueberschrift + QStringLiteral("</title>")));
        QVERIFY(html.contains(QStringLiteral("https://beispiel.test/pfad?x=1")));
        QVERIFY(html.contains(QStringLiteral("href=\"https://beispiel.test/pfad?x=1\">Erneut versuchen</a>")));
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        // Inline event handler attributes such as onclick= count as script too.
        QVERIFY(!html.contains(
            QRegularExpression(QStringLiteral("\\son[a-z]+\\s*="), QRegularExpression::CaseInsensitiveOption)));
        // This page must not carry the "HTTPS not available" hint.
        QVERIFY(!html.contains(QStringLiteral("HTTPS nicht verfügbar")));
    }

    // Page-controlled text cannot become markup: neither in the shown address
    // nor in the link.
    void adresse_maskiert_data()
    {
        QTest::addColumn<QString>("url");
        // Markup is injected through path, quotes, query, fragment and host in turn. Each must
        // appear only in escaped form.
        QTest::newRow("Pfad") << "https://x.test/<script>alert(1)</script>";
        QTest::newRow("Anführung") << "https://x.test/a\"onmouseover=\"alert(1)";
        QTest::newRow("Anfrage") << "https://x.test/?q=<img src=x onerror=alert(1)>";
        QTest::newRow("Fragment") << "https://x.test/#'><b>fett</b>";
        QTest::newRow("Host") << "http://<b>.test/";
    }

    void adresse_maskiert()
    {
        QFETCH(QString, url);
        const QString html = fehlerseite_html(Fehlerart::HostNichtGefunden, QUrl(url), -105);
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QStringLiteral("<img"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(!html.contains(QStringLiteral("\"onmouseover")));
        // Exactly the quotes of our own attributes.
        QCOMPARE(html.count(QLatin1Char('"')) % 2, 0);
    }

    // Only web addresses get a retry link.
    void kein_link_fuer_andere_schemata()
    {
        // An ftp address gets the page, but no retry link.
        const QString html = fehlerseite_html(Fehlerart::Sonstiges, QUrl(QStringLiteral("ftp://x.test/d")), -1);
        QVERIFY(!html.contains(QStringLiteral("Erneut versuchen")));
    }

    // ohne_https tells, by the row names, whether https was upgraded on its own rather than
    // requested. Only TLS or certificate failures, or a refusal on the default port, make a plain
    // HTTP try sensible, and only when upgraded.
    void http_versuch_data()
    {
        QTest::addColumn<Fehlerart>("art");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ohne_https");
        QTest::addColumn<bool>("sinnvoll");

        const QString s = QStringLiteral("https://a.test/x");
        QTest::newRow("TLS, hochgestuft") << Fehlerart::Tls << s << true << true;
        QTest::newRow("Zertifikat, hochgestuft") << Fehlerart::Zertifikat << s << true << true;
        QTest::newRow("TLS, https verlangt") << Fehlerart::Tls << s << false << false;
        QTest::newRow("abgelehnt auf 443") << Fehlerart::VerbindungAbgelehnt << s << true << true;
        QTest::newRow("abgelehnt, https verlangt") << Fehlerart::VerbindungAbgelehnt << s << false << false;
        // An explicit port means the refusal is not about the default HTTPS port, so HTTP is not
        // tried.
        QTest::newRow("abgelehnt, eigener Port")
            << Fehlerart::VerbindungAbgelehnt << "https://a.test:8443/x" << true << false;
        QTest::newRow("offline") << Fehlerart::Offline << s << true << false;
        QTest::newRow("Host unbekannt") << Fehlerart::HostNichtGefunden << s << true << false;
        QTest::newRow("Zeit") << Fehlerart::Zeitueberschreitung << s << true << false;
        QTest::newRow("Proxy") << Fehlerart::ProxyNichtErreichbar << s << true << false;
        QTest::newRow("sonst") << Fehlerart::Sonstiges << s << true << false;
        QTest::newRow("HTTP-Status") << Fehlerart::HttpFehler << s << true << false;
        // An address that is already http has nothing to fall back to.
        QTest::newRow("schon http") << Fehlerart::Tls << "http://a.test/" << true << false;
    }

    void http_versuch()
    {
        QFETCH(Fehlerart, art);
        QFETCH(QString, url);
        QFETCH(bool, ohne_https);
        QFETCH(bool, sinnvoll);
        // Compares the decision for each row against the expected flag.
        QCOMPARE(http_versuch_sinnvoll(art, QUrl(url), ohne_https), sinnvoll);
    }
};

QTEST_GUILESS_MAIN(TestFehlerseite)
#include "tst_fehlerseite.moc"
