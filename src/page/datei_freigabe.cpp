// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/datei_freigabe.h"

namespace {

// One form for comparing: "/tmp/./a" and "/tmp/a" are the same file.
QUrl vergleichbar(const QUrl &url) { return url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment); }

} // namespace

// Stored once however often allowed; the first typed navigation to it in durchlassen removes it.
void DateiFreigabe::erlauben(const QUrl &url)
{
    const QUrl u = vergleichbar(url);
    if (!_erlaubt.contains(u))
        _erlaubt.append(u);
}

void DateiFreigabe::abgelegt(const QList<QUrl> &urls)
{
    // A new drop replaces the one before; only local files are kept, and the deadline restarts
    // even if none was local.
    _abgelegt.clear();
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            _abgelegt.append(vergleichbar(url));
    _abgelegt_bis.setRemainingTime(_ablage_ms);
}

bool DateiFreigabe::abgelegt_nehmen(const QUrl &url)
{
    // Past the deadline every dropped file is forgotten at once.
    if (_abgelegt_bis.hasExpired()) {
        _abgelegt.clear();
        return false;
    }
    // removeOne takes a single entry, so each dropped file passes once.
    return _abgelegt.removeOne(vergleichbar(url));
}

bool DateiFreigabe::durchlassen(const QUrl &url, QWebEnginePage::NavigationType typ)
{
    const QUrl u = vergleichbar(url);
    // Only the browser's own navigations are typed ones; a page's never are.
    const bool frei = (typ == QWebEnginePage::NavigationTypeTyped && _erlaubt.removeOne(u)) || abgelegt_nehmen(u)
        || ((typ == QWebEnginePage::NavigationTypeReload || typ == QWebEnginePage::NavigationTypeBackForward)
            && _uebergeben.contains(u));
    // A file that passed stays recorded for the rest of this object's life, so a later reload or
    // step back reaches it without a new handover.
    if (frei && !_uebergeben.contains(u))
        _uebergeben.append(u);
    return frei;
}

bool lokales_schema(const QUrl &url)
{
    const QString schema = url.scheme();
    return schema == QLatin1String("file") || schema == QLatin1String("ftp");
}

QString lokale_ressource_aus_meldung(const QString &meldung)
{
    // Only this exact English prefix counts; the rest, trimmed, is returned when its scheme is
    // file or ftp, else an empty text.
    static const QLatin1String VORNE("Not allowed to load local resource: ");
    if (!meldung.startsWith(VORNE))
        return {};
    const QString adresse = meldung.mid(VORNE.size()).trimmed();
    return lokales_schema(QUrl(adresse)) ? adresse : QString();
}
