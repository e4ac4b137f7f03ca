// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/downloads.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "features/download_fehler.h"
#include "features/download_regeln.h"
#include "app/spurlos.h"

#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineDownloadRequest>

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
        QDesktopServices::openUrl(QUrl::fromLocalFile(eintrag->data(Qt::UserRole).toString()));
    });
    _dock->hide();
}

void Downloads::umschalten() { _dock->setVisible(_dock->isHidden()); }

int Downloads::laufende() const
{
    int n = 0;
    for (const auto &anfrage : _angenommen)
        n += anfrage && anfrage->state() == QWebEngineDownloadRequest::DownloadInProgress;
    return n;
}

void Downloads::angefragt(QWebEngineDownloadRequest *anfrage)
{
    const QString name = download_name(anfrage->downloadFileName());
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
    if (ziel.isEmpty() || info.fileName().isEmpty()) {
        anfrage->cancel();
        return;
    }
    const QString ordner = info.absolutePath();
    const QString datei = info.fileName();
    _letzter_ordner = ordner;
    anfrage->setDownloadDirectory(ordner);
    anfrage->setDownloadFileName(datei);
    anfrage->accept();
    _angenommen.append(anfrage);

    auto *eintrag = new QListWidgetItem(datei + QStringLiteral(" – 0 %"));
    eintrag->setData(Qt::UserRole, ordner);
    _liste->addItem(eintrag);
    _dock->show();

    // Entries are never removed, so the item lives as long as the list.
    auto aktualisieren = [anfrage, eintrag, datei] {
        QString text = download_fortschritt(datei, anfrage->state(), anfrage->receivedBytes(), anfrage->totalBytes());
        // A failed download says why.
        if (anfrage->state() == QWebEngineDownloadRequest::DownloadInterrupted)
            text += QStringLiteral(": ") + download_fehler_text(anfrage->interruptReason());
        eintrag->setText(text);
    };
    connect(anfrage, &QWebEngineDownloadRequest::receivedBytesChanged, _liste, aktualisieren);
    connect(anfrage, &QWebEngineDownloadRequest::stateChanged, _liste, aktualisieren);
}
