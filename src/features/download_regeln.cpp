// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/download_regeln.h"

#include <algorithm>

QString download_name(const QString &vorschlag)
{
    // Qt WebEngine never reports an empty name: where neither the server nor
    // the address gives one, it fills in its own placeholder, with an
    // extension from the content type when it knows one.
    static const QString platzhalter = QStringLiteral("qwe_download");
    // Matches the placeholder alone or with an extension: "qwe_download.pdf" becomes
    // "download.pdf", while "qwe_downloads" is left as it is.
    if (vorschlag == platzhalter || vorschlag.startsWith(platzhalter + QLatin1Char('.')))
        return QStringLiteral("download") + vorschlag.mid(platzhalter.size());
    // An empty suggestion still gets a name, so the save dialog never starts without one.
    return vorschlag.isEmpty() ? QStringLiteral("download") : vorschlag;
}

QString letzte_endung(const QString &name)
{
    qsizetype anfang = 0;
    // Leading dots are skipped so that a hidden name like ".bashrc" has no suffix.
    while (anfang < name.size() && name.at(anfang) == QLatin1Char('.'))
        ++anfang;
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    // lastIndexOf gives -1 when there is no dot, which is below any anfang; ".exe" gives anfang 1
    // and punkt 0, so it is empty too, while "a.tar.gz" gives ".gz".
    if (punkt < anfang)
        return QString();
    return name.mid(punkt);
}

bool gefaehrliche_endung(const QString &name)
{
    // Lower-cased first, so ".EXE" matches; the comparison is exact, so "a.exe " with a trailing
    // blank or "a.exe.txt" does not.
    const QByteArray endung = letzte_endung(name).toLower().toUtf8();
    const std::string_view e(endung.constData(), static_cast<std::size_t>(endung.size()));
    return std::find(GEFAEHRLICHE_ENDUNGEN.begin(), GEFAEHRLICHE_ENDUNGEN.end(), e) != GEFAEHRLICHE_ENDUNGEN.end();
}

QString download_warnung_text(const QString &name)
{
    return QStringLiteral("„") + name
        + QStringLiteral("“ ist ein ausführbarer oder Skript-Dateityp und kann Schadsoftware enthalten.\n\n"
                         "Nur herunterladen, wenn du der Quelle vertraust. Fortfahren?");
}

QString download_fortschritt(const QString &datei, QWebEngineDownloadRequest::DownloadState zustand,
                             qint64 empfangen, qint64 gesamt)
{
    const QString vorne = datei + QStringLiteral(" – ");
    switch (zustand) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        return vorne + QStringLiteral("fertig");
    case QWebEngineDownloadRequest::DownloadCancelled:
        return vorne + QStringLiteral("abgebrochen");
    case QWebEngineDownloadRequest::DownloadInterrupted:
        return vorne + QStringLiteral("Fehler");
    default:
        break;
    }
    // A negative byte count is shown as 0.
    empfangen = std::max<qint64>(empfangen, 0);
    if (gesamt > 0)
        return vorne + QString::number(empfangen * 100 / gesamt) + QStringLiteral(" %");
    // An unknown total (0 or negative) shows whole kilobytes, also rounded down, e.g. 1500 bytes
    // gives "1 KB".
    return vorne + QString::number(empfangen / 1024) + QStringLiteral(" KB");
}
