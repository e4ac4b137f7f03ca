// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QWebEngineView>

class Schutzkern;
class Seite;
class SeitenFenster;

// One tab: a web view whose page is a Seite on the core's shared profile.
class Ansicht : public QWebEngineView
{
    Q_OBJECT

public:
    Ansicht(Schutzkern &kern, SeitenFenster &fenster);

    Seite *seite() const;
    // Like QWebEngineView::setUrl, but the page's scripts are made for the new
    // host first: a frame the engine makes for another site at the start of
    // the navigation then already carries them.
    void setUrl(const QUrl &url);

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType typ) override;
    void resizeEvent(QResizeEvent *ereignis) override;
    // Our German menu instead of the engine's.
    void contextMenuEvent(QContextMenuEvent *ereignis) override;

private:
    // The page area in steps while the screen protection is on for its site.
    void _rahmen_anpassen();

    Schutzkern &_kern;
};
