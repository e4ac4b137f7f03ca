// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Printing in the real engine, with JavaScript off for the page: Ctrl+P
// opens Qt's print dialog in German, and what it prints into a PDF file
// holds the page's text; "Als PDF speichern …" offers the download folder
// first with a name made from the title, writes the file chosen, and writes
// nothing when the dialog is cancelled. The text is read back with pdftotext.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "app/spurlos.h"
#include "app/uebersetzung.h"
#include "features/drucken.h"
#include "testbrowser.h"
#include "window/ansicht.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using testhelfer::server;
using testhelfer::warte_bis;

namespace {

Antwort seite()
{
    Antwort a;
    // The script would change the title and the text: with JavaScript off neither changes.
    a.body = "<!doctype html><html><head><meta charset=utf-8><title>Druck/probe: Eule</title></head><body>"
             "<h1 id=t>Nebelkauz Druckprobe 4711</h1><p>Waldkauz und Steinkauz</p>"
             "<script>document.title='skript';document.getElementById('t').textContent='Skript lief';</script>"
             "</body></html>";
    return a;
}

bool oeffnen(Ansicht *tab, const QString &url)
{
    QSignalSpy fertig(tab, &QWebEngineView::loadFinished);
    tab->setUrl(QUrl(url));
    return fertig.wait(20000) && fertig.first().first().toBool();
}

// The PDF's text; empty when unreadable.
QString pdf_text(const QString &pfad)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pfad, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestDrucken : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> _einst;
    testhelfer::Testbrowser *_b = nullptr;
    QTemporaryDir _ordner;
    QString _datei_antwort; // what the save dialog answers
    QStringList _datei_fragen; // title and start path of each save dialog

    Drucken *drucken() const { return _b->findChild<Drucken *>(); }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext fehlt (poppler-utils, tools/install-deps)");
        QVERIFY(_ordner.isValid());
        _einst = std::make_unique<Einstellungen>();
        _einst->daten["startseite"] = "about:blank";
        _einst->daten["js_standard_aus"] = true;
        dialoge::testantworten_setzen({[](dialoge::Art, const QString &, const QString &) { return false; },
                                       [](dialoge::Art, const QString &, const QString &) {},
                                       [this](const QString &titel, const QString &start) {
                                           _datei_fragen << titel << start;
                                           return _datei_antwort;
                                       }});
        _b = new testhelfer::Testbrowser(_einst.get());
        _b->show();
        QVERIFY(QTest::qWaitForWindowExposed(_b));
        _b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_b));
        server().setze(QStringLiteral("https://druck.test/"), seite());
        QVERIFY(oeffnen(_b->aktuell(), QStringLiteral("https://druck.test/")));
        QCOMPARE(_b->aktuell()->title(), QStringLiteral("Druck/probe: Eule"));
    }

    void cleanupTestCase() { delete _b; }

    // Ctrl+P: Qt's dialog in German; its printer writes the page.
    void strg_p()
    {
        const QString pfad = _ordner.filePath(QStringLiteral("gedruckt.pdf"));
        QTest::keyClick(_b, Qt::Key_P, Qt::ControlModifier);
        QPrintDialog *dialog = nullptr;
        QVERIFY(warte_bis([&] {
            dialog = _b->findChild<QPrintDialog *>(QStringLiteral("druck_dialog"));
            return dialog && dialog->isVisible();
        }));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Drucken"));
        QStringList knoepfe;
        for (QAbstractButton *k : dialog->findChildren<QAbstractButton *>())
            knoepfe << k->text();
        QVERIFY2(knoepfe.contains(QStringLiteral("Abbrechen")), qPrintable(knoepfe.join(QLatin1Char('|'))));
        // A second Ctrl+P while the dialog is open opens no second one.
        QTest::keyClick(_b, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(_b->findChildren<QPrintDialog *>().size(), 1);

        // What a user picks in it: a PDF file as the printer.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pfad);
        QSignalSpy fertig(drucken(), &Drucken::fertig);
        dialog->done(QDialog::Accepted);
        QVERIFY(fertig.wait(60000));
        QVERIFY2(fertig.first().at(0).toBool(), qPrintable(fertig.first().at(1).toString()));
        // A PDF file as the printer: the engine's own PDF, with its text.
        QCOMPARE(_b->statusBar()->currentMessage(), QStringLiteral("Als PDF gespeichert: ") + pfad);
        QVERIFY(QFileInfo(pfad).size() > 0);
        const QString text = pdf_text(pfad);
        QVERIFY2(text.contains(QStringLiteral("Nebelkauz Druckprobe 4711")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Waldkauz und Steinkauz")));
        QVERIFY(!text.contains(QStringLiteral("Skript lief")));
    }

    // Cancelled, the dialog prints nothing.
    void strg_p_abgebrochen()
    {
        _b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_b));
        QTest::keyClick(_b, Qt::Key_P, Qt::ControlModifier);
        QPrintDialog *dialog = nullptr;
        QVERIFY(warte_bis([&] {
            dialog = _b->findChild<QPrintDialog *>(QStringLiteral("druck_dialog"));
            return dialog && dialog->isVisible();
        }));
        QSignalSpy fertig(drucken(), &Drucken::fertig);
        dialog->reject();
        QVERIFY(warte_bis([&] { return _b->findChildren<QPrintDialog *>().isEmpty(); }));
        QTest::qWait(500);
        QCOMPARE(fertig.size(), 0);
        QVERIFY(!drucken()->beschaeftigt());
    }

    // "Als PDF speichern …": the download folder and the title first; the chosen file holds the page.
    void als_pdf()
    {
        const QString pfad = _ordner.filePath(QStringLiteral("gespeichert.pdf"));
        _datei_antwort = pfad;
        _datei_fragen.clear();
        QSignalSpy fertig(drucken(), &Drucken::fertig);
        _b->teil<QAction>("als_pdf")->trigger();
        QCOMPARE(_datei_fragen.size(), 2);
        QCOMPARE(_datei_fragen.at(0), QStringLiteral("Als PDF speichern"));
        QCOMPARE(_datei_fragen.at(1), download_ordner() + QStringLiteral("/Druck probe: Eule.pdf"));
        QVERIFY(fertig.wait(60000));
        QVERIFY2(fertig.first().at(0).toBool(), qPrintable(fertig.first().at(1).toString()));
        QCOMPARE(_b->statusBar()->currentMessage(), QStringLiteral("Als PDF gespeichert: ") + pfad);
        const QString text = pdf_text(pfad);
        QVERIFY2(text.contains(QStringLiteral("Nebelkauz Druckprobe 4711")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Skript lief")));
    }

    // Cancelled, nothing is written and no job runs.
    void als_pdf_abgebrochen()
    {
        _datei_antwort.clear();
        const int vorher = int(QDir(_ordner.path()).entryList(QDir::Files).size());
        QSignalSpy fertig(drucken(), &Drucken::fertig);
        _b->teil<QAction>("als_pdf")->trigger();
        QTest::qWait(1000);
        QCOMPARE(fertig.size(), 0);
        QVERIFY(!drucken()->beschaeftigt());
        QCOMPARE(int(QDir(_ordner.path()).entryList(QDir::Files).size()), vorher);
    }

    // A folder that cannot be written: the failure is said, the next job may run.
    void als_pdf_fehlschlag()
    {
        _datei_antwort = QStringLiteral("/proc/nicht/da/seite.pdf");
        QSignalSpy fertig(drucken(), &Drucken::fertig);
        _b->teil<QAction>("als_pdf")->trigger();
        QVERIFY(fertig.wait(60000));
        QVERIFY(!fertig.first().at(0).toBool());
        QVERIFY(_b->statusBar()->currentMessage().startsWith(QStringLiteral("PDF konnte nicht gespeichert werden")));
        QVERIFY(!drucken()->beschaeftigt());
    }
};

int main(int argc, char **argv)
{
    testhelfer::home_vorbereiten();
    QApplication app(argc, argv);
    qt_deutsch_laden(&app);
    testhelfer::server();
    TestDrucken t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_drucken.moc"
