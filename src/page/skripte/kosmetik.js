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
    // The two large tables come in 64 pieces (none: the table is empty), each
    // a function that returns its text. The engine only skims a function it
    // does not call, and a document calls the few pieces its host and its
    // class names fall into: reading every text whole made up most of the
    // time a new document spent on this script. A text's piece is its hash
    // (see vielleicht) modulo 64.
    //
    // Generic rules that start with a plain class or id (nearly all of them):
    // " key key ... " in sorted order, and the further selectors under some keys as JSON. A
    // document gets them once an element with that class or id appears:
    // parsing ten thousand rules for the few that can match would cost every
    // document several milliseconds.
    var schluessel = __SCHLUESSEL__;
    var weitere_text = __WEITERE__;
    // "\n" + domain + "\t" + rules per line, and "\t" + further entries
    // (exceptions, left-out sites, extended selectors, page options) where
    // there are any; domains hold neither character, rules and entries no
    // control character. Each rule ends in U+001F for VERSTECKEN, each entry
    // in U+001E. The line of the empty domain holds the generic extended selectors.
    var seiten = __SEITEN__;
    // Bloom filter over the keys and the site table's domains (two bits per
    // entry, FNV-1a over UTF-16 units; six bits in each character, as
    // '?' + value): what it says no to is in neither table, and nearly
    // everything a page holds is in neither.
    var filter = __FILTER__;
    var BITS = __FILTER_BITS__; // 0: nothing entered
    var imul = Math.imul;
    function bit(b) {
        var i = (b / 6) | 0;
        return ((filter.charCodeAt(i) - 0x3f) >> (b - i * 6)) & 1;
    }
    // FNV-1a over UTF-16 units.
    function streuwert(text) {
        var h = 2166136261;
        for (var j = 0; j < text.length; j++)
            h = imul(h ^ text.charCodeAt(j), 16777619);
        return h >>> 0;
    }
    function vielleicht(text) {
        if (!BITS)
            return false;
        var h = streuwert(text);
        var h2 = imul(h ^ (h >>> 16), 0x85ebca6b) >>> 0;
        return bit(h & (BITS - 1)) === 1 && bit(h2 & (BITS - 1)) === 1;
    }
    // The piece of a table a text falls into.
    function stueck(teile, text) {
        return teile.length ? teile[streuwert(text) & (teile.length - 1)]() : '';
    }
    var VERSTECKEN = '{display:none!important}';
    var ENDE = '\u001e';

    // The lines of the site table for the host and its parent domains:
    // [domain, rules, further entries].
    var zeilen = [];
    var host = String(location.hostname).toLowerCase();
    // The further entries of a domain's line, or null when it has none.
    function zeile_von(domain) {
        var text = stueck(seiten, domain);
        var i = text.indexOf('\n' + domain + '\t');
        if (i < 0)
            return null;
        var anfang = i + domain.length + 2;
        var ende = text.indexOf('\n', anfang);
        return text.substring(anfang, ende < 0 ? text.length : ende).split('\t');
    }
    while (host && seiten.length) {
        var teile = vielleicht(host) ? zeile_von(host) : null;
        if (teile)
            zeilen.push([host, teile[0], teile[1] || '']);
        var punkt = host.indexOf('.');
        host = punkt < 0 ? '' : host.substring(punkt + 1);
    }

    // What the further entries say for this document (see KosmetikIndex::tabelle).
    var ausnahme = Object.create(null);      // selectors (or plans) hidden nowhere here
    var generisch_aus = Object.create(null); // generic rules that leave this site out
    var ausser = Object.create(null);        // site + ' ' + selector -> rules of that site left out
    var erweitert = [];                      // [site, plan]
    var ohne_generisch = false, ohne_alles = false;
    var adresse = null;
    // An exception for some addresses of a site: the list's pattern against
    // the address after the host (path, query, fragment).
    function adresse_passt(muster) {
        if (!muster)
            return true;
        if (adresse === null)
            adresse = String(location.href).substring(String(location.origin).length);
        var re = '^';
        for (var j = 0; j < muster.length; j++) {
            var c = muster.charAt(j);
            if (c === '*')
                re += '.*';
            else if (c === '^')
                re += '(?:[^\\w.%-]|$)';
            else if (c === '|' && j === muster.length - 1)
                re += '$';
            else
                re += c.replace(/[\\^$.*+?()[\]{}|\/-]/g, '\\$&');
        }
        try {
            return new RegExp(re, 'i').test(adresse);
        } catch (e) {
            return false;
        }
    }
    function eintraege_lesen(text, site) {
        var liste = text ? text.split(ENDE) : [];
        for (var j = 0; j < liste.length; j++) {
            var e = liste[j], wert = e.substring(1);
            switch (e.charAt(0)) {
            case '@':
                ausnahme[wert] = true;
                break;
            case '~':
                generisch_aus[wert] = true;
                break;
            case '-':
                ausser[wert] = (ausser[wert] || 0) + 1;
                break;
            case '?':
                erweitert.push([site, wert]);
                break;
            case 'G':
                ohne_generisch = ohne_generisch || adresse_passt(wert);
                break;
            case 'E':
                ohne_alles = ohne_alles || adresse_passt(wert);
                break;
            }
        }
    }
    for (var z = 0; z < zeilen.length; z++)
        eintraege_lesen(zeilen[z][2], zeilen[z][0]);
    // A rule of a site applies unless an exception names its selector here or
    // a rule of a subdomain tells that this one leaves it out.
    function seitenregel_gilt(site, text) {
        if (ausnahme[text])
            return false;
        var k = site + ' ' + text;
        if (ausser[k] > 0) {
            ausser[k]--;
            return false;
        }
        return true;
    }
    function generisch_gilt(text) {
        return !ausnahme[text] && !generisch_aus[text];
    }
    var plaene = [];
    for (var p = 0; p < erweitert.length; p++)
        if (seitenregel_gilt(erweitert[p][0], erweitert[p][1]))
            plaene.push(erweitert[p][1]);
    var seiten_css = '';
    for (z = 0; z < zeilen.length; z++) {
        var regeln_der_seite = zeilen[z][1].split('\u001f');
        for (var r = 0; r < regeln_der_seite.length; r++)
            if (regeln_der_seite[r] && seitenregel_gilt(zeilen[z][0], regeln_der_seite[r]))
                seiten_css += regeln_der_seite[r] + VERSTECKEN;
    }
    if (ohne_alles) {
        css = '';
        schluessel = [];
        plaene = [];
    } else {
        if (ohne_generisch) {
            css = '';
            schluessel = [];
        } else {
            // Generic extended selectors: the line of the empty domain.
            var g = zeile_von('');
            if (g) {
                var allgemein = (g[1] || '').split(ENDE);
                for (var a = 0; a < allgemein.length; a++)
                    if (allgemein[a].charAt(0) === '?' && generisch_gilt(allgemein[a].substring(1)))
                        plaene.push(allgemein[a].substring(1));
            }
            if (Object.keys(ausnahme).length || Object.keys(generisch_aus).length) {
                var immer = css.split(VERSTECKEN);
                css = '';
                for (var m = 0; m < immer.length; m++)
                    if (immer[m] && generisch_gilt(immer[m]))
                        css += immer[m] + VERSTECKEN;
            }
        }
        css += seiten_css;
    }

    // The first rule, which matches nothing, marks the sheet as ours: the
    // page's own world reads the document's adopted sheets without it (see
    // fingerabdruck.js). It stays first whatever is added later.
    css = '#nk-kosmetik-marke:not(*){}' + css;

    // A second run for the same document (new lists) starts over.
    if (window.__nk_erweitert_halt) {
        window.__nk_erweitert_halt();
        window.__nk_erweitert_halt = null;
    }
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

    if (plaene.length)
        window.__nk_erweitert_halt = (__ERWEITERT__)(plaene, blatt);
    if (!schluessel.length)
        return;
    var gesehen = Object.create(null); // keys this document has looked up
    var weitere = null;                 // read on first need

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

    // Whether a generic rule starts with the key: halving the sorted text of
    // its piece, between two spaces that bound the keys still in question.
    function hat_schluessel(k) {
        var text = stueck(schluessel, k);
        var unten = 0, oben = text.length - 1;
        while (unten < oben) {
            var a = text.lastIndexOf(' ', (unten + oben) >>> 1);
            var e = text.indexOf(' ', a + 1);
            var w = text.substring(a + 1, e);
            if (w === k)
                return true;
            if (w < k)
                unten = e;
            else
                oben = a;
        }
        return false;
    }

    // The rules under one key, each a complete rule text; none when the key
    // is in no generic rule.
    function regeln_zu(k) {
        if (!vielleicht(k) || !hat_schluessel(k))
            return [];
        var regeln = generisch_gilt(k) ? [k + VERSTECKEN] : [];
        if (weitere === null)
            weitere = JSON.parse(weitere_text);
        var mehr = Object.prototype.hasOwnProperty.call(weitere, k) ? weitere[k] : null;
        if (mehr)
            for (var j = 0; j < mehr.length; j++)
                if (generisch_gilt(mehr[j]))
                    regeln.push(mehr[j] + VERSTECKEN);
        return regeln;
    }

    // The rules under one key, at most once per document. One rule at a time:
    // a selector the engine refuses must not take the others with it.
    function nachsehen(k) {
        if (gesehen[k])
            return;
        gesehen[k] = true;
        var regeln = regeln_zu(k);
        for (var j = 0; j < regeln.length; j++)
            regel_setzen(regeln[j]);
    }

    // Pages repeat the same class attribute on many elements: each text is
    // taken apart once, and reading the attribute is cheaper than the
    // element's class list.
    var klassen_gesehen = Object.create(null);
    var LEER = /[ \t\n\f\r]+/;
    function element_pruefen(el) {
        // Not `el.id`: a form's field named "id" would answer for it.
        var id = el.getAttribute('id');
        if (id)
            nachsehen('#' + id);
        var klassen = el.getAttribute('class');
        if (!klassen || klassen_gesehen[klassen])
            return;
        klassen_gesehen[klassen] = true;
        var teile = klassen.split(LEER);
        for (var j = 0; j < teile.length; j++)
            if (teile[j])
                nachsehen('.' + teile[j]);
    }

    // An element and everything below it, unless an element above it was
    // already looked at whole in this round: the parser reports each element
    // it adds, and by the time the records arrive the first of them (html,
    // body) hold all the rest.
    function unterbaum_pruefen(el, ganz) {
        for (var oben = el.parentNode; oben; oben = oben.parentNode)
            if (ganz.has(oben))
                return;
        element_pruefen(el);
        if (el.firstElementChild) {
            ganz.add(el);
            var alle = el.querySelectorAll('[id],[class]');
            for (var j = 0; j < alle.length; j++)
                element_pruefen(alle[j]);
        }
    }

    // Quirks-mode documents match classes without regard to case; there a
    // lookup by exact name could miss, so they get every rule at once.
    function alles_setzen() {
        var teile = [];
        for (var t = 0; t < schluessel.length; t++)
            teile = teile.concat(schluessel[t]().split(' '));
        var text = '';
        for (var j = 0; j < teile.length; j++)
            if (teile[j] && !gesehen[teile[j]]) {
                gesehen[teile[j]] = true;
                text += regeln_zu(teile[j]).join('');
            }
        if (window.__nk_kosmetik_aus)
            return;
        // In one go: the sheet parses them once and drops what it does not know.
        if (blatt.replaceSync) {
            var bisher = '';
            for (var r = 0; r < blatt.cssRules.length; r++)
                bisher += blatt.cssRules[r].cssText;
            blatt.replaceSync(bisher + text);
        } else {
            blatt.textContent += text;
        }
    }

    function pruefen(liste) {
        if (document.compatMode === 'BackCompat') {
            alles_setzen();
            beobachter.disconnect();
            return;
        }
        var ganz = new Set();
        for (var j = 0; j < liste.length; j++) {
            var eintrag = liste[j];
            if (eintrag.type === 'attributes') {
                element_pruefen(eintrag.target);
                continue;
            }
            var neu = eintrag.addedNodes;
            for (var n = 0; n < neu.length; n++)
                if (neu[n].nodeType === 1)
                    unterbaum_pruefen(neu[n], ganz);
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
