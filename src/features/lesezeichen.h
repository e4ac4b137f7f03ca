// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QMenu;

// The bookmarks of the settings, as a window shows them: the star for the
// current page and the "Lesezeichen" menu, built afresh each time it opens.
class Lesezeichen : public QObject
{
    Q_OBJECT

public:
    // `oeffnen` opens a bookmark in the current tab.
    Lesezeichen(Einstellungen &einst, QMenu *menue, std::function<void(const QUrl &)> oeffnen);

    // Adds the page at `url` with `titel`, or removes it when it is there; saves.
    void umschalten(const QString &url, const QString &titel);
    bool gemerkt(const QString &url) const;

signals:
    // The star of the current page may have to change.
    void geaendert();
    // The menu's first entry: the current page is to be added or removed.
    void umschalten_gewuenscht();

private:
    Einstellungen &_einst;
    QMenu *_menue;
    std::function<void(const QUrl &)> _oeffnen;

    void _entfernen(const Json &eintrag);
    void _menue_fuellen();
};
