// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QMainWindow;
class QPageLayout;
class QPageRanges;
class QPrinter;
class QPrintDialog;
class QWebEngineView;

// Printing for one window: Ctrl+P opens Qt's print dialog for the page in
// view (printing to a PDF file there writes the engine's own PDF, text
// included), "Als PDF speichern …" writes it to a file chosen in the save
// dialog (the download folder first). Both are the engine's rendering of the page,
// which needs no JavaScript. One job at a time; the status bar says how it
// ended.
class Drucken : public QObject
{
    Q_OBJECT

public:
    explicit Drucken(QMainWindow *fenster);
    ~Drucken() override;

    void drucken(QWebEngineView *ansicht);
    void als_pdf(QWebEngineView *ansicht);
    bool beschaeftigt() const { return _laeuft; }
    // The print dialog is open or a job is running.
    bool offen() const;

    // A file name for the page's PDF from its title (page-controlled): no
    // path separators, no control characters, not hidden, not too long;
    // "Seite.pdf" when nothing usable is left.
    static QString dateiname(const QString &titel);

signals:
    // A job ended; `ok` whether it succeeded, `text` what the status bar says.
    void fertig(bool ok, const QString &text);

private:
    QMainWindow *_fenster;
    std::unique_ptr<QPrinter> _drucker;
    QPointer<QPrintDialog> _dialog;
    bool _laeuft = false;
    QList<QMetaObject::Connection> _verbindungen; // to the view of the running job

    // Connects `signal` of the running job's view until the job ends.
    template <typename Signal, typename Funktion>
    void _bis_zum_ende(QWebEngineView *ansicht, Signal signal, Funktion funktion)
    {
        _verbindungen << connect(ansicht, signal, this, funktion);
    }

    void _pdf_schreiben(QWebEngineView *ansicht, const QString &pfad, const QPageLayout &seiten,
                        const QPageRanges &bereich);
    void _ende(bool ok, const QString &text);
};
