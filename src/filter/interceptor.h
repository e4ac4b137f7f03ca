// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <array>
#include <utility>

class Blocker;
class SeitenZustand;

// Engine resource types and the type names network rules use for them; every
// type without a pair here is "other".
inline constexpr std::array<std::pair<QWebEngineUrlRequestInfo::ResourceType, const char *>, 9> TYP_NAMEN{{
    {QWebEngineUrlRequestInfo::ResourceTypeStylesheet, "stylesheet"},
    {QWebEngineUrlRequestInfo::ResourceTypeScript, "script"},
    {QWebEngineUrlRequestInfo::ResourceTypeImage, "image"},
    {QWebEngineUrlRequestInfo::ResourceTypeFontResource, "font"},
    {QWebEngineUrlRequestInfo::ResourceTypeSubFrame, "subdocument"},
    {QWebEngineUrlRequestInfo::ResourceTypeMedia, "media"},
    {QWebEngineUrlRequestInfo::ResourceTypeObject, "object"},
    {QWebEngineUrlRequestInfo::ResourceTypeXhr, "xmlhttprequest"},
    {QWebEngineUrlRequestInfo::ResourceTypePing, "ping"},
}};

QString typ_name(QWebEngineUrlRequestInfo::ResourceType typ);

// Why a request is blocked.
enum class Blockgrund
{
    Keiner,
    Domain, // its host or a parent domain is listed (built-in list or a domain list)
    Regel,  // a network rule of a filter list
};

// What becomes of one request.
struct Entscheidung
{
    bool blocken = false;
    Blockgrund grund = Blockgrund::Keiner;
    bool datenschutz_kopf = false; // send "Sec-GPC: 1" and "DNT: 1"
    QUrl umleitung;                // valid: redirect there (HTTP -> HTTPS)
};

// The whole decision for one request, from plain values; the counter is the
// caller's business. `erste_partei` is the request's first-party URL (may be
// empty); it is only looked at when network rules are consulted.
// `http_ausnahmen` holds hosts in `host_normal` form. `schutz_aus`: the
// request's top-level site has protection off, so nothing is blocked.
Entscheidung entscheide(const Json &daten, const Blocker &blocker, const QSet<QString> &http_ausnahmen,
                        const QUrl &url, QWebEngineUrlRequestInfo::ResourceType typ, const QUrl &erste_partei,
                        bool schutz_aus = false);

// Whether the filter lists refuse the top-level page `url` (for the block
// question before it loads): with "hauptseiten_blocken" on, its host on a
// domain list ("tracker_blocken"; a list's "$document" exception lifts this
// unless the user's own lists name the host), or a "$document" rule of the
// filter lists ("filterlisten_nutzen"). The caller still asks its own
// exceptions (opened anyway, protection off for the site).
bool hauptseite_blockiert(const Json &daten, const Blocker &blocker, const QUrl &url);

// One blocked request as the window lists it for its page.
struct BlockEintrag
{
    QUrl url;
    QString typ;        // type name as rules name it ("image", "script" …)
    QUrl erste_partei;  // the top-level page the request was made for
    Blockgrund grund = Blockgrund::Keiner;
};

// Thin adapter between the engine and `entscheide`; the engine calls it on the
// UI thread for every request of the profile.
class Interceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    Interceptor(Einstellungen &einst, Blocker &blocker, const SeitenZustand &seiten, QObject *eltern);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    // A frame's document at `url` in the top-level page `erste_partei`, asked
    // before its navigation starts: decided, counted and reported as the
    // request would be. A refused frame keeps its empty first document
    // instead of getting the engine's error page.
    bool rahmen_blocken(const QUrl &url, const QUrl &erste_partei);

    Einstellungen &einst;
    Blocker &blocker;
    const SeitenZustand &seiten;

signals:
    // Every blocked request, right when it is blocked (UI thread).
    void blockiert(const BlockEintrag &eintrag);

private:
    // The decision for one request; a block is counted and reported.
    Entscheidung _entscheiden(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType typ, const QUrl &erste_partei);
};
