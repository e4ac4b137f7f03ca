// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// HTTP sign-in in the real engine against the loopback server: the box names
// host and realm as plain text and warns over plain HTTP; the right password
// opens the page, Cancel leaves the server's own answer; the proxy's sign-in
// names the proxy; the password never reaches the disk, and "Sitzung löschen"
// makes the engine forget it.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/dialoge_eingabe.h"
#include "app/einstellungen.h"
#include "app/spurlos.h"
#include "page/anmeldung.h"
#include "page/seite.h"
#include "testbrowser.h"
#include "window/ansicht.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using testhelfer::server;
using testhelfer::warte_bis;

namespace {

const QByteArray PASSWORT = "Richtig-Geheim-4711";

Antwort seite(int status, const QByteArray &text)
{
    Antwort a;
    a.status = status;
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>t</title></head><body><p>" + text
             + "</p></body></html>";
    return a;
}

// Every host with "anmeldung" in its name wants "nutzer" and PASSWORT; the
// proxy itself wants "proxy"/"pw" for "proxy-anmeldung.test".
std::optional<Antwort> pruefen(const Anfrage &a)
{
    if (a.host == QLatin1String("proxy-anmeldung.test")) {
        if (a.kopf.value("proxy-authorization") == "Basic " + QByteArray("proxy:pw").toBase64())
            return seite(200, "Proxy durchgelassen");
        Antwort nein = seite(407, "Proxy sagt nein");
        nein.kopf.append(qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"Testproxy\"")));
        return nein;
    }
    if (!a.host.contains(QLatin1String("anmeldung")))
        return std::nullopt;
    if (a.kopf.value("authorization") == "Basic " + ("nutzer:" + PASSWORT).toBase64())
        return seite(200, "Willkommen drinnen");
    Antwort nein = seite(401, "Zugang verweigert vom Server");
    nein.kopf.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"<b>Router</b>\"")));
    return nein;
}

// The page's text as a reader sees it; empty on time-out (a page without a
// live process never answers).
QString text(QWebEnginePage *seite)
{
    QString ergebnis;
    bool fertig = false;
    seite->toPlainText([&](const QString &t) {
        ergebnis = t;
        fertig = true;
    });
    warte_bis([&] { return fertig; }, 2000);
    return ergebnis;
}

bool zeigt(QWebEnginePage *seite, const QString &teil)
{
    return warte_bis([&] { return text(seite).contains(teil); }, 20000);
}

// Files below `ordner` that hold `was`.
QStringList dateien_mit(const QString &ordner, const QByteArray &was)
{
    QStringList treffer;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile datei(it.next());
        if (datei.size() > 200 * 1024 * 1024 || !datei.open(QIODevice::ReadOnly))
            continue;
        const QByteArray inhalt = datei.readAll();
        if (inhalt.contains(was) || inhalt.contains(QString::fromLatin1(was).toUtf8().toBase64())
            || inhalt.contains(QByteArray::fromRawData(reinterpret_cast<const char *>(QString::fromLatin1(was).utf16()),
                                                       was.size() * 2)))
            treffer << datei.fileName();
    }
    return treffer;
}

} // namespace

class TestAnmeldung : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;
    QList<dialoge::AnmeldeDialog> _gefragt;
    std::optional<dialoge::Zugang> _zugang;

    QWebEnginePage *tab() const { return _b->aktuell()->page(); }

    // Opens `url` in the current tab and waits until the load has ended, well or not.
    bool oeffnen(const QString &url)
    {
        QSignalSpy fertig(_b->aktuell(), &QWebEngineView::loadFinished);
        _b->aktuell()->setUrl(QUrl(url));
        return fertig.wait(20000);
    }

private slots:
    void initTestCase()
    {
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        // Plain HTTP stays plain: the warning over it is under test.
        _einst->daten["https_only"] = false;
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; }, nullptr,
                                       nullptr});
        dialoge::eingabe_testantworten_setzen({nullptr, [this](const dialoge::AnmeldeDialog &d) {
                                                   _gefragt << d;
                                                   return _zugang;
                                               }});
        server().setze_handler(pruefen);
        _b = new testhelfer::Testbrowser(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b));
    }

    void init() { _gefragt.clear(); }

    void cleanupTestCase() { delete _b; }

    void richtiges_passwort()
    {
        _zugang = dialoge::Zugang{QStringLiteral("nutzer"), QString::fromLatin1(PASSWORT)};
        QVERIFY(oeffnen(QStringLiteral("https://anmeldung.test/")));
        QVERIFY(zeigt(tab(), QStringLiteral("Willkommen drinnen")));
        QCOMPARE(_gefragt.size(), 1);
        const dialoge::AnmeldeDialog &d = _gefragt.first();
        QCOMPARE(d.titel, QStringLiteral("Anmeldung erforderlich"));
        QCOMPARE(d.text, QStringLiteral("„anmeldung.test“ verlangt eine Anmeldung.\nBereich: „<b>Router</b>“"));
        QVERIFY(d.warnung.isEmpty());
    }

    void abbrechen()
    {
        _zugang.reset();
        QVERIFY(oeffnen(QStringLiteral("https://zweite-anmeldung.test/")));
        QVERIFY(zeigt(tab(), QStringLiteral("Zugang verweigert vom Server")));
        QCOMPARE(_gefragt.size(), 1);
    }

    void falsches_passwort_fragt_wieder()
    {
        int runde = 0;
        dialoge::eingabe_testantworten_setzen({nullptr, [&](const dialoge::AnmeldeDialog &d) {
                                                   _gefragt << d;
                                                   ++runde;
                                                   return runde == 1 ? std::optional<dialoge::Zugang>(
                                                                           {QStringLiteral("nutzer"), QStringLiteral("falsch")})
                                                                     : std::nullopt;
                                               }});
        QVERIFY(oeffnen(QStringLiteral("https://dritte-anmeldung.test/")));
        QVERIFY(zeigt(tab(), QStringLiteral("Zugang verweigert vom Server")));
        QCOMPARE(runde, 2);
        dialoge::eingabe_testantworten_setzen({nullptr, [this](const dialoge::AnmeldeDialog &d) {
                                                   _gefragt << d;
                                                   return _zugang;
                                               }});
    }

    void klartext_warnt()
    {
        _zugang.reset();
        QVERIFY(oeffnen(QStringLiteral("http://klartext-anmeldung.test:8080/")));
        QVERIFY(zeigt(tab(), QStringLiteral("Zugang verweigert vom Server")));
        QCOMPARE(_gefragt.size(), 1);
        QVERIFY(_gefragt.first().text.startsWith(QStringLiteral("„klartext-anmeldung.test:8080“")));
        QVERIFY(!_gefragt.first().warnung.isEmpty());
    }

    void proxy()
    {
        _zugang = dialoge::Zugang{QStringLiteral("proxy"), QStringLiteral("pw")};
        QVERIFY(oeffnen(QStringLiteral("http://proxy-anmeldung.test/")));
        QVERIFY(zeigt(tab(), QStringLiteral("Proxy durchgelassen")));
        QCOMPARE(_gefragt.size(), 1);
        QVERIFY(_gefragt.first().text.startsWith(QStringLiteral("Der Proxy „127.0.0.1")));
        QVERIFY(_gefragt.first().text.endsWith(QStringLiteral("Bereich: „Testproxy“")));
    }

    // Realm and host with markup, control characters and megabytes.
    void boese_texte()
    {
        const dialoge::AnmeldeDialog d = anmeldung::dialog_fuer(
            QUrl(QStringLiteral("https://a.test/")), QStringLiteral("<img src=x>\n\u202Eabc\u0007") + QString(100000, 'x'));
        QVERIFY(d.text.contains(QStringLiteral("Bereich: „<img src=x> \uFFFDabc\uFFFD")));
        QVERIFY(d.text.size() < anmeldung::BEREICH_ZEICHEN + 100);
        QVERIFY(d.text.endsWith(QStringLiteral("…“")));
        const dialoge::AnmeldeDialog p =
            anmeldung::dialog_fuer(QUrl(QStringLiteral("http://a.test/")), QString(), QStringLiteral("proxy\n.test"));
        QCOMPARE(p.text, QStringLiteral("Der Proxy „proxy .test“ verlangt eine Anmeldung."));
        QVERIFY(p.warnung.isEmpty());
    }

    // Signed in once, the engine sends the password again by itself; after
    // "Sitzung löschen" it has forgotten it and asks again. It never reached
    // the disk.
    void vergessen_und_nicht_auf_platte()
    {
        _zugang = dialoge::Zugang{QStringLiteral("nutzer"), QString::fromLatin1(PASSWORT)};
        QVERIFY(oeffnen(QStringLiteral("https://vierte-anmeldung.test/")));
        QVERIFY(zeigt(tab(), QStringLiteral("Willkommen drinnen")));
        QCOMPARE(_gefragt.size(), 1);
        QVERIFY(oeffnen(QStringLiteral("https://vierte-anmeldung.test/nochmal")));
        QVERIFY(warte_bis([] { return !server().anfragen_an(QStringLiteral("vierte-anmeldung.test/nochmal")).isEmpty(); }));
        QVERIFY(zeigt(tab(), QStringLiteral("Willkommen drinnen")));
        QCOMPARE(_gefragt.size(), 1);

        QStringList ordner{QDir::homePath()};
        if (!laufzeit_ordner().isEmpty())
            ordner << laufzeit_ordner();
        for (const QString &o : ordner)
            QCOMPARE(dateien_mit(o, PASSWORT), QStringList());

        _b->kern().sitzung_loeschen();
        QVERIFY(warte_bis([this] { return _b->tabs()->count() == 1 && _b->aktuell()->url() == QUrl(QStringLiteral("about:blank")); }));
        _zugang.reset();
        // A load while the engine still clears its cache may be cut off: the
        // page is asked for until it has come.
        QVERIFY(warte_bis([&] {
            oeffnen(QStringLiteral("https://vierte-anmeldung.test/"));
            const QString t = text(tab());
            return t.contains(QStringLiteral("Zugang verweigert")) || t.contains(QStringLiteral("Willkommen"));
        }, 30000));
        QVERIFY(text(tab()).contains(QStringLiteral("Zugang verweigert vom Server")));
        QCOMPARE(_gefragt.size(), 2);
        for (const QString &o : ordner)
            QCOMPARE(dateien_mit(o, PASSWORT), QStringList());
    }
};

NK_ENGINE_TEST_MAIN(TestAnmeldung)
#include "tst_anmeldung.moc"
