// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The page scripts stay out of the engine's own error pages, which a blocked
// or unreachable frame shows, and still run in pages and their frames.
#include "engine_helfer.h"
#include "testserver.h"

#include "page/skript.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

using testhelfer::server;

class TstSeitenskripte : public QObject
{
    Q_OBJECT

private slots:
    void nicht_in_fehlerseiten_data();
    void nicht_in_fehlerseiten();
};

void TstSeitenskripte::nicht_in_fehlerseiten_data()
{
    QTest::addColumn<int>("welt");
    QTest::newRow("Seitenwelt") << int(QWebEngineScript::MainWorld);
    QTest::newRow("eigene Welt") << int(QWebEngineScript::ApplicationWorld);
}

void TstSeitenskripte::nicht_in_fehlerseiten()
{
    QFETCH(int, welt);
    server().zuruecksetzen();
    server().setze_handler([](const Anfrage &a) -> std::optional<Antwort> {
        Antwort r;
        // Port 1 refuses: that frame shows the engine's error page.
        if (QUrl(a.url).path() == QLatin1String("/seite"))
            r.body = "<!doctype html><iframe src=\"http://127.0.0.1:1/\"></iframe>"
                     "<iframe src=\"http://eins.test/rahmen\"></iframe>";
        else
            r.body = "<!doctype html><p>x</p>";
        return r;
    });
    // Each script reports where it ran, before anything of the document's own.
    const auto melden = [](const char *pfad) {
        return QStringLiteral("var x = new XMLHttpRequest(); x.open('GET', 'http://eins.test/%1?' + "
                              "encodeURIComponent(location.href), false); x.send();")
            .arg(QLatin1String(pfad));
    };
    QWebEngineProfile profil;
    QWebEnginePage seite(&profil);
    const auto art = QWebEngineScript::ScriptWorldId(welt);
    seite.scripts().insert(mache_skript(QStringLiteral("nk_probe"), seitenskript(melden("lief")), art, true));
    // The same without the header: the error page does run scripts.
    seite.scripts().insert(mache_skript(QStringLiteral("nk_vergleich"), melden("vergleich"), art, true));

    QVERIFY(testhelfer::laden(&seite, QUrl(QStringLiteral("http://eins.test/seite"))));
    const auto gemeldet = [](const char *pfad, const char *adresse) {
        const QString muster = QLatin1Char('/') + QLatin1String(pfad) + QLatin1Char('?') +
                               QString::fromLatin1(QUrl::toPercentEncoding(QLatin1String(adresse)));
        return !server().anfragen_an(muster).isEmpty();
    };
    QVERIFY2(testhelfer::warte_bis([&] { return gemeldet("vergleich", "chrome-error://chromewebdata/"); }, 10000),
             "the error page ran no script at all");
    QVERIFY(gemeldet("lief", "http://eins.test/seite"));
    QVERIFY(gemeldet("lief", "http://eins.test/rahmen"));
    QVERIFY(!gemeldet("lief", "chrome-error://"));
}

NK_ENGINE_TEST_MAIN(TstSeitenskripte)
#include "tst_seitenskripte.moc"
