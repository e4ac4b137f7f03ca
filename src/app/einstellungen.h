// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <nlohmann/json.hpp>
#include <string_view>

// Ordered JSON: keeps insertion order, so the settings file keeps its key order.
using Json = nlohmann::ordered_json;

// Locations below the user's home directory (read from $HOME at each call).
QString DATEN_ORDNER();
QString ALTER_DATEN_ORDNER();
QString EINSTELLUNGS_DATEI();
// Makes DATEN_ORDNER if it is missing and gives it and every folder directly
// in it mode 0700, when they are wider (folders made by older versions, or by
// hand). Returns false when a folder could not be changed.
bool privat_ordner_absichern();

// Default activation of the five catalogue lists, by list key.
const Json &LISTEN_STANDARD_AKTIV();
// Ten fixed keys, then every switch of SCHALTER with its "Maximal" value.
const Json &STANDARD_EINSTELLUNGEN();

// Truth rule: false, null, 0, "", [] and {} are off; everything else is on.
bool wahr(const Json &wert);
// A switch of a settings map (any JSON value) by the truth rule; off when
// the map is no object or lacks the key.
bool schalter_an(const Json &daten, std::string_view key);

// Whether the list with this key is active by `aktiv` (any JSON value), falling
// back to LISTEN_STANDARD_AKTIV for keys the map lacks or when it is no object.
bool liste_aktiv(const Json &aktiv, std::string_view key);

class Einstellungen
{
public:
    // Defaults merged with the settings file (or the legacy one). Never fails.
    Einstellungen();

    // Writes the whole map. Never throws; a failure is one line on stdout and
    // the previous file stays intact.
    void speichern();

    Json daten;

    // Small typed readers: a hand-edited file may hold any JSON type anywhere.
    bool schalter(std::string_view key) const;
    QString text(std::string_view key, const QString &ersatz = {}) const;
    QStringList texte(std::string_view key) const; // non-text elements are skipped
    double zahl(std::string_view key, double ersatz = 0.0) const;
    // The list under `key`, made a list first when it holds something else.
    Json &liste(std::string_view key);

    // The cookie filter is the engine's to call on whichever thread it
    // chooses (Qt 6.4 calls it on the UI thread, others need not) and must
    // not touch `daten`; it reads this copy, refreshed whenever settings are
    // loaded, saved or applied.
    bool drittanbieter_cookies_blocken() const { return _cookies_blocken.load(std::memory_order_relaxed); }
    void schalter_spiegeln();

private:
    std::atomic<bool> _cookies_blocken{true};
};
