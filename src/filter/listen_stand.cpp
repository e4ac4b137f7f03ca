// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/listen_stand.h"

#include "app/chromium_flags.h"
#include "filter/listen.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

// Only lines starting with '!' are tried, and the first matching Expires line decides; e.g. "!
// Expires: 4 days" gives 96, "! Expires: 12 hours" gives 12, which is raised to 24, and a number
// without a unit counts as days.
int ablauf_stunden(QByteArrayView liste)
{
    static const QRegularExpression AUSDRUCK(
        QStringLiteral("^!\\s*Expires\\s*:\\s*(\\d{1,9})\\s*(days?|hours?|d|h)?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The header stands at the top; a few dozen lines are enough.
    qsizetype anfang = 0;
    for (int zeile = 0; zeile < 60 && anfang < liste.size(); ++zeile) {
        qsizetype ende = liste.indexOf('\n', anfang);
        if (ende < 0)
            ende = liste.size();
        const QByteArrayView z = liste.sliced(anfang, ende - anfang);
        anfang = ende + 1;
        if (!z.startsWith('!'))
            continue;
        // trimmed() also drops a '\r' left by CRLF line ends, so the pattern's '^' and end see the
        // bare header.
        const QRegularExpressionMatch m = AUSDRUCK.match(QString::fromUtf8(z).trimmed());
        if (!m.hasMatch())
            continue;
        // At most nine digits are captured, so multiplying by 24 cannot overflow qint64 before the
        // clamp.
        const qint64 zahl = m.captured(1).toLongLong();
        const bool stunden = m.captured(2).startsWith(QLatin1Char('h'), Qt::CaseInsensitive);
        const qint64 h = stunden ? zahl : zahl * 24;
        return int(std::clamp<qint64>(h, ABLAUF_MIN_STUNDEN, ABLAUF_MAX_STUNDEN));
    }
    return ABLAUF_STANDARD_STUNDEN;
}

qsizetype regel_zeilen(QByteArrayView liste)
{
    qsizetype n = 0;
    qsizetype anfang = 0;
    while (anfang < liste.size()) {
        qsizetype ende = liste.indexOf('\n', anfang);
        if (ende < 0)
            ende = liste.size();
        QByteArrayView z = liste.sliced(anfang, ende - anfang).trimmed();
        anfang = ende + 1;
        // A '#' line is a comment unless it begins "##", which counts as a rule.
        if (!z.isEmpty() && z[0] != '!' && z[0] != '[' && !(z[0] == '#' && !z.startsWith("##")))
            ++n;
    }
    return n;
}

// Example: 1000 old rules and 99 new ones give 990 < 1000, damaged; 100 new ones give 1000,
// accepted; with 0 old rules nothing is ever damaged.
bool beschaedigt(qsizetype alte_regeln, qsizetype neue_regeln) { return neue_regeln * 10 < alte_regeln; }

QString stand_pfad(const QString &key) { return LISTEN_ORDNER() + QLatin1Char('/') + key + QStringLiteral(".stand"); }

ListenStand stand_lesen(const QString &key)
{
    ListenStand s;
    QFile f(stand_pfad(key));
    // No file yields an empty state whose invalid `geprueft` means never checked.
    if (!f.open(QIODevice::ReadOnly))
        return s;
    // Three lines: ETag, Last-Modified, time of the last check (ISO 8601).
    const QList<QByteArray> zeilen = f.read(8192).split('\n');
    s.etag = zeilen.value(0).trimmed();
    s.zuletzt_geaendert = zeilen.value(1).trimmed();
    s.geprueft = QDateTime::fromString(QString::fromLatin1(zeilen.value(2).trimmed()), Qt::ISODate);
    return s;
}

QString stand_schreiben(const QString &key, const ListenStand &stand)
{
    // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
    // the previous state intact.
    QSaveFile f(stand_pfad(key));
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    // Header values never hold line breaks; a server's odd one must not either.
    const auto eine_zeile = [](QByteArray b) { return b.replace('\n', ' ').replace('\r', ' ').left(1024); };
    f.write(eine_zeile(stand.etag) + '\n' + eine_zeile(stand.zuletzt_geaendert) + '\n' +
            stand.geprueft.toUTC().toString(Qt::ISODate).toLatin1() + '\n');
    if (!f.commit())
        return f.errorString();
    return {};
}

bool faellig(const QString &key, const QDateTime &jetzt)
{
    // A list never downloaded is not due: only existing files are refreshed.
    const QString pfad = LISTEN_ORDNER() + QLatin1Char('/') + key + QStringLiteral(".txt");
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const int stunden = ablauf_stunden(f.read(16384));
    // Without a readable check time the file's modification time stands in, e.g. expiry 96 h and
    // written 100 h ago gives due.
    QDateTime zuletzt = stand_lesen(key).geprueft;
    if (!zuletzt.isValid())
        zuletzt = QFileInfo(pfad).lastModified();
    // A time in the future (a clock set back) counts as due, not as fresh for years.
    return !zuletzt.isValid() || zuletzt > jetzt.addSecs(3600) || zuletzt.secsTo(jetzt) >= qint64(stunden) * 3600;
}

QNetworkProxy listen_proxy(const Json &start_daten)
{
    // Each state returns or breaks; both breaks end at the loopback fallback below.
    switch (proxy_zustand(start_daten)) {
    case ProxyZustand::aus:
        return QNetworkProxy(QNetworkProxy::NoProxy);
    case ProxyZustand::aktiv: {
        QString adresse;
        // A missing or non-string "proxy_adresse" leaves the address empty, which then fails the
        // host check.
        if (const auto it = start_daten.find("proxy_adresse"); it != start_daten.end() && it->is_string())
            adresse = QString::fromStdString(it->get<std::string>()).trimmed();
        // Prefixing the scheme lets QUrl split "host:port"; a missing or zero port, or no host, is
        // unusable.
        const QUrl url(QStringLiteral("socks5://") + adresse);
        if (url.isValid() && !url.host().isEmpty() && url.port() > 0)
            return QNetworkProxy(QNetworkProxy::Socks5Proxy, url.host(), quint16(url.port()));
        break;
    }
    case ProxyZustand::ungueltig:
        break;
    }
    // Nothing listens there: every download fails instead of going direct.
    return QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), 1);
}
