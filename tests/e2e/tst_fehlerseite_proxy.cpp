// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The SOCKS5 proxy is switched on but nothing answers at its address: the error
// page names the proxy, and no plain-HTTP fallback is offered.
#include "engine_helfer.h"

#include "app/chromium_flags.h"
#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "page/seite.h"
#include "window/ansicht.h"
#include "app/seiten_zustand.h"
#include "testbrowser.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using testhelfer::warte_bis;

// Each row types an address, waits for the proxy error page, and then checks that no plain-HTTP
// question was asked and no HTTP exception was stored.
class TestFehlerseiteProxy : public QObject
{
    Q_OBJECT

    testhelfer::Testbrowser *b = nullptr;
    // Text of every question the dialog hook receives; cleared at the start of each row so that
    // one row's question does not count against the next.
    QStringList fragen;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        dialoge::testantworten_setzen({
            [this](dialoge::Art, const QString &, const QString &text) {
                fragen << text;
                // Saying yes to any question means that a wrongly offered fallback shows up here
                // and, if acted on, in the HTTP exceptions checked at the end.
                return true;
            },
            [](dialoge::Art, const QString &, const QString &) {},
            [](const QString &, const QString &) { return QString(); },
        });
        b = new testhelfer::Testbrowser();
        // Confirms that the settings written in main were read: the proxy is on before any row
        // runs.
        QVERIFY(b->kern().einst().schalter("proxy_aktiv"));
    }

    void cleanupTestCase() { delete b; }

    void proxy_nicht_erreichbar_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::newRow("ohne Schema") << "ueber-tor.test/seite";
        QTest::newRow("http, hochgestuft") << "http://hochgestuft.test/";
        QTest::newRow("https") << "https://direkt.test/";
    }

    void proxy_nicht_erreichbar()
    {
        QFETCH(QString, eingabe);
        fragen.clear();
        Ansicht *a = b->aktuell();
        // Set anew for this address: the page before shows the same title.
        QSignalSpy titel(a, &QWebEngineView::titleChanged);
        b->adressleiste()->setText(eingabe);
        emit b->adressleiste()->returnPressed();
        QVERIFY(warte_bis(
            [&] {
                // The error record alone is not enough, because the page left by the previous row
                // already has one.
                return a->seite()->fehler() && !titel.isEmpty()
                       && titel.last().at(0).toString() == QLatin1String("Proxy nicht erreichbar");
            },
            20000));
        QCOMPARE(a->url().host(), QUrl(eingabe.contains(QLatin1String("://")) ? eingabe : "https://" + eingabe).host());
        QCOMPARE(a->seite()->fehler()->art, Fehlerart::ProxyNichtErreichbar);
        QString text;
        bool da = false;
        a->page()->toHtml([&](const QString &t) {
            text = t;
            da = true;
        });
        QVERIFY(warte_bis([&] { return da; }, 5000));
        QVERIFY2(text.contains(QStringLiteral("SOCKS5-Proxy antwortet nicht")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("HTTPS nicht verfügbar")));
        // Gives a late fallback question time to arrive before checking that none came.
        QTest::qWait(800);
        QVERIFY2(fragen.isEmpty(), qPrintable(fragen.join(QLatin1Char('|'))));
        QVERIFY(b->kern().seiten().http_ausnahmen().isEmpty());
    }
};

int main(int argc, char **argv)
{
    // Nobody listens at the proxy's port.
    quint16 port = 0;
    {
        // Reads a free loopback port and closes the server when the block ends, so nothing should
        // be listening when the proxy flag points there.
        QTcpServer frei;
        frei.listen(QHostAddress::LocalHost);
        port = frei.serverPort();
    }
    const QString adresse = QStringLiteral("127.0.0.1:") + QString::number(port);
    testhelfer::home_vorbereiten(QStringLiteral("{\"startseite\": \"about:blank\", \"proxy_aktiv\": true, "
                                                "\"proxy_adresse\": \"%1\"}")
                                     .arg(adresse));
    // The program's own start flags, as at a real start.
    Einstellungen einst;
    // Without the SOCKS5 flag for this port the run stops, since the rows would otherwise pass
    // with no proxy at all. The flags are set before the application is created.
    chromium_flags_setzen(einst.daten);
    if (!qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--proxy-server=socks5://" + adresse.toUtf8()))
        qFatal("Proxy-Flag fehlt");
    QApplication app(argc, argv);
    TestFehlerseiteProxy t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fehlerseite_proxy.moc"
