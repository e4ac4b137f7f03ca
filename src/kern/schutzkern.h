// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"
#include "filter/blocker.h"
#include "filter/interceptor.h"
#include "kern/zoom_stufen.h"
#include "page/seiten_umgebung.h"

#include <QMap>
#include "filter/listen_aktualisierung.h"
#include "filter/listen_lader.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWebEngineCookieStore>
#include <memory>

class QWebEngineDownloadRequest;
class QWebEngineProfile;
class SeitenZustand;

// Seconds on the monotonic clock, with fraction.
double monoton_sekunden();

// The protection every window of the process shares: the settings, the engine
// profile with its request interceptor, cookie filter and WebRTC guard, the
// filter engine with its list loads and downloads, the per-site state and the
// page scripts. Built once at start, before any window, and destroyed after
// the last page: a setting, a list load, "Schutz aus" or "Sitzung löschen"
// acts on every window at once.
class Schutzkern : public QObject, public SeitenKern
{
    Q_OBJECT

public:
    // Without a store the core makes and keeps its own.
    explicit Schutzkern(Einstellungen *einst = nullptr, QObject *eltern = nullptr);
    ~Schutzkern() override;

    Einstellungen &einst() { return _einst; }
    const Einstellungen &einst() const override { return _einst; }
    Blocker &blocker() { return _blocker; }
    const Blocker &blocker() const { return _blocker; }
    SeitenZustand &seiten() override { return *_seiten; }
    const SeitenZustand &seiten() const { return *_seiten; }
    QWebEngineProfile *profil() const { return _profil; }
    // The zoom of each site for this session (memory only).
    ZoomStufen &zoom() { return _zoom; }
    Interceptor *interceptor() const { return _interceptor; }
    // The engine's own identity, before the neutral one replaced it.
    const QString &original_ua() const { return _original_ua; }
    const QString &original_sprache() const { return _original_sprache; }
    // The engine's own value of each attribute a switch has changed, noted
    // before the first change.
    const QMap<QString, bool> &attribut_original() const { return _attr_original; }

    // SeitenKern
    QString fp_skript(const QString &host) const override;
    QString kosmetik_skript() const override;
    bool hauptseite_gesperrt(const QUrl &url) const override;
    bool hauptseite_gesperrt(const QString &host) const;
    bool popup_gesperrt(const QUrl &ziel, const QUrl &oeffner) const override;
    bool rahmen_gesperrt(const QUrl &ziel, const QUrl &seite) override;

    // Brings the engine in line with the settings (identity, attributes,
    // sites with protection off); every window then draws itself anew.
    void einstellungen_anwenden();
    // Reads the lists again on a background thread.
    void blocker_neu_laden();
    // Downloads catalogue lists; when done the filter is reloaded and
    // `listen_heruntergeladen` reports the result. The download that runs.
    ListenLader *listen_herunterladen(const QStringList &schluessel);
    ListenLader *listen_download() const { return _lader; }
    // Keeps the downloaded lists current: checks now and every hour, reloads
    // the filter when one changed, reports a failed refresh once.
    void listen_aktuell_halten();
    // Switches "Schutz aus" for the site of `host` and its element-hiding script.
    void schutz_umschalten(const QString &host);
    // Cookies, cache, visited links, the session's per-site decisions and
    // the blocked count go; each window then replaces its tabs.
    void sitzung_loeschen();

    // When the engine last asked for a download (0: never): a download ends
    // the navigation that led to it, which is no failed load.
    double letzter_download() const { return _letzter_download; }
    void download_zeit_setzen(double sekunden) { _letzter_download = sekunden; }

signals:
    void angewendet();
    void blockiert(const BlockEintrag &eintrag);
    void listen_heruntergeladen(const QString &text);
    void sitzung_geloescht();
    void download_angefragt(QWebEngineDownloadRequest *anfrage);
    // A short note for the status bar (a list refresh that failed).
    void meldung(const QString &text);

private:
    std::unique_ptr<Einstellungen> _eigene_einst; // only when none was passed
    Einstellungen &_einst;
    Blocker _blocker;
    std::unique_ptr<SeitenZustand> _seiten;
    QWebEngineProfile *_profil = nullptr;
    Interceptor *_interceptor = nullptr;
    QPointer<ListenLader> _lader;
    ListenAktualisierung *_aktualisierung = nullptr;
    QString _original_ua;
    QString _original_sprache;
    QMap<QString, bool> _attr_original;
    double _letzter_download = 0.0;
    ZoomStufen _zoom;
    bool _cookie_filter_gesetzt = false;

    void _profil_einrichten();
    bool _cookie_filter(const QWebEngineCookieStore::FilterRequest &anfrage) const;
    // Sets the cookie filter while third-party cookies are blocked, and
    // takes it away otherwise.
    void _cookie_filter_anwenden();
};
