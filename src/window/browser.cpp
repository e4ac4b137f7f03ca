// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/browser.h"

#include "filter/interceptor.h"
#include "window/ansicht.h"

#include <QRandomGenerator>
#include <QTabWidget>
#include <QWebEngineProfile>
#include <chrono>

double monoton_sekunden()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Browser::Browser(Einstellungen *e)
    : QMainWindow(nullptr), _eigene_einst(e ? nullptr : std::make_unique<Einstellungen>()),
      einst(e ? *e : *_eigene_einst)
{
    setWindowTitle(QStringLiteral("Nebelkauz"));
    resize(1200, 800);
    fp_seed = QRandomGenerator::system()->bounded(qint64(1), qint64(2147483648LL));
    _profil_einrichten();
    tabs = new QTabWidget(this);
    setCentralWidget(tabs);
    neuer_tab(einst.text("startseite"));
}

Browser::~Browser()
{
    // Pages must go before the profile they were created on.
    delete tabs;
    tabs = nullptr;
    delete profil;
    profil = nullptr;
}

void Browser::_profil_einrichten()
{
    profil = new QWebEngineProfile(this);
    original_ua = profil->httpUserAgent();
    original_sprache = profil->httpAcceptLanguage();
    interceptor = new Interceptor(einst, blocker, http_ausnahmen, profil);
    profil->setUrlRequestInterceptor(interceptor);
}

void Browser::_werkzeugleiste() {}
void Browser::_menues() {}
void Browser::_statusleiste() {}
QAction *Browser::_aktion(QToolBar *, const QString &, std::function<void()>, const QString &) { return nullptr; }
bool Browser::_cookie_filter(const QWebEngineCookieStore::FilterRequest &) const { return true; }
void Browser::blocker_neu_laden() {}
