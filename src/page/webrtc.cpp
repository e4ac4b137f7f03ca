// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/webrtc.h"

#include "app/chromium_flags.h"
#include "filter/blocker.h"
#include "page/skript.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

// Returned by value, so webrtc_skript's replace works on its own copy and the cached template
// keeps its placeholder for every later call.
QString vorlage()
{
    // Read on first use: resources must not be touched before main() runs.
    static const QString text = skript_vorlage(QStringLiteral("webrtc.js"));
    return text;
}

// A transparent 1×1 GIF: what an image needs to count as loaded.
const QByteArray &bild()
{
    static const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    return gif;
}

} // namespace

void ice_schema_registrieren()
{
    QWebEngineUrlScheme schema(ICE_SCHEMA);
    // With path syntax, everything after "nk-ice:" is the URL's path, which requestStarted reads
    // as the host.
    schema.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Secure, so an https page may load it without a mixed-content refusal.
    schema.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(schema);
}

QString webrtc_skript(bool aus)
{
    QString text = vorlage();
    // The template must hold the placeholder exactly once; a debug build stops here otherwise, and
    // a release build would replace every occurrence, or none.
    Q_ASSERT(text.count(QLatin1String("__WEBRTC__")) == 1);
    // The script gets a JSON object literal in place of the placeholder, e.g. aus = true gives
    // {"aus": true}.
    return text.replace(QLatin1String("__WEBRTC__"),
                        aus ? QStringLiteral("{\"aus\": true}") : QStringLiteral("{\"aus\": false}"));
}

// Only ProxyZustand::aus leaves WebRTC on the pages; every other state takes it away, and then no
// ICE handler is installed.
bool webrtc_aus(const Json &start) { return proxy_zustand(start) != ProxyZustand::aus; }

IcePruefung::IcePruefung(const Einstellungen &einst, const Blocker &blocker, QObject *eltern)
    : QWebEngineUrlSchemeHandler(eltern), _einst(einst), _blocker(blocker)
{
}

bool IcePruefung::erlaubt(const QString &host) const
{
    // An empty path, e.g. a bare "nk-ice:", is refused without a list lookup.
    if (host.isEmpty())
        return false;
    // A host passes unless tracker blocking is on and the list names it; the lookup is
    // lower-cased, so "Stun.Example.org" is checked as "stun.example.org". With the switch off,
    // every non-empty host passes.
    return !(_einst.schalter("tracker_blocken") && _blocker.ist_geblockt(host.toLower()));
}

void IcePruefung::requestStarted(QWebEngineUrlRequestJob *auftrag)
{
    // Percent-decoded so the host is checked as the page wrote it, e.g. a path of
    // "stun%2Eexample.org" gives "stun.example.org".
    const QString host = QUrl::fromPercentEncoding(auftrag->requestUrl().path().toUtf8());
    if (!erlaubt(host)) {
        // A failed request makes the page's image fail to load, the guard's "no".
        auftrag->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // Parented to the job, so the buffer is freed together with the request.
    auto *puffer = new QBuffer(auftrag);
    puffer->setData(bild());
    puffer->open(QIODevice::ReadOnly);
    auftrag->reply(QByteArrayLiteral("image/gif"), puffer);
}

void webrtc_schutz_einrichten(QWebEngineProfile *profil, const Einstellungen &einst, const Blocker &blocker,
                              const Json &start)
{
    const bool aus = webrtc_aus(start);
    profil->scripts()->insert(
        mache_skript(skript_namen::WEBRTC, webrtc_skript(aus), QWebEngineScript::MainWorld, true));
    // An unregistered scheme name yields a scheme with a different name, so the handler is only
    // installed if ice_schema_registrieren ran before the profile existed; the handler is parented
    // to the profile.
    if (!aus && QWebEngineUrlScheme::schemeByName(ICE_SCHEMA).name() == ICE_SCHEMA)
        profil->installUrlSchemeHandler(ICE_SCHEMA, new IcePruefung(einst, blocker, profil));
}
