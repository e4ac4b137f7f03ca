// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/geschlossene_tabs.h"

#include "page/seite.h"

#include <QDataStream>
#include <QIODevice>
#include <QWebEngineHistory>
#include <QWebEnginePage>

void GeschlosseneTabs::merken(QWebEnginePage *seite, int index)
{
    if (!seite)
        return;
    const QUrl url = seite->url();
    if (url.isEmpty() || (url == QUrl(QStringLiteral("about:blank")) && seite->history()->count() <= 1))
        return;
    Eintrag eintrag{url, seite->title(), index, {}};
    QDataStream strom(&eintrag.verlauf, QIODevice::WriteOnly);
    strom << *seite->history();
    _eintraege.append(std::move(eintrag));
    while (_eintraege.size() > HOECHSTENS)
        _eintraege.removeFirst();
}

std::optional<GeschlosseneTabs::Eintrag> GeschlosseneTabs::nehmen()
{
    if (_eintraege.isEmpty())
        return std::nullopt;
    return _eintraege.takeLast();
}

void GeschlosseneTabs::wiederherstellen(const Eintrag &eintrag, Seite *seite)
{
    // The page's scripts made for the site first, as for any address opened.
    seite->_skripte_aktualisieren(eintrag.url.host());
    QDataStream strom(eintrag.verlauf);
    strom >> *seite->history();
    // A history the engine could not read back: the address at least.
    if (strom.status() != QDataStream::Ok || seite->history()->count() == 0)
        seite->oeffnen(eintrag.url);
}
