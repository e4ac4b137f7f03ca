// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The filter engine in the real engine: rules of every shape keep requests of
// a page from the loopback server from ever arriving, and a list's exception
// lets through what it allows.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/einstellungen.h"
#include "filter/blocker.h"
#include "filter/interceptor.h"
#include "filter/listen.h"
#include "app/seiten_zustand.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>

using testhelfer::server;

namespace {

// Builds an Antwort with only its content type and body set. Every other field keeps the default
// that Antwort gives it.
Antwort antwort(const QByteArray &typ, const QByteArray &body)
{
    Antwort a;
    a.typ = typ;
    a.body = body;
    return a;
}

// True once the loopback server's record of requests for `teil` holds at least one entry. It reads
// the record at the moment of the call, so callers poll it or wait first. How `teil` is matched
// against request addresses is up to anfragen_an.
bool erreicht(const QString &teil) { return !server().anfragen_an(teil).isEmpty(); }

} // namespace

class TestFilterSeite : public QObject
{
    Q_OBJECT

    Einstellungen *einst = nullptr;
    Blocker *blocker = nullptr;
    SeitenZustand *seiten = nullptr;
    QWebEngineProfile *profil = nullptr;
    QWebEnginePage *seite = nullptr;

private slots:
    void initTestCase()
    {
        // The list file is written and closed before the Blocker is created and loaded. Against
        // the page below: /fbevents.js names both connect.fb scripts, one of them in capitals with
        // a query. ||adservice.google. names the image on that host, and /adsct? names the
        // analytics image. The image-only regular expression names pixel42.gif but not pixel.gif,
        // which has no digits. The @@ exception lets the erlaubt script through for script
        // requests.
        QDir().mkpath(BLOCK_ORDNER());
        QFile liste(BLOCK_ORDNER() + QStringLiteral("/liste.txt"));
        QVERIFY(liste.open(QIODevice::WriteOnly));
        liste.write("[Adblock Plus 2.0]\n"
                    "/fbevents.js\n"
                    "||adservice.google.\n"
                    "/adsct?\n"
                    "/\\/pixel[0-9]+\\.gif/$image\n"
                    "@@||erlaubt.nk-filter.example/fbevents.js$script\n");
        liste.close();
        // Handed by reference to SeitenZustand and the Interceptor, so it must outlive both;
        // cleanupTestCase deletes it last.
        einst = new Einstellungen;
        einst->daten["tracker_blocken"] = true;
        einst->daten["filterlisten_nutzen"] = true;
        einst->daten["https_only"] = false;
        blocker = new Blocker;
        blocker->laden(Json());
        seiten = new SeitenZustand(*einst);
        profil = new QWebEngineProfile(this);
        // The interceptor keeps references to einst, blocker and seiten and is parented to the
        // profile, so every request of the page passes through it.
        profil->setUrlRequestInterceptor(new Interceptor(*einst, *blocker, *seiten, profil));
        seite = new QWebEnginePage(profil, this);

        const QByteArray js = "application/javascript";
        server().setze(QStringLiteral("http://www.nachrichten.nk-filter.example/artikel"),
                       antwort("text/html",
                               "<!doctype html><html><head>"
                               "<script src=\"http://connect.fb.nk-filter.example/en_US/fbevents.js\"></script>"
                               "<script src=\"http://connect.fb.nk-filter.example/de_DE/FBEvents.JS?v=2\"></script>"
                               "<script src=\"http://erlaubt.nk-filter.example/fbevents.js\"></script>"
                               "<script src=\"http://cdn.nk-filter.example/app.js\"></script>"
                               "</head><body>"
                               "<img src=\"http://adservice.google.nk-filter.example/ddm/x.gif\">"
                               "<img src=\"http://analytics.nk-filter.example/i/adsct?p=1\">"
                               "<img src=\"http://px.nk-filter.example/pixel42.gif\">"
                               "<img src=\"http://px.nk-filter.example/pixel.gif\">"
                               "</body></html>"));
        // Script bodies for the four script addresses; the capitalised one is registered without
        // the ?v=2 the page asks for.
        for (const char *url : {"http://connect.fb.nk-filter.example/en_US/fbevents.js",
                                "http://connect.fb.nk-filter.example/de_DE/FBEvents.JS",
                                "http://erlaubt.nk-filter.example/fbevents.js", "http://cdn.nk-filter.example/app.js"})
            server().setze(QString::fromUtf8(url), antwort(js, "var x = 1;"));
        // One GIF body, decoded from base64 once and served for all four image addresses.
        const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
        for (const char *url : {"http://adservice.google.nk-filter.example/ddm/x.gif",
                                "http://analytics.nk-filter.example/i/adsct", "http://px.nk-filter.example/pixel42.gif",
                                "http://px.nk-filter.example/pixel.gif"})
            server().setze(QString::fromUtf8(url), antwort("image/gif", gif));
    }
    void cleanupTestCase()
    {
        // Deleted in reverse order of creation: the page before its profile, and the profile with
        // its interceptor before the objects the interceptor refers to.
        delete seite;
        delete profil;
        delete seiten;
        delete blocker;
        delete einst;
    }

    void nichts_kommt_an()
    {
        // Clears the request record, so only requests of this load count.
        server().zuruecksetzen();
        QVERIFY(testhelfer::laden(seite, QUrl(QStringLiteral("http://www.nachrichten.nk-filter.example/artikel"))));
        // The page and what no rule names arrive: the test would fail for nothing otherwise.
        QVERIFY(testhelfer::warte_bis([] { return erreicht(QStringLiteral("cdn.nk-filter.example/app.js")); }));
        QVERIFY(testhelfer::warte_bis([] { return erreicht(QStringLiteral("px.nk-filter.example/pixel.gif")); }));
        // The list's exception lets its own script through.
        QVERIFY(erreicht(QStringLiteral("erlaubt.nk-filter.example/fbevents.js")));
        // Gives a blocked request that would arrive late time to show up, so the absence checks
        // below cannot pass merely because it had not come yet.
        QTest::qWait(300);
        QVERIFY(!erreicht(QStringLiteral("connect.fb.nk-filter.example")));
        QVERIFY(!erreicht(QStringLiteral("adservice.google.nk-filter.example")));
        QVERIFY(!erreicht(QStringLiteral("adsct")));
        QVERIFY(!erreicht(QStringLiteral("pixel42")));
        // Five blocks: the two connect.fb scripts, the adservice image, the adsct image and
        // pixel42.gif. The excepted script, app.js and pixel.gif are not among them. geblockt
        // counts from the Blocker's creation, and this is its only load.
        QCOMPARE(blocker->geblockt, 5);
    }
};

NK_ENGINE_TEST_MAIN(TestFilterSeite)
#include "tst_filter_seite.moc"
