// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"
#include "page/hinweis.h"

#include <QString>
#include <QWebEngineNewWindowRequest>

class QUrl;
class QWidget;
class QWebEnginePage;
class Seite;
class SeitenZustand;

// What a page asks of the protection core that every window shares: the
// settings, the per-site state and the scripts it puts into documents.
class SeitenKern
{
public:
    virtual ~SeitenKern() = default;
    virtual const Einstellungen &einst() const = 0;
    virtual SeitenZustand &seiten() = 0;
    // The main-world script for a page whose top-level host is `host` (the
    // fingerprint sections, and element hiding kept out of the page's sight); null: none.
    virtual QString fp_skript(const QString &host) const = 0;
    // Element hiding for every page and site; null while it is switched off.
    virtual QString kosmetik_skript() const = 0;
    // Whether the top-level page `url` is refused (and the user asked).
    virtual bool hauptseite_gesperrt(const QUrl &url) const = 0;
    // Whether the filter lists refuse a new window to `ziel` that a page at `oeffner` opens.
    virtual bool popup_gesperrt(const QUrl &ziel, const QUrl &oeffner) const = 0;
    // Whether a frame's document at `ziel` in the top-level page `seite` is
    // blocked; a block is counted and reported like any blocked request.
    virtual bool rahmen_gesperrt(const QUrl &ziel, const QUrl &seite) = 0;
};

// What a page asks of the window that shows it.
class SeitenFenster
{
public:
    virtual ~SeitenFenster() = default;
    // The parent of the page's question boxes.
    virtual QWidget *dialog_eltern() = 0;
    // A short note in the status bar about something refused without a box.
    virtual void hinweis(Hinweis art, const QString &was, const QString &host) = 0;
    // The top-level page `url` of `seite` is on a block list: ask, and open it on Yes.
    virtual void gesperrte_seite_fragen(Seite *seite, const QUrl &url) = 0;
    // A page for a new tab or window the page asked for; null: none.
    virtual QWebEnginePage *neue_seite(QWebEngineNewWindowRequest::DestinationType ziel) = 0;
};
