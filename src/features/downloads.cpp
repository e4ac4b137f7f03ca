// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"

void Browser::_download_bereich() {}
void Browser::downloads_umschalten() {}
void Browser::download_angefragt(QWebEngineDownloadRequest *) {}
