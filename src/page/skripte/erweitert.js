// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Extended selectors of element hiding (":-abp-has()", ":-abp-contains()" and
// the like), part of kosmetik.js: each rule comes as a plan of steps read and
// checked by the browser (see filter/erweitert.h). The document is searched
// afresh whenever it changes, a few milliseconds at most per frame: a huge
// or restless page is hidden later, never made slow. Matches are marked with
// an attribute whose name the page cannot know; one rule of the element-hiding
// sheet hides them. Returns the function that stops it all.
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
    function uebersetzen(plan, tiefe) {
        if (!Array.isArray(plan) || !plan.length || tiefe > 8)
            throw new Error();
        return plan.map(function (s) {
            switch (s[0]) {
            case 'alle':
            case 'passt':
                return { art: s[0], css: css_pruefen(String(s[1])) };
            case 'unter':
                return { art: 'unter', css: css_pruefen(':scope ' + String(s[1])) };
            case 'hat':
                return { art: 'hat', plan: uebersetzen(s[1], tiefe + 1) };
            case 'text':
                return { art: 'text', text: String(s[1]) };
            case 're':
                return { art: 're', re: new RegExp(String(s[1]), String(s[2])) };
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
            if (schritt.art === 'alle') {
                neu = Array.prototype.slice.call(document.querySelectorAll(schritt.css));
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
        verbraucht += jetzt() - anfang;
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
    var beobachter = new MutationObserver(geaendert);
    beobachter.observe(document, { childList: true, subtree: true, characterData: true, attributes: true,
                                   attributeFilter: ['id', 'class'] });
    if (document.documentElement)
        geaendert();
    return function () {
        halt = true;
        beobachter.disconnect();
        versteckt.forEach(function (el) {
            el.removeAttribute(MARKE);
        });
        versteckt.clear();
    };
})
