// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/downloads.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "features/download_fehler.h"
#include "features/download_regeln.h"
#include "app/spurlos.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineDownloadRequest>

namespace {

// Which window's list holds a download, by the engine's id: the engine
// offers a download it resumes after a broken connection anew, with the same id.
QHash<quint32, QPointer<Downloads>> &halter()
{
    // One table for the whole process, shared by every window's Downloads; a QPointer turns null
    // once that Downloads is destroyed.
    static QHash<quint32, QPointer<Downloads>> h;
    return h;
}

// Shows the state and byte counts as download_fortschritt words them, plus the reason when the
// download was interrupted.
void eintrag_zeigen(QListWidgetItem *eintrag, const QWebEngineDownloadRequest *anfrage, const QString &datei)
{
    QString text = download_fortschritt(datei, anfrage->state(), anfrage->receivedBytes(), anfrage->totalBytes());
    // A failed download says why.
    if (anfrage->state() == QWebEngineDownloadRequest::DownloadInterrupted)
        text += QStringLiteral(" – ") + download_fehler_text(anfrage->interruptReason());
    eintrag->setText(text);
}

} // namespace

// Parented to the window, so the object and the widgets made here go with it.
Downloads::Downloads(const Einstellungen &einst, QMainWindow *fenster)
    : QObject(fenster), _einst(einst), _fenster(fenster)
{
    _liste = new QListWidget(fenster);
    _liste->setObjectName(QStringLiteral("download_liste"));
    _dock = new QDockWidget(QStringLiteral("Downloads (Doppelklick öffnet den Ordner)"), fenster);
    _dock->setObjectName(QStringLiteral("download_dock"));
    _dock->setWidget(_liste);
    fenster->addDockWidget(Qt::BottomDockWidgetArea, _dock);
    // The folder, never the file: opening a freshly downloaded file would run
    // whatever the desktop associates with it.
    connect(_liste, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *eintrag) {
        // The item's UserRole holds the target folder stored by angefragt, so only that folder is
        // opened.
        QDesktopServices::openUrl(QUrl::fromLocalFile(eintrag->data(Qt::UserRole).toString()));
    });
    // The dock stays hidden until the first accepted download shows it.
    _dock->hide();
    _aktionen();
}

void Downloads::_aktionen()
{
    _liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With ActionsContextMenu the actions added to the list below are its context menu.
    _liste->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *abbrechen = new QAction(QStringLiteral("Abbrechen"), _liste);
    abbrechen->setObjectName(QStringLiteral("download_abbrechen"));
    connect(abbrechen, &QAction::triggered, this, &Downloads::_abbrechen);
    auto *entfernen = new QAction(QStringLiteral("Aus der Liste entfernen"), _liste);
    entfernen->setObjectName(QStringLiteral("download_entfernen"));
    entfernen->setShortcut(QKeySequence::Delete);
    // The Del key acts only while the list has focus, so it is not taken from the page.
    entfernen->setShortcutContext(Qt::WidgetShortcut);
    connect(entfernen, &QAction::triggered, this, &Downloads::_entfernen);
    _liste->addAction(abbrechen);
    _liste->addAction(entfernen);
    connect(_liste, &QListWidget::itemSelectionChanged, this, &Downloads::_aktionen_pruefen);
    // Sets both actions to match the empty selection at the start.
    _aktionen_pruefen();
}

void Downloads::_aktionen_pruefen()
{
    // Each is offered only where it does something.
    bool laeuft = false;
    const QList<QListWidgetItem *> gewaehlt = _liste->selectedItems();
    for (QListWidgetItem *e : gewaehlt) {
        // value() gives an empty Eintrag for an item not in the table, whose null anfrage counts
        // as not running.
        const auto anfrage = _eintraege.value(e).anfrage;
        laeuft = laeuft || (anfrage && anfrage->state() == QWebEngineDownloadRequest::DownloadInProgress);
    }
    // Found by the object names given in _aktionen; both actions are children of _liste.
    _liste->findChild<QAction *>(QStringLiteral("download_abbrechen"))->setEnabled(laeuft);
    _liste->findChild<QAction *>(QStringLiteral("download_entfernen"))->setEnabled(!gewaehlt.isEmpty());
}

void Downloads::_abbrechen()
{
    for (QListWidgetItem *e : _liste->selectedItems())
        if (const auto anfrage = _eintraege.value(e).anfrage;
            anfrage && anfrage->state() == QWebEngineDownloadRequest::DownloadInProgress)
            anfrage->cancel();
}

void Downloads::_entfernen()
{
    for (QListWidgetItem *e : _liste->selectedItems()) {
        // take() drops the entry from the table before its item is deleted.
        const Eintrag eintrag = _eintraege.take(e);
        // With its id gone from the table, a later offer under that id is no longer resumed
        // without asking.
        halter().remove(eintrag.id);
        // Also one the engine could still resume: its partial file goes too.
        if (eintrag.anfrage && !eintrag.anfrage->isFinished())
            eintrag.anfrage->cancel();
        // Deleting the binding object ends its connections, so no later signal touches the item
        // deleted next.
        delete eintrag.bindung;
        delete e;
    }
}

void Downloads::umschalten() { _dock->setVisible(_dock->isHidden()); }

int Downloads::laufende() const
{
    int n = 0;
    for (const Eintrag &e : _eintraege)
        n += e.anfrage && e.anfrage->state() == QWebEngineDownloadRequest::DownloadInProgress;
    return n;
}

void Downloads::angefragt(QWebEngineDownloadRequest *anfrage)
{
    // The engine resuming a download on its own: the user has decided already.
    if (const QPointer<Downloads> liste = halter().value(anfrage->id()); liste && liste->_fortsetzen(anfrage))
        return;

    const QString name = download_name(anfrage->downloadFileName());
    // The warning box comes only with "download_warnung" on, and before the save dialog.
    if (_einst.schalter("download_warnung") && gefaehrliche_endung(name)) {
        if (!dialoge::frage(_fenster, QStringLiteral("Möglicherweise gefährliche Datei"),
                            download_warnung_text(name), dialoge::Art::Warnung)) {
            anfrage->cancel();
            return;
        }
    }

    const QString ziel = dialoge::datei_speichern(
        _fenster, QStringLiteral("Datei speichern"),
        download_startpfad(_letzter_ordner, download_ordner(),
                           name));
    const QFileInfo info(ziel);
    // An empty path means the dialog was cancelled; a path with no file name, such as one ending
    // in '/', is refused as well.
    if (ziel.isEmpty() || info.fileName().isEmpty()) {
        anfrage->cancel();
        return;
    }
    const QString ordner = info.absolutePath();
    const QString datei = info.fileName();
    // The folder is remembered only once a file was chosen.
    _letzter_ordner = ordner;
    anfrage->setDownloadDirectory(ordner);
    anfrage->setDownloadFileName(datei);
    anfrage->accept();

    auto *eintrag = new QListWidgetItem(datei + QStringLiteral(" – 0 %"));
    eintrag->setData(Qt::UserRole, ordner);
    _liste->addItem(eintrag);
    _dock->show();
    // The empty Eintrag goes in first; _verbinden fills it through operator[].
    _eintraege.insert(eintrag, {});
    // The id now points to this window, so a resume of this download comes back here.
    halter().insert(anfrage->id(), this);
    _verbinden(eintrag, anfrage);
}

bool Downloads::_fortsetzen(QWebEngineDownloadRequest *anfrage)
{
    // Matched by id, since a resumed download arrives as a new request object.
    for (auto it = _eintraege.begin(); it != _eintraege.end(); ++it) {
        if (it->id != anfrage->id())
            continue;
        // The stored folder and name make the resumed download write the same file as before.
        anfrage->setDownloadDirectory(it->ordner);
        anfrage->setDownloadFileName(it->datei);
        anfrage->accept();
        _verbinden(it.key(), anfrage);
        // Until the new request reports, the entry shows where it stands.
        eintrag_zeigen(it.key(), anfrage, it->datei);
        return true;
    }
    return false;
}

void Downloads::_verbinden(QListWidgetItem *eintrag, QWebEngineDownloadRequest *anfrage)
{
    // operator[] would add a default entry for an unknown item.
    Eintrag &e = _eintraege[eintrag];
    // Bound to an object that goes with the entry (or with the request it
    // followed so far): a request may still signal after that.
    delete e.bindung;
    e.bindung = new QObject(this);
    e.anfrage = anfrage;
    e.id = anfrage->id();
    e.ordner = anfrage->downloadDirectory();
    e.datei = anfrage->downloadFileName();
    // The file name is copied into the lambda; the connections end with the binding object or with
    // the request.
    auto aktualisieren = [anfrage, eintrag, datei = e.datei] { eintrag_zeigen(eintrag, anfrage, datei); };
    connect(anfrage, &QWebEngineDownloadRequest::receivedBytesChanged, e.bindung, aktualisieren);
    connect(anfrage, &QWebEngineDownloadRequest::stateChanged, e.bindung, aktualisieren);
    // A change of state can change whether "Abbrechen" applies to the selection.
    connect(anfrage, &QWebEngineDownloadRequest::stateChanged, e.bindung, [this] { _aktionen_pruefen(); });
    _aktionen_pruefen();
}
