// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineDownloadRequest>

class Einstellungen;
class QDockWidget;
class QListWidget;
class QListWidgetItem;
class QMainWindow;

// The downloads of one window: the warning about dangerous file types, the
// save dialog (the download folder first, then the folder chosen last in this
// run) and the list in a dock at the bottom of the window. A download that
// fails says why; any entry can be cancelled while it runs and taken off the
// list at any time (context menu, Del).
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
    // Per list entry: its download as the engine offered it last, and the
    // object its updates are bound to, deleted with the entry so a request's
    // late signals find no dead entry.
    struct Eintrag
    {
        QPointer<QWebEngineDownloadRequest> anfrage;
        QObject *bindung = nullptr;
        quint32 id = 0;
        QString ordner;
        QString datei;
    };
    QHash<QListWidgetItem *, Eintrag> _eintraege;

    // The entry follows `anfrage` from now on.
    void _verbinden(QListWidgetItem *eintrag, QWebEngineDownloadRequest *anfrage);
    // A download the engine resumes after a broken connection is offered
    // again with its id: accepted as before, into its entry, without asking.
    // false: none of this list's.
    bool _fortsetzen(QWebEngineDownloadRequest *anfrage);

    void _aktionen();
    void _aktionen_pruefen();
    // The selected entries' downloads that still run are cancelled.
    void _abbrechen();
    // The selected entries go from the list; a download still running is cancelled first.
    void _entfernen();
};
