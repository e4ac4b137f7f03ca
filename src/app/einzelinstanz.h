// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One window per user: the first start listens on a local socket in a private
// runtime folder, later starts hand their addresses to it and end.
//
// A message is one line: a compact JSON array of texts, ended by "\n"; the
// instance answers "ok\n" once it has taken the message. Anything else, more,
// or longer is dropped without an answer.
namespace einzelinstanz {

inline constexpr qsizetype NACHRICHT_MAX_BYTES = 256 * 1024;
inline constexpr qsizetype MAX_ADRESSEN = 100;
inline constexpr int ANTWORT_MS = 3000;    // a running instance answers within this
inline constexpr int SPERRE_MS = 15000;    // another start may be building its window meanwhile
inline constexpr int LESEN_MS = 2000;      // a connection has this long for its message
inline constexpr int MAX_VERBINDUNGEN = 8; // open at once; further ones are dropped

// The message for `adressen`: as many of them, from the front, as fit.
QByteArray nachricht_bauen(const QStringList &adressen);

// The addresses of one complete line (without its "\n"), or nothing when the
// line is not an array of acceptable texts within the limits.
std::optional<QStringList> nachricht_lesen(const QByteArray &zeile);

enum class Stand { Unvollstaendig, Fertig, Ungueltig };

// Feeds the bytes received so far. Fertig fills `adressen`; Ungueltig for a
// malformed or over-long message or bytes after its end.
Stand puffer_pruefen(const QByteArray &puffer, QStringList &adressen);

// The private folder for the socket: "nebelkauz" in `laufzeit` (the value of
// XDG_RUNTIME_DIR) when that is an absolute folder of this user, else
// "nebelkauz-<uid>" in `temp`. Created with mode 0700; an existing folder must
// be a real folder of this user and is narrowed to 0700. Empty when no safe
// folder can be had; `fehler` then says why.
QString ordner_bereitstellen(const QString &laufzeit, const QString &temp, QString *fehler = nullptr);

class Instanz : public QObject
{
    Q_OBJECT

public:
    enum class Ergebnis {
        Uebergeben, // a running instance took the addresses: end with 0
        Instanz,    // this process is now the instance
        Allein,     // no instance to be had: start normally, unreachable for others
    };

    explicit Instanz(QObject *eltern = nullptr);
    ~Instanz() override;

    // Hands `adressen` to a running instance or becomes the instance (the lock
    // stays taken until `bereit`). `ordner` as `ordner_bereitstellen` gives it.
    Ergebnis starten(const QString &ordner, const QStringList &adressen);

    // From now on every accepted message goes to `empfaenger`; also those that
    // arrived while the window was being built. Lets other starts in.
    void bereit(std::function<void(const QStringList &)> empfaenger);

    // Where the socket lives (for messages and tests).
    QString socket_pfad() const { return _pfad; }

private:
    void _annehmen();
    void _lesen(QLocalSocket *verbindung);
    void _sperre_freigeben();

    QString _pfad;
    int _sperre = -1;
    QLocalServer *_server = nullptr;
    std::function<void(const QStringList &)> _empfaenger;
    int _offen = 0;
};

} // namespace einzelinstanz
