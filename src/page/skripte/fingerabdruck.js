// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Runs in the page's own world before any script of the page, and is carried
// from here into every realm the page can reach: frames made by script,
// popups, dedicated workers. Everything it needs later is taken now, so a page
// that replaces Math, Reflect or the canvas methods afterwards can neither
// steer nor observe the noise.
//
// The page gets one key: its top-level site's, made by the browser from the
// session secret. All noise is a keyed hash of that key and of what is read
// (position and value), so reading known content, reading piecewise or
// reading again reveals nothing about other content and nothing shared with
// other sites.
(function nk(flags) {
    'use strict';

    var anwenden = Reflect.apply;
    var bauen = Reflect.construct;
    var eigenschaft = Object.defineProperty;
    var beschreibung = Object.getOwnPropertyDescriptor;
    var hat_eigene = Object.prototype.hasOwnProperty;
    var als_text = Function.prototype.toString;
    var ProxyK = Proxy;
    var WeakMapK = WeakMap;
    var WeakSetK = WeakSet;
    var MapK = Map;
    var map_get = Map.prototype.get, map_set = Map.prototype.set, map_delete = Map.prototype['delete'];
    var wm_get = WeakMap.prototype.get, wm_has = WeakMap.prototype.has, wm_set = WeakMap.prototype.set;
    var ws_has = WeakSet.prototype.has, ws_add = WeakSet.prototype.add;
    var imul = Math.imul;
    var floor = Math.floor;
    var min = Math.min;
    var parse_int = parseInt;
    var json_text = JSON.stringify;
    var ersetzen = String.prototype.replace;
    var klein = String.prototype.toLowerCase;
    var index_von = String.prototype.indexOf;
    var teil_von = String.prototype.slice;
    var Uint32 = Uint32Array, Float32 = Float32Array, Uint8 = Uint8Array;
    var f32_buffer = beschreibung(Object.getPrototypeOf(Float32Array.prototype), 'buffer').get;
    var f32_offset = beschreibung(Object.getPrototypeOf(Float32Array.prototype), 'byteOffset').get;
    var f32_laenge = beschreibung(Object.getPrototypeOf(Float32Array.prototype), 'length').get;
    var oben = globalThis;
    // The name our frames carry in a stack: the one a script without an
    // address has, nothing that tells whose it is.
    var QUELLNAME = '//# sourceURL=<anonymous>';
    var im_worker = typeof oben.WorkerGlobalScope === 'function' && typeof oben.document === 'undefined';
    // A section against fingerprinting is on. Without one the script is here
    // only to keep element hiding out of the page's sight (flags.kosmetik),
    // and leaves the page every engine feature and its own identity.
    var fingerabdruck = !!(flags.hardware || flags.bildschirm || flags.canvas || flags.audio || flags.webgl
                           || flags.ua);

    // ---- the key ----

    function woerter(hex) {
        var k = [0, 0, 0, 0];
        for (var i = 0; i < 4; i++)
            k[i] = parse_int(hex.substr(i * 8, 8), 16) >>> 0;
        return k;
    }

    var URLK = URL;
    var url_host = beschreibung(URL.prototype, 'hostname').get;
    function host_von(adresse) {
        return anwenden(klein, anwenden(url_host, new URLK(adresse), []), []);
    }

    // The host of the top-level document of this frame, as far as it can be known.
    function oberste_site() {
        var vorfahren = oben.location.ancestorOrigins;
        if (vorfahren && vorfahren.length)
            return host_von(String(vorfahren[vorfahren.length - 1]));
        return anwenden(klein, String(oben.location.hostname || ''), []);
    }

    var schluessel;
    var eigene_site = '';
    var site = '';
    if (flags.worker) {
        schluessel = woerter(flags.schluessel);
    } else {
        try {
            site = oberste_site();
            eigene_site = anwenden(klein, String(oben.location.hostname || ''), []);
        } catch (e) {
            site = null;
        }
        if (site === flags.site && flags.site !== '') {
            // The user switched protection off for this site: its documents
            // and frames keep the engine's own values.
            if (flags.aus)
                return;
            schluessel = woerter(flags.schluessel);
        } else {
            // This document was made with the script of another site (the
            // engine gives a frame its scripts when the frame is made, which
            // can be before the browser knows where it goes) or has no site.
            // Never another site's key: a key of its own, for this document.
            var zufall = new Uint32(4);
            crypto.getRandomValues(zufall);
            schluessel = [zufall[0], zufall[1], zufall[2], zufall[3]];
        }
    }

    // A frame of another site than the top-level page's (and its workers).
    var drittanbieter = flags.worker ? !!flags.dritt : eigene_site !== site;

    // Keyed hash of three 32-bit words: SipHash's ARX round on 32-bit words
    // (as HalfSipHash-1-3), its state filled from all 128 key bits.
    var K0 = schluessel[0] | 0, K1 = schluessel[1] | 0, K2 = schluessel[2] | 0, K3 = schluessel[3] | 0;

    function prf(a, b, c) {
        var v0 = K0, v1 = K1, v2 = K2 ^ 0x6c796765, v3 = K3 ^ 0x74656462;
        var m = a | 0;
        for (var w = 0; w < 4; w++) {
            if (w === 1) m = b | 0;
            else if (w === 2) m = c | 0;
            else if (w === 3) m = 0x0c000000;
            v3 ^= m;
            v0 = (v0 + v1) | 0; v1 = (v1 << 5) | (v1 >>> 27); v1 ^= v0; v0 = (v0 << 16) | (v0 >>> 16);
            v2 = (v2 + v3) | 0; v3 = (v3 << 8) | (v3 >>> 24); v3 ^= v2;
            v0 = (v0 + v3) | 0; v3 = (v3 << 7) | (v3 >>> 25); v3 ^= v0;
            v2 = (v2 + v1) | 0; v1 = (v1 << 13) | (v1 >>> 19); v1 ^= v2; v2 = (v2 << 16) | (v2 >>> 16);
            v0 ^= m;
        }
        v2 ^= 0xff;
        for (var r = 0; r < 3; r++) {
            v0 = (v0 + v1) | 0; v1 = (v1 << 5) | (v1 >>> 27); v1 ^= v0; v0 = (v0 << 16) | (v0 >>> 16);
            v2 = (v2 + v3) | 0; v3 = (v3 << 8) | (v3 >>> 24); v3 ^= v2;
            v0 = (v0 + v3) | 0; v3 = (v3 << 7) | (v3 >>> 25); v3 ^= v0;
            v2 = (v2 + v1) | 0; v1 = (v1 << 13) | (v1 >>> 19); v1 ^= v2; v2 = (v2 << 16) | (v2 >>> 16);
        }
        return (v1 ^ v3) >>> 0;
    }

    // Tags keep the uses of the key apart.
    var T_PIXEL = 0x70697831, T_PROBE = 0x70726f62, T_AUDIO = 0x61756431, T_SPEKTRUM = 0x73706b31,
        T_BYTES = 0x62797431;

    // Realms already protected by another copy of this script answer this
    // text through their toString with a text of their own; both made from the
    // key text the browser gave, which every frame of the page shares, and
    // neither to be made from the other.
    var kennung_quelle = woerter(flags.schluessel);
    var PROBE = 'nk' + (kennung_quelle[0] ^ kennung_quelle[2]).toString(36) + (kennung_quelle[1] ^ 0x5bd1e995).toString(36)
                + (kennung_quelle[3] >>> 3).toString(36);
    var ANTWORT = 'nk' + ((kennung_quelle[2] ^ 0x27d4eb2f) >>> 0).toString(36)
                  + ((kennung_quelle[0] + kennung_quelle[3]) >>> 0).toString(36) + (kennung_quelle[1] >>> 5).toString(36);

    // ---- noise ----

    // Pixels (RGBA bytes) of a rectangle whose top left is (x0, y0) in the canvas.
    // A pixel chosen by the keyed hash of its position and its value gets the
    // lowest bit of one colour channel flipped; transparent pixels stay.
    // `richtung` -1: the rows run upwards from y0 (WebGL's readPixels).
    function pixel_rauschen(daten, breite, x0, y0, richtung) {
        var laenge = daten.length;
        var schritt = richtung === -1 ? -1 : 1;
        var x = 0, y = y0;
        for (var i = 0; i < laenge; i += 4) {
            var a = daten[i + 3];
            if (a !== 0) {
                var wert = (daten[i] | (daten[i + 1] << 8) | (daten[i + 2] << 16) | (a << 24));
                var h = prf(T_PIXEL, ((x0 + x) & 0xffff) | ((y & 0xffff) << 16), wert);
                if ((h & 7) === 0)
                    daten[i + ((h >>> 3) % 3)] ^= 1;
            }
            if (++x === breite) {
                x = 0;
                y += schritt;
            }
        }
    }

    // Audio samples: every sample that is not silent moves by one step of its
    // float representation, up or down as the keyed hash of channel, position
    // and value says.
    function proben_rauschen(proben, kanal, start) {
        var bits = new Uint32(anwenden(f32_buffer, proben, []), anwenden(f32_offset, proben, []),
                              anwenden(f32_laenge, proben, []));
        var laenge = bits.length;
        for (var i = 0; i < laenge; i++) {
            var b = bits[i];
            if ((b & 0x7fffffff) > 1 && (b & 0x7f800000) !== 0x7f800000) {
                var h = prf(T_AUDIO ^ kanal, start + i, b);
                bits[i] = (h & 1) ? b + 1 : b - 1;
            }
        }
    }

    // ---- making patched functions look like the engine's own ----

    var echt_von = new WeakMapK(); // our stand-in -> the engine's function it replaces
    // Every realm already covered, by its global's prototype: a window's
    // prototype cannot be changed (nor can its chain), each realm has its own,
    // and another origin's window shows none, without an error.
    var geschuetzt = new WeakSetK();

    var index_von_t = String.prototype.indexOf, teil_t = String.prototype.slice;
    var teilen = String.prototype.split, verbinden = Array.prototype.join;
    var stapel_fassen = Error.captureStackTrace;
    var ErrorK = Error, TypeErrorK = TypeError;
    var ohne_position = /^\s+at .*\((?:<anonymous>|native)\)$/;
    var EIGENE_ZEILE = /\(<anonymous>:\d+:\d+\)$|^\s+at <anonymous>:\d+:\d+$/;
    var regex_test = RegExp.prototype.test;

    // An error that the engine raised inside one of our stand-ins gets the
    // stack it would have had without us: the stack is taken again from where
    // `wo` (the trap that ran) was called, and the engine's own frames that
    // stood above ours (a built-in such as toString, which does leave a
    // frame) are put back in front, unless `nur_darunter`: then they are
    // the engine's frames of a call of ours (a proxy's trap reached through
    // Reflect), which the engine's own path would not show.
    function sauber(e, wo, nur_darunter) {
        try {
            if (e === null || (typeof e !== 'object' && typeof e !== 'function') || typeof stapel_fassen !== 'function')
                return;
            var stapel = e.stack;
            if (typeof stapel !== 'string')
                return;
            var alt = anwenden(teilen, stapel, ['\n']);
            var oben_auf = [];
            var unsere = false;
            for (var i = 1; i < alt.length; i++) {
                if (anwenden(regex_test, EIGENE_ZEILE, [alt[i]])) {
                    unsere = true;
                    break;
                }
                if (!anwenden(regex_test, ohne_position, [alt[i]]))
                    break;
                oben_auf[oben_auf.length] = alt[i];
            }
            if (!unsere)
                return;
            // The engine's header ("Error: ..." for a DOM exception) stays as it was.
            var kopf_ende = anwenden(index_von_t, stapel, ['\n    at ']);
            anwenden(stapel_fassen, ErrorK, [e, wo]);
            var neu_stapel = e.stack;
            var neu_kopf_ende = anwenden(index_von_t, neu_stapel, ['\n    at ']);
            if (kopf_ende >= 0 && neu_kopf_ende >= 0
                && anwenden(teil_t, stapel, [0, kopf_ende]) !== anwenden(teil_t, neu_stapel, [0, neu_kopf_ende])) {
                neu_stapel = anwenden(teil_t, stapel, [0, kopf_ende]) + anwenden(teil_t, neu_stapel, [neu_kopf_ende]);
                e.stack = neu_stapel;
            }
            if (oben_auf.length && !nur_darunter) {
                var neu = anwenden(teilen, neu_stapel, ['\n']);
                var grenze = ErrorK.stackTraceLimit;
                var zeilen = [neu[0]];
                for (var j = 0; j < oben_auf.length; j++)
                    zeilen[zeilen.length] = oben_auf[j];
                for (var k = 1; k < neu.length && (typeof grenze !== 'number' || zeilen.length <= grenze); k++)
                    zeilen[zeilen.length] = neu[k];
                e.stack = anwenden(verbinden, zeilen, ['\n']);
            }
        } catch (x) {
            // left as it is
        }
    }

    // The engine names the receiver of a built-in's frame after the
    // `constructor` it finds on the receiver's chain, but stops at a proxy
    // and says "Object". For toString called on an object made from one of
    // our stand-ins, the frame is given the name the engine's function would
    // have led to.
    function empfaenger_fix(e, dies) {
        try {
            if (dies === null || typeof dies !== 'object' || typeof e.stack !== 'string')
                return;
            var name = 'Object';
            for (var p = dies; p !== null; p = hole_proto(p)) {
                var d = beschreibung(p, 'constructor');
                if (d) {
                    if (typeof d.value === 'function' && typeof d.value.name === 'string' && d.value.name)
                        name = d.value.name;
                    break;
                }
            }
            var zeilen = anwenden(teilen, e.stack, ['\n']);
            if (zeilen.length > 1 && zeilen[1] === '    at Object.toString (<anonymous>)' && name !== 'Object') {
                zeilen[1] = '    at ' + name + '.toString (<anonymous>)';
                e.stack = anwenden(verbinden, zeilen, ['\n']);
            }
        } catch (x) {
            // as it is
        }
    }

    // The engine refuses a prototype chain that runs into a cycle; a proxy
    // would accept it (and then recurse without end), so the check is done
    // here as the engine does it: Object.setPrototypeOf and __proto__ throw,
    // Reflect.setPrototypeOf answers false.
    var setze_proto = Reflect.setPrototypeOf, hole_proto = Reflect.getPrototypeOf;
    function proto_falle(selbst) {
        return function setPrototypeOf(ziel, proto) {
            var p = proto;
            while (p !== null && (typeof p === 'object' || typeof p === 'function')) {
                if (p === selbst() || p === ziel) {
                    var grenze = ErrorK.stackTraceLimit, ort = '';
                    try {
                        ErrorK.stackTraceLimit = 2;
                        ort = String(new ErrorK().stack);
                    } catch (x) {
                        // as for Object.setPrototypeOf
                    } finally {
                        ErrorK.stackTraceLimit = grenze;
                    }
                    if (anwenden(index_von, ort, ['Reflect.setPrototypeOf']) >= 0)
                        return false;
                    // Made with one frame more, ours, which is then taken out:
                    // the engine's own frame below keeps its full name.
                    var fehler;
                    try {
                        if (typeof grenze === 'number')
                            ErrorK.stackTraceLimit = grenze + 1;
                        fehler = new TypeErrorK('Cyclic __proto__ value');
                    } finally {
                        ErrorK.stackTraceLimit = grenze;
                    }
                    try {
                        var zeilen = anwenden(teilen, fehler.stack, ['\n']);
                        if (zeilen.length > 1 && anwenden(regex_test, EIGENE_ZEILE, [zeilen[1]])) {
                            var ohne_uns = [zeilen[0]];
                            for (var z = 2; z < zeilen.length; z++)
                                // The engine's setter frame names the property it was reached by.
                                ohne_uns[ohne_uns.length] = zeilen[z] === '    at set __proto__ (<anonymous>)'
                                    ? '    at set __proto__ [as __proto__] (<anonymous>)' : zeilen[z];
                            fehler.stack = anwenden(verbinden, ohne_uns, ['\n']);
                        }
                    } catch (x) {
                        // as made
                    }
                    throw fehler;
                }
                p = hole_proto(p);
            }
            return setze_proto(ziel, proto);
        };
    }

    // A proxy for the engine's `echt` that reads as `echt` in every respect a
    // page can test; `griff` holds the apply and construct traps.
    function verkleiden(echt, griff) {
        var neu;
        griff.setPrototypeOf = proto_falle(function () { return neu; });
        neu = new ProxyK(echt, griff);
        anwenden(wm_set, echt_von, [neu, echt]);
        return neu;
    }

    // A stand-in for `echt` that calls `tun(echt, dies, argumente)`; it shows the
    // engine function's name, length, prototype (none), source text and type.
    function stellvertreter(echt, tun) {
        var griff = {
            apply: function apply(ziel, dies, argumente) {
                try {
                    return tun(ziel, dies, argumente);
                } catch (e) {
                    sauber(e, apply);
                    throw e;
                }
            }
        };
        return verkleiden(echt, griff);
    }

    // The object of `objekt`'s prototype chain that holds `name` itself.
    var proto_von = Object.getPrototypeOf;
    function besitzer(objekt, name) {
        while (objekt && !anwenden(hat_eigene, objekt, [name]))
            objekt = proto_von(objekt);
        return objekt;
    }

    function methode(proto, name, tun) {
        try {
            proto = besitzer(proto, name);
            var d = beschreibung(proto, name);
            if (!d || typeof d.value !== 'function')
                return;
            d.value = stellvertreter(d.value, tun);
            eigenschaft(proto, name, d);
        } catch (e) {
            // stays as it was
        }
    }

    // A fixed value behind the engine's own getter, so a wrong receiver fails as it would.
    function fest(proto, name, wert) {
        try {
            var d = beschreibung(proto, name);
            if (d && typeof d.get === 'function') {
                d.get = stellvertreter(d.get, function (ziel, dies) {
                    anwenden(ziel, dies, []);
                    return wert;
                });
                eigenschaft(proto, name, d);
            } else if (!d) {
                var halter = {};
                eigenschaft(halter, name, {
                    get: function () { return wert; },
                    configurable: true,
                    enumerable: false
                });
                eigenschaft(proto, name, beschreibung(halter, name));
            }
        } catch (e) {
            // stays as it was
        }
    }

    function getter(proto, name, tun) {
        try {
            proto = besitzer(proto, name);
            var d = beschreibung(proto, name);
            if (!d || typeof d.get !== 'function')
                return;
            d.get = stellvertreter(d.get, tun);
            eigenschaft(proto, name, d);
        } catch (e) {
            // stays as it was
        }
    }

    function weg(objekt, name) {
        try {
            delete objekt[name];
        } catch (e) {
            // stays
        }
    }

    // ---- one realm ----

    // `reich`: the prototype of `g` (see `geschuetzt`). The realm's own
    // `Function` is the page's to replace, so its Function.prototype comes from
    // the getter of `window`, which no script can redefine (a worker asks only
    // about itself, before any code of the page has run).
    function ist_geschuetzt(g, reich) {
        if (anwenden(ws_has, geschuetzt, [reich]))
            return true;
        try {
            var d = beschreibung(g, 'window');
            var fp = d && typeof d.get === 'function' ? proto_von(d.get) : g.Function.prototype;
            if (anwenden(anwenden(hat_eigene, fp, ['toString']) ? beschreibung(fp, 'toString').value : null,
                         PROBE, []) === ANTWORT) {
                anwenden(ws_add, geschuetzt, [reich]);
                return true;
            }
        } catch (e) {
            // an unprotected realm throws here
        }
        return false;
    }

    // Protects the realm of another window this document can reach, at once.
    function fenster_schuetzen(w) {
        try {
            // Another origin's window has no prototype for us: its own copy of
            // this script protects it.
            var reich = w && w !== oben ? proto_von(w) : null;
            if (reich && !ist_geschuetzt(w, reich))
                schuetzen(w);
        } catch (e) {
            // detached, or another origin
        }
        return w;
    }

    function schuetzen(g) {
        anwenden(ws_add, geschuetzt, [proto_von(g)]);
        var schnittstelle = function (name) {
            var s = g[name];
            return typeof s === 'function' && s.prototype ? s.prototype : null;
        };
        var abschnitt = function (an, arbeit) {
            if (!an)
                return;
            try {
                arbeit();
            } catch (e) {
                // this section stays off
            }
        };

        // toString first: every stand-in below reads as the engine's own.
        methode(g.Function.prototype, 'toString', function (ziel, dies, argumente) {
            if (dies === PROBE)
                return ANTWORT;
            if (anwenden(wm_has, echt_von, [dies]))
                return anwenden(ziel, anwenden(wm_get, echt_von, [dies]), []);
            try {
                return anwenden(ziel, dies, argumente);
            } catch (e) {
                empfaenger_fix(e, dies);
                throw e;
            }
        });

        abschnitt(fingerabdruck, function () {
            ua_angleichen(g, schnittstelle);
        });

        abschnitt(flags.kosmetik && !im_worker, function () {
            kosmetik_verbergen(g, schnittstelle);
        });

        abschnitt(flags.hardware, function () {
            var nav = schnittstelle('Navigator') || schnittstelle('WorkerNavigator');
            if (!nav)
                return;
            fest(nav, 'hardwareConcurrency', 4);
            fest(nav, 'deviceMemory', 8);
            ua_daten_schuetzen(g, schnittstelle);
        });

        // The browser starts the engine in en-US, so language, Intl and Date
        // agree without a patch. Only an engine that still runs in another
        // language (the switch turned on after start) is corrected here.
        abschnitt(flags.sprache, function () {
            // navigator.language is the engine's own language, which Intl and
            // Date follow as well.
            var nav = schnittstelle('Navigator') || schnittstelle('WorkerNavigator');
            var n = g.navigator;
            if (n && n.language === 'en-US')
                return;
            if (nav) {
                var sprachen = g.Object.freeze(g.Array.of('en-US', 'en'));
                fest(nav, 'language', 'en-US');
                fest(nav, 'languages', sprachen);
            }
            sprache_schuetzen(g);
        });

        abschnitt(flags.bildschirm, function () {
            var screen_p = schnittstelle('Screen');
            if (!screen_p)
                return;
            fest(screen_p, 'width', 1920);
            fest(screen_p, 'height', 1080);
            fest(screen_p, 'availWidth', 1920);
            fest(screen_p, 'availHeight', 1040);
            fest(screen_p, 'colorDepth', 24);
            fest(screen_p, 'pixelDepth', 24);
            bildschirm_abfragen(g);
        });

        abschnitt(flags.canvas, function () {
            canvas_schuetzen(g);
        });

        abschnitt(flags.audio, function () {
            audio_schuetzen(g, schnittstelle);
        });

        abschnitt(flags.webgl || flags.webgl_aus || flags.canvas, function () {
            webgl_schuetzen(g, schnittstelle);
        });

        abschnitt(fingerabdruck, function () {
            arbeiter_schuetzen(g, schnittstelle);
        });

        abschnitt(!im_worker, function () {
            rahmen_haken(g, schnittstelle);
        });
    }

    // ---- the User-Agent ----

    // The User-Agent this document was given (the browser's neutral one, when
    // it sends one: flags.ua). A blank popup or frame the engine makes may
    // carry the engine's own; there it is set to this document's.
    var EIGENE_UA = typeof flags.ua === 'string' && flags.ua ? flags.ua
                    : (oben.navigator ? String(oben.navigator.userAgent) : '');
    function ua_angleichen(g, schnittstelle) {
        var nav = schnittstelle('Navigator') || schnittstelle('WorkerNavigator');
        var n = g.navigator;
        if (!EIGENE_UA || !nav || !n || n.userAgent === EIGENE_UA)
            return;
        fest(nav, 'userAgent', EIGENE_UA);
        if (anwenden(index_von, EIGENE_UA, ['Mozilla/']) === 0)
            fest(nav, 'appVersion', anwenden(teil_von, EIGENE_UA, [8]));
    }

    // ---- element hiding out of the page's sight ----

    // Element hiding (kosmetik.js, in a world of its own) adopts a style sheet
    // into the document, and a document's adopted sheets are one list for all
    // worlds: through it a page would see that something hides, read every
    // hidden selector, and undo the hiding with one assignment. The page's
    // accessor shows it the list without our sheets, and whatever the page
    // puts there goes before them; the engine keeps ours in the real list.
    //
    // Our sheet carries this selector, which matches nothing, as its first
    // rule. No secret: a page that marks a sheet of its own so only hides that
    // sheet from itself.
    var MARKE = '#nk-kosmetik-marke:not(*)';
    var r_get = Reflect.get, r_set = Reflect.set, r_has = Reflect.has, r_schluessel = Reflect.ownKeys,
        r_definieren = Reflect.defineProperty, r_loeschen = Reflect.deleteProperty,
        r_beschreibung = Reflect.getOwnPropertyDescriptor;
    var ist_feld = Array.isArray;
    var blatt_regeln = null, regeln_anzahl = null, regel_nr = null, regel_selektor = null;
    if (!im_worker && flags.kosmetik)
        try {
            blatt_regeln = beschreibung(oben.CSSStyleSheet.prototype, 'cssRules').get;
            regeln_anzahl = beschreibung(oben.CSSRuleList.prototype, 'length').get;
            regel_nr = oben.CSSRuleList.prototype.item;
            regel_selektor = beschreibung(oben.CSSStyleRule.prototype, 'selectorText').get;
        } catch (e) {
            // no style sheets here: nothing to hide
        }
    var urteile = new WeakMapK(); // sheet -> whether it is ours (a sheet gets the mark before it is adopted)
    var sichten = new WeakMapK(); // document -> the list its page sees

    // Lists of our own: a page's setter for an index on Array.prototype must
    // never see what we put in them.
    function leer() {
        var l = [];
        setze_proto(l, null);
        return l;
    }
    function dazu(l, wert) {
        l[l.length] = wert;
        return l;
    }

    function ist_unseres(blatt) {
        if (blatt === null || typeof blatt !== 'object')
            return false;
        var urteil = anwenden(wm_get, urteile, [blatt]);
        if (urteil === undefined) {
            urteil = false;
            try {
                var regeln = anwenden(blatt_regeln, blatt, []);
                urteil = anwenden(regeln_anzahl, regeln, []) > 0
                         && anwenden(regel_selektor, anwenden(regel_nr, regeln, [0]), []) === MARKE;
            } catch (e) {
                // a first rule without a selector: not ours
            }
            anwenden(wm_set, urteile, [blatt, urteil]);
        }
        return urteil;
    }

    // The real list (the engine's observable array) in its order, and split
    // into the page's sheets and ours. Its length and indices are answered by
    // the engine itself, never through a prototype.
    function aufteilen(echt) {
        var t = {alle: leer(), seite: leer(), unsere: leer()};
        var n = r_get(echt, 'length');
        for (var i = 0; i < n; i++) {
            var b = r_get(echt, i);
            dazu(t.alle, b);
            dazu(ist_unseres(b) ? t.unsere : t.seite, b);
        }
        return t;
    }

    // Makes the real list `neu`, writing only where it differs. When the
    // engine refuses a value (not a sheet, one of another document) the list
    // is put back to `vorher` and the engine's error goes to the page.
    function umbauen(echt, neu, vorher) {
        try {
            for (var i = 0; i < neu.length; i++)
                if (i >= r_get(echt, 'length') || r_get(echt, i) !== neu[i])
                    r_set(echt, i, neu[i]);
            if (r_get(echt, 'length') > neu.length)
                r_set(echt, 'length', neu.length);
        } catch (e) {
            if (vorher)
                try {
                    umbauen(echt, vorher, null);
                } catch (x) {
                    // as far as it went
                }
            throw e;
        }
    }

    function mit_unseren(seite, bis, t) {
        var neu = leer();
        for (var i = 0; i < bis; i++)
            dazu(neu, seite[i]);
        for (var j = 0; j < t.unsere.length; j++)
            dazu(neu, t.unsere[j]);
        return neu;
    }

    // The index a property key names, or -1.
    function index_aus(p) {
        if (typeof p !== 'string')
            return -1;
        var n = p >>> 0;
        return '' + n === p && n !== 4294967295 ? n : -1;
    }

    function beschrieben(wert, aufzaehlbar, konfigurierbar) {
        var d = {value: wert, writable: true, enumerable: aufzaehlbar, configurable: konfigurierbar};
        setze_proto(d, null);
        return d;
    }

    // What the page reads as the document's list: the same object on every
    // read, an array to Array.isArray, with the traps of the engine's own
    // observable array, over the page's part of the real list.
    function sicht_von(doc, echt) {
        var sicht = anwenden(wm_get, sichten, [doc]);
        if (sicht)
            return sicht;
        var ziel = [];
        setze_proto(ziel, hole_proto(echt));
        var seite = function () {
            return aufteilen(echt).seite;
        };
        var laenge_setzen = function (wert) {
            var zahl = +wert;
            var n = zahl >>> 0;
            if (n !== zahl)
                return r_set(echt, 'length', zahl); // the engine's RangeError
            var t = aufteilen(echt);
            if (n > t.seite.length)
                return false;
            if (n < t.seite.length)
                umbauen(echt, mit_unseren(t.seite, n, t), t.alle);
            return true;
        };
        var wert_setzen = function (i, wert) {
            var t = aufteilen(echt);
            if (i > t.seite.length)
                return false;
            var seite_neu = leer();
            for (var j = 0; j < t.seite.length; j++)
                dazu(seite_neu, t.seite[j]);
            seite_neu[i] = wert;
            umbauen(echt, mit_unseren(seite_neu, seite_neu.length, t), t.alle);
            return true;
        };
        var griff = {
            get: function get(z, p, empfaenger) {
                try {
                    if (p === 'length')
                        return seite().length;
                    var i = index_aus(p);
                    if (i >= 0) {
                        var l = seite();
                        return i < l.length ? l[i] : undefined;
                    }
                    return r_get(z, p, empfaenger);
                } catch (e) {
                    sauber(e, get, true);
                    throw e;
                }
            },
            set: function set(z, p, wert, empfaenger) {
                try {
                    if (empfaenger === sicht) {
                        if (p === 'length')
                            return laenge_setzen(wert);
                        var i = index_aus(p);
                        if (i >= 0)
                            return wert_setzen(i, wert);
                    }
                    return r_set(z, p, wert, empfaenger);
                } catch (e) {
                    sauber(e, set, true);
                    throw e;
                }
            },
            has: function has(z, p) {
                if (p === 'length')
                    return true;
                var i = index_aus(p);
                if (i >= 0)
                    return i < seite().length;
                return r_has(z, p);
            },
            getOwnPropertyDescriptor: function getOwnPropertyDescriptor(z, p) {
                if (p === 'length')
                    return beschrieben(seite().length, false, false);
                var i = index_aus(p);
                if (i >= 0) {
                    var l = seite();
                    return i < l.length ? beschrieben(l[i], true, true) : undefined;
                }
                return r_beschreibung(z, p);
            },
            defineProperty: function defineProperty(z, p, d) {
                try {
                    var i = p === 'length' ? -2 : index_aus(p);
                    if (i === -1)
                        return r_definieren(z, p, d);
                    var eigen = function (name) { return anwenden(hat_eigene, d, [name]); };
                    if (eigen('get') || eigen('set') || (eigen('writable') && !d.writable))
                        return false;
                    if (i === -2) {
                        if (eigen('configurable') && d.configurable || eigen('enumerable') && d.enumerable)
                            return false;
                        return eigen('value') ? laenge_setzen(d.value) : true;
                    }
                    if (eigen('configurable') && !d.configurable || eigen('enumerable') && !d.enumerable)
                        return false;
                    return eigen('value') ? wert_setzen(i, d.value) : true;
                } catch (e) {
                    sauber(e, defineProperty, true);
                    throw e;
                }
            },
            deleteProperty: function deleteProperty(z, p) {
                try {
                    if (p === 'length')
                        return false;
                    var i = index_aus(p);
                    if (i < 0)
                        return r_loeschen(z, p);
                    var t = aufteilen(echt);
                    if (i !== t.seite.length - 1)
                        return false;
                    umbauen(echt, mit_unseren(t.seite, i, t), t.alle);
                    return true;
                } catch (e) {
                    sauber(e, deleteProperty, true);
                    throw e;
                }
            },
            ownKeys: function ownKeys(z) {
                var schluessel = leer();
                var n = seite().length;
                for (var i = 0; i < n; i++)
                    dazu(schluessel, '' + i);
                var eigene = r_schluessel(z);
                for (var j = 0; j < eigene.length; j++)
                    dazu(schluessel, eigene[j]);
                return schluessel;
            },
            preventExtensions: function preventExtensions() {
                return false;
            }
        };
        sicht = new ProxyK(ziel, griff);
        anwenden(wm_set, sichten, [doc, sicht]);
        return sicht;
    }

    function kosmetik_verbergen(g, schnittstelle) {
        if (!blatt_regeln)
            return;
        var doc_p = besitzer(schnittstelle('Document'), 'adoptedStyleSheets');
        var d = doc_p && beschreibung(doc_p, 'adoptedStyleSheets');
        if (!d || typeof d.get !== 'function' || typeof d.set !== 'function')
            return;
        var echt_holen = d.get;
        d.get = stellvertreter(d.get, function (ziel, dies) {
            var echt = anwenden(ziel, dies, []);
            // An engine whose list is a frozen copy has nothing to cover this way.
            return ist_feld(echt) ? sicht_von(dies, echt) : echt;
        });
        // The engine takes the page's value as it would, errors and all; our
        // sheets go back after it.
        d.set = stellvertreter(d.set, function (ziel, dies, argumente) {
            var echt = null, unsere = null;
            try {
                echt = anwenden(echt_holen, dies, []);
                unsere = ist_feld(echt) ? aufteilen(echt).unsere : null;
            } catch (e) {
                // not a document: the engine's setter says so below
            }
            var ergebnis = anwenden(ziel, dies, argumente);
            if (unsere && unsere.length) {
                var n = r_get(echt, 'length');
                for (var i = 0; i < unsere.length; i++)
                    r_set(echt, n + i, unsere[i]);
            }
            return ergebnis;
        });
        eigenschaft(doc_p, 'adoptedStyleSheets', d);
    }

    // ---- client hints ----

    // The engine fills navigator.userAgentData with nothing (no brands, no
    // platform) and sends no Sec-CH-UA headers. An empty object stands out
    // and helps no page; without it a page does what it does on http, in
    // Firefox and in Safari: it reads the (neutral) User-Agent.
    function ua_daten_schuetzen(g, schnittstelle) {
        var nav = schnittstelle('Navigator') || schnittstelle('WorkerNavigator');
        if (nav)
            weg(nav, 'userAgentData');
        weg(g, 'NavigatorUAData');
    }

    // ---- language ----

    function sprache_schuetzen(g) {
        var intl = g.Intl;
        var mit_sprache = function (argumente) {
            if (argumente.length === 0 || argumente[0] === undefined)
                argumente[0] = 'en-US';
            return argumente;
        };
        ['DateTimeFormat', 'NumberFormat', 'Collator', 'PluralRules', 'RelativeTimeFormat', 'ListFormat',
         'DisplayNames', 'Segmenter'].forEach(function (name) {
            try {
                var echt = intl && intl[name];
                if (typeof echt !== 'function')
                    return;
                var griff = {
                    apply: function apply(ziel, dies, argumente) {
                        try {
                            return anwenden(ziel, dies, mit_sprache(argumente));
                        } catch (e) {
                            sauber(e, apply);
                            throw e;
                        }
                    },
                    construct: function construct(ziel, argumente, neu_ziel) {
                        try {
                            return bauen(ziel, mit_sprache(argumente), neu_ziel === ersatz ? ziel : neu_ziel);
                        } catch (e) {
                            sauber(e, construct);
                            throw e;
                        }
                    }
                };
                var ersatz = verkleiden(echt, griff);
                var d = beschreibung(intl, name);
                d.value = ersatz;
                eigenschaft(intl, name, d);
                var dk = beschreibung(echt.prototype, 'constructor');
                if (dk) {
                    dk.value = ersatz;
                    eigenschaft(echt.prototype, 'constructor', dk);
                }
            } catch (e) {
                // stays
            }
        });
        var lokal = function (proto, name) {
            if (proto)
                methode(proto, name, function (ziel, dies, argumente) {
                    return anwenden(ziel, dies, mit_sprache(argumente));
                });
        };
        lokal(g.Date && g.Date.prototype, 'toLocaleString');
        lokal(g.Date && g.Date.prototype, 'toLocaleDateString');
        lokal(g.Date && g.Date.prototype, 'toLocaleTimeString');
        lokal(g.Number && g.Number.prototype, 'toLocaleString');
        lokal(g.BigInt && g.BigInt.prototype, 'toLocaleString');
        if (g.String)
            methode(g.String.prototype, 'localeCompare', function (ziel, dies, argumente) {
                if (argumente.length < 2 || argumente[1] === undefined)
                    argumente[1] = 'en-US';
                return anwenden(ziel, dies, argumente);
            });
    }

    // ---- screen media queries ----

    // A media query's device size features are answered for 1920x1080 here,
    // then handed to the engine as conditions that are always true or false.
    var GROESSE = /\(\s*(min-|max-)?device-(width|height)\s*:\s*([0-9.]+)\s*(px|em|rem)?\s*\)/gi;
    var SEITEN = /\(\s*(min-|max-)?device-aspect-ratio\s*:\s*([0-9.]+)\s*\/\s*([0-9.]+)\s*\)/gi;
    var WAHR = '(min-width: 0px)', FALSCH = '(min-width: 1000000px)';

    function abfrage_umschreiben(text) {
        var t = anwenden(ersetzen, text, [GROESSE, function (ganz, art, achse, zahl, einheit) {
            var wert = parseFloat(zahl) * (einheit && einheit !== 'px' ? 16 : 1);
            var echt = anwenden(klein, achse, []) === 'width' ? 1920 : 1080;
            var a = art ? anwenden(klein, art, []) : '';
            var ja = a === 'min-' ? echt >= wert : a === 'max-' ? echt <= wert : echt === wert;
            return ja ? WAHR : FALSCH;
        }]);
        return anwenden(ersetzen, t, [SEITEN, function (ganz, art, z, n) {
            var wert = parseFloat(z) / parseFloat(n);
            var echt = 1920 / 1080;
            var a = art ? anwenden(klein, art, []) : '';
            var ja = a === 'min-' ? echt >= wert : a === 'max-' ? echt <= wert : Math.abs(echt - wert) < 1e-9;
            return ja ? WAHR : FALSCH;
        }]);
    }

    function bildschirm_abfragen(g) {
        var original = new WeakMapK();
        if (typeof g.matchMedia === 'function' && g.MediaQueryList) {
            methode(g, 'matchMedia', function (ziel, dies, argumente) {
                if (argumente.length === 0)
                    return anwenden(ziel, dies, argumente);
                var text = String(argumente[0]);
                var neu = abfrage_umschreiben(text);
                if (neu === text)
                    return anwenden(ziel, dies, argumente);
                var liste = anwenden(ziel, dies, [neu]);
                anwenden(wm_set, original, [liste, text]);
                return liste;
            });
            getter(g.MediaQueryList.prototype, 'media', function (ziel, dies) {
                var wert = anwenden(ziel, dies, []);
                return anwenden(wm_has, original, [dies]) ? anwenden(wm_get, original, [dies]) : wert;
            });
        }
        // The window is never larger than the screen it claims.
        getter(g, 'outerWidth', function (ziel, dies) { return min(anwenden(ziel, dies, []), 1920); });
        getter(g, 'outerHeight', function (ziel, dies) { return min(anwenden(ziel, dies, []), 1040); });
    }

    // ---- canvas ----

    function canvas_schuetzen(g) {
        var ctx2d = g.CanvasRenderingContext2D && g.CanvasRenderingContext2D.prototype;
        var off = g.OffscreenCanvas && g.OffscreenCanvas.prototype;
        var offctx = g.OffscreenCanvasRenderingContext2D && g.OffscreenCanvasRenderingContext2D.prototype;
        var element = g.HTMLCanvasElement && g.HTMLCanvasElement.prototype;
        var bild_daten = beschreibung(g.ImageData.prototype, 'data').get;
        var bild_breite = beschreibung(g.ImageData.prototype, 'width').get;

        var lesen_von = function (proto) {
            var get_image_data = proto.getImageData;
            methode(proto, 'getImageData', function (ziel, dies, argumente) {
                var bild = anwenden(ziel, dies, argumente);
                try {
                    var x = floor(+argumente[0]), y = floor(+argumente[1]);
                    var b = +argumente[2], h = +argumente[3];
                    if (b < 0) x = floor(+argumente[0] + b);
                    if (h < 0) y = floor(+argumente[1] + h);
                    pixel_rauschen(anwenden(bild_daten, bild, []), anwenden(bild_breite, bild, []), x, y);
                } catch (e) {
                    // the page gets the image as read
                }
                return bild;
            });
            return get_image_data;
        };
        var lesen_2d = ctx2d ? lesen_von(ctx2d) : null;
        var lesen_off = offctx ? lesen_von(offctx) : null;

        // A noised copy of a canvas; the page's own canvas is never touched. On
        // any failure (zero size, a tainted source) the source itself, so the
        // engine's method answers, or throws, exactly as without us.
        var kopie_mit = function (neu_leinwand, kontext_holen, lesen, schreiben, zeichnen, quelle, b, h) {
            try {
                var neu = neu_leinwand(b, h);
                var kontext = kontext_holen(neu);
                anwenden(zeichnen, kontext, [quelle, 0, 0]);
                var bild = anwenden(lesen, kontext, [0, 0, b, h]);
                pixel_rauschen(anwenden(bild_daten, bild, []), b, 0, 0);
                anwenden(schreiben, kontext, [bild, 0, 0]);
                return neu;
            } catch (e) {
                return quelle;
            }
        };

        var kopie = null;
        if (element && ctx2d && g.document) {
            var breite = beschreibung(element, 'width');
            var hoehe = beschreibung(element, 'height');
            var get_context = element.getContext;
            var create_element = g.Document.prototype.createElement;
            var put = ctx2d.putImageData, draw = ctx2d.drawImage;
            var doc = g.document;
            kopie = function (quelle) {
                var b, h;
                try {
                    b = anwenden(breite.get, quelle, []);
                    h = anwenden(hoehe.get, quelle, []);
                } catch (e) {
                    return quelle;
                }
                return kopie_mit(function () {
                    var neu = anwenden(create_element, doc, ['canvas']);
                    anwenden(breite.set, neu, [b]);
                    anwenden(hoehe.set, neu, [h]);
                    return neu;
                }, function (neu) { return anwenden(get_context, neu, ['2d']); }, lesen_2d, put, draw, quelle, b, h);
            };
            methode(element, 'toDataURL', function (ziel, dies, argumente) {
                return anwenden(ziel, kopie(dies), argumente);
            });
            methode(element, 'toBlob', function (ziel, dies, argumente) {
                return anwenden(ziel, kopie(dies), argumente);
            });
        }

        var off_kopie = null;
        if (off && offctx) {
            var OffscreenCanvasK = g.OffscreenCanvas;
            var off_breite = beschreibung(off, 'width').get, off_hoehe = beschreibung(off, 'height').get;
            var off_context = off.getContext;
            var off_put = offctx.putImageData, off_draw = offctx.drawImage;
            off_kopie = function (quelle) {
                try {
                    var b = anwenden(off_breite, quelle, []), h = anwenden(off_hoehe, quelle, []);
                    return kopie_mit(function () { return new OffscreenCanvasK(b, h); },
                                     function (neu) { return anwenden(off_context, neu, ['2d']); },
                                     lesen_off, off_put, off_draw, quelle, b, h);
                } catch (e) {
                    return quelle;
                }
            };
            methode(off, 'convertToBlob', function (ziel, dies, argumente) {
                return anwenden(ziel, off_kopie(dies), argumente);
            });
        }

        // A video frame made from a canvas carries the canvas as the page reads it.
        var VideoFrameK = g.VideoFrame;
        if (typeof VideoFrameK === 'function' && (kopie || off_kopie)) {
            var CanvasK = g.HTMLCanvasElement, OffK = g.OffscreenCanvas, BitmapK = g.ImageBitmap;
            // A bitmap may hold a canvas: it is read as drawn onto one.
            var bitmap_kopie = null;
            if (off_kopie && BitmapK) {
                var bm_breite = beschreibung(BitmapK.prototype, 'width').get;
                var bm_hoehe = beschreibung(BitmapK.prototype, 'height').get;
                bitmap_kopie = function (quelle) {
                    try {
                        var b = anwenden(bm_breite, quelle, []), h = anwenden(bm_hoehe, quelle, []);
                        return kopie_mit(function () { return new OffscreenCanvasK(b, h); },
                                         function (neu) { return anwenden(off_context, neu, ['2d']); },
                                         lesen_off, off_put, off_draw, quelle, b, h);
                    } catch (e) {
                        return quelle;
                    }
                };
            }
            var griff = {
                construct: function construct(ziel, argumente, neu_ziel) {
                    try {
                        var q = argumente[0];
                        if (kopie && CanvasK && q instanceof CanvasK)
                            argumente[0] = kopie(q);
                        else if (off_kopie && OffK && q instanceof OffK)
                            argumente[0] = off_kopie(q);
                        else if (bitmap_kopie && BitmapK && q instanceof BitmapK)
                            argumente[0] = bitmap_kopie(q);
                        return bauen(ziel, argumente, neu_ziel === ersatz ? ziel : neu_ziel);
                    } catch (e) {
                        sauber(e, construct);
                        throw e;
                    }
                }
            };
            var ersatz = verkleiden(VideoFrameK, griff);
            var d = beschreibung(g, 'VideoFrame');
            d.value = ersatz;
            eigenschaft(g, 'VideoFrame', d);
            var dk = beschreibung(VideoFrameK.prototype, 'constructor');
            dk.value = ersatz;
            eigenschaft(VideoFrameK.prototype, 'constructor', dk);
        }
    }

    // ---- audio ----

    function audio_schuetzen(g, schnittstelle) {
        // An audio worklet gets the raw samples in a realm of its own, where no
        // protection runs before the page's processor: not offered.
        var basis_kontext = schnittstelle('BaseAudioContext');
        if (basis_kontext)
            weg(basis_kontext, 'audioWorklet');
        var puffer = schnittstelle('AudioBuffer');
        if (puffer) {
            var kanal_lesen = puffer.getChannelData;
            var verrauscht = new WeakSetK(); // channel arrays already noised in place
            var kanal_daten = function (dies, kanal) {
                var daten = anwenden(kanal_lesen, dies, [kanal]);
                if (!anwenden(ws_has, verrauscht, [daten])) {
                    anwenden(ws_add, verrauscht, [daten]);
                    proben_rauschen(daten, kanal >>> 0, 0);
                }
                return daten;
            };
            methode(puffer, 'getChannelData', function (ziel, dies, argumente) {
                anwenden(ziel, dies, argumente); // the engine checks receiver and channel
                return kanal_daten(dies, argumente[0]);
            });
            methode(puffer, 'copyFromChannel', function (ziel, dies, argumente) {
                // Noise the channel first, so a copy reads what getChannelData reads.
                try {
                    kanal_daten(dies, argumente[1]);
                } catch (e) {
                    // the engine's own call below reports it
                }
                return anwenden(ziel, dies, argumente);
            });
        }
        var analyser = schnittstelle('AnalyserNode');
        if (analyser) {
            methode(analyser, 'getFloatFrequencyData', function (ziel, dies, argumente) {
                anwenden(ziel, dies, argumente);
                try {
                    var feld = argumente[0];
                    var bits = new Uint32(anwenden(f32_buffer, feld, []), anwenden(f32_offset, feld, []),
                                          anwenden(f32_laenge, feld, []));
                    for (var i = 0; i < bits.length; i++)
                        feld[i] += (prf(T_SPEKTRUM, i, bits[i]) / 4294967296 - 0.5) * 0.1;
                } catch (e) {
                    // the page gets the spectrum as read
                }
            });
            methode(analyser, 'getFloatTimeDomainData', function (ziel, dies, argumente) {
                anwenden(ziel, dies, argumente);
                try {
                    proben_rauschen(argumente[0], 0x7f, 0);
                } catch (e) {
                    // as read
                }
            });
            var bytes = function (ziel, dies, argumente) {
                anwenden(ziel, dies, argumente);
                try {
                    var feld = argumente[0];
                    for (var i = 0; i < feld.length; i++) {
                        var h = prf(T_BYTES, i, feld[i]);
                        if ((h & 7) === 0)
                            feld[i] ^= 1;
                    }
                } catch (e) {
                    // as read
                }
            };
            methode(analyser, 'getByteFrequencyData', bytes);
            methode(analyser, 'getByteTimeDomainData', bytes);
        }
    }

    // ---- WebGL ----

    function webgl_schuetzen(g, schnittstelle) {
        // Only a context can tell the graphics card's names. The WebGL interfaces
        // are big and the engine builds them on first touch, which costs every
        // page a millisecond or more: they are covered when the first context
        // is handed out, before the page holds it.
        var verdeckt = new WeakSetK();
        var namen_verdecken = function (kontext) {
            try {
                var proto = proto_von(kontext);
                if (!proto || anwenden(ws_has, verdeckt, [proto]))
                    return;
                anwenden(ws_add, verdeckt, [proto]);
                methode(proto, 'getParameter', function (ziel, dies, argumente) {
                    if (argumente[0] === 37445)
                        return 'Google Inc.';
                    if (argumente[0] === 37446)
                        return 'ANGLE (Generic Renderer)';
                    return anwenden(ziel, dies, argumente);
                });
            } catch (e) {
                // stays
            }
        };
        // readPixels gives the drawing buffer's pixels bottom row first; its
        // noise is the one the same pixels get through the 2D paths.
        var lesen_verdeckt = new WeakSetK();
        var pixel_lesen = function (kontext) {
            try {
                var proto = proto_von(kontext);
                if (!proto || anwenden(ws_has, lesen_verdeckt, [proto]))
                    return;
                anwenden(ws_add, lesen_verdeckt, [proto]);
                var puffer_hoehe = beschreibung(proto, 'drawingBufferHeight').get;
                methode(proto, 'readPixels', function (ziel, dies, argumente) {
                    var ergebnis = anwenden(ziel, dies, argumente);
                    try {
                        var feld = argumente[6];
                        if (argumente.length === 7 && argumente[4] === 0x1908 && argumente[5] === 0x1401
                            && (feld instanceof Uint8 || feld instanceof Uint8ClampedArray)) {
                            var b = argumente[2] | 0;
                            var h = argumente[3] | 0;
                            if (b > 0 && h > 0 && feld.length >= b * h * 4)
                                pixel_rauschen(new Uint8(anwenden(f32_buffer, feld, []), anwenden(f32_offset, feld, []), b * h * 4),
                                               b, argumente[0] | 0,
                                               anwenden(puffer_hoehe, dies, []) - 1 - (argumente[1] | 0), -1);
                        }
                    } catch (e) {
                        // the page gets the pixels as read
                    }
                    return ergebnis;
                });
            } catch (e) {
                // stays
            }
        };
        var kontext_holen = function (ziel, dies, argumente) {
            var art = argumente.length ? String(argumente[0]) : '';
            var gl = art === 'webgl' || art === 'webgl2' || art === 'experimental-webgl';
            // "WebGL komplett abschalten": the engine switch covers page canvases;
            // OffscreenCanvas in workers does not see it, so none anywhere.
            if (gl && flags.webgl_aus)
                return null;
            var kontext = anwenden(ziel, dies, argumente);
            if (gl && kontext) {
                if (flags.webgl)
                    namen_verdecken(kontext);
                if (flags.canvas)
                    pixel_lesen(kontext);
            }
            return kontext;
        };
        methode(schnittstelle('OffscreenCanvas'), 'getContext', kontext_holen);
        methode(schnittstelle('HTMLCanvasElement'), 'getContext', kontext_holen);
    }

    // ---- workers and channels ----

    function quelle_fuer_worker(ziel_url) {
            var mitgeben = {};
            for (var k in flags)
                if (anwenden(hat_eigene, flags, [k]))
                    mitgeben[k] = flags[k];
            mitgeben.worker = true;
            // The key this document really uses, never one of another site.
            mitgeben.schluessel = '';
            for (var i = 0; i < 4; i++)
                mitgeben.schluessel += ('0000000' + (schluessel[i] >>> 0).toString(16)).slice(-8);
            mitgeben.worker_url = ziel_url;
            mitgeben.dritt = drittanbieter;
            mitgeben.ua = EIGENE_UA;
            return '(' + anwenden(als_text, nk, []) + ')(' + json_text(mitgeben) + ');\n' + QUELLNAME + '\n';
    }

    function arbeiter_schuetzen(g, schnittstelle) {
        // Shared and service workers are shared by all documents of an origin
        // across sites and cannot be entered before their own code runs: not offered.
        weg(g, 'SharedWorker');
        var nav = schnittstelle('Navigator') || schnittstelle('WorkerNavigator');
        if (nav)
            weg(nav, 'serviceWorker');
        if (drittanbieter) {
            // A frame of another site must not talk to itself on other sites.
            weg(g, 'BroadcastChannel');
            if (nav)
                weg(nav, 'locks');
        }

        var WorkerK = g.Worker;
        var BlobK = g.Blob, GURL = g.URL;
        if (typeof WorkerK !== 'function' || typeof BlobK !== 'function' || !GURL)
            return;
        var objekt_url = GURL.createObjectURL, widerrufen = GURL.revokeObjectURL;
        // A page commonly revokes its worker's blob address right after
        // `new Worker(address)`: the engine has taken the script by then, but
        // our worker fetches it later. So the page's blobs are remembered by
        // address until revoked, and a worker gets a copy of its own.
        var blobs = new MapK();
        methode(GURL, 'createObjectURL', function (ziel, dies, argumente) {
            var adresse = anwenden(ziel, dies, argumente);
            if (argumente[0] instanceof BlobK)
                anwenden(map_set, blobs, [adresse, argumente[0]]);
            return adresse;
        });
        methode(GURL, 'revokeObjectURL', function (ziel, dies, argumente) {
            var ergebnis = anwenden(ziel, dies, argumente);
            anwenden(map_delete, blobs, [String(argumente[0])]);
            return ergebnis;
        });
        var basis = function () {
            return im_worker ? (flags.worker_url || String(g.location.href)) : String(g.document.baseURI);
        };
        var griff = {
            construct: function construct(ziel, argumente, neu_ziel) {
                try {
                    if (argumente.length === 0)
                        return bauen(ziel, argumente, neu_ziel === ersatz ? ziel : neu_ziel);
                    var ziel_url = new GURL(String(argumente[0]), basis()).href;
                    var optionen = argumente[1];
                    var modul = optionen && optionen.type === 'module';
                    var quelle = quelle_fuer_worker(ziel_url);
                    var laden_von = ziel_url;
                    var eigener_blob = anwenden(map_get, blobs, [ziel_url]);
                    if (eigener_blob)
                        laden_von = anwenden(objekt_url, GURL, [eigener_blob]);
                    var text;
                    // The protection's text holds the site key: its blob address
                    // must not stay readable for the worker's own code. A module
                    // revokes its own address before the page's module runs.
                    if (modul) {
                        var schutz = anwenden(objekt_url, GURL, [new BlobK(
                            ['URL.revokeObjectURL(import.meta.url);\n' + quelle], {type: 'text/javascript'})]);
                        text = 'import ' + json_text(schutz) + ';\nimport ' + json_text(laden_von) + ';\n';
                    } else {
                        text = quelle + 'importScripts(' + json_text(laden_von) + ');\n';
                    }
                    var blob_url = anwenden(objekt_url, GURL, [new BlobK([text], {type: 'text/javascript'})]);
                    var neu_argumente = [blob_url];
                    for (var i = 1; i < argumente.length; i++)
                        neu_argumente[i] = argumente[i];
                    try {
                        return bauen(ziel, neu_argumente, neu_ziel === ersatz ? ziel : neu_ziel);
                    } finally {
                        // A classic worker's blob (it holds the key) is taken when
                        // the worker is made; a module's holds only imports and is
                        // fetched later.
                        if (!modul)
                            anwenden(widerrufen, GURL, [blob_url]);
                    }
                } catch (e) {
                    sauber(e, construct);
                    throw e;
                }
            }
        };
        var ersatz = verkleiden(WorkerK, griff);
        var d = beschreibung(g, 'Worker');
        d.value = ersatz;
        eigenschaft(g, 'Worker', d);
        var dk = beschreibung(WorkerK.prototype, 'constructor');
        dk.value = ersatz;
        eigenschaft(WorkerK.prototype, 'constructor', dk);

        if (im_worker && flags.worker_url) {
            // The worker runs from a blob address; its relative addresses keep
            // meaning what they meant for its own script.
            var url_von = function (wert) {
                try {
                    return typeof wert === 'string' ? new GURL(wert, flags.worker_url).href : wert;
                } catch (e) {
                    // the engine judges it as the page gave it
                    return wert;
                }
            };
            methode(g, 'importScripts', function (ziel, dies, argumente) {
                for (var i = 0; i < argumente.length; i++)
                    if (typeof argumente[i] === 'string')
                        argumente[i] = url_von(argumente[i]);
                return anwenden(ziel, dies, argumente);
            });
            methode(g, 'fetch', function (ziel, dies, argumente) {
                argumente[0] = url_von(argumente[0]);
                return anwenden(ziel, dies, argumente);
            });
            if (g.XMLHttpRequest)
                methode(g.XMLHttpRequest.prototype, 'open', function (ziel, dies, argumente) {
                    if (argumente.length > 1)
                        argumente[1] = url_von(String(argumente[1]));
                    return anwenden(ziel, dies, argumente);
                });
        }
    }

    // ---- frames and popups made by script ----

    function rahmen_haken(g, schnittstelle) {
        // The engine's getters, taken before they are covered below.
        var fenster_getter = {};
        ['IFRAME', 'FRAME', 'OBJECT'].forEach(function (art) {
            var p = schnittstelle(art === 'IFRAME' ? 'HTMLIFrameElement' : art === 'FRAME' ? 'HTMLFrameElement'
                                                                          : 'HTMLObjectElement');
            var d = p && beschreibung(p, 'contentWindow');
            if (d && d.get)
                fenster_getter[art] = d.get;
        });
        var fenster_holen = function (proto, name) {
            getter(proto, name, function (ziel, dies) {
                return fenster_schuetzen(anwenden(ziel, dies, []));
            });
        };
        var dokument_holen = function (proto, name) {
            getter(proto, name, function (ziel, dies) {
                var doc = anwenden(ziel, dies, []);
                if (doc)
                    try {
                        fenster_schuetzen(doc.defaultView);
                    } catch (e) {
                        // none
                    }
                return doc;
            });
        };
        ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement'].forEach(function (name) {
            var p = schnittstelle(name);
            if (p) {
                fenster_holen(p, 'contentWindow');
                dokument_holen(p, 'contentDocument');
            }
        });
        methode(g, 'open', function (ziel, dies, argumente) {
            return fenster_schuetzen(anwenden(ziel, dies, argumente));
        });

        // A frame gets its realm the moment it is inserted; page code may read it
        // through window[0] at once, so every way of inserting covers new frames.
        var element_p = schnittstelle('Element');
        var alle_rahmen = element_p.querySelectorAll;
        var doc_alle = schnittstelle('Document').querySelectorAll;
        var dokument_von = beschreibung(schnittstelle('Node'), 'ownerDocument').get;
        var fenster_des_dokuments = beschreibung(schnittstelle('Document'), 'defaultView').get;
        var fragment_p = schnittstelle('DocumentFragment');
        var fragment_rahmen = fragment_p && fragment_p.querySelectorAll;
        var knoten_name = beschreibung(schnittstelle('Node'), 'nodeName').get;
        var erstes_kind = beschreibung(element_p, 'firstElementChild').get;
        var erstes_kind_f = fragment_p && beschreibung(fragment_p, 'firstElementChild').get;
        // <embed> and <object> make their frame at the engine's next layout,
        // which page code can force at any moment (offsetWidth is enough).
        // Asking the element for a property of its own runs that layout now,
        // and the frame's first document is covered before the page can see
        // it. The name asked for is unknown to the page, and an own-property
        // question never walks a prototype chain the page could hook.
        var FRAGE = 'nk' + (prf(0x6f626a, 0, 0) >>> 0);
        var gesehen = new WeakSetK();
        var groesse = typeof g.ResizeObserver === 'function' ? g.ResizeObserver : null;
        var beobachten = groesse && groesse.prototype.observe;
        var aenderung = typeof g.MutationObserver === 'function' ? g.MutationObserver : null;
        var aenderung_beobachten = aenderung && aenderung.prototype.observe;
        var attribut_beobachter = null;
        var ATTRIBUTE = ['data', 'src', 'type', 'style', 'class', 'hidden'];
        var einbettung_laden = function (el) {
            try {
                anwenden(hat_eigene, el, [FRAGE]);
            } catch (e) {
                // gone
            }
            // The element may stand in a frame's document, put there with
            // this realm's functions: its frame is a child of that window.
            var w = g;
            try {
                w = anwenden(fenster_des_dokuments, anwenden(dokument_von, el, []), []) || g;
            } catch (e) {
                // this realm's own
            }
            alle_fenster_von(w);
        };
        var laden_alle = function (eintraege) {
            for (var i = 0; i < eintraege.length; i++)
                einbettung_laden(eintraege[i].target);
        };
        // Made now, before any of the page's: resize observers hear of a
        // layout in the order they were made.
        var groessen_beobachter = null;
        try {
            groessen_beobachter = bauen(groesse, [laden_alle]);
        } catch (e) {
            // none in this realm
        }
        // An element hidden by an ancestor gets its frame once the page shows
        // that ancestor (a class or style change far above it): every such
        // change in a document that holds one of them runs its layout at once,
        // before the page's next task.
        var eingebettete = [];
        var vorfahren_dokumente = new WeakSetK();
        var vorfahren_beobachter = null;
        var vorfahren_geaendert = function () {
            for (var i = 0; i < eingebettete.length; i++)
                einbettung_laden(eingebettete[i]);
        };
        var vorfahren_beobachten = function (el) {
            eingebettete[eingebettete.length] = el;
            try {
                var doc = anwenden(dokument_von, el, []);
                if (!doc || anwenden(ws_has, vorfahren_dokumente, [doc]))
                    return;
                anwenden(ws_add, vorfahren_dokumente, [doc]);
                if (!vorfahren_beobachter)
                    vorfahren_beobachter = bauen(aenderung, [vorfahren_geaendert]);
                anwenden(aenderung_beobachten, vorfahren_beobachter,
                         [doc, {attributes: true, subtree: true, attributeFilter: ['style', 'class', 'hidden']}]);
            } catch (e) {
                // no observer in this realm
            }
        };
        var einbettung = function (el) {
            einbettung_laden(el);
            if (anwenden(ws_has, gesehen, [el]))
                return;
            anwenden(ws_add, gesehen, [el]);
            vorfahren_beobachten(el);
            // Hidden or without an address yet: its frame comes with a later
            // layout. A change of its own attributes is heard before the
            // page's next task, a layout that shows it before the engine's
            // next task and before the page's own resize observers.
            try {
                anwenden(beobachten, groessen_beobachter, [el]);
            } catch (e) {
                // no observer in this realm
            }
            try {
                if (!attribut_beobachter)
                    attribut_beobachter = bauen(aenderung, [laden_alle]);
                anwenden(aenderung_beobachten, attribut_beobachter, [el, {attributes: true, attributeFilter: ATTRIBUTE}]);
            } catch (e) {
                // no observer in this realm
            }
        };
        var fenster_von = function (el, art) {
            if (art === 'OBJECT' || art === 'EMBED')
                return einbettung(el);
            try {
                fenster_schuetzen(anwenden(fenster_getter[art], el, []));
            } catch (e) {
                // not a frame
            }
        };
        var alle_in = function (wurzel) {
            try {
                var liste = anwenden(doc_alle, wurzel, ['object,embed']);
                for (var i = 0; i < liste.length; i++)
                    einbettung(liste[i]);
            } catch (e) {
                // none
            }
        };
        // The frames a node brings along, taken before it is inserted (a
        // fragment is empty afterwards).
        var rahmen_in = function (knoten, funde) {
            if (!knoten || typeof knoten !== 'object')
                return;
            try {
                var art = anwenden(knoten_name, knoten, []);
                if (art === 'IFRAME' || art === 'FRAME' || art === 'OBJECT' || art === 'EMBED') {
                    funde.push(knoten);
                    return;
                }
                var liste;
                if (art === '#document-fragment') {
                    if (!anwenden(erstes_kind_f, knoten, []))
                        return;
                    liste = anwenden(fragment_rahmen, knoten, ['iframe,frame,object,embed']);
                } else {
                    if (!anwenden(erstes_kind, knoten, []))
                        return;
                    liste = anwenden(alle_rahmen, knoten, ['iframe,frame,object,embed']);
                }
                for (var i = 0; i < liste.length; i++)
                    funde.push(liste[i]);
            } catch (e) {
                // nothing to cover
            }
        };
        var abdecken = function (funde) {
            for (var i = 0; i < funde.length; i++)
                fenster_von(funde[i], anwenden(knoten_name, funde[i], []));
        };
        var anzahl = beschreibung(g, 'length');
        anzahl = anzahl && anzahl.get;
        var alle_fenster_von = function (w) {
            try {
                var n = anzahl ? anwenden(anzahl, w, []) : 0;
                for (var i = 0; i < n; i++)
                    fenster_schuetzen(w[i]);
            } catch (e) {
                // none
            }
        };
        var alle_fenster = function () {
            alle_fenster_von(g);
        };
        var knoten_argumente = function (proto, namen) {
            if (!proto)
                return;
            namen.forEach(function (name) {
                methode(proto, name, function (ziel, dies, argumente) {
                    var funde = [];
                    for (var i = 0; i < argumente.length; i++)
                        rahmen_in(argumente[i], funde);
                    var ergebnis = anwenden(ziel, dies, argumente);
                    if (funde.length)
                        abdecken(funde);
                    return ergebnis;
                });
            });
        };
        var node_p = schnittstelle('Node');
        knoten_argumente(node_p, ['appendChild', 'insertBefore', 'replaceChild']);
        knoten_argumente(element_p, ['append', 'prepend', 'after', 'before', 'replaceWith', 'replaceChildren',
                                     'insertAdjacentElement']);
        knoten_argumente(schnittstelle('DocumentFragment'), ['append', 'prepend', 'replaceChildren']);
        knoten_argumente(schnittstelle('Document'), ['append', 'prepend', 'replaceChildren']);
        knoten_argumente(schnittstelle('Range'), ['insertNode', 'surroundContents']);
        knoten_argumente(schnittstelle('CharacterData'), ['after', 'before', 'replaceWith']);
        var html_nachsehen = function (dies, text) {
            var t = anwenden(klein, String(text), []);
            if (anwenden(index_von, t, ['object']) >= 0 || anwenden(index_von, t, ['embed']) >= 0)
                try {
                    alle_in(anwenden(dokument_von, dies, []));
                } catch (e) {
                    // none
                }
            if (anwenden(index_von, t, ['frame']) >= 0)
                alle_fenster();
        };
        ['innerHTML', 'outerHTML'].forEach(function (name) {
            try {
                var d = beschreibung(element_p, name);
                if (!d || typeof d.set !== 'function')
                    return;
                d.set = stellvertreter(d.set, function (ziel, dies, argumente) {
                    var ergebnis = anwenden(ziel, dies, argumente);
                    html_nachsehen(dies, argumente[0]);
                    return ergebnis;
                });
                eigenschaft(element_p, name, d);
            } catch (e) {
                // stays
            }
        });
        methode(element_p, 'insertAdjacentHTML', function (ziel, dies, argumente) {
            var ergebnis = anwenden(ziel, dies, argumente);
            html_nachsehen(dies, argumente[1]);
            return ergebnis;
        });
        var doc_p = schnittstelle('Document');
        ['write', 'writeln'].forEach(function (name) {
            methode(doc_p, name, function (ziel, dies, argumente) {
                var ergebnis = anwenden(ziel, dies, argumente);
                alle_in(dies);
                alle_fenster();
                return ergebnis;
            });
        });
        // Frames in the page's own HTML: the parser checks for microtasks before
        // it runs the next script, so an observer covers them before any script
        // can reach them through frames[i]. Later insertions are covered above.
        // Nothing cheaper does: window[i] and a frame's name on window reach its
        // realm without any function of ours, and a frame with an address shows
        // its blank first document, without a load event, until it commits. The
        // observer's cost is the engine's record for every parsed node, and
        // covering a frame costs making its first document's realm.
        if (g === oben && g.document && typeof g.MutationObserver === 'function'
            && g.document.readyState === 'loading') {
            var zuletzt = 0;
            var einbettungen = 0;
            var sammlung_laenge = beschreibung(g.HTMLCollection.prototype, 'length').get;
            var nach_art = g.Document.prototype.getElementsByTagName;
            var objekte = anwenden(nach_art, g.document, ['object']);
            var eingebettet = anwenden(nach_art, g.document, ['embed']);
            var beobachter = new g.MutationObserver(function () {
                var e = anwenden(sammlung_laenge, objekte, []) + anwenden(sammlung_laenge, eingebettet, []);
                if (e !== einbettungen) {
                    einbettungen = e;
                    alle_in(g.document);
                }
                var n = anzahl ? anwenden(anzahl, g, []) : 0;
                if (n !== zuletzt) {
                    zuletzt = n;
                    alle_fenster();
                }
            });
            var trennen = g.MutationObserver.prototype.disconnect;
            anwenden(g.MutationObserver.prototype.observe, beobachter, [g.document, {childList: true, subtree: true}]);
            anwenden(g.EventTarget.prototype.addEventListener, g.document, ['DOMContentLoaded', function () {
                anwenden(trennen, beobachter, []);
                alle_fenster();
            }, {once: true, capture: true}]);
        }
        // <embed> and <object> make their frame some time after insertion, in a
        // task of the engine's own; the frame's first document reports its load
        // there, before any script of the page can run.
        if (g.document)
            try {
                // Every load: the event's own fields are the page's to redefine.
                anwenden(g.EventTarget.prototype.addEventListener, g.document, ['load', alle_fenster, {capture: true}]);
            } catch (e) {
                // none
            }
        // Reading the frame count is how a page finds frames by index.
        getter(g, 'length', function (ziel, dies) {
            var n = anwenden(ziel, dies, []);
            if (n)
                alle_fenster();
            return n;
        });
    }

    // ---- start ----

    try {
        if (!ist_geschuetzt(oben, proto_von(oben)))
            schuetzen(oben);
    } catch (e) {
        // never break the page
    }
})(__FLAGS__);
