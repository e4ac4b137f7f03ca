// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QWebEngineDownloadRequest>

// Why a download stopped, in German, for its entry in the download list.
QString download_fehler_text(QWebEngineDownloadRequest::DownloadInterruptReason grund);

// Where the save dialog starts: the folder chosen last in this session, else
// the user's download folder (XDG), with the suggested name.
QString download_startpfad(const QString &letzter_ordner, const QString &download_ordner, const QString &name);
