// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "kern/schutzkern.h"

#include "app/chromium_flags.h"
#include "app/spurlos.h"
#include "filter/listen.h"
#include "filter/listen_lader.h"
#include "filter/listen_stand.h"
#include "kern/engine_attribute.h"
#include "kern/netzkontext.h"
#include "kern/user_agent.h"
#include "page/fingerabdruck.h"
#include "page/schutz_aus.h"
#include "app/seiten_zustand.h"
#include "page/skript.h"
#include "page/webrtc.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <chrono>

double monoton_sekunden()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Schutzkern::Schutzkern(Einstellungen *e, QObject *eltern)
    : QObject(eltern), _eigene_einst(e ? nullptr : std::make_unique<Einstellungen>()),
      _einst(e ? *e : *_eigene_einst), _seiten(std::make_unique<SeitenZustand>(_einst))
{
    // Settings, lists and own lists are nobody else's business.
    privat_ordner_absichern();
    _profil_einrichten();
    einstellungen_anwenden();
    // Element hiding becomes one page script per list load.
    _blocker.kosmetik_aufbereitung_setzen([](const QString &generisch, const QString &seiten) {
        return ::kosmetik_skript(generisch, seiten);
    });
    blocker_neu_laden();
}

Schutzkern::~Schutzkern()
{
    // Every page is gone by now (windows end before the core).
    if (_profil)
        _profil->cookieStore()->setCookieFilter(nullptr);
    delete _profil;
    _profil = nullptr;
}

void Schutzkern::_profil_einrichten()
{
    // No storage name: off the record, nothing of the browsing reaches the disk.
    _profil = new QWebEngineProfile(this);
    // The engine would still make folders for it below ~/.local/share.
    if (const QString ordner = laufzeit_ordner(); !ordner.isEmpty()) {
        _profil->setPersistentStoragePath(ordner + QStringLiteral("/profil"));
        _profil->setCachePath(ordner + QStringLiteral("/profil-cache"));
    }
    _original_ua = _profil->httpUserAgent();
    _original_sprache = _profil->httpAcceptLanguage();
    // A page may ask for full screen (a video's button); each window decides
    // and shows it. Set here, for every page at once: an attribute set on a
    // page that has not loaded yet would start a load of its own.
    _profil->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);

    _interceptor = new Interceptor(_einst, _blocker, *_seiten, _profil);
    connect(_interceptor, &Interceptor::blockiert, this, &Schutzkern::blockiert);
    _profil->setUrlRequestInterceptor(_interceptor);
    webrtc_schutz_einrichten(_profil, _einst, _blocker, start_einstellungen());

    connect(_profil, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *anfrage) {
        // First, for every request: the HTTPS fallback check must know that a
        // download, not a failed page, ended the last load.
        _letzter_download = monoton_sekunden();
        emit download_angefragt(anfrage);
    });
}

bool Schutzkern::_cookie_filter(const QWebEngineCookieStore::FilterRequest &anfrage) const
{
    // This engine calls it on the UI thread, once for every request that
    // could carry or set a cookie; it reads only the atomic copy of the
    // switch, so it stays safe wherever an engine calls it.
    return !(anfrage.thirdParty && _einst.drittanbieter_cookies_blocken());
}

void Schutzkern::_cookie_filter_anwenden()
{
    // With a filter set, this engine asks it about every request on the UI
    // thread, and a request waits whenever the window is painting (a plain
    // page with thirty images loads 5-10 % later on an X display, cookies or
    // not). Without the switch the filter would allow everything: then
    // there is none.
    const bool noetig = _einst.drittanbieter_cookies_blocken();
    if (noetig == _cookie_filter_gesetzt)
        return;
    if (noetig)
        _profil->cookieStore()->setCookieFilter(
            [this](const QWebEngineCookieStore::FilterRequest &anfrage) { return _cookie_filter(anfrage); });
    else
        _profil->cookieStore()->setCookieFilter(nullptr);
    _cookie_filter_gesetzt = noetig;
}

QString Schutzkern::fp_skript(const QString &host) const
{
    // By the switch alone, not by whether lists with hiding rules are loaded
    // yet: the element-hiding script is one for all tabs and reaches a tab's
    // new frames as soon as any tab has navigated since the lists arrived,
    // while this script changes only with this tab's next navigation.
    return ::fp_skript(_einst, *_seiten, host, _profil->httpUserAgent(), _einst.schalter("kosmetik_filter"));
}

QString Schutzkern::kosmetik_skript() const
{
    return _einst.schalter("kosmetik_filter") ? _blocker.kosmetik_skript() : QString();
}

bool Schutzkern::hauptseite_gesperrt(const QUrl &url) const
{
    const QString host = url.host();
    return !host.isEmpty() && !_seiten->trotzdem_offen(host) && !_seiten->schutz_aus(host)
           && hauptseite_blockiert(_einst.daten, _blocker, url);
}

bool Schutzkern::hauptseite_gesperrt(const QString &host) const
{
    return hauptseite_gesperrt(QUrl(QStringLiteral("https://") + host + QLatin1Char('/')));
}

bool Schutzkern::popup_gesperrt(const QUrl &ziel, const QUrl &oeffner) const
{
    const QString host = oeffner.host();
    return _einst.schalter("filterlisten_nutzen") && !_seiten->schutz_aus(host)
           && _blocker.popup_blockt(ziel, oeffner);
}

bool Schutzkern::rahmen_gesperrt(const QUrl &ziel, const QUrl &seite)
{
    return _interceptor->rahmen_blocken(ziel, seite);
}

void Schutzkern::einstellungen_anwenden()
{
    // The cookie filter reads a copy of its switch, and is there only while
    // the switch is on.
    _einst.schalter_spiegeln();
    _cookie_filter_anwenden();

    _profil->setHttpUserAgent(_einst.schalter("ua_vereinheitlichen") ? neutraler_user_agent(_original_ua)
                                                                      : _original_ua);
    _profil->setHttpAcceptLanguage(_einst.schalter("sprache_vereinheitlichen") ? QStringLiteral("en-US,en;q=0.9")
                                                                                : _original_sprache);

    QWebEngineSettings *einstellungen = _profil->settings();
    for (const auto &zeile : ENGINE_ATTRIBUTE) {
        const auto attribut = engine_attribut(zeile.name);
        if (!attribut)
            continue;
        const QString name = QString::fromLatin1(zeile.name);
        // Remembered before our first change, so "off" restores the engine's
        // own default rather than the opposite of the protective value.
        if (!_attr_original.contains(name))
            _attr_original.insert(name, einstellungen->testAttribute(*attribut));
        einstellungen->setAttribute(*attribut,
                                    _einst.schalter(zeile.schalter) ? zeile.schutzwert : _attr_original.value(name));
    }
    // Every new window a page asks for reaches the page (Seite), which knows
    // whether the user asked for it and refuses script pop-ups with a note;
    // the engine's own blocker would drop them without a word.
    einstellungen->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);

    // The sites with protection off, as the settings now hold them.
    _seiten->neu_lesen();
    schutz_aus_skript_setzen(_profil, *_seiten);
    emit angewendet();
}

void Schutzkern::blocker_neu_laden()
{
    // The load works on its own copy.
    _blocker.laden_im_hintergrund(aktive_listen(_einst.daten));
}

ListenLader *Schutzkern::listen_herunterladen(const QStringList &schluessel)
{
    // Through the SOCKS proxy while it is on: the list providers need not
    // learn who browses with Nebelkauz.
    auto *neu = new ListenLader(schluessel, this, listen_proxy(start_einstellungen()));
    _lader = neu;
    connect(neu, &ListenLader::fertig, this, [this](const QString &text) {
        blocker_neu_laden();
        emit listen_heruntergeladen(text);
    }, Qt::QueuedConnection);
    neu->start();
    return neu;
}

void Schutzkern::listen_aktuell_halten()
{
    if (_aktualisierung)
        return;
    _aktualisierung = new ListenAktualisierung(_einst, [] { return listen_proxy(start_einstellungen()); }, this);
    connect(_aktualisierung, &ListenAktualisierung::listen_geaendert, this, &Schutzkern::blocker_neu_laden);
    connect(_aktualisierung, &ListenAktualisierung::fehler, this, &Schutzkern::meldung);
    _aktualisierung->starten();
}

void Schutzkern::schutz_umschalten(const QString &host)
{
    _seiten->schutz_umschalten(host);
    schutz_aus_skript_setzen(_profil, *_seiten);
    emit angewendet();
}

void Schutzkern::sitzung_loeschen()
{
    // Sign-ins the engine remembers live only in its network context: a new
    // one forgets them at once. First, as a cache clearing under way would
    // keep the old one.
    netzkontext_erneuern(_profil);
    // Requests to the engine; it carries them out on its own.
    _profil->cookieStore()->deleteAllCookies();
    _profil->clearHttpCache();
    _profil->clearAllVisitedLinks();

    // What the session allowed goes, with the secret behind the fingerprint
    // keys; what the user set per site stays.
    _seiten->sitzung_beenden();
    _blocker.geblockt = 0;
    _zoom.vergessen();
    emit sitzung_geloescht();
}
