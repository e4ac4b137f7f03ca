// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/listen_lader.h"

#include "filter/listen.h"
#include "filter/listen_meldungen.h"
#include "filter/listen_stand.h"

#include <QDateTime>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Every download writes "{key}.txt.tmp"; two loaders may run at once (the user
// can start a second one while the first is busy), so the write-and-rename of
// one list is done under this lock. The network part runs in parallel.
QMutex &schreib_sperre()
{
    // Never destroyed: a loader may still be finishing a write at exit.
    static QMutex *const sperre = new QMutex;
    return *sperre;
}

std::optional<ListenLader::Optionen> &testvorgabe()
{
    static std::optional<ListenLader::Optionen> vorgabe;
    return vorgabe;
}

QString fehlertext(int fehler) { return systemfehler_text(fehler); }

struct Abruf
{
    QByteArray body;
    QString fehler;          // empty on success
    bool abgebrochen = false; // the thread was asked to stop
    bool unveraendert = false; // 304 to a conditional request
    QByteArray etag, zuletzt_geaendert;
};

QString zeit_text(int ms)
{
    return ms % 1000 == 0 ? QString::number(ms / 1000) + QStringLiteral(" s")
                          : QString::number(ms) + QStringLiteral(" ms");
}

Abruf abrufen(QNetworkAccessManager &nam, const QString &adresse, const ListenLader::Optionen &opt,
              const QThread *thread, const ListenStand *stand = nullptr)
{
    Abruf ergebnis;
    QNetworkRequest anfrage{QUrl(adresse)};
    if (stand) {
        if (!stand->etag.isEmpty())
            anfrage.setRawHeader(QByteArrayLiteral("If-None-Match"), stand->etag);
        if (!stand->zuletzt_geaendert.isEmpty())
            anfrage.setRawHeader(QByteArrayLiteral("If-Modified-Since"), stand->zuletzt_geaendert);
    }
    anfrage.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Nebelkauz-Listenupdate"));
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (opt.ca) {
        QSslConfiguration konf = QSslConfiguration::defaultConfiguration();
        konf.setCaCertificates(*opt.ca);
        anfrage.setSslConfiguration(konf);
    }

    std::unique_ptr<QNetworkReply> antwort(nam.get(anfrage));
    // Keep Qt from buffering more than we take: an endless body stays bounded.
    antwort->setReadBufferSize(1 << 20);

    QEventLoop schleife;
    // The time-out counts every wait on its own (connect, handshake, headers,
    // each piece of the body), so a slow but steady server is not cut off.
    QTimer uhr;
    uhr.setSingleShot(true);
    uhr.setInterval(opt.zeitlimit_ms);
    bool zeit_ab = false;
    bool gekappt = false;

    auto lesen = [&] {
        while (!gekappt && antwort->bytesAvailable() > 0) {
            const qint64 rest = ListenLader::MAX_GROESSE - ergebnis.body.size();
            ergebnis.body += antwort->read(qMin(rest, antwort->bytesAvailable()));
            if (ergebnis.body.size() >= ListenLader::MAX_GROESSE)
                gekappt = true;
        }
    };
    QObject::connect(antwort.get(), &QNetworkReply::readyRead, &schleife, [&] {
        lesen();
        if (gekappt && !antwort->isFinished())
            antwort->abort(); // the rest is never read
        else
            uhr.start();
    });
    auto neu_starten = [&] { uhr.start(); };
    QObject::connect(antwort.get(), &QNetworkReply::encrypted, &schleife, neu_starten);
    QObject::connect(antwort.get(), &QNetworkReply::metaDataChanged, &schleife, neu_starten);
    QObject::connect(antwort.get(), &QNetworkReply::redirected, &schleife, neu_starten);
    QObject::connect(&uhr, &QTimer::timeout, &schleife, [&] {
        zeit_ab = true;
        antwort->abort();
    });
    QObject::connect(antwort.get(), &QNetworkReply::finished, &schleife, &QEventLoop::quit);

    uhr.start();
    // QThread::quit() from the destructor ends this loop (and makes any later
    // one return at once); the interruption flag tells that apart from the end.
    if (!antwort->isFinished() && !thread->isInterruptionRequested())
        schleife.exec();
    uhr.stop();

    if (!antwort->isFinished() || thread->isInterruptionRequested()) {
        antwort->abort();
        ergebnis.abgebrochen = true;
        return ergebnis;
    }
    if (zeit_ab) {
        ergebnis.fehler = QStringLiteral("Zeitüberschreitung: keine Antwort innerhalb von ") + zeit_text(opt.zeitlimit_ms);
        return ergebnis;
    }
    const QVariant status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    ergebnis.etag = antwort->rawHeader(QByteArrayLiteral("ETag"));
    ergebnis.zuletzt_geaendert = antwort->rawHeader(QByteArrayLiteral("Last-Modified"));
    if (code == 304) {
        ergebnis.unveraendert = true;
        return ergebnis;
    }
    if (!gekappt) {
        lesen(); // whatever arrived together with the end
        if (antwort->error() != QNetworkReply::NoError) {
            // In German, not in Qt's English words.
            ergebnis.fehler = netzfehler_text(antwort->error(), code);
            return ergebnis;
        }
    }
    if (code < 200 || code > 299) {
        ergebnis.fehler = code ? QStringLiteral("HTTP-Status ") + QString::number(code)
                               : QStringLiteral("Keine HTTP-Antwort");
        return ergebnis;
    }
    return ergebnis;
}

// Writes "{key}.txt.tmp" and renames it over "{key}.txt". Empty on success.
QString speichern(const QString &ordner, const QString &key, const QByteArray &body)
{
    QMutexLocker sperre(&schreib_sperre());
    const QByteArray tmp = QFile::encodeName(ordner + QLatin1Char('/') + key + QStringLiteral(".txt.tmp"));
    const QByteArray ziel = QFile::encodeName(ordner + QLatin1Char('/') + key + QStringLiteral(".txt"));

    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return fehlertext(errno);
    const char *p = body.constData();
    qint64 rest = body.size();
    while (rest > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(rest));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int fehler = errno;
            ::close(fd);
            return fehlertext(fehler);
        }
        p += n;
        rest -= n;
    }
    // On disk before it replaces the old list, so a crash leaves one of the two.
    if (::fsync(fd) != 0) {
        const int fehler = errno;
        ::close(fd);
        return fehlertext(fehler);
    }
    if (::close(fd) != 0)
        return fehlertext(errno);
    if (::rename(tmp.constData(), ziel.constData()) != 0)
        return fehlertext(errno);
    return {};
}

} // namespace

ListenLader::ListenLader(const QStringList &schluessel, QObject *eltern)
    : ListenLader(schluessel, eltern, testvorgabe().value_or(Optionen{}))
{
}

ListenLader::ListenLader(const QStringList &schluessel, QObject *eltern, const QNetworkProxy &proxy)
    : ListenLader(schluessel, eltern, [&] {
          Optionen o = testvorgabe().value_or(Optionen{});
          o.proxy = proxy;
          return o;
      }())
{
}

ListenLader::ListenLader(const QStringList &s, QObject *eltern, Optionen optionen)
    : QThread(eltern), schluessel(s), _optionen(std::move(optionen))
{
    if (_optionen.quellen.isEmpty()) {
        for (const auto &liste : LISTEN)
            _optionen.quellen.append({QString::fromUtf8(liste.key), QString::fromUtf8(liste.name),
                                      QString::fromUtf8(liste.quelle)});
    }
}

ListenLader::~ListenLader()
{
    // The network wait ends at once; a write in progress finishes, so the list
    // file is either the old one or the complete new one.
    requestInterruption();
    quit();
    wait();
}

void ListenLader::testvorgabe_setzen(std::optional<Optionen> optionen) { testvorgabe() = std::move(optionen); }

void ListenLader::run()
{
    const QString ordner = LISTEN_ORDNER();
    std::error_code ec;
    const std::filesystem::path pfad(QFile::encodeName(ordner).toStdString());
    std::filesystem::create_directories(pfad, ec);
    // Private like the settings folder above it, even when it was made wider.
    if (!ec) {
        std::error_code egal; // a folder we may not change stays usable as it is
        std::filesystem::permissions(pfad, std::filesystem::perms::group_all | std::filesystem::perms::others_all,
                                     std::filesystem::perm_options::remove, egal);
    }
    if (!ec && !std::filesystem::is_directory(pfad, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        emit fertig(QStringLiteral("Ordner nicht beschreibbar: ")
                    + (ec.category() == std::generic_category() || ec.category() == std::system_category()
                           ? systemfehler_text(ec.value())
                           : QString::fromLocal8Bit(ec.message())));
        return;
    }

    QNetworkAccessManager nam;
    // Lists go out directly or through the browser's SOCKS5 proxy (as the
    // options say), never through proxies of the environment.
    nam.setProxy(_optionen.proxy);

    QStringList zeilen, geaendert, fehlgeschlagen;
    for (const QString &key : schluessel) {
        if (isInterruptionRequested())
            return;
        const Quelle *quelle = nullptr;
        for (const auto &q : _optionen.quellen) {
            if (q.key == key) {
                quelle = &q;
                break;
            }
        }
        if (!quelle) {
            zeilen << QStringLiteral("✗ ") + key + QStringLiteral(": Unbekannte Liste");
            continue;
        }

        const QString pfad = ordner + QLatin1Char('/') + key + QStringLiteral(".txt");
        const bool vorhanden = QFileInfo::exists(pfad);
        ListenStand stand;
        if (_optionen.aktualisieren && vorhanden)
            stand = stand_lesen(key);
        Abruf abruf = abrufen(nam, quelle->url, _optionen, this, _optionen.aktualisieren && vorhanden ? &stand : nullptr);
        if (abruf.abgebrochen)
            return; // the program ends; nobody is left to read a report
        QString fehler = abruf.fehler;
        bool ersetzt = false;
        if (fehler.isEmpty() && abruf.unveraendert) {
            // Unchanged: the file stays; only the time of the check is new.
            if (!vorhanden)
                fehler = QStringLiteral("Server meldet „unverändert“, aber die Liste fehlt");
        } else {
            if (fehler.isEmpty() && abruf.body.left(500).toLower().contains("<html"))
                fehler = QStringLiteral("Antwort ist keine Liste");
            if (fehler.isEmpty() && _optionen.aktualisieren && vorhanden) {
                QFile alt(pfad);
                if (alt.open(QIODevice::ReadOnly) && beschaedigt(regel_zeilen(alt.readAll()), regel_zeilen(abruf.body)))
                    fehler = QStringLiteral("Liste beschädigt (viel kürzer als die bisherige), nicht übernommen");
            }
            if (fehler.isEmpty())
                fehler = speichern(ordner, key, abruf.body);
            ersetzt = fehler.isEmpty();
        }
        if (fehler.isEmpty()) {
            ListenStand neu;
            neu.etag = abruf.unveraendert && abruf.etag.isEmpty() ? stand.etag : abruf.etag;
            neu.zuletzt_geaendert = abruf.unveraendert && abruf.zuletzt_geaendert.isEmpty() ? stand.zuletzt_geaendert
                                                                                            : abruf.zuletzt_geaendert;
            neu.geprueft = QDateTime::currentDateTimeUtc();
            stand_schreiben(key, neu); // without it, the next check asks again unconditionally
        }
        if (ersetzt)
            geaendert << key;
        else if (!fehler.isEmpty())
            fehlgeschlagen << quelle->name + QStringLiteral(": ") + fehler;
        zeilen << (fehler.isEmpty() ? QStringLiteral("✓ ") + quelle->name
                                    : QStringLiteral("✗ ") + quelle->name + QStringLiteral(": ") + fehler);
    }
    emit aktualisiert(geaendert, fehlgeschlagen);
    emit fertig(zeilen.join(QLatin1Char('\n')));
}
