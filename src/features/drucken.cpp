// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/drucken.h"

#include "app/dialoge.h"
#include "app/spurlos.h"
#include "features/download_fehler.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QWebEngineView>

namespace {

// The cut is made after blanks are merged, so at most 100 characters come before ".pdf".
constexpr int NAME_HOECHSTENS = 100; // characters of the title in the file name

} // namespace

Drucken::Drucken(QMainWindow *fenster) : QObject(fenster), _fenster(fenster) {}

Drucken::~Drucken() = default;

// True while a job runs or while _dialog is set.
bool Drucken::offen() const { return _laeuft || _dialog; }

QString Drucken::dateiname(const QString &titel)
{
    QString name;
    for (const QChar z : titel) {
        // Path separators and control or format characters become blanks, e.g. "a/b\tc" turns into
        // "a b c.pdf".
        if (z == QLatin1Char('/') || z == QLatin1Char('\\') || z.category() == QChar::Other_Control
            || z.category() == QChar::Other_Format)
            name += QLatin1Char(' ');
        else
            name += z;
    }
    // Not hidden: no leading dot, also not behind blanks.
    qsizetype anfang = 0;
    // Dots and blanks are skipped together: " . .config" becomes "config.pdf".
    while (anfang < name.size() && (name.at(anfang) == QLatin1Char('.') || name.at(anfang).isSpace()))
        ++anfang;
    // The trim after left() removes a blank that the cut left at the end; an empty result becomes
    // "Seite".
    name = name.mid(anfang).simplified().left(NAME_HOECHSTENS).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Seite");
    return name + QStringLiteral(".pdf");
}

void Drucken::drucken(QWebEngineView *ansicht)
{
    if (!ansicht)
        return;
    // A second request while busy only shows a message for 5 s.
    if (_laeuft || _dialog) {
        _fenster->statusBar()->showMessage(QStringLiteral("Es wird bereits gedruckt."), 5000);
        return;
    }
    // One printer for the window's life: the dialog shows the last choice again.
    if (!_drucker)
        _drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
    _drucker->setDocName(ansicht->title());
    // The window is the parent and WA_DeleteOnClose deletes the dialog once it closes.
    auto *dialog = new QPrintDialog(_drucker.get(), _fenster);
    dialog->setObjectName(QStringLiteral("druck_dialog"));
    dialog->setWindowTitle(QStringLiteral("Drucken"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    _dialog = dialog;
    // A guarded pointer, since the tab may close while the dialog is open.
    QPointer<QWebEngineView> ziel(ansicht);
    connect(dialog, &QDialog::accepted, this, [this, ziel] {
        if (!ziel) {
            _fenster->statusBar()->showMessage(QStringLiteral("Nicht gedruckt: der Tab ist geschlossen."), 5000);
            return;
        }
        _laeuft = true;
        _fenster->statusBar()->showMessage(QStringLiteral("Wird gedruckt …"));
        // "Print to file (PDF)": the engine writes the PDF itself, with its
        // text and links, where the printer path would paint every page as
        // an image.
        if (_drucker->outputFormat() == QPrinter::PdfFormat && !_drucker->outputFileName().isEmpty()) {
            _pdf_schreiben(ziel.data(), _drucker->outputFileName(), _drucker->pageLayout(),
                           _drucker->pageRanges());
            return;
        }
        // The view may go while the engine renders; the connection goes with it.
        _bis_zum_ende(ziel.data(), &QWebEngineView::printFinished, [this](bool ok) {
            _ende(ok, ok ? QStringLiteral("Gedruckt.") : QStringLiteral("Drucken fehlgeschlagen."));
        });
        _bis_zum_ende(ziel.data(), &QObject::destroyed, [this] {
            _ende(false, QStringLiteral("Drucken abgebrochen: der Tab wurde geschlossen."));
        });
        ziel->print(_drucker.get());
    });
    // open() returns at once; the job starts only in the accepted handler.
    dialog->open();
}

void Drucken::als_pdf(QWebEngineView *ansicht)
{
    if (!ansicht)
        return;
    // Only a running job blocks here, not an open print dialog.
    if (_laeuft) {
        _fenster->statusBar()->showMessage(QStringLiteral("Es wird bereits gedruckt."), 5000);
        return;
    }
    QPointer<QWebEngineView> ziel(ansicht);
    // The save dialog returns only once the user is done; the tab may have closed meanwhile, hence
    // the check of ziel after it.
    const QString pfad = dialoge::datei_speichern(_fenster, QStringLiteral("Als PDF speichern"),
                                                  download_startpfad(QString(), download_ordner(),
                                                                     dateiname(ansicht->title())));
    if (pfad.isEmpty() || !ziel)
        return;
    _laeuft = true;
    _fenster->statusBar()->showMessage(QStringLiteral("PDF wird geschrieben …"));
    // A4 portrait with 15 mm margins on each side; the empty QPageRanges means every page.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                         QPageLayout::Millimeter);
    _pdf_schreiben(ziel.data(), pfad, a4, QPageRanges());
}

void Drucken::_pdf_schreiben(QWebEngineView *ansicht, const QString &pfad, const QPageLayout &seiten,
                             const QPageRanges &bereich)
{
    // The finished signal names the file, and both messages quote it.
    _bis_zum_ende(ansicht, &QWebEngineView::pdfPrintingFinished, [this](const QString &datei, bool ok) {
        _ende(ok, ok ? QStringLiteral("Als PDF gespeichert: %1").arg(datei)
                     : QStringLiteral("PDF konnte nicht gespeichert werden: %1").arg(datei));
    });
    _bis_zum_ende(ansicht, &QObject::destroyed, [this] {
        _ende(false, QStringLiteral("PDF abgebrochen: der Tab wurde geschlossen."));
    });
    ansicht->printToPdf(pfad, seiten, bereich);
}

void Drucken::_ende(bool ok, const QString &text)
{
    // Iterated through as_const so the list is not detached; every stored connection is dropped
    // before the list is cleared.
    for (const QMetaObject::Connection &v : std::as_const(_verbindungen))
        disconnect(v);
    _verbindungen.clear();
    // Reset before fertig is emitted, so a slot of fertig can start a new job at once.
    _laeuft = false;
    _fenster->statusBar()->showMessage(text, 10000);
    emit fertig(ok, text);
}
