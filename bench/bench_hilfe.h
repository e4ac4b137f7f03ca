// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// What the benchmarks share: lists given on the command line as the user's
// own list files, and the request file.
#pragma once

#include "app/einstellungen.h"
#include "filter/listen.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

// Makes `listen` the user's own list files, in the given order, in the
// private home `heim`. Returns the list choice that switches every catalogue
// list off, or nothing when a file cannot be linked (reported on stderr).
inline std::optional<Json> eigene_listen(const QTemporaryDir &heim, const QStringList &listen)
{
    qputenv("HOME", QFile::encodeName(heim.path()));
    QDir().mkpath(BLOCK_ORDNER());
    for (qsizetype i = 0; i < listen.size(); ++i) {
        const QString ziel = BLOCK_ORDNER() + QStringLiteral("/%1.txt").arg(i + 1, 4, 10, QLatin1Char('0'));
        if (!QFile::link(QFileInfo(listen[i]).absoluteFilePath(), ziel)) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(listen[i]));
            return std::nullopt;
        }
    }
    Json aus = Json::object();
    for (const Liste &l : LISTEN)
        aus[l.key] = false;
    return aus;
}

// The request file's lines ("url<TAB>type<TAB>first-party url"), split at
// the tabs, without empty lines; nothing when it cannot be read.
inline std::optional<QList<QList<QByteArray>>> anfrage_zeilen(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(pfad));
        return std::nullopt;
    }
    QList<QList<QByteArray>> zeilen;
    while (!f.atEnd()) {
        const QList<QByteArray> teile = f.readLine().trimmed().split('\t');
        if (!teile.isEmpty() && !teile[0].isEmpty())
            zeilen.append(teile);
    }
    return zeilen;
}
