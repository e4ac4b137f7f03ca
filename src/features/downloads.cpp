// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/dialoge.h"
#include "features/download_fehler.h"
#include "features/download_regeln.h"
#include "window/browser.h"

#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QStandardPaths>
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

    // The folder chosen last in this run, kept on the window (not on disk).
    static const char *const LETZTER_ORDNER = "nk_letzter_download_ordner";
    const QString ziel = dialoge::datei_speichern(
        this, QStringLiteral("Datei speichern"),
        download_startpfad(property(LETZTER_ORDNER).toString(),
                           QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), name));
    const QFileInfo info(ziel);
    if (ziel.isEmpty() || info.fileName().isEmpty()) {
        anfrage->cancel();
        return;
    }
    const QString ordner = info.absolutePath();
    const QString datei = info.fileName();
    setProperty(LETZTER_ORDNER, ordner);
    anfrage->setDownloadDirectory(ordner);
    anfrage->setDownloadFileName(datei);
    anfrage->accept();

    auto *eintrag = new QListWidgetItem(datei + QStringLiteral(" – 0 %"));
    eintrag->setData(Qt::UserRole, ordner);
    download_liste->addItem(eintrag);
    download_dock->show();

    // Entries are never removed, so the item lives as long as the list.
    auto aktualisieren = [anfrage, eintrag, datei] {
        QString text = download_fortschritt(datei, anfrage->state(), anfrage->receivedBytes(), anfrage->totalBytes());
        // A failed download says why.
        if (anfrage->state() == QWebEngineDownloadRequest::DownloadInterrupted)
            text += QStringLiteral(": ") + download_fehler_text(anfrage->interruptReason());
        eintrag->setText(text);
    };
    connect(anfrage, &QWebEngineDownloadRequest::receivedBytesChanged, download_liste, aktualisieren);
    connect(anfrage, &QWebEngineDownloadRequest::stateChanged, download_liste, aktualisieren);
}
