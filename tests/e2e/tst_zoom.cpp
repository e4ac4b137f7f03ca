// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Zoom in the real engine: Ctrl++, Ctrl+-, Ctrl+0 and Ctrl with the wheel
// change what the page measures (devicePixelRatio, innerWidth), the status
// bar names the factor while it is not 100 %, the factor belongs to the site
// (another tab of it follows, another site does not), the engine's limits
// hold, and it is gone after "Sitzung löschen" and in a new process.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "kern/zoom_stufen.h"
#include "testbrowser.h"
#include "window/ansicht.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cstdio>

using testhelfer::js;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

const char *const KIND = "NK_ZOOM_KIND"; // set: this process only reports a page's zoom

QByteArray &engine_flags_vorher()
{
    static QByteArray flags;
    return flags;
}

Antwort html(const QByteArray &body)
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>z</title></head><body>" + body + "</body></html>";
    return a;
}

bool oeffnen(Ansicht *tab, const QString &url)
{
    QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
    tab->setUrl(QUrl(url));
    return fertig.wait(20000) && fertig.first().first().toBool();
}

double dpr(Ansicht *tab) { return js(tab->page(), QStringLiteral("window.devicePixelRatio")).toDouble(); }
int breite(Ansicht *tab) { return js(tab->page(), QStringLiteral("window.innerWidth")).toInt(); }

bool dpr_ist(Ansicht *tab, double wert)
{
    return warte_bis([&] { return qAbs(dpr(tab) - wert) < 0.01; }, 8000);
}

void seiten_setzen()
{
    server().setze(QStringLiteral("https://zoom.test/"), html("<p>eins</p>"));
    server().setze(QStringLiteral("https://zoom.test/zwei"), html("<p>zwei</p>"));
    server().setze(QStringLiteral("https://andere.test/"), html("<p>andere</p>"));
}

} // namespace

class TestZoom : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;

    QToolButton *anzeige() const { return _b->teil<QToolButton>("zoom_anzeige"); }
    void taste(int taste, Qt::KeyboardModifiers mod = Qt::ControlModifier)
    {
        QTest::keyClick(_b, Qt::Key(taste), mod);
    }
    void rad(Ansicht *tab, int delta, Qt::KeyboardModifiers mod = Qt::ControlModifier)
    {
        QWidget *ziel = tab->focusProxy();
        QVERIFY(ziel);
        const QPointF pos(50, 50);
        QWheelEvent ereignis(pos, ziel->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mod,
                             Qt::NoScrollPhase, false);
        QApplication::sendEvent(ziel, &ereignis);
    }

private slots:
    void initTestCase()
    {
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return true; },
                                       [](dialoge::Art, const QString &, const QString &) {}, nullptr});
        _b = new testhelfer::Testbrowser(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b));
        _b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_b));
        seiten_setzen();
    }

    void cleanupTestCase() { delete _b; }

    // The keys and the wheel, the status bar, and what the page measures.
    void tasten_und_rad()
    {
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://zoom.test/")));
        QVERIFY(dpr_ist(tab, 1.0));
        const int breit_100 = breite(tab);
        QVERIFY(anzeige()->isHidden());

        taste(Qt::Key_Plus);
        QVERIFY(dpr_ist(tab, 1.1));
        QCOMPARE(anzeige()->text(), QStringLiteral("110 %"));
        QVERIFY(anzeige()->isVisible());
        // The layout is narrower in CSS pixels: the page is drawn larger.
        QVERIFY(warte_bis([&] { return qAbs(breite(tab) - qRound(breit_100 / 1.1)) <= 2; }));

        QVERIFY(warte_bis([&] { return tab->focusProxy() != nullptr; }));
        rad(tab, 120);
        QVERIFY(dpr_ist(tab, 1.25));
        QCOMPARE(anzeige()->text(), QStringLiteral("125 %"));
        // Half a notch is nothing yet; the wheel without Ctrl never zooms.
        rad(tab, 60);
        rad(tab, 240, Qt::NoModifier);
        QTest::qWait(300);
        QVERIFY(dpr_ist(tab, 1.25));
        rad(tab, -180);
        QVERIFY(dpr_ist(tab, 1.1));

        taste(Qt::Key_Minus);
        QVERIFY(dpr_ist(tab, 1.0));
        QVERIFY(anzeige()->isHidden());
        taste(Qt::Key_Minus);
        QVERIFY(dpr_ist(tab, 0.9));
        QCOMPARE(anzeige()->text(), QStringLiteral("90 %"));
        taste(Qt::Key_0);
        QVERIFY(dpr_ist(tab, 1.0));
        QVERIFY(anzeige()->isHidden());
        QCOMPARE(breite(tab), breit_100);
    }

    // Far past either end the factor stays at the engine's limit.
    void grenzen()
    {
        Ansicht *tab = _b->aktuell();
        for (int i = 0; i < 30; ++i)
            taste(Qt::Key_Plus);
        QVERIFY(dpr_ist(tab, ZoomStufen::GROESSTE));
        QCOMPARE(anzeige()->text(), QStringLiteral("500 %"));
        for (int i = 0; i < 40; ++i)
            rad(tab, -120);
        QVERIFY(dpr_ist(tab, ZoomStufen::KLEINSTE));
        QCOMPARE(anzeige()->text(), QStringLiteral("25 %"));
        taste(Qt::Key_0);
        QVERIFY(dpr_ist(tab, 1.0));
    }

    // Another tab of the site follows, another site does not; back on the site, its factor again.
    void je_seite()
    {
        Ansicht *erster = _b->aktuell();
        QVERIFY(oeffnen(erster, QStringLiteral("https://zoom.test/")));
        taste(Qt::Key_Plus);
        taste(Qt::Key_Plus);
        taste(Qt::Key_Plus);
        QVERIFY(dpr_ist(erster, 1.5));

        Ansicht *zweiter = _b->neuer_tab();
        QVERIFY(oeffnen(zweiter, QStringLiteral("https://zoom.test/zwei")));
        QVERIFY(dpr_ist(zweiter, 1.5));
        QCOMPARE(anzeige()->text(), QStringLiteral("150 %"));
        QVERIFY(oeffnen(zweiter, QStringLiteral("https://andere.test/")));
        QVERIFY(dpr_ist(zweiter, 1.0));
        QVERIFY(anzeige()->isHidden());
        QSignalSpy zurueck(zweiter, &QWebEngineView::loadFinished);
        zweiter->back();
        QVERIFY(zurueck.wait(20000));
        QVERIFY(dpr_ist(zweiter, 1.5));

        _b->tabs()->setCurrentWidget(erster);
        QVERIFY(anzeige()->isVisible());
        QCOMPARE(anzeige()->text(), QStringLiteral("150 %"));
        _b->tab_schliessen(_b->tabs()->indexOf(zweiter));
    }

    // Nothing of it reaches the disk: a new process on the same home shows
    // the site at 100 %; "Sitzung löschen" forgets it in this one.
    void vergessen()
    {
        Ansicht *tab = _b->aktuell();
        QVERIFY(oeffnen(tab, QStringLiteral("https://zoom.test/")));
        QVERIFY(dpr_ist(tab, 1.5));
        _einst->speichern();

        QDirIterator alle(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (alle.hasNext()) {
            QFile datei(alle.next());
            if (datei.size() < 10 * 1024 * 1024 && datei.open(QIODevice::ReadOnly))
                QVERIFY2(!datei.readAll().contains("zoom.test"), qPrintable(datei.fileName()));
        }

        QProcess kind;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QString::fromLatin1(KIND), QStringLiteral("https://zoom.test/"));
        umgebung.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QString::fromLocal8Bit(engine_flags_vorher()));
        kind.setProcessEnvironment(umgebung);
        kind.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(kind.waitForFinished(90000), kind.readAllStandardError().right(2000).constData());
        const QByteArray ausgabe = kind.readAllStandardOutput();
        QVERIFY2(kind.exitCode() == 0, kind.readAllStandardError().constData());
        QVERIFY2(ausgabe.contains("dpr=1\n"), ausgabe.constData());

        QVERIFY(_b->kern().zoom().anzahl() > 0);
        _b->kern().sitzung_loeschen();
        QCOMPARE(_b->kern().zoom().anzahl(), 0);
        QVERIFY(warte_bis([&] { return _b->tabs()->count() == 1 && _b->aktuell() != tab; }));
        Ansicht *neu = _b->aktuell();
        QVERIFY(oeffnen(neu, QStringLiteral("https://zoom.test/")));
        QVERIFY(dpr_ist(neu, 1.0));
        QVERIFY(anzeige()->isHidden());
    }
};

// The second process: a browser on the inherited home opens the page and
// reports what it measures.
static int kind_main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testhelfer::server();
    seiten_setzen();
    // No box may wait for a click here (the offer of filter lists on a first start).
    dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; },
                                   [](dialoge::Art, const QString &, const QString &) {}, nullptr});
    testhelfer::Testbrowser b;
    b.show();
    if (!oeffnen(b.aktuell(), qEnvironmentVariable(KIND)))
        return 2;
    const double wert = dpr(b.aktuell());
    printf("dpr=%g\n", wert);
    fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    engine_flags_vorher() = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (qEnvironmentVariableIsSet(KIND))
        return kind_main(argc, argv);
    testhelfer::home_vorbereiten(QStringLiteral(R"({"js_standard_aus": false, "startseite": "about:blank"})"));
    QApplication app(argc, argv);
    testhelfer::server();
    TestZoom t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_zoom.moc"
