// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Failed loads in the real engine with JavaScript off: our own error page per
// kind of failure, escaped, and the HTTPS fallback question only where plain
// HTTP could help.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "page/seite.h"
#include "window/ansicht.h"
#include "app/seiten_zustand.h"
#include "testbrowser.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineScript>
#include <QWebEngineSettings>

using testhelfer::server;
using testhelfer::warte_bis;

namespace {

// Host names under this suffix do not resolve (engine flags in main below).
const QString NICHT_DA = QStringLiteral(".nichtda");

Antwort seite(const QByteArray &titel)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>" + titel + "</title></head><body>ok</body></html>";
    return a;
}

QString text_von(QWebEnginePage *p, bool html)
{
    QString ergebnis;
    bool fertig = false;
    auto nimm = [&](const QString &t) {
        ergebnis = t;
        fertig = true;
    };
    if (html)
        p->toHtml(nimm);
    else
        p->toPlainText(nimm);
    warte_bis([&] { return fertig; }, 5000);
    return ergebnis;
}

quint16 geschlossener_port()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

} // namespace

class TestFehlerseite : public QObject
{
    Q_OBJECT

    testhelfer::Testbrowser *b = nullptr;
    QStringList fragen;

    Ansicht *ansicht() const { return b->aktuell(); }

    // Loads `adresse` as typed into the address bar and waits for the error page.
    bool fehlerseite_nach(const std::function<void()> &ausloesen, const QString &titel)
    {
        // The title must be set anew: the page before may show the same one.
        QSignalSpy titel_neu(ansicht(), &QWebEngineView::titleChanged);
        ausloesen();
        return warte_bis(
            [&] {
                bool gesetzt = false;
                for (const auto &argumente : titel_neu)
                    gesetzt |= argumente.at(0).toString() == titel;
                return gesetzt && ansicht()->title() == titel && ansicht()->seite()->fehler();
            },
            20000);
    }

    void eingeben(const QString &text)
    {
        b->adressleiste()->setText(text);
        emit b->adressleiste()->returnPressed();
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        dialoge::testantworten_setzen({
            [this](dialoge::Art, const QString &, const QString &text) {
                fragen << text;
                return false;
            },
            [](dialoge::Art, const QString &, const QString &) {},
            [](const QString &, const QString &) { return QString(); },
        });
        server().setze(QStringLiteral("https://gut.test/"), seite("gut"));
        server().tls_verweigern(QStringLiteral("tls.test"));
        server().tls_verweigern(QStringLiteral("tls2.test"));
        b = new testhelfer::Testbrowser();
        // First-start defaults: JavaScript is off everywhere.
        QVERIFY(b->kern().einst().schalter("js_standard_aus"));
        QVERIFY(b->kern().einst().schalter("https_only"));
    }

    void cleanupTestCase()
    {
        delete b;
        dialoge::testantworten_setzen({});
    }

    void init() { fragen.clear(); }

    // Offline start page or unknown host: our page, no question, no HTTP try.
    void host_nicht_gefunden()
    {
        const QString adresse = QStringLiteral("weg") + NICHT_DA + QStringLiteral("/pfad?a=1");
        QVERIFY(fehlerseite_nach([&] { eingeben(adresse); }, QStringLiteral("Server nicht gefunden")));
        // The document as the engine holds it (its text needs a layout, which
        // a page that was never shown has not made).
        const QString text = text_von(ansicht()->page(), true);
        QVERIFY2(text.contains(QStringLiteral("<h1>Server nicht gefunden</h1>")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("https://weg.nichtda/pfad?a=1")));
        QVERIFY(text.contains(QStringLiteral(">Erneut versuchen</a>")));
        QCOMPARE(ansicht()->seite()->fehler()->art, Fehlerart::HostNichtGefunden);
        // The address bar keeps what was asked for; the symbol says it failed.
        QCOMPARE(b->adressleiste()->text(), QStringLiteral("https://weg.nichtda/pfad?a=1"));
        QVERIFY(b->schloss()->toolTip() != QStringLiteral("Verschlüsselte Verbindung (HTTPS)"));
        QTest::qWait(700);
        QVERIFY(fragen.isEmpty());
        QVERIFY(b->kern().seiten().sitzung_leer());
        // The retry link is a plain link to the address.
        const QString html = text_von(ansicht()->page(), true);
        QVERIFY(html.contains(QStringLiteral("href=\"https://weg.nichtda/pfad?a=1\"")));
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    }

    // "Erneut versuchen" is a plain link that works with JavaScript off: a
    // click (as a user would, here from the isolated world) loads the address
    // again.
    void erneut_versuchen()
    {
        const QString adresse = QStringLiteral("https://nochmal") + NICHT_DA + QStringLiteral("/x");
        QVERIFY(fehlerseite_nach([&] { ansicht()->setUrl(QUrl(adresse)); }, QStringLiteral("Server nicht gefunden")));
        QVERIFY(!ansicht()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
        QVariant geklickt;
        bool fertig = false;
        QVERIFY(fehlerseite_nach(
            [&] {
                ansicht()->page()->runJavaScript(
                    QStringLiteral("(function () { var a = document.querySelector('a'); if (!a) return ''; "
                                   "a.click(); return a.href; })()"),
                    QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
                        geklickt = v;
                        fertig = true;
                    });
            },
            QStringLiteral("Server nicht gefunden")));
        QVERIFY(fertig);
        QCOMPARE(geklickt.toString(), adresse);
        QCOMPARE(ansicht()->url(), QUrl(adresse));
    }

    // Refused connection on a port of its own: our page, no question.
    void verbindung_abgelehnt()
    {
        const QString adresse = QStringLiteral("https://127.0.0.1:%1/").arg(geschlossener_port());
        QVERIFY(fehlerseite_nach([&] { eingeben(adresse); }, QStringLiteral("Verbindung abgelehnt")));
        QCOMPARE(ansicht()->seite()->fehler()->art, Fehlerart::VerbindungAbgelehnt);
        QVERIFY(text_von(ansicht()->page(), true).contains(adresse));
        QTest::qWait(700);
        QVERIFY(fragen.isEmpty());
    }

    // A TLS failure of an address typed without a scheme asks once; with
    // https:// typed it only shows the error page.
    void tls_fehler_fragt_nur_ohne_schema()
    {
        const bool da = fehlerseite_nach([&] { eingeben(QStringLiteral("tls.test/x")); },
                                         QStringLiteral("Verschlüsselte Verbindung fehlgeschlagen"));
        QVERIFY2(da, qPrintable(QString::number(ansicht()->seite()->fehler() ? ansicht()->seite()->fehler()->code : 0)));
        QVERIFY(warte_bis([&] { return !fragen.isEmpty(); }, 3000));
        QCOMPARE(fragen.size(), 1);
        QVERIFY(fragen.first().startsWith(QStringLiteral("„tls.test“")));

        fragen.clear();
        QVERIFY(fehlerseite_nach([&] { eingeben(QStringLiteral("https://tls2.test/x")); },
                                 QStringLiteral("Verschlüsselte Verbindung fehlgeschlagen")));
        QTest::qWait(700);
        QVERIFY(fragen.isEmpty());
        QVERIFY(!b->kern().seiten().http_gefragt(QStringLiteral("tls2.test")));
    }

    // Nothing of the address becomes markup in the real page.
    void adresse_maskiert()
    {
        const QString adresse =
            QStringLiteral("https://x") + NICHT_DA + QStringLiteral("/<b>fett</b>?q=\"><i>schief</i>");
        QVERIFY(fehlerseite_nach([&] { ansicht()->setUrl(QUrl(adresse)); }, QStringLiteral("Server nicht gefunden")));
        const QString html = text_von(ansicht()->page(), true);
        QVERIFY2(!html.contains(QStringLiteral("<b>")) && !html.contains(QStringLiteral("<i>")), qPrintable(html));
    }

    // An error status: the site's own error page stays; without one, ours
    // (the engine's own would need script).
    void http_status()
    {
        Antwort mit;
        mit.status = 404;
        mit.body = "<!doctype html><title>Eigene 404</title><p>Gibt es nicht.</p>";
        server().setze(QStringLiteral("https://status.test/mit"), mit);
        Antwort ohne;
        ohne.status = 500;
        server().setze(QStringLiteral("https://status.test/ohne"), ohne);

        QVERIFY(!testhelfer::laden(ansicht()->page(), QUrl(QStringLiteral("https://status.test/mit"))));
        QTest::qWait(300);
        QCOMPARE(ansicht()->title(), QStringLiteral("Eigene 404"));
        QVERIFY(!ansicht()->seite()->fehler());

        QVERIFY(fehlerseite_nach([&] { ansicht()->setUrl(QUrl(QStringLiteral("https://status.test/ohne"))); },
                                 QStringLiteral("Der Server meldet einen Fehler")));
        QCOMPARE(ansicht()->seite()->fehler()->code, 500);
        QTest::qWait(700);
        QVERIFY(fragen.isEmpty());
    }

    // A good page after an error page is shown as usual, and Back returns
    // from the error page to the page before it.
    void danach_wieder_normal()
    {
        QVERIFY(testhelfer::laden(ansicht()->page(), QUrl(QStringLiteral("https://gut.test/"))));
        QVERIFY(!ansicht()->seite()->fehler());
        QCOMPARE(ansicht()->title(), QStringLiteral("gut"));
        QCOMPARE(b->schloss()->toolTip(), QStringLiteral("Verschlüsselte Verbindung (HTTPS)"));

        QVERIFY(fehlerseite_nach([&] { eingeben(QStringLiteral("https://zurueck") + NICHT_DA + "/"); },
                                 QStringLiteral("Server nicht gefunden")));
        ansicht()->back();
        QVERIFY(warte_bis([&] { return ansicht()->title() == QLatin1String("gut"); }, 10000));
    }
};

int main(int argc, char **argv)
{
    testhelfer::home_vorbereiten(QStringLiteral("{\"startseite\": \"about:blank\"}"));
    // Test only: names under .nichtda bypass the loopback proxy and fail to
    // resolve locally, without asking any name server.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    flags += " --proxy-bypass-list=*.nichtda \"--host-resolver-rules=MAP *.nichtda ~NOTFOUND\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    QApplication app(argc, argv);
    server();
    TestFehlerseite t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fehlerseite_engine.moc"
