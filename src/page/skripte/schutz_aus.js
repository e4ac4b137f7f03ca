// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Element hiding stays away from the sites the user switched protection off
// for. Runs in the same isolated world as element hiding, in whichever order:
// it marks the document, and empties rules that are already there.
(function () {
    'use strict';
    var aus = __SITES__;
    var host = String(location.hostname).toLowerCase().replace(/\.+$/, '');
    if (aus.indexOf(host) < 0)
        return;
    window.__nk_kosmetik_aus = true;
    if (window.__nk_kosmetik_beobachter)
        window.__nk_kosmetik_beobachter.disconnect();
    var blatt = window.__nk_kosmetik;
    // The mark stays (see kosmetik.js): the page never sees the sheet.
    if (blatt && blatt.replaceSync)
        blatt.replaceSync('#nk-kosmetik-marke:not(*){}');
    else if (blatt)
        blatt.textContent = '';
})();
