// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Extended selectors of element hiding (":-abp-has()", ":-abp-contains()",
// ":-abp-properties()" and the like), part of kosmetik.js: each rule comes as
// a plan of steps read and checked by the browser (see filter/erweitert.h).
// The document is searched afresh whenever it changes, a few milliseconds at
// most per frame: a huge or restless page is hidden later, never made slow.
// Matches are marked with an attribute whose name the page cannot know; one
// rule of the element-hiding sheet hides them. Returns the function that
// stops it all.
(function (plaene, blatt) {
    'use strict';
    var BUDGET = 4; // ms of work per frame
    var jetzt = performance.now.bind(performance);
    var zufall = new Uint32Array(2);
    crypto.getRandomValues(zufall);
    var MARKE = 'x' + zufall[0].toString(36) + zufall[1].toString(36);
    var probe = document.createDocumentFragment();

    // A step's CSS is tried once here: one the engine refuses drops its rule.
    function css_pruefen(css) {
        probe.querySelector(css);
        return css;
    }
    // ":-abp-properties()": one entry per pattern, shared by every rule that
    // names it. `css` lists the selectors of the style rules whose
    // declarations the pattern finds, as of the style sheets' state `stand`.
    var stile = new Map();
    function stil_zu(re) {
        var k = re.flags + '/' + re.source;
        if (!stile.has(k))
            stile.set(k, { re: re, css: '', stand: -1 });
        return stile.get(k);
    }
    function uebersetzen(plan, tiefe) {
        if (!Array.isArray(plan) || !plan.length || tiefe > 8)
            throw new Error();
        return plan.map(function (s) {
            switch (s[0]) {
            case 'alle':
            case 'passt':
            case 'neben':
            case 'folgend':
                return { art: s[0], css: css_pruefen(String(s[1])) };
            case 'unter':
                return { art: 'unter', css: css_pruefen(':scope ' + String(s[1])) };
            case 'hat':
                return { art: 'hat', plan: uebersetzen(s[1], tiefe + 1) };
            case 'text':
                return { art: 'text', text: String(s[1]) };
            case 're':
                return { art: 're', re: new RegExp(String(s[1]), String(s[2])) };
            case 'stil':
                return { art: 'stil', stil: stil_zu(new RegExp(String(s[1]), String(s[2]))) };
            }
            throw new Error();
        });
    }
    var regeln = [];
    for (var i = 0; i < plaene.length; i++) {
        try {
            var r = uebersetzen(JSON.parse(plaene[i]), 0);
            if (r[0].art === 'alle')
                regeln.push(r);
        } catch (e) {
            // a rule this engine cannot carry out: the others stay
        }
    }
    if (!regeln.length)
        return function () {};

    var frist = 0;
    var PAUSE = {};

    // The page's style sheets as last seen: each with its number of rules
    // (-1: not readable). Whenever they differ, or a sheet has loaded since,
    // every pattern's selectors are derived afresh when next needed.
    var blaetter = [];
    var stand = 0;
    var geladen_seit = false;
    function regeln_von(b) {
        try {
            return b.cssRules;
        } catch (e) {
            return null; // another origin's sheet
        }
    }
    function eigene_blaetter() {
        var aus = [];
        var liste = document.styleSheets;
        for (var i = 0; i < liste.length; i++)
            if (liste[i].ownerNode !== blatt)
                aus.push(liste[i]);
        return aus;
    }
    function blaetter_pruefen() {
        var jetzige = eigene_blaetter(), anders = geladen_seit || jetzige.length * 2 !== blaetter.length;
        var neu = [];
        for (var i = 0; i < jetzige.length; i++) {
            var regeln = regeln_von(jetzige[i]);
            neu.push(jetzige[i], regeln ? regeln.length : -1);
            anders = anders || neu[2 * i] !== blaetter[2 * i] || neu[2 * i + 1] !== blaetter[2 * i + 1];
        }
        blaetter = neu;
        geladen_seit = false;
        if (anders)
            stand++;
    }

    // The selectors of a style rule as plain CSS for the element itself:
    // without their pseudo-elements ("::before" styles the element's own box).
    var pruefling = document.createDocumentFragment();
    function selektoren_nehmen(text, aus) {
        var teil = '', tiefe = 0, quote = '', ende = false;
        for (var i = 0; i <= text.length; i++) {
            var c = text.charAt(i);
            if (i === text.length || (c === ',' && !tiefe && !quote)) {
                teil = teil.trim();
                if (teil) {
                    try {
                        pruefling.querySelector(teil);
                        aus.add(teil);
                    } catch (e) {
                        // not a selector on its own
                    }
                }
                teil = '';
                ende = false;
                continue;
            }
            if (c === '\\') {
                if (!ende)
                    teil += c + text.charAt(i + 1);
                i++;
                continue;
            }
            if (quote) {
                if (c === quote)
                    quote = '';
            } else if (c === '"' || c === "'") {
                quote = c;
            } else if (c === '(' || c === '[') {
                tiefe++;
            } else if (c === ')' || c === ']') {
                tiefe--;
            } else if (c === ':' && !tiefe && text.charAt(i + 1) === ':') {
                ende = true;
            }
            if (!ende)
                teil += c;
        }
    }

    // The rules of an @media, @supports or @import rule that applies now.
    function darin(r) {
        try {
            if (r.type === CSSRule.MEDIA_RULE)
                return matchMedia(r.media.mediaText).matches ? r.cssRules : null;
            if (r.type === CSSRule.SUPPORTS_RULE)
                return CSS.supports(r.conditionText) ? r.cssRules : null;
            if (r.type === CSSRule.IMPORT_RULE && r.styleSheet &&
                (!r.media.length || matchMedia(r.media.mediaText).matches))
                return regeln_von(r.styleSheet);
        } catch (e) {
            // a rule this engine words otherwise: left out
        }
        return null;
    }

    function* regeln_durchgehen(regeln, re, aus, tiefe) {
        if (!regeln || tiefe > 4)
            return;
        for (var i = 0; i < regeln.length; i++) {
            var r = regeln[i];
            if (r && r.type === CSSRule.STYLE_RULE) {
                if (re.test(r.style.cssText))
                    selektoren_nehmen(r.selectorText, aus);
            } else if (r) {
                yield* regeln_durchgehen(darin(r), re, aus, tiefe + 1);
            }
            if (jetzt() > frist)
                yield PAUSE;
        }
    }

    // The selector a pattern stands for, derived once per state of the sheets.
    function* stil_css(stil) {
        if (stil.stand !== stand) {
            var aus = new Set();
            var liste = eigene_blaetter();
            for (var i = 0; i < liste.length; i++)
                yield* regeln_durchgehen(regeln_von(liste[i]), stil.re, aus, 0);
            stil.css = Array.from(aus).join(', ');
            stil.stand = stand;
        }
        return stil.css;
    }

    function* passt(s, el) {
        switch (s.art) {
        case 'passt':
            return el.matches(s.css);
        case 'text':
            return el.textContent.indexOf(s.text) >= 0;
        case 're':
            s.re.lastIndex = 0;
            return s.re.test(el.textContent);
        case 'hat':
            return (yield* ausfuehren(s.plan, [el])).length > 0;
        case 'stil':
            var css = yield* stil_css(s.stil);
            return css !== '' && el.matches(css);
        }
        return false;
    }

    // The elements a plan finds, from the document or below `kontext`;
    // pauses (yields) whenever the frame's time is up.
    function* ausfuehren(plan, kontext) {
        var aktuell = kontext;
        for (var s = 0; s < plan.length; s++) {
            var schritt = plan[s];
            var neu = [];
            if (schritt.art === 'alle' && plan[s + 1] && plan[s + 1].art === 'stil') {
                // Only what a pattern's style rules select can pass it.
                var css = yield* stil_css(plan[++s].stil);
                var alle = css ? document.querySelectorAll(css) : [];
                for (var a = 0; a < alle.length; a++)
                    if (schritt.css === '*' || alle[a].matches(schritt.css))
                        neu.push(alle[a]);
            } else if (schritt.art === 'alle') {
                neu = Array.prototype.slice.call(document.querySelectorAll(schritt.css));
            } else if (schritt.art === 'neben' || schritt.art === 'folgend') {
                // Each sibling is looked at once: a walk stops where an
                // earlier one went on.
                var gesehen = new Set();
                for (var m = 0; m < aktuell.length; m++) {
                    for (var g = aktuell[m].nextElementSibling; g && !gesehen.has(g); g = g.nextElementSibling) {
                        gesehen.add(g);
                        if (g.matches(schritt.css))
                            neu.push(g);
                        if (schritt.art === 'neben')
                            break;
                    }
                    if (jetzt() > frist)
                        yield PAUSE;
                }
            } else if (schritt.art === 'unter') {
                var menge = aktuell.length > 1 ? new Set() : null;
                for (var j = 0; j < aktuell.length; j++) {
                    var unter = aktuell[j].querySelectorAll(schritt.css);
                    for (var k = 0; k < unter.length; k++)
                        if (!menge || !menge.has(unter[k])) {
                            if (menge)
                                menge.add(unter[k]);
                            neu.push(unter[k]);
                        }
                    if (jetzt() > frist)
                        yield PAUSE;
                }
            } else {
                for (var n = 0; n < aktuell.length; n++) {
                    if (yield* passt(schritt, aktuell[n]))
                        neu.push(aktuell[n]);
                    if (jetzt() > frist)
                        yield PAUSE;
                }
            }
            aktuell = neu;
            if (!aktuell.length)
                break;
        }
        return aktuell;
    }

    var versteckt = new Set();
    function verstecken(el) {
        if (!versteckt.has(el) && !window.__nk_kosmetik_aus) {
            el.setAttribute(MARKE, '');
            versteckt.add(el);
        }
    }

    // One search of every rule. What a rule finds is hidden at once; what
    // no rule found any more is shown again once the round is complete.
    function* runde() {
        var treffer = new Set();
        if (stile.size)
            blaetter_pruefen();
        for (var r = 0; r < regeln.length; r++) {
            var gefunden;
            try {
                gefunden = yield* ausfuehren(regeln[r], null);
            } catch (e) {
                regeln.splice(r--, 1);
                continue;
            }
            for (var i = 0; i < gefunden.length; i++) {
                treffer.add(gefunden[i]);
                verstecken(gefunden[i]);
            }
        }
        return treffer;
    }

    function aufraeumen(treffer) {
        versteckt.forEach(function (el) {
            if (!treffer.has(el)) {
                el.removeAttribute(MARKE);
                versteckt.delete(el);
            }
        });
    }

    var lauf = null;        // the round under way
    var wieder = false;     // the document changed since the round began
    var geplant = false;    // a frame is asked for
    var verbraucht = 0;     // ms spent since the last frame we asked for
    var zuletzt = -1e9;     // when our last work ended
    // (A hidden page gets no frames: what waits for one is done before the
    // page is first shown.)
    var halt = false;

    function planen() {
        if (geplant || halt)
            return;
        geplant = true;
        requestAnimationFrame(function () {
            geplant = false;
            verbraucht = 0;
            weiter();
        });
    }

    function weiter() {
        if (halt)
            return;
        var anfang = jetzt();
        frist = anfang + Math.max(1, BUDGET - verbraucht);
        if (!lauf) {
            lauf = runde();
            wieder = false;
        }
        var stand = lauf.next();
        zuletzt = jetzt();
        verbraucht += zuletzt - anfang;
        if (!stand.done) {
            planen();
            return;
        }
        lauf = null;
        aufraeumen(stand.value);
        if (wieder)
            planen();
    }

    // Mutation records arrive before the next paint: as long as the frame has
    // time left, a change is searched at once.
    function geaendert() {
        wieder = true;
        // Work that ended more than a frame ago was spent in an earlier frame:
        // without this, a page that was busy once would have every later
        // change searched only in the next frame, after the page's own.
        if (!geplant && jetzt() - zuletzt > 16)
            verbraucht = 0;
        if (lauf || geplant || verbraucht >= BUDGET)
            planen();
        else
            weiter();
    }

    try {
        blatt.insertRule('[' + MARKE + ']{display:none!important}', blatt.cssRules.length);
    } catch (e) {
        blatt.textContent += '[' + MARKE + ']{display:none!important}';
    }
    // A style sheet that arrives later (a link, an import) changes no element.
    function blatt_geladen(e) {
        var n = e.target && e.target.localName;
        if (n === 'link' || n === 'style') {
            geladen_seit = true;
            geaendert();
        }
    }
    if (stile.size)
        document.addEventListener('load', blatt_geladen, true);
    var beobachter = new MutationObserver(geaendert);
    beobachter.observe(document, { childList: true, subtree: true, characterData: true, attributes: true,
                                   attributeFilter: ['id', 'class'] });
    if (document.documentElement)
        geaendert();
    return function () {
        halt = true;
        beobachter.disconnect();
        document.removeEventListener('load', blatt_geladen, true);
        versteckt.forEach(function (el) {
            el.removeAttribute(MARKE);
        });
        versteckt.clear();
    };
})
