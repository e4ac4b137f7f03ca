// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einstellungen.h"

#include "app/schalter.h"
#include "app/spurlos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings file is a few kilobytes; anything beyond this is not ours.
constexpr qint64 MAX_DATEIGROESSE = 64 * 1024 * 1024;

// The Json lookups here take std::string keys, so each view is copied into one.
std::string s(std::string_view v) { return std::string(v); }

// Each key from SCHALTER gets its stufe[2] value. The lists start as empty arrays, and
// listen_aktiv is a copy of LISTEN_STANDARD_AKTIV.
Json baue_standard()
{
    Json d = Json::object();
    d["suchmaschine"] = "DuckDuckGo";
    d["startseite"] = "https://duckduckgo.com";
    d["theme"] = "Modern dunkel";
    d["lesezeichen"] = Json::array();
    d["js_erlaubt"] = Json::array();
    d["js_gesperrt"] = Json::array();
    d["schutz_aus"] = Json::array();
    d["proxy_adresse"] = "127.0.0.1:9050";
    d["listen_aktiv"] = LISTEN_STANDARD_AKTIV();
    d["letzte_update_erinnerung"] = 0;
    for (const auto &sch : SCHALTER)
        d[sch.key] = sch.stufe[2];
    return d;
}

// Printed to stdout and flushed at once, so the line shows up even if the program ends straight
// after.
void melde_fehler(const char *beschreibung)
{
    std::printf("Einstellungen konnten nicht gespeichert werden: %s\n", beschreibung);
    std::fflush(stdout);
}

// Creates the data folder (0700) and missing parents (default mode).
// Returns 0 or an errno value.
int ordner_anlegen(const QString &ordner)
{
    // stat follows links, so a link to a folder counts as the folder. An existing folder keeps its
    // mode here; privat_ordner_absichern tightens it.
    const QByteArray pfad = QFile::encodeName(ordner);
    struct stat st{};
    if (::stat(pfad.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    // The comparison stops at the root, whose parent is itself.
    const QString eltern = QFileInfo(ordner).absolutePath();
    if (eltern != ordner && !QDir().mkpath(eltern)) {
        // Find out why: the first missing piece of the path tells.
        const QByteArray e = QFile::encodeName(eltern);
        // mkpath gives no reason. A plain mkdir on the parent recovers its errno; if that mkdir
        // raises no error other than EEXIST, ENOTDIR stands in as the reason.
        if (::mkdir(e.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        return ENOTDIR;
    }
    // EEXIST is accepted, so a folder created at the same moment by another start is no error.
    if (::mkdir(pfad.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

} // namespace

// Computed on every call from echtes_heim(), so they follow whatever that returns at the time.
QString DATEN_ORDNER() { return echtes_heim() + QStringLiteral("/.nebelkauz"); }
QString ALTER_DATEN_ORDNER() { return echtes_heim() + QStringLiteral("/.stubenlicht"); }
QString EINSTELLUNGS_DATEI() { return DATEN_ORDNER() + QStringLiteral("/einstellungen.json"); }

// Only the folder and its direct subfolders, hidden ones included, are checked; deeper levels and
// files are left alone. A failed chmod makes the result false but does not stop the loop.
bool privat_ordner_absichern()
{
    const QString ordner = DATEN_ORDNER();
    if (ordner_anlegen(ordner) != 0)
        return false;
    bool gut = true;
    const auto absichern = [&gut](const QString &pfad) {
        const QByteArray p = QFile::encodeName(pfad);
        struct stat st{};
        // lstat: a link is never followed out of the folder.
        if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 077) == 0)
            return;
        // Keeps the owner bits only: 0755 and 0750 become 0700, and 0500 stays 0500.
        if (::chmod(p.constData(), st.st_mode & 0700) != 0)
            gut = false;
    };
    absichern(ordner);
    for (const QString &name : QDir(ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        absichern(ordner + QLatin1Char('/') + name);
    return gut;
}

// The array is built once and never freed.
const Json &LISTEN_STANDARD_AKTIV()
{
    // Never destroyed: background loads may still read it while the program ends.
    static const Json *const aktiv = new Json{
        {"easylist", true}, {"easyprivacy", true}, {"easylist_de", false}, {"borkhain", false}, {"urlhaus", true},
    };
    return *aktiv;
}

// Built once from baue_standard and never freed, like the lists.
const Json &STANDARD_EINSTELLUNGEN()
{
    static const Json *const standard = new Json(baue_standard());
    return *standard;
}

// Truthiness by type: false, 0, 0.0, "", [], {} and null are false. The string "0" is true because
// it is not empty.
bool wahr(const Json &w)
{
    switch (w.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return false;
    case Json::value_t::boolean:
        return w.get<bool>();
    case Json::value_t::number_integer:
        return w.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned:
        return w.get<std::uint64_t>() != 0;
    case Json::value_t::number_float:
        return w.get<double>() != 0.0;
    case Json::value_t::string:
        return !w.get_ref<const std::string &>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
    case Json::value_t::binary:
        return !w.empty();
    }
    return false;
}

// A stored value wins even when it is false. Only a missing key falls back on the default, and a
// key unknown to both is false. For aktiv {"easylist": false}, easylist is off; for a null aktiv,
// urlhaus is on.
bool liste_aktiv(const Json &aktiv, std::string_view key)
{
    const std::string k(key);
    if (aktiv.is_object()) {
        auto it = aktiv.find(k);
        if (it != aktiv.end())
            return wahr(*it);
    }
    const Json &std_aktiv = LISTEN_STANDARD_AKTIV();
    auto it = std_aktiv.find(k);
    return it != std_aktiv.end() && wahr(*it);
}

// The file overlays the defaults key by key. Unknown keys are kept, and a value of the wrong type
// replaces the default; each reader then falls back on its own ersatz by checking the type. The
// old folder is read only while the new file is missing, but speichern always writes to the new
// one.
Einstellungen::Einstellungen() : daten(STANDARD_EINSTELLUNGEN())
{
    QString quelle = EINSTELLUNGS_DATEI();
    if (!QFileInfo::exists(quelle))
        quelle = ALTER_DATEN_ORDNER() + QStringLiteral("/einstellungen.json");

    QFile datei(quelle);
    // The size is checked before reading, and reading up to one byte more catches a file that grew
    // in between.
    if (datei.open(QIODevice::ReadOnly) && datei.size() <= MAX_DATEIGROESSE) {
        const QByteArray inhalt = datei.read(MAX_DATEIGROESSE + 1);
        if (inhalt.size() <= MAX_DATEIGROESSE) {
            // No exceptions: invalid JSON or invalid UTF-8 yields "discarded".
            Json gelesen = Json::parse(inhalt.constBegin(), inhalt.constEnd(), nullptr, false);
            // A top level that is not an object (an array, a number, broken JSON) is ignored
            // entirely, leaving the defaults.
            if (gelesen.is_object()) {
                // Duplicate keys: the parser keeps the first place and the last value.
                for (auto &[key, wert] : gelesen.items())
                    daten[key] = std::move(wert);
            }
        }
    }
    // Also done when nothing was read, so the atomic flag matches daten from the first moment.
    schalter_spiegeln();
}

void Einstellungen::speichern()
{
    // Mirrored before writing, so the flag follows every change that gets saved.
    schalter_spiegeln();

    const QString ordner = DATEN_ORDNER();
    if (int fehler = ordner_anlegen(ordner)) {
        melde_fehler(std::strerror(fehler));
        return;
    }

    std::string text;
    try {
        // The replace handler turns invalid UTF-8 in strings into replacement characters instead
        // of throwing. Other exceptions are still caught.
        text = daten.dump(2, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception &e) {
        melde_fehler(e.what());
        return;
    }

    // Write a private temporary file next to the old one and rename it over it:
    // a failure halfway (full disk) never destroys the previous settings, and
    // the file is never readable by others, not even for a moment.
    QByteArray vorlage = QFile::encodeName(ordner + QStringLiteral("/.einstellungen.json.XXXXXX"));
    // mkstemp fills in the XXXXXX inside vorlage, so vorlage holds the real name used by unlink
    // and rename.
    int fd = ::mkstemp(vorlage.data()); // creates with 0600
    if (fd < 0) {
        melde_fehler(std::strerror(errno));
        return;
    }
    // Closes and removes the temporary file, so a failed save leaves nothing behind.
    auto abbrechen = [&](int fehler) {
        ::close(fd);
        ::unlink(vorlage.constData());
        melde_fehler(std::strerror(fehler));
    };
    const char *p = text.data();
    std::size_t rest = text.size();
    // write may take only part of the buffer, so the loop goes on from where it stopped. EINTR
    // retries without giving up.
    while (rest > 0) {
        ssize_t n = ::write(fd, p, rest);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abbrechen(errno);
            return;
        }
        p += n;
        rest -= static_cast<std::size_t>(n);
    }
    // fsync puts the content on disk before the rename makes it the settings file.
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
        abbrechen(errno);
        return;
    }
    // close can report a delayed write error, so it is checked. The descriptor is not closed a
    // second time.
    if (::close(fd) != 0) {
        int fehler = errno;
        ::unlink(vorlage.constData());
        melde_fehler(std::strerror(fehler));
        return;
    }
    const QByteArray ziel = QFile::encodeName(EINSTELLUNGS_DATEI());
    // rename within the same folder swaps the file in one step. If it fails, the old settings
    // remain and the temporary file is removed.
    if (::rename(vorlage.constData(), ziel.constData()) != 0) {
        int fehler = errno;
        ::unlink(vorlage.constData());
        melde_fehler(std::strerror(fehler));
        return;
    }
}

// Returns false for a `daten` that is not an object and for a missing key; otherwise the value's
// truthiness decides.
bool schalter_an(const Json &daten, std::string_view key)
{
    if (!daten.is_object())
        return false;
    auto it = daten.find(s(key));
    return it != daten.end() && wahr(*it);
}

bool Einstellungen::schalter(std::string_view key) const { return schalter_an(daten, key); }

// A stored empty string is returned as empty, not as `ersatz`; only a missing key or a non-string
// value falls back.
QString Einstellungen::text(std::string_view key, const QString &ersatz) const
{
    auto it = daten.find(s(key));
    if (it == daten.end() || !it->is_string())
        return ersatz;
    return QString::fromStdString(it->get_ref<const std::string &>());
}

// Elements that are not strings are skipped, so [1, "a"] gives ["a"].
QStringList Einstellungen::texte(std::string_view key) const
{
    QStringList ergebnis;
    auto it = daten.find(s(key));
    if (it == daten.end() || !it->is_array())
        return ergebnis;
    for (const auto &e : *it)
        if (e.is_string())
            ergebnis << QString::fromStdString(e.get_ref<const std::string &>());
    return ergebnis;
}

// Booleans are not numbers to the library, so `true` gives `ersatz`. Integers are converted to
// double.
double Einstellungen::zahl(std::string_view key, double ersatz) const
{
    auto it = daten.find(s(key));
    if (it == daten.end() || !it->is_number())
        return ersatz;
    return it->get<double>();
}

// A missing key is created. A stored value that is not an array is replaced by an empty array, so
// that value is lost.
Json &Einstellungen::liste(std::string_view key)
{
    Json &wert = daten[s(key)];
    if (!wert.is_array())
        wert = Json::array();
    return wert;
}

// A relaxed store: only the flag itself is published, with no ordering for other data. It follows
// daten only when the constructor or speichern calls this.
void Einstellungen::schalter_spiegeln()
{
    _cookies_blocken.store(schalter("drittanbieter_cookies_blocken"), std::memory_order_relaxed);
}
