// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QUrl>

// Why a page could not be loaded, in the words a user understands.
enum class Fehlerart {
    HostNichtGefunden,
    VerbindungAbgelehnt,
    Zeitueberschreitung,
    Tls,         // handshake or protocol failure of the encrypted connection
    Zertifikat,  // the server's certificate was not accepted
    Offline,
    ProxyNichtErreichbar,
    HttpFehler,  // an error status without a page of the site's own
    Sonstiges,
};

// The engine's error domains, as QWebEngineLoadingInfo::ErrorDomain numbers them.
// Kept as plain numbers so the classification stays free of the engine.
enum class Fehlerbereich { Keiner = 0, Intern, Verbindung, Zertifikat, Http, Ftp, Dns, HttpStatus };

// Whether a failed load gets our own error page. An HTTP error status gets it
// only when the engine would show its own page (`engine_fehlerseite`: the site
// sent none); the site's own error page stays. An aborted load (a download, a
// refused navigation, Escape) is no failure the user needs explained.
bool fehlerseite_noetig(Fehlerbereich bereich, int code, bool engine_fehlerseite);

// The kind of a failure from the engine's domain and (negative) network error code.
Fehlerart fehlerart_fuer(Fehlerbereich bereich, int code);

// Short German heading for a kind, e.g. "Server nicht gefunden".
QString fehler_ueberschrift(Fehlerart art);

// The whole error page: plain HTML without any script, so it shows with
// JavaScript off. The address is page-controlled and escaped; "Erneut versuchen"
// is a plain link to the address (only for http and https).
QString fehlerseite_html(Fehlerart art, const QUrl &url, int code);

// The frame of our own pages in a tab: heading, explanation, the address as
// text, a button that is a plain link to the address (only for http and
// https) and a small last line. No script; every text is escaped.
QString seitenhinweis_html(const QString &ueberschrift, const QString &erklaerung, const QUrl &url,
                           const QString &knopf, const QString &fuss);

// Whether plain HTTP could succeed where HTTPS failed, so the fallback question
// is worth asking: only a TLS or certificate failure, or a refused connection on
// port 443, and only for an address that the user did not ask for with https://
// (it was upgraded from http:// or typed without a scheme).
bool http_versuch_sinnvoll(Fehlerart art, const QUrl &url, bool ohne_https_verlangt);
