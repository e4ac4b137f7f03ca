// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einzelinstanz.h"

#include "app/befehlszeile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace einzelinstanz {

namespace {

bool _annehmbar(const QString &adresse)
{
    return !adresse.trimmed().isEmpty() && argument_fehler(adresse).isEmpty();
}

QByteArray _kompakt(const QJsonArray &liste)
{
    return QJsonDocument(liste).toJson(QJsonDocument::Compact);
}

// Only a process of this very user may hand us addresses. The folder's mode
// already keeps others out; this also refuses root, which passes any mode.
bool _gleicher_benutzer(QLocalSocket *verbindung)
{
    ucred wer{};
    socklen_t laenge = sizeof(wer);
    const auto fd = int(verbindung->socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &wer, &laenge) == 0 && wer.uid == ::geteuid();
}

QString _systemfehler()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QByteArray nachricht_bauen(const QStringList &adressen)
{
    QJsonArray liste;
    for (const QString &a : adressen) {
        if (liste.size() >= MAX_ADRESSEN)
            break;
        if (!_annehmbar(a))
            continue;
        liste.append(a);
        if (_kompakt(liste).size() > NACHRICHT_MAX_BYTES) {
            liste.removeLast();
            break;
        }
    }
    return _kompakt(liste) + '\n';
}

std::optional<QStringList> nachricht_lesen(const QByteArray &zeile)
{
    if (zeile.size() > NACHRICHT_MAX_BYTES)
        return std::nullopt;
    QJsonParseError fehler{};
    const QJsonDocument dok = QJsonDocument::fromJson(zeile, &fehler);
    if (fehler.error != QJsonParseError::NoError || !dok.isArray())
        return std::nullopt;
    const QJsonArray liste = dok.array();
    if (liste.size() > MAX_ADRESSEN)
        return std::nullopt;
    QStringList adressen;
    for (const QJsonValue &w : liste) {
        if (!w.isString() || !_annehmbar(w.toString()))
            return std::nullopt;
        adressen << w.toString();
    }
    return adressen;
}

Stand puffer_pruefen(const QByteArray &puffer, QStringList &adressen)
{
    const qsizetype ende = puffer.indexOf('\n');
    if (ende < 0)
        return puffer.size() > NACHRICHT_MAX_BYTES ? Stand::Ungueltig : Stand::Unvollstaendig;
    if (ende + 1 != puffer.size())
        return Stand::Ungueltig; // one message per connection
    const auto gelesen = nachricht_lesen(puffer.left(ende));
    if (!gelesen)
        return Stand::Ungueltig;
    adressen = *gelesen;
    return Stand::Fertig;
}

QString ordner_bereitstellen(const QString &laufzeit, const QString &temp, QString *fehler)
{
    const uid_t ich = ::geteuid();
    auto scheitern = [fehler](const QString &text) {
        if (fehler)
            *fehler = text;
        return QString();
    };

    QString ordner;
    struct stat info
    {
    };
    if (QDir::isAbsolutePath(laufzeit) && ::stat(QFile::encodeName(laufzeit).constData(), &info) == 0 &&
        S_ISDIR(info.st_mode) && info.st_uid == ich)
        ordner = QDir::cleanPath(laufzeit) + QStringLiteral("/nebelkauz");
    else
        ordner = QDir::cleanPath(temp) + QStringLiteral("/nebelkauz-") + QString::number(ich);

    const QByteArray pfad = QFile::encodeName(ordner);
    // Room for "/instanz" in a socket address (108 bytes on Linux).
    if (pfad.size() + 16 >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return scheitern(QStringLiteral("Pfad zu lang: ") + ordner);
    if (::mkdir(pfad.constData(), 0700) != 0 && errno != EEXIST)
        return scheitern(ordner + QStringLiteral(": ") + _systemfehler());

    // Checked through the opened folder itself: a symbolic link or a folder
    // someone else put there first is never used.
    const int fd = ::open(pfad.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return scheitern(ordner + QStringLiteral(": ") + _systemfehler());
    bool gut = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ich;
    if (gut && (info.st_mode & 07777) != 0700)
        gut = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    if (!gut)
        return scheitern(ordner + QStringLiteral(": kein privater Ordner dieses Benutzers"));
    return ordner;
}

Instanz::Instanz(QObject *eltern) : QObject(eltern) {}

Instanz::~Instanz()
{
    // Closing the server removes its socket file.
    delete _server;
    _server = nullptr;
    _sperre_freigeben();
}

void Instanz::_sperre_freigeben()
{
    if (_sperre >= 0) {
        ::close(_sperre); // also drops the flock
        _sperre = -1;
    }
}

Instanz::Ergebnis Instanz::starten(const QString &ordner, const QStringList &adressen)
{
    _pfad = ordner + QStringLiteral("/instanz");

    // Two starts at the same moment: the lock orders them, so exactly one
    // becomes the instance and the other finds it listening.
    _sperre = ::open(QFile::encodeName(ordner + QStringLiteral("/instanz.sperre")).constData(),
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (_sperre < 0)
        return Ergebnis::Allein;
    QElapsedTimer uhr;
    uhr.start();
    while (::flock(_sperre, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || uhr.elapsed() > SPERRE_MS) {
            _sperre_freigeben();
            return Ergebnis::Allein;
        }
        QThread::msleep(20);
    }

    QLocalSocket s;
    s.connectToServer(_pfad);
    if (s.waitForConnected(ANTWORT_MS)) {
        s.write(nachricht_bauen(adressen));
        QByteArray antwort;
        uhr.restart();
        while (!antwort.contains('\n') && uhr.elapsed() < ANTWORT_MS) {
            if (!s.bytesAvailable() && !s.waitForReadyRead(int(ANTWORT_MS - uhr.elapsed())))
                break;
            antwort += s.readAll();
        }
        _sperre_freigeben();
        return antwort == "ok\n" ? Ergebnis::Uebergeben : Ergebnis::Allein;
    }
    if (s.error() != QLocalSocket::ServerNotFoundError && s.error() != QLocalSocket::ConnectionRefusedError) {
        _sperre_freigeben();
        return Ergebnis::Allein;
    }

    // Nobody listens while we hold the lock: a socket file left there belongs
    // to an instance that crashed.
    QLocalServer::removeServer(_pfad);
    _server = new QLocalServer(this);
    _server->setMaxPendingConnections(MAX_VERBINDUNGEN);
    if (!_server->listen(_pfad)) {
        delete _server;
        _server = nullptr;
        _sperre_freigeben();
        return Ergebnis::Allein;
    }
    return Ergebnis::Instanz;
}

void Instanz::bereit(std::function<void(const QStringList &)> empfaenger)
{
    _empfaenger = std::move(empfaenger);
    if (_server) {
        connect(_server, &QLocalServer::newConnection, this, &Instanz::_annehmen);
        _annehmen(); // connections taken while the window was being built
    }
    _sperre_freigeben();
}

void Instanz::_annehmen()
{
    while (QLocalSocket *v = _server->nextPendingConnection()) {
        if (_offen >= MAX_VERBINDUNGEN || !_gleicher_benutzer(v)) {
            v->abort();
            v->deleteLater();
            continue;
        }
        ++_offen;
        connect(v, &QObject::destroyed, this, [this] { --_offen; });
        connect(v, &QLocalSocket::disconnected, v, &QObject::deleteLater);
        // Slow senders get a fixed time for the whole message, not per byte.
        QTimer::singleShot(LESEN_MS, v, [v] {
            v->abort();
            v->deleteLater();
        });
        auto puffer = std::make_shared<QByteArray>();
        connect(v, &QLocalSocket::readyRead, v, [this, v, puffer] {
            if (v->state() != QLocalSocket::ConnectedState)
                return; // answered or dropped already
            *puffer += v->read(NACHRICHT_MAX_BYTES + 2 - puffer->size());
            QStringList adressen;
            const Stand stand = puffer_pruefen(*puffer, adressen);
            if (stand == Stand::Unvollstaendig)
                return;
            if (stand == Stand::Ungueltig) {
                v->abort();
                v->deleteLater();
                return;
            }
            v->write("ok\n");
            v->disconnectFromServer();
            // After the answer, so the other start can end at once.
            QTimer::singleShot(0, this, [this, adressen] {
                if (_empfaenger)
                    _empfaenger(adressen);
            });
        });
    }
}

} // namespace einzelinstanz
