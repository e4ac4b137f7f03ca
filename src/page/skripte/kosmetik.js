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
    // Generic rules that apply from the start.
    var css = __CSS__;
    // Generic rules that start with a plain class or id (nearly all of them),
    // as JSON: key -> 0 (the key alone is the selector) or [selectors]. A
    // document gets them once an element with that class or id appears:
    // parsing ten thousand rules for the few that can match would cost every
    // document several milliseconds.
    var schluessel_text = __SCHLUESSEL__;
    // "\n" + domain + "\t" + rules per line; domains hold neither character,
    // rules no line feed.
    var seiten = __SEITEN__;
    var VERSTECKEN = '{display:none!important}';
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

    // A second run for the same document (new lists) starts over.
    if (window.__nk_kosmetik_beobachter) {
        window.__nk_kosmetik_beobachter.disconnect();
        window.__nk_kosmetik_beobachter = null;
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
    } else {
        try {
            blatt = new CSSStyleSheet();
            blatt.replaceSync(css);
            document.adoptedStyleSheets = document.adoptedStyleSheets.concat([blatt]);
            window.__nk_kosmetik = blatt;
        } catch (e) {
            // a document without adoptable sheets: a style element, once there is room for it
            blatt = document.createElement('style');
            blatt.textContent = css;
            window.__nk_kosmetik = blatt;
            var stil = blatt;
            var einfuegen = function () {
                (document.head || document.documentElement).appendChild(stil);
            };
            if (document.documentElement)
                einfuegen();
            else
                document.addEventListener('DOMContentLoaded', einfuegen, { once: true });
        }
    }

    if (schluessel_text === '{}')
        return;
    var tabelle = null; // read on first need
    var hat = Object.prototype.hasOwnProperty;

    function regel_setzen(text) {
        if (window.__nk_kosmetik_aus)
            return;
        if (blatt.insertRule) {
            try {
                blatt.insertRule(text, blatt.cssRules.length);
            } catch (e) {
                // a selector this engine does not know: the others stay
            }
        } else {
            blatt.textContent += text;
        }
    }

    // The rules under one key, at most once per document.
    function nachsehen(k) {
        if (!hat.call(tabelle, k))
            return;
        var weitere = tabelle[k];
        delete tabelle[k];
        regel_setzen(k + VERSTECKEN);
        if (weitere)
            for (var j = 0; j < weitere.length; j++)
                regel_setzen(weitere[j] + VERSTECKEN);
    }

    function element_pruefen(el) {
        // Not `el.id`: a form's field named "id" would answer for it.
        var id = el.getAttribute('id');
        if (id)
            nachsehen('#' + id);
        var klassen = el.classList;
        if (klassen)
            for (var j = 0; j < klassen.length; j++)
                nachsehen('.' + klassen[j]);
    }

    function unterbaum_pruefen(el) {
        element_pruefen(el);
        if (el.firstElementChild) {
            var alle = el.querySelectorAll('[id],[class]');
            for (var j = 0; j < alle.length; j++)
                element_pruefen(alle[j]);
        }
    }

    // Quirks-mode documents match classes without regard to case; there a
    // lookup by exact name could miss, so they get every rule at once.
    function alles_setzen() {
        for (var k in tabelle)
            nachsehen(k);
    }

    function pruefen(liste) {
        if (tabelle === null)
            tabelle = JSON.parse(schluessel_text);
        if (document.compatMode === 'BackCompat') {
            alles_setzen();
            beobachter.disconnect();
            return;
        }
        for (var j = 0; j < liste.length; j++) {
            var eintrag = liste[j];
            if (eintrag.type === 'attributes') {
                element_pruefen(eintrag.target);
                continue;
            }
            var neu = eintrag.addedNodes;
            for (var n = 0; n < neu.length; n++)
                if (neu[n].nodeType === 1)
                    unterbaum_pruefen(neu[n]);
        }
    }

    // Mutation records arrive before the engine paints and before the parser
    // runs the page's next script, so an element is hidden before anyone sees it.
    var beobachter = new MutationObserver(pruefen);
    beobachter.observe(document, { childList: true, subtree: true, attributes: true,
                                   attributeFilter: ['id', 'class'] });
    window.__nk_kosmetik_beobachter = beobachter;
    // What is already there (a run into a finished document).
    if (document.documentElement)
        pruefen([{ type: 'childList', addedNodes: [document.documentElement] }]);
})();
