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

// What becomes of one request.
struct Entscheidung
{
    bool blocken = false;
    bool datenschutz_kopf = false; // send "Sec-GPC: 1" and "DNT: 1"
    QUrl umleitung;                // valid: redirect there (HTTP -> HTTPS)
};

// The whole decision for one request, from plain values; the counter is the
// caller's business. `erste_partei` is the request's first-party URL (may be
// empty); it is only looked at when network rules are consulted.
Entscheidung entscheide(const Json &daten, const Blocker &blocker, const QSet<QString> &http_ausnahmen,
                        const QUrl &url, QWebEngineUrlRequestInfo::ResourceType typ, const QUrl &erste_partei);

// Thin adapter between the engine and `entscheide`; the engine calls it on the
// UI thread for every request of the profile.
class Interceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    Interceptor(Einstellungen &einst, Blocker &blocker, const QSet<QString> &http_ausnahmen, QObject *eltern);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    Einstellungen &einst;
    Blocker &blocker;
    const QSet<QString> &http_ausnahmen;
};
