// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QString>
#include <QWebEngineUrlSchemeHandler>

class Blocker;
class QWebEngineProfile;

// The scheme through which the WebRTC guard asks whether an ICE server's host
// may be used ("nk-ice:HOST"): an image that loads means yes.
inline constexpr const char *ICE_SCHEMA = "nk-ice";

// Registers ICE_SCHEMA with the engine; must run before the first profile exists.
void ice_schema_registrieren();

// The guard script: `aus` removes WebRTC from pages, otherwise ICE servers on
// a block list are refused.
QString webrtc_skript(bool aus);

// Whether WebRTC is taken from pages: whenever the proxy switch was on at
// start (`start`: the start-bound settings in effect), usable address or not.
bool webrtc_aus(const Json &start);

// Answers the guard's checks: blocked when the domain lists are in use and
// name the host (or a parent domain of it).
class IcePruefung : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    IcePruefung(const Einstellungen &einst, const Blocker &blocker, QObject *eltern);
    void requestStarted(QWebEngineUrlRequestJob *auftrag) override;

    // The decision alone, for a host as the page wrote it.
    bool erlaubt(const QString &host) const;

private:
    const Einstellungen &_einst;
    const Blocker &_blocker;
};

// Puts the guard script on every page of `profil` and, unless WebRTC is taken
// away, the answering handler (when the scheme was registered).
void webrtc_schutz_einrichten(QWebEngineProfile *profil, const Einstellungen &einst, const Blocker &blocker,
                              const Json &start);
