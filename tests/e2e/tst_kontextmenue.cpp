// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The page's context menu in the real engine, opened by a right click: the
// German entries for a link, an image, a text field and the page itself, and
// nothing of the developer tools. What the entries do goes the engine's way
// through our gates: a link opened in a new tab gets that site's JavaScript
// rule, a file:// link stays refused, an image is saved through the download
// dialog, the source opens in a new tab.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "app/seiten_zustand.h"
#include "testbrowser.h"
#include "window/ansicht.h"
#include "window/kontextmenue.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using testhelfer::js;
using testhelfer::server;
using testhelfer::warte_bis;

namespace {

const QByteArray PNG = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

Antwort html(const QByteArray &body, const QByteArray &titel = "t")
{
    Antwort a;
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>" + titel
             + "</title><style>body{margin:0} .x{position:absolute;left:10px;width:200px;height:40px;display:block}"
               "</style></head><body>"
             + body + "</body></html>";
    return a;
}

bool oeffnen(Ansicht *tab, const QString &url)
{
    QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
    tab->setUrl(QUrl(url));
    return fertig.wait(20000) && fertig.first().first().toBool();
}

QStringList texte(QMenu *menue)
{
    QStringList t;
    for (QAction *a : menue->actions())
        if (!a->isSeparator())
            t << a->text();
    return t;
}

QStringList tabelle(const auto &eintraege)
{
    QStringList t;
    for (const auto &e : eintraege)
        t << QString::fromUtf8(e.text);
    return t;
}

} // namespace

class TestKontextmenue : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;
    QTemporaryDir _ordner;
    QStringList _gespeichert; // start paths of the save dialog
    QStringList _hinweise;

    // Right click at `punkt` of the page; the menu that opens.
    QMenu *rechtsklick(QPoint punkt)
    {
        Ansicht *tab = _b->aktuell();
        if (!warte_bis([&] { return tab->focusProxy() != nullptr; }))
            return nullptr;
        QTest::mouseMove(tab->focusProxy(), punkt);
        QTest::mouseClick(tab->focusProxy(), Qt::RightButton, {}, punkt);
        QMenu *menue = nullptr;
        warte_bis([&] {
            menue = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menue && menue->objectName() == QStringLiteral("kontextmenue");
        }, 10000);
        return menue;
    }

    void ausloesen(QMenu *menue, const QString &text)
    {
        for (QAction *a : menue->actions())
            if (a->text() == text) {
                menue->close();
                a->trigger();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("kein Eintrag ") + text));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_ordner.isValid());
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = false;
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; },
                                       [this](dialoge::Art, const QString &, const QString &text) { _hinweise << text; },
                                       [this](const QString &, const QString &start) {
                                           _gespeichert << start;
                                           return _ordner.filePath(QFileInfo(start).fileName());
                                       }});
        _b = new testhelfer::Testbrowser(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b));
        _b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_b));

        server().setze(QStringLiteral("https://menue.test/"),
                       html("<a class=x style='top:10px' href='https://ziel.test/'>Ziel</a>"
                            "<a class=x style='top:60px' href='file:///etc/hostname'>Datei</a>"
                            "<img class=x style='top:110px;height:100px' src='https://menue.test/eule.png'>"
                            "<input class=x style='top:230px' id=feld>"));
        Antwort bild;
        bild.typ = "image/png";
        bild.body = PNG;
        server().setze(QStringLiteral("https://menue.test/eule.png"), bild);
        server().setze(QStringLiteral("https://ziel.test/"),
                       html("<p>Ziel</p><script>document.title='js lief'</script>", "ziel"));
        // JavaScript is off for the target site only.
        _b->kern().seiten().js_umschalten(QStringLiteral("ziel.test"));
        QVERIFY(!_b->kern().seiten().js_erlaubt(QStringLiteral("ziel.test")));
        QVERIFY(oeffnen(_b->aktuell(), QStringLiteral("https://menue.test/")));
    }

    void cleanupTestCase() { delete _b; }

    // A link: its four entries; opened in a new tab, the target site's JavaScript rule holds.
    void link()
    {
        QMenu *menue = rechtsklick(QPoint(40, 25));
        QVERIFY(menue);
        QCOMPARE(texte(menue), tabelle(kontextmenue::LINK));
        Ansicht *quelle = _b->aktuell();
        ausloesen(menue, QStringLiteral("Link in neuem Tab öffnen"));
        QVERIFY(warte_bis([&] { return _b->tabs()->count() == 2; }));
        auto *neu = qobject_cast<Ansicht *>(_b->tabs()->widget(1));
        QVERIFY(neu && neu != quelle);
        QVERIFY(warte_bis([&] { return neu->title() == QStringLiteral("ziel"); }));
        QTest::qWait(300);
        QCOMPARE(neu->title(), QStringLiteral("ziel")); // its script did not run
        _b->tab_schliessen(1);
        _b->tabs()->setCurrentWidget(quelle);

        menue = rechtsklick(QPoint(40, 25));
        QVERIFY(menue);
        QApplication::clipboard()->clear();
        ausloesen(menue, QStringLiteral("Link-Adresse kopieren"));
        QVERIFY(warte_bis([] { return QApplication::clipboard()->text() == QStringLiteral("https://ziel.test/"); }));
    }

    // A local file's link opened in a new tab: the gate refuses it with its
    // note; the new tab holds nothing of the file.
    void datei_link()
    {
        QFile datei(QStringLiteral("/etc/hostname"));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QString inhalt = QString::fromUtf8(datei.readAll()).trimmed();
        QVERIFY(!inhalt.isEmpty());
        QMenu *menue = rechtsklick(QPoint(40, 75));
        QVERIFY(menue);
        ausloesen(menue, QStringLiteral("Link in neuem Tab öffnen"));
        QVERIFY(warte_bis([&] {
            return _b->statusBar()->currentMessage().startsWith(QStringLiteral("Gesperrt: file:///etc/hostname"));
        }));
        QTest::qWait(500);
        for (int i = 0; i < _b->tabs()->count(); ++i) {
            auto *tab = qobject_cast<Ansicht *>(_b->tabs()->widget(i));
            QVERIFY(js(tab->page(), QStringLiteral("location.protocol")).toString() != QStringLiteral("file:"));
            QVERIFY(!js(tab->page(), QStringLiteral("document.documentElement.innerText")).toString().contains(inhalt));
        }
        while (_b->tabs()->count() > 1)
            _b->tab_schliessen(1);
        _b->tabs()->setCurrentIndex(0);
        QCOMPARE(_b->aktuell()->url().toString(), QStringLiteral("https://menue.test/"));
    }

    // An image: copy, copy its address, save through the download dialog.
    void bild()
    {
        QMenu *menue = rechtsklick(QPoint(40, 150));
        QVERIFY(menue);
        QVERIFY2(texte(menue) == tabelle(kontextmenue::BILD),
                 qPrintable(texte(menue).join(QLatin1Char('|')) + _b->aktuell()->url().toString()));
        _gespeichert.clear();
        ausloesen(menue, QStringLiteral("Bild speichern unter …"));
        QVERIFY(warte_bis([&] { return !_gespeichert.isEmpty(); }));
        QVERIFY2(_gespeichert.first().endsWith(QStringLiteral("/eule.png")), qPrintable(_gespeichert.first()));
        QVERIFY(warte_bis([&] { return QFileInfo(_ordner.filePath(QStringLiteral("eule.png"))).size() == PNG.size(); }));
    }

    // A text field: editing entries only, in German.
    void textfeld()
    {
        QApplication::clipboard()->setText(QStringLiteral("Eule"));
        QMenu *menue = rechtsklick(QPoint(40, 245));
        QVERIFY(menue);
        const QStringList t = texte(menue);
        QVERIFY2(t.contains(QStringLiteral("Einfügen")), qPrintable(t.join(QLatin1Char('|'))));
        for (const QString &e : t)
            QVERIFY2(tabelle(kontextmenue::BEARBEITEN).contains(e), qPrintable(e));
        ausloesen(menue, QStringLiteral("Einfügen"));
        QVERIFY(warte_bis(
            [&] { return js(_b->aktuell()->page(), QStringLiteral("feld.value")).toString() == QStringLiteral("Eule"); }));
    }

    // The page itself: reload and the source, which opens in a new tab; never the developer tools.
    void seite()
    {
        QMenu *menue = rechtsklick(QPoint(600, 400));
        QVERIFY(menue);
        const QStringList t = texte(menue);
        QVERIFY2(t.contains(QStringLiteral("Neu laden")) && t.contains(QStringLiteral("Seitenquelltext anzeigen")),
                 qPrintable(t.join(QLatin1Char('|'))));
        QVERIFY(!t.contains(QStringLiteral("Zurück"))); // nothing to go back to
        for (const QString &e : t)
            QVERIFY2(tabelle(kontextmenue::SEITE).contains(e), qPrintable(e));
        for (QAction *a : menue->actions())
            QVERIFY(!a->text().contains(QStringLiteral("nspect")));
        ausloesen(menue, QStringLiteral("Seitenquelltext anzeigen"));
        QVERIFY(warte_bis([&] { return _b->tabs()->count() == 2; }));
        auto *quelltext = qobject_cast<Ansicht *>(_b->tabs()->widget(1));
        QVERIFY(warte_bis([&] { return quelltext->url().toString() == QStringLiteral("view-source:https://menue.test/"); }));
        _b->tab_schliessen(1);
    }
};

NK_ENGINE_TEST_MAIN(TestKontextmenue)
#include "tst_kontextmenue.moc"
