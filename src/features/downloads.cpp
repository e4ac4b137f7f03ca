// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/dialoge.h"
#include "features/download_regeln.h"
#include "window/browser.h"

#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QUrl>
#include <QWebEngineDownloadRequest>

void Browser::_download_bereich()
{
    download_liste = new QListWidget(this);
    download_dock = new QDockWidget(QStringLiteral("Downloads (Doppelklick öffnet den Ordner)"), this);
    download_dock->setObjectName(QStringLiteral("download_dock"));
    download_dock->setWidget(download_liste);
    addDockWidget(Qt::BottomDockWidgetArea, download_dock);
    // The folder, never the file: opening a freshly downloaded file would run
    // whatever the desktop associates with it.
    connect(download_liste, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *eintrag) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(eintrag->data(Qt::UserRole).toString()));
    });
    download_dock->hide();
}

void Browser::downloads_umschalten() { download_dock->setVisible(download_dock->isHidden()); }

void Browser::download_angefragt(QWebEngineDownloadRequest *anfrage)
{
    // First, for every request: the HTTPS fallback check must know that a
    // download, not a failed page, ended the last load.
    letzter_download = monoton_sekunden();

    const QString name = download_name(anfrage->downloadFileName());
    if (einst.schalter("download_warnung") && gefaehrliche_endung(name)) {
        if (!dialoge::frage(this, QStringLiteral("Möglicherweise gefährliche Datei"), download_warnung_text(name),
                            dialoge::Art::Warnung)) {
            anfrage->cancel();
            return;
        }
    }

    const QString ziel = dialoge::datei_speichern(this, QStringLiteral("Datei speichern"),
                                                  QDir::homePath() + QStringLiteral("/Downloads/") + name);
    const QFileInfo info(ziel);
    if (ziel.isEmpty() || info.fileName().isEmpty()) {
        anfrage->cancel();
        return;
    }
    const QString ordner = info.absolutePath();
    const QString datei = info.fileName();
    anfrage->setDownloadDirectory(ordner);
    anfrage->setDownloadFileName(datei);
    anfrage->accept();

    auto *eintrag = new QListWidgetItem(datei + QStringLiteral(" – 0 %"));
    eintrag->setData(Qt::UserRole, ordner);
    download_liste->addItem(eintrag);
    download_dock->show();

    // Entries are never removed, so the item lives as long as the list.
    auto aktualisieren = [anfrage, eintrag, datei] {
        eintrag->setText(
            download_fortschritt(datei, anfrage->state(), anfrage->receivedBytes(), anfrage->totalBytes()));
    };
    connect(anfrage, &QWebEngineDownloadRequest::receivedBytesChanged, download_liste, aktualisieren);
    connect(anfrage, &QWebEngineDownloadRequest::stateChanged, download_liste, aktualisieren);
}
