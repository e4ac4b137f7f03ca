// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Downloads that do not end well, in the real engine: one whose connection the
// server cuts ends as "Fehler – <reason>"; one whose server falls silent can be
// cancelled; every entry, running or ended, can be taken off the list.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "features/download_fehler.h"
#include "testbrowser.h"
#include "window/ansicht.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <memory>

using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort abbrechende_datei(const QByteArray &name, bool trennen)
{
    Antwort a;
    a.typ = "application/octet-stream";
    a.body = QByteArray(400 * 1024, 'x');
    a.kopf.append(qMakePair(QByteArray("Content-Disposition"), "attachment; filename=\"" + name + '"'));
    a.nur_anfang = 64 * 1024;
    a.danach_trennen = trennen;
    return a;
}

} // namespace

class TestDownloadAbbruch : public QObject
{
    Q_OBJECT

    QTemporaryDir _ziel;
    std::unique_ptr<Einstellungen> _einst;
    std::unique_ptr<testhelfer::Testbrowser> _b;
    QList<QWebEngineDownloadRequest *> _anfragen;
    int _speichern_gefragt = 0;

    QListWidget *liste() const { return _b->download_liste(); }
    QAction *aktion(const char *name) const { return liste()->findChild<QAction *>(QString::fromLatin1(name)); }

    // Starts the download at `url` and returns its list entry once it runs.
    QListWidgetItem *starten(const QString &url)
    {
        const int vorher = liste()->count();
        _b->aktuell()->setUrl(QUrl(url));
        if (!warte_bis([&] { return liste()->count() == vorher + 1; }, 20000))
            return nullptr;
        return liste()->item(vorher);
    }

    void waehlen(QListWidgetItem *eintrag)
    {
        liste()->clearSelection();
        eintrag->setSelected(true);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_ziel.isValid());
        server();
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; },
                                       [](dialoge::Art, const QString &, const QString &) {},
                                       [this](const QString &, const QString &startpfad) {
                                           ++_speichern_gefragt;
                                           return _ziel.filePath(QFileInfo(startpfad).fileName());
                                       }});
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _b = std::make_unique<testhelfer::Testbrowser>(_einst.get());
        connect(&_b->kern(), &Schutzkern::download_angefragt, this,
                [this](QWebEngineDownloadRequest *a) { _anfragen << a; });
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b.get()));
    }

    void cleanupTestCase() { _b.reset(); }

    // The server sends a part, then cuts the connection, every time the
    // engine tries again: the one entry ends as an error naming the engine's
    // reason once it gives up, and the user was asked where to save only once.
    void abgerissen_zeigt_fehler()
    {
        server().setze(QStringLiteral("https://dl.test/abriss.bin"), abbrechende_datei("abriss.bin", true));
        server().zuruecksetzen();
        _speichern_gefragt = 0;
        const int vorher = liste()->count();
        QListWidgetItem *eintrag = starten(QStringLiteral("https://dl.test/abriss.bin"));
        QVERIFY(eintrag);
        const QString anfang = QStringLiteral("abriss.bin – Fehler – ");
        QVERIFY2(warte_bis([&] { return eintrag->text().startsWith(anfang); }, 90000), qPrintable(eintrag->text()));
        QCOMPARE(liste()->count(), vorher + 1);
        QCOMPARE(_speichern_gefragt, 1);
        QWebEngineDownloadRequest *zuletzt = _anfragen.last();
        QCOMPARE(zuletzt->state(), QWebEngineDownloadRequest::DownloadInterrupted);
        const QString grund = download_fehler_text(zuletzt->interruptReason());
        QVERIFY2(grund != QLatin1String("unbekannter Fehler"), qPrintable(zuletzt->interruptReasonString()));
        QCOMPARE(eintrag->text(), anfang + grund);

        // Ended: nothing to cancel, but it can go, here by the Del key.
        waehlen(eintrag);
        QVERIFY(!aktion("download_abbrechen")->isEnabled());
        QVERIFY(aktion("download_entfernen")->isEnabled());
        _b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_b.get()));
        liste()->setFocus();
        QTest::keyClick(liste(), Qt::Key_Delete);
        QCOMPARE(liste()->count(), vorher);
        // Both are offered in the list's context menu.
        QCOMPARE(liste()->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(liste()->actions().contains(aktion("download_abbrechen")));
        QVERIFY(liste()->actions().contains(aktion("download_entfernen")));
    }

    // The server falls silent after a part: the download can be cancelled and
    // then removed; the window no longer counts it as running.
    void haengend_abbrechen_und_entfernen()
    {
        server().setze(QStringLiteral("https://dl.test/still.bin"), abbrechende_datei("still.bin", false));
        QListWidgetItem *eintrag = starten(QStringLiteral("https://dl.test/still.bin"));
        QVERIFY(eintrag);
        QPointer<QWebEngineDownloadRequest> anfrage = _anfragen.last();
        QVERIFY(warte_bis([&] { return anfrage && anfrage->receivedBytes() > 0; }, 20000));
        QVERIFY(!anfrage->isFinished());
        waehlen(eintrag);
        QVERIFY(aktion("download_abbrechen")->isEnabled());
        aktion("download_abbrechen")->trigger();
        QVERIFY(warte_bis([&] { return anfrage && anfrage->isFinished(); }, 10000));
        QCOMPARE(anfrage->state(), QWebEngineDownloadRequest::DownloadCancelled);
        QVERIFY(warte_bis([&] { return eintrag->text() == QStringLiteral("still.bin – abgebrochen"); }, 5000));
        QVERIFY(!aktion("download_abbrechen")->isEnabled());
        const int vorher = liste()->count();
        aktion("download_entfernen")->trigger();
        QCOMPARE(liste()->count(), vorher - 1);
        QVERIFY(!liste()->findItems(QStringLiteral("still.bin"), Qt::MatchStartsWith).size());
    }

    // A running download removed from the list is cancelled with it; its
    // late signals reach no entry.
    void laufend_entfernen()
    {
        server().setze(QStringLiteral("https://dl.test/weg.bin"), abbrechende_datei("weg.bin", false));
        QListWidgetItem *eintrag = starten(QStringLiteral("https://dl.test/weg.bin"));
        QVERIFY(eintrag);
        QPointer<QWebEngineDownloadRequest> anfrage = _anfragen.last();
        QVERIFY(warte_bis([&] { return anfrage && anfrage->receivedBytes() > 0; }, 20000));
        waehlen(eintrag);
        const int vorher = liste()->count();
        aktion("download_entfernen")->trigger();
        QCOMPARE(liste()->count(), vorher - 1);
        QVERIFY(warte_bis([&] { return anfrage && anfrage->isFinished(); }, 10000));
        QCOMPARE(anfrage->state(), QWebEngineDownloadRequest::DownloadCancelled);
        QTest::qWait(200);
    }
};

NK_ENGINE_TEST_MAIN(TestDownloadAbbruch)
#include "tst_download_abbruch.moc"
