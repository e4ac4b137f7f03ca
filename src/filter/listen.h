// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QString>
#include <QStringList>
#include <array>

// The catalogue of downloadable public filter lists, in its fixed order.
struct Liste
{
    const char *key;
    const char *name;   // display name (UTF-8)
    const char *quelle; // HTTPS source address
};

inline constexpr std::array<Liste, 5> LISTEN{{
    {"easylist", "EasyList (Werbung)", "https://easylist.to/easylist/easylist.txt"},
    {"easyprivacy", "EasyPrivacy (Tracking)", "https://easylist.to/easylist/easyprivacy.txt"},
    {"easylist_de", "EasyList Germany (deutsche Seiten)", "https://easylist.to/easylistgermany/easylistgermany.txt"},
    {"borkhain", "Borkhain Hosts (Werbung, Malware)",
     "https://raw.githubusercontent.com/Borkhain/hosts/master/hosts"},
    {"urlhaus", "URLhaus (Schadsoftware-Domains)", "https://urlhaus.abuse.ch/downloads/hostfile/"},
}};

// The "listen_aktiv" map of a settings map as a copy; an empty object when the
// key is missing or holds no object (a hand-edited file may hold anything).
Json aktive_listen(const Json &daten);

// ~/.nebelkauz/blocklisten: the user's own list files (we only create the folder).
QString BLOCK_ORDNER();
// ~/.nebelkauz/listen: downloaded catalogue lists, "{key}.txt".
QString LISTEN_ORDNER();

// The list files one filter load reads, in order: every "*.txt" entry of
// BLOCK_ORDNER (created when missing) sorted by code point, then the file of
// each active catalogue list that exists. `aktiv`: key -> on/off, any JSON
// value (see liste_aktiv). When the own-list folder cannot be created or
// listed, `ordner_fehler` receives the system's description.
QStringList listen_dateien(const Json &aktiv, QString &ordner_fehler);
