// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineDownloadRequest>

class Einstellungen;
class QDockWidget;
class QListWidget;
class QMainWindow;

// The downloads of one window: the warning about dangerous file types, the
// save dialog (the download folder first, then the folder chosen last in this
// run) and the list in a dock at the bottom of the window.
class Downloads : public QObject
{
    Q_OBJECT

public:
    Downloads(const Einstellungen &einst, QMainWindow *fenster);

    // Asks what the user wants of a download the engine offers, and starts or cancels it.
    void angefragt(QWebEngineDownloadRequest *anfrage);
    // Shows or hides the list.
    void umschalten();
    // Downloads of this window that are still running.
    int laufende() const;

private:
    const Einstellungen &_einst;
    QMainWindow *_fenster;
    QListWidget *_liste = nullptr;
    QDockWidget *_dock = nullptr;
    QString _letzter_ordner; // chosen last in this run, never on disk
    QList<QPointer<QWebEngineDownloadRequest>> _angenommen;
};
