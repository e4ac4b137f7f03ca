// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/interceptor.h"
#include "page/absturz.h"
#include "page/datei_freigabe.h"
#include "page/fehlerseite.h"
#include "page/seiten_umgebung.h"

#include <QMetaEnum>
#include <QWebEnginePage>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QtGlobal>
#include <optional>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class SeitenDialoge;

// A load that failed and that the page explains with its own error page.
struct Ladefehler
{
    Fehlerart art;
    QUrl url;
    int code;
};

// The name of a permission as Qt spells its enumerator, without the enumeration
// ("Geolocation"). A value that a later Qt added and this build does not know
// still gets a readable name.
template <typename E>
QString berechtigungs_name(E wert)
{
    const int zahl = static_cast<int>(wert);
    if (const char *name = QMetaEnum::fromType<E>().valueToKey(zahl))
        return QString::fromLatin1(name);
    return QStringLiteral("unbekannte Berechtigung (Nr. %1)").arg(zahl);
}

// The page of every tab: guards main-frame navigations, keeps its own
// element-hiding and fingerprint scripts current, answers permission requests.
class Seite : public QWebEnginePage
{
    Q_OBJECT

public:
    // `kern` and `fenster` must outlive the page.
    Seite(QWebEngineProfile *profil, SeitenKern &kern, SeitenFenster &fenster, QObject *eltern);

    // Like setUrl, but the page's scripts are made for the new host first: a
    // frame the engine makes for another site at the start of the navigation
    // then already carries them.
    void oeffnen(const QUrl &url);
    // Replaces this page's two injected scripts with ones made for `host`.
    void _skripte_aktualisieren(const QString &host);
    // What the user handed over to this tab from outside the web: local
    // files that pass the file block.
    DateiFreigabe &dateien() { return _dateien; }
    // Whether the last load failed, as opposed to being stopped or refused.
    bool ladefehler() const { return _fehler.has_value(); }
    // The failure that the page's error page shows; none after a good load.
    const std::optional<Ladefehler> &fehler() const { return _fehler; }
    // `host` was asked for without "https://": typed without a scheme, or
    // upgraded from http://. Only then may plain HTTP be offered after a failure.
    void ohne_https_verlangt(const QString &host) { _ohne_https_host = host; }
    bool ohne_https_verlangt_fuer(const QString &host) const
    {
        return !host.isEmpty() && host == _ohne_https_host;
    }
    // The requests blocked for this page's current document, oldest first.
    // A page may block thousands: only the first BLOCKIERT_HOECHSTENS are
    // kept, the count goes on. Both start afresh with each new document.
    static constexpr int BLOCKIERT_HOECHSTENS = 500;
    static constexpr int URL_HOECHSTENS = 2048; // characters of an address kept for the list
    void blockiert_merken(const BlockEintrag &eintrag);
    long long blockiert_anzahl() const { return _blockiert_anzahl; }
    const QList<BlockEintrag> &blockiert() const { return _blockiert; }

    // true: allow. Asks unless all requests are to be refused.
    bool _entscheide(const QString &host, const QString &name);

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void _berechtigung_neu(QWebEnginePermission erlaubnis);
#else
    void _berechtigung_alt(const QUrl &herkunft, QWebEnginePage::Feature merkmal);
#endif

    // A new tab or window, as the page asked for it; one that script asked
    // for without the user is refused with a note while pop-ups are blocked.
    void _neues_fenster(QWebEngineNewWindowRequest &anfrage);

    // The page's own boxes (alert, confirm, prompt, leave-page question).
    SeitenDialoge *dialoge() const { return _dialoge; }
    // The page's process ended and our page stands in its place; reloading
    // loads this address again.
    const std::optional<QUrl> &abgestuerzt() const { return _abgestuerzt; }

    void triggerAction(WebAction aktion, bool markiert = false) override;

signals:
    // What the window shows of this page (address, lock) should be drawn anew.
    void anzeige_geaendert();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType typ, bool hauptrahmen) override;
    void javaScriptAlert(const QUrl &herkunft, const QString &text) override;
    bool javaScriptConfirm(const QUrl &herkunft, const QString &text) override;
    bool javaScriptPrompt(const QUrl &herkunft, const QString &text, const QString &vorgabe,
                          QString *ergebnis) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel stufe, const QString &meldung, int zeile,
                                  const QString &quelle) override;

private:
    SeitenKern &_kern;
    SeitenFenster &_fenster;
    SeitenDialoge *_dialoge = nullptr;
    std::optional<QUrl> _abgestuerzt;
    void _absturz_einrichten(); // page/absturz_anzeigen.cpp
    void _absturzseite_zeigen(Prozessende ende, int code, const QUrl &url);
    DateiFreigabe _dateien;
    void _kosmetik_nachziehen(const QUrl &url);
    void _ladezustand(const QWebEngineLoadingInfo &info); // page/fehlerseite_anzeigen.cpp
    void _fehlerseite_zeigen(quint64 nummer);
    void _https_merken(const QUrl &url);

    // The fingerprint script is made per site. Element hiding is one script
    // for every page and site, kept in the profile's collection; it changes
    // only with a list load or its switch.
    std::optional<QWebEngineScript> _sk_fp;
    bool _kosmetik_geaendert = false; // by a navigation since the last committed document
    // The fingerprint script replaced at the last gate, until the new document
    // is committed: the engine may have handed it to the new document's frame.
    std::optional<QWebEngineScript> _sk_fp_vorher;
    // Host of the last navigation that passed the gate, until its document is committed.
    std::optional<QString> _nachziehen_fuer;
    std::optional<QString> _skripte_fuer; // host the current scripts were made for
    std::optional<Ladefehler> _fehler;
    bool _fehlerseite_laedt = false; // our own error page is on its way in
    quint64 _ladenummer = 0;         // counts loads that are not our error page
    QString _ohne_https_host;
    QList<BlockEintrag> _blockiert;
    long long _blockiert_anzahl = 0;
    // The list of the document shown when the current load started.
    struct Blockiert
    {
        QList<BlockEintrag> eintraege;
        long long anzahl = 0;
        QUrl url;
    };
    std::optional<Blockiert> _blockiert_vorher;
    QUrl _blockiert_url; // of the last document that finished loading
    void _blockiert_laden(const QWebEngineLoadingInfo &info);
};
