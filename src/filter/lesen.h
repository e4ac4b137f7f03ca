// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

// UTF-8 to text, dropping every byte that does not belong to a valid sequence
// (no replacement characters). A leading byte-order mark is dropped as well.
QString utf8_ohne_fehler(QByteArrayView bytes);
// The same without the byte-order mark rule, into `ziel` (which keeps its capacity).
void utf8_ohne_fehler_in(QByteArrayView bytes, QString &ziel);

// Calls `zeile` for each line of `text`; LF, CRLF and a lone CR end a line.
void zeilen_durchgehen(QStringView text, const std::function<void(QStringView)> &zeile);

// Calls `zeile` for each line of UTF-8 `bytes`, decoded as by `utf8_ohne_fehler`
// and split as by `zeilen_durchgehen`; empty lines may differ in number, so
// only for callers that skip them. A byte-order mark is dropped only at the
// start of a file (`dateianfang`), never at a line inside one.
void byte_zeilen_durchgehen(QByteArrayView bytes, const std::function<void(QStringView)> &zeile,
                            bool dateianfang = true);

// The bytes of one list file, in memory of their own: a few megabytes that a
// load reads and throws away again, so they are mapped with huge pages.
class Dateiinhalt
{
public:
    Dateiinhalt() = default;
    ~Dateiinhalt();
    Dateiinhalt(Dateiinhalt &&anderes) noexcept;
    Dateiinhalt &operator=(Dateiinhalt &&anderes) noexcept;
    Dateiinhalt(const Dateiinhalt &) = delete;
    Dateiinhalt &operator=(const Dateiinhalt &) = delete;

    QByteArrayView bytes() const { return QByteArrayView(_daten, _groesse); }
    bool isEmpty() const { return _groesse == 0; }

private:
    friend bool datei_lesen(const QString &pfad, Dateiinhalt &inhalt, QString &fehler);
    // Room for at least `mindestens` bytes, keeping what is there.
    void platz(qsizetype mindestens);
    char *_daten = nullptr;
    qsizetype _groesse = 0;
    qsizetype _kapazitaet = 0;
};

// Reads a whole file into `inhalt`. On failure returns false with the
// system's description in `fehler`; `inhalt` keeps what was read before.
bool datei_lesen(const QString &pfad, Dateiinhalt &inhalt, QString &fehler);
