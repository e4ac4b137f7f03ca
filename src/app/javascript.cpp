// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/javascript.h"

// With js_standard_aus on, only hosts in js_erlaubt may run scripts; otherwise every host may
// except those in js_gesperrt.
bool js_erlaubt_fuer(const Einstellungen &einst, const QString &host)
{
    if (einst.schalter("js_standard_aus"))
        return einst.texte("js_erlaubt").contains(host);
    return !einst.texte("js_gesperrt").contains(host);
}

bool js_liste_umschalten(Json &liste, const QString &host)
{
    if (!liste.is_array())
        liste = Json::array();
    const std::string h = host.toStdString();
    for (auto it = liste.begin(); it != liste.end(); ++it) {
        // Only text entries are compared, and the loop returns right after erase, so the
        // invalidated iterator is never advanced.
        if (it->is_string() && it->get_ref<const std::string &>() == h) {
            liste.erase(it);
            return false;
        }
    }
    liste.push_back(h);
    return true;
}
