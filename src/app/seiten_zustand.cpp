// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/seiten_zustand.h"

#include "app/javascript.h"

#include <QUrl>

QString host_normal(const QString &host)
{
    QString h = host.trimmed();
    // Every trailing dot goes, so "example.org.." becomes "example.org" before it is compared or
    // converted.
    while (h.endsWith(QLatin1Char('.')))
        h.chop(1);
    // Punycode conversion is tried only when some character is at or above 0x80; a pure ASCII host
    // is just lower-cased.
    bool ascii = true;
    for (const QChar c : h)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        // Punycode as the lists and `location.hostname` have it; a name that
        // cannot be converted stays as it is, only in lower case.
        const QByteArray ace = QUrl::toAce(h);
        // QUrl::toAce gives an empty result when it cannot convert the name, so that case falls
        // through to the plain lower-case form.
        if (!ace.isEmpty())
            return QString::fromLatin1(ace).toLower();
    }
    return h.toLower();
}

bool host_liste_umschalten(Json &liste, const QString &host)
{
    // Whatever else stood in this setting is replaced, so a malformed entry becomes an empty list.
    if (!liste.is_array())
        liste = Json::array();
    const QString h = host_normal(host);
    bool gefunden = false;
    // Every matching entry is erased, not just the first: toggling "example.org" removes both
    // "Example.org" and "example.org.".
    for (auto it = liste.begin(); it != liste.end();) {
        if (it->is_string() && host_normal(QString::fromStdString(it->get<std::string>())) == h) {
            it = liste.erase(it);
            gefunden = true;
        } else {
            ++it;
        }
    }
    if (gefunden)
        return false;
    liste.push_back(h.toStdString());
    return true;
}

SeitenZustand::SeitenZustand(Einstellungen &einst) : _einst(einst) { neu_lesen(); }

void SeitenZustand::neu_lesen()
{
    // The set is rebuilt from scratch, and entries whose normal form is empty are skipped.
    _schutz_aus.clear();
    for (const QString &host : _einst.texte("schutz_aus"))
        if (const QString h = host_normal(host); !h.isEmpty())
            _schutz_aus.insert(h);
}

bool SeitenZustand::js_erlaubt(const QString &host) const { return js_erlaubt_fuer(_einst, host); }

void SeitenZustand::js_umschalten(const QString &host)
{
    if (host.isEmpty())
        return;
    // Which list is toggled depends on the "js_standard_aus" switch; the host goes in exactly as
    // given, without normal form.
    js_liste_umschalten(_einst.liste(_einst.schalter("js_standard_aus") ? "js_erlaubt" : "js_gesperrt"), host);
    _einst.speichern();
}

bool SeitenZustand::schutz_aus(const QString &host) const
{
    if (_schutz_aus.isEmpty() || host.isEmpty())
        return false;
    return _schutz_aus.contains(host_normal(host));
}

bool SeitenZustand::schutz_umschalten(const QString &host)
{
    // A host that normalises to nothing, such as "." or blanks, is never added.
    if (host_normal(host).isEmpty())
        return false;
    const bool aus = host_liste_umschalten(_einst.liste("schutz_aus"), host);
    _einst.speichern();
    // Reading the settings again keeps the cached set in step with the list just saved.
    neu_lesen();
    return aus;
}

void SeitenZustand::sitzung_beenden()
{
    // `_schutz_aus` is left alone because it comes from the settings, not from the session.
    _http.clear();
    _http_gefragt.clear();
    _trotzdem.clear();
    _schluessel.erneuern();
}
