// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/listen.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// A "listen_aktiv" entry that holds a string, number or array also gives an empty object, because
// both its presence and its type are tested.
Json aktive_listen(const Json &daten)
{
    if (!daten.is_object())
        return Json::object();
    const auto it = daten.find("listen_aktiv");
    return it != daten.end() && it->is_object() ? *it : Json::object();
}

// Neither path ends in a slash; callers add the '/' before a file name.
QString BLOCK_ORDNER() { return DATEN_ORDNER() + QStringLiteral("/blocklisten"); }
QString LISTEN_ORDNER() { return DATEN_ORDNER() + QStringLiteral("/listen"); }

namespace {

// Own list files, by their raw names: byte order of UTF-8 names is code-point order.
std::vector<std::string> eigene_dateien(const std::filesystem::path &ordner, std::error_code &ec)
{
    std::vector<std::string> namen;
    // An existing folder is no error; `ec` is set only when the folder cannot be made, for
    // instance when a file of that name is in the way.
    std::filesystem::create_directories(ordner, ec);
    // Private like the settings folder above it, even when it was made wider.
    if (!ec) {
        std::error_code egal; // a folder we may not change stays usable as it is
        std::filesystem::permissions(ordner, std::filesystem::perms::group_all | std::filesystem::perms::others_all,
                                     std::filesystem::perm_options::remove, egal);
    }
    if (ec)
        return namen;
    std::filesystem::directory_iterator it(ordner, ec);
    // The walk stops at the first error and leaves it in `ec`. listen_dateien then drops every
    // name gathered so far.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().native();
        // The suffix test is case-sensitive ("a.TXT" is skipped). The entry type is not tested, so
        // a folder named "x.txt" is kept too.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
            namen.push_back(std::move(name));
    }
    // std::string compares bytes as unsigned values, so "B.txt" comes before "a.txt".
    std::sort(namen.begin(), namen.end());
    return namen;
}

} // namespace

QStringList listen_dateien(const Json &aktiv, QString &ordner_fehler)
{
    QStringList dateien;
    const QString block = BLOCK_ORDNER();
    std::error_code ec;
    const std::vector<std::string> eigene = eigene_dateien(std::filesystem::path(QFile::encodeName(block).toStdString()), ec);
    // On any folder error no own list is used at all, but the catalogue lists below still follow.
    if (ec)
        ordner_fehler = QString::fromStdString(ec.message());
    else
        for (const std::string &name : eigene)
            dateien.append(block + QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(name)));

    const QString listen = LISTEN_ORDNER();
    // Catalogue files come after the own files, in LISTEN order. A list that is active but not yet
    // downloaded is skipped without a message.
    for (const Liste &l : LISTEN) {
        if (!liste_aktiv(aktiv, l.key))
            continue;
        const QString pfad = listen + QLatin1Char('/') + QLatin1StringView(l.key) + QStringLiteral(".txt");
        if (QFileInfo::exists(pfad))
            dateien.append(pfad);
    }
    return dateien;
}
