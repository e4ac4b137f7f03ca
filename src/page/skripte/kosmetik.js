// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Element hiding. Runs in an isolated world, so the page can neither see nor
// overwrite it. One script for every site, made once per list load: the
// generic rules, and a table of the rules of single sites from which the
// document picks those of its own host and parent domains. So a document
// never gets rules made for another site, whatever navigation made it.
(function () {
    'use strict';
    // Protection is off for this site (see schutz_aus.js).
    if (window.__nk_kosmetik_aus)
        return;
    var css = __CSS__;
    // "\n" + domain + "\t" + rules per line; domains hold neither character,
    // rules no line feed.
    var seiten = __SEITEN__;
    var host = String(location.hostname).toLowerCase();
    while (host && seiten) {
        var i = seiten.indexOf('\n' + host + '\t');
        if (i >= 0) {
            var anfang = i + host.length + 2;
            var ende = seiten.indexOf('\n', anfang);
            css += seiten.substring(anfang, ende < 0 ? seiten.length : ende);
        }
        var punkt = host.indexOf('.');
        host = punkt < 0 ? '' : host.substring(punkt + 1);
    }
    // A constructed style sheet applies from the moment the document exists,
    // before its first element is parsed: nothing to be hidden is ever shown,
    // not even to the page's first script. Kept in this world, so that a second
    // run for the same document only replaces the rules.
    var blatt = window.__nk_kosmetik;
    if (blatt) {
        if (blatt.replaceSync)
            blatt.replaceSync(css);
        else
            blatt.textContent = css;
        return;
    }
    try {
        blatt = new CSSStyleSheet();
        blatt.replaceSync(css);
        document.adoptedStyleSheets = document.adoptedStyleSheets.concat([blatt]);
        window.__nk_kosmetik = blatt;
        return;
    } catch (e) {
        // a document without adoptable sheets: a style element, once there is room for it
    }
    var stil = document.createElement('style');
    stil.textContent = css;
    window.__nk_kosmetik = stil;
    function einfuegen() {
        (document.head || document.documentElement).appendChild(stil);
    }
    if (document.documentElement) {
        einfuegen();
    } else {
        document.addEventListener('DOMContentLoaded', einfuegen, { once: true });
    }
})();
