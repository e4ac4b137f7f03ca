// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/listen_aktualisierung.h"

#include "app/einstellungen.h"
#include "filter/listen.h"
#include "filter/listen_stand.h"

// By default checks go by the current UTC time; uhr_setzen replaces this clock.
ListenAktualisierung::ListenAktualisierung(Einstellungen &einst, std::function<QNetworkProxy()> proxy, QObject *eltern)
    : QObject(eltern), _einst(einst), _proxy(std::move(proxy)), _jetzt([] { return QDateTime::currentDateTimeUtc(); })
{
    // Each tick runs a full check, which does nothing while a refresh is still running.
    connect(&_uhr, &QTimer::timeout, this, [this] { pruefen(); });
}

// `_lader` is a QPointer, so it reads null once the loader is gone, and deleting null does
// nothing.
ListenAktualisierung::~ListenAktualisierung()
{
    // The loader's own destructor stops a download that still runs; a file is
    // then the old or the complete new one.
    delete _lader.data();
}

void ListenAktualisierung::starten(int abstand_ms)
{
    // The timer starts before the first check, so the interval counts from this call.
    _uhr.start(abstand_ms);
    pruefen();
}

QStringList ListenAktualisierung::pruefen()
{
    // Lists that are due now stay due and are picked up by a later tick.
    if (laeuft())
        return {};
    const Json aktiv = aktive_listen(_einst.daten);
    const QDateTime jetzt = _jetzt();
    QStringList faellige;
    for (const Liste &l : LISTEN)
        if (liste_aktiv(aktiv, l.key) && faellig(QString::fromUtf8(l.key), jetzt))
            faellige << QString::fromUtf8(l.key);
    if (faellige.isEmpty())
        return {};
    // The proxy is asked anew at each refresh. Without a proxy function, lists go out directly.
    ListenLader::Optionen o = _optionen.value_or(ListenLader::Optionen{});
    o.proxy = _proxy ? _proxy() : QNetworkProxy(QNetworkProxy::NoProxy);
    o.aktualisieren = true;
    // The previous loader is no longer running (laeuft() was false), so deleting it here does not
    // wait.
    delete _lader.data();
    _lader = new ListenLader(faellige, this, o);
    // The due keys are captured by value, so that fertig knows which lists were tried.
    connect(_lader, &ListenLader::aktualisiert, this,
            [this, faellige](const QStringList &geaendert, const QStringList &fehler) {
                fertig(geaendert, fehler, faellige);
            });
    _lader->start();
    return faellige;
}

void ListenAktualisierung::fertig(const QStringList &geaendert, const QStringList &fehler, const QStringList &keys)
{
    // A list that failed before and is fine now may fail again later and be told again.
    QStringList neu_gescheitert;
    QSet<QString> gescheitert;
    for (const QString &f : fehler) {
        // Failure texts read "name: text". The part before the first ": " is the display name, for
        // example "EasyList (Werbung)" from "EasyList (Werbung): HTTP-Status 404".
        const QString name = f.section(QStringLiteral(": "), 0, 0);
        gescheitert.insert(name);
        if (!_gemeldet.contains(name))
            neu_gescheitert << f;
    }
    for (const QString &key : keys)
        for (const Liste &l : LISTEN)
            if (key == QLatin1String(l.key) && !gescheitert.contains(QString::fromUtf8(l.name)))
                _gemeldet.remove(QString::fromUtf8(l.name));
    // A list that fails on two checks in a row is told only the first time.
    _gemeldet.unite(gescheitert);
    if (!neu_gescheitert.isEmpty())
        emit this->fehler(QStringLiteral("Filterliste nicht aktualisiert (die bisherige bleibt in Gebrauch): ") +
                          neu_gescheitert.join(QStringLiteral("; ")));
    // Only replaced files count. A 304 answer changes no file and triggers no reload.
    if (!geaendert.isEmpty())
        emit listen_geaendert();
}
