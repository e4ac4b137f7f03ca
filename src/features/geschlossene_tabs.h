// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

class QWebEnginePage;
class Seite;

// The tabs closed in this window during this session, newest last, so that
// they can be opened again with their back and forward history. Kept in
// memory only and emptied by "Sitzung löschen".
class GeschlosseneTabs
{
public:
    static constexpr int HOECHSTENS = 20;

    struct Eintrag
    {
        QUrl url;
        QString titel;
        int index = -1;     // where the tab stood
        QByteArray verlauf; // the page's history as the engine writes it
    };

    // Notes the page of a tab about to close; a tab that never showed a page
    // is not worth keeping.
    void merken(QWebEnginePage *seite, int index);
    // The tab closed last, taken off the list; none when the list is empty.
    std::optional<Eintrag> nehmen();
    // Gives `seite` the history of `eintrag` and loads its current entry.
    static void wiederherstellen(const Eintrag &eintrag, Seite *seite);
    void leeren() { _eintraege.clear(); }
    int anzahl() const { return int(_eintraege.size()); }

private:
    QList<Eintrag> _eintraege;
};
