// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/ansicht.h"
#include "window/browser.h"
#include "page/seiten_zustand.h"
#include "window/startseite.h"

#include <QList>
#include <QStatusBar>
#include <QTimer>
#include <QTabWidget>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <memory>

void Browser::sitzung_loeschen()
{
    // Requests to the engine; it carries them out on its own.
    profil->cookieStore()->deleteAllCookies();
    profil->clearHttpCache();
    profil->clearAllVisitedLinks();

    // What the session allowed goes, with the secret behind the fingerprint
    // keys; what the user set per site stays.
    seiten().sitzung_beenden();

    blocker.geblockt = 0;

    QList<QWidget *> alte;
    for (int i = 0; i < tabs->count(); ++i)
        alte << tabs->widget(i);

    // The new tab comes first, so the window never holds no tab at all.
    const QString startseite = startseite_adresse(einst);
    Ansicht *neu = neuer_tab(startseite);

    // Qt 6.4 leaves a navigation that starts while the engine is still clearing
    // the HTTP cache hanging for good. If the start page has not finished after
    // a few seconds, ask for it once more (the second navigation goes through).
    const QUrl ziel = startseite.isEmpty() ? QUrl() : QUrl(startseite, QUrl::TolerantMode);
    if (!ziel.isEmpty()) {
        auto fertig = std::make_shared<bool>(false);
        connect(neu, &QWebEngineView::loadFinished, neu, [fertig] { *fertig = true; });
        QTimer::singleShot(3000, neu, [neu, ziel, fertig] {
            if (!*fertig)
                neu->setUrl(ziel);
        });
    }

    for (QWidget *ansicht : alte) {
        const int index = tabs->indexOf(ansicht);
        if (index >= 0)
            tabs->removeTab(index);
        ansicht->deleteLater();
    }
    statusBar()->showMessage(QStringLiteral("Sitzung gelöscht"), 3000);
}
