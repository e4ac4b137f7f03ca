// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/lesezeichen_liste.h"

namespace {

// Longest menu text in code points, handed to erste_zeichen by lz_menue_text before any "&" is
// doubled.
constexpr int MENUE_ZEICHEN = 50;

// Gives the member as text only when `eintrag` is an object and the member is a string; {"titel":
// 7}, a missing member or a bare array all give an empty text, so callers cannot tell "absent"
// from "".
QString text_glied(const Json &eintrag, const char *key)
{
    if (!eintrag.is_object())
        return QString();
    auto it = eintrag.find(key);
    if (it == eintrag.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get_ref<const std::string &>());
}

const Json &glied(const Json &eintrag, const char *key)
{
    // Static so the returned reference stays valid after the call; every missing member, and every
    // member of a non-object, refers to this one default Json.
    static const Json nichts;
    if (!eintrag.is_object())
        return nichts;
    auto it = eintrag.find(key);
    return it == eintrag.end() ? nichts : *it;
}

bool gleich(const Json &a, const Json &b)
{
    // Two malformed elements are compared whole, so removing the number 42 never
    // removes the text "x" just because neither has members.
    if (!a.is_object() || !b.is_object())
        return a == b;
    // Only `titel` and `url` count, and a missing member compares as the default Json on both
    // sides: {"url":"a"} equals {"url":"a","farbe":1} but not {"url":"a","titel":""}.
    return glied(a, "titel") == glied(b, "titel") && glied(a, "url") == glied(b, "url");
}

} // namespace

QString lz_titel(const Json &eintrag) { return text_glied(eintrag, "titel"); }
QString lz_url(const Json &eintrag) { return text_glied(eintrag, "url"); }

bool lz_hat_url(const Json &eintrag)
{
    // An empty string still counts as an address; only a non-string or missing `url` does not.
    return glied(eintrag, "url").is_string();
}

bool ist_lesezeichen(const Json &liste, const QString &url)
{
    if (!liste.is_array())
        return false;
    for (const Json &e : liste)
        if (lz_hat_url(e) && lz_url(e) == url)
            return true;
    return false;
}

void lesezeichen_umschalten_in(Json &liste, const QString &url, const QString &titel)
{
    // Whatever non-array the file held here is discarded, so toggling on a broken list starts it
    // afresh.
    if (!liste.is_array())
        liste = Json::array();
    for (auto it = liste.begin(); it != liste.end(); ++it) {
        if (lz_hat_url(*it) && lz_url(*it) == url) {
            // Returning right after erase keeps the invalidated iterator unused; only the first
            // match goes, so later duplicates stay.
            liste.erase(it);
            return;
        }
    }
    Json neu = Json::object();
    neu["titel"] = (titel.isEmpty() ? url : titel).toStdString();
    neu["url"] = url.toStdString();
    liste.push_back(std::move(neu));
}

bool lesezeichen_entfernen_aus(Json &liste, const Json &eintrag)
{
    if (!liste.is_array())
        return false;
    // Scans in order and erases at most one element, the first equal to `eintrag` by gleich.
    for (auto it = liste.begin(); it != liste.end(); ++it) {
        if (gleich(*it, eintrag)) {
            liste.erase(it);
            return true;
        }
    }
    return false;
}

QString lz_menue_text(const Json &eintrag)
{
    QString text = lz_titel(eintrag);
    // Falls back to the address only when `titel` is not a string: {"titel":"","url":"x"} shows
    // "", {"url":"x"} shows "x".
    if (text.isEmpty() && !glied(eintrag, "titel").is_string())
        text = lz_url(eintrag);
    text = erste_zeichen(text, MENUE_ZEICHEN);
    // Doubling after truncation can make the text longer than the limit: fifty "&" become a
    // hundred characters.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}
