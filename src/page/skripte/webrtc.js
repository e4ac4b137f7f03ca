// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// WebRTC guard. Runs in the page's own world before any script of the page,
// in every frame. A page can reach a fresh copy of every interface through a
// frame it makes itself, before any injected script could have run there, so
// every window this window hands out is guarded before the page sees it.
//
// __WEBRTC__ is {"aus": true} when a proxy is in use: WebRTC would gather
// candidates and resolve its servers' names around the proxy, so its
// interfaces are removed. Otherwise {"aus": false}: ICE servers whose host is
// on a block list are refused; the browser answers a check image per host
// (loaded: free, failed: blocked), and the connection learns its servers
// only once all checks are answered.
(function () {
    'use strict';

    var vorgabe = __WEBRTC__;

    var anwenden = Reflect.apply;
    var bauen = Reflect.construct;
    var eigenschaft = Object.defineProperty;
    var beschreibung = Object.getOwnPropertyDescriptor;
    var Versprechen = Promise;
    var dann = Promise.prototype.then;
    var alle = Promise.all;
    var gesehen = new WeakSet();
    var hinzufuegen = WeakSet.prototype.add;
    var enthaelt = WeakSet.prototype.has;
    // Everything the checks use is taken now, before the page can replace it:
    // a replaced push, slice or setter would let an unchecked server through.
    var Text = String;
    var kodieren = encodeURIComponent;
    var schieben = Array.prototype.push;
    var ausschnitt = String.prototype.slice;
    var stelle_von = String.prototype.indexOf;
    var letzte_stelle = String.prototype.lastIndexOf;
    var klein = String.prototype.toLowerCase;
    var zaehler = 0;

    // ---- stand-ins that read as the engine's own ----

    // Every function this guard puts in place is a proxy of the engine's own:
    // name, length, properties, `new`, a wrong receiver and the source text
    // (through the realm's toString, covered below) stay the engine's.
    var ProxyK = Proxy;
    var echt_von = new WeakMap();
    var wm_get = WeakMap.prototype.get, wm_has = WeakMap.prototype.has, wm_set = WeakMap.prototype.set;
    var index_von_t = String.prototype.indexOf, teil_t = String.prototype.slice;
    var teilen = String.prototype.split, verbinden = Array.prototype.join, regex_test = RegExp.prototype.test;
    var stapel_fassen = Error.captureStackTrace;
    var ErrorK = Error, TypeErrorK = TypeError;
    var setze_proto = Reflect.setPrototypeOf, hole_proto = Reflect.getPrototypeOf;
    var ohne_position = /^\s+at .*\((?:<anonymous>|native)\)$/;
    var EIGENE_ZEILE = /\(<anonymous>:\d+:\d+\)$|^\s+at <anonymous>:\d+:\d+$/;

    // An error of the engine raised inside a stand-in gets the stack it would
    // have had without us (taken again from where the trap `wo` was called,
    // with the engine's own frames above ours kept in front).
    function sauber(e, wo) {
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
            if (oben_auf.length) {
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

    // A cycle in a prototype chain is refused as the engine refuses it.
    function proto_falle(selbst) {
        return function setPrototypeOf(ziel, proto) {
            var p = proto;
            while (p !== null && (typeof p === 'object' || typeof p === 'function')) {
                if (p === selbst() || p === ziel) {
                    var grenze = ErrorK.stackTraceLimit, ort = '';
                    try {
                        ErrorK.stackTraceLimit = 2;
                        ort = Text(new ErrorK().stack);
                    } catch (x) {
                        // as for Object.setPrototypeOf
                    } finally {
                        ErrorK.stackTraceLimit = grenze;
                    }
                    if (anwenden(stelle_von, ort, ['Reflect.setPrototypeOf']) >= 0)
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

    function verkleiden(echt, griff) {
        var neu;
        griff.setPrototypeOf = proto_falle(function () { return neu; });
        neu = new ProxyK(echt, griff);
        anwenden(wm_set, echt_von, [neu, echt]);
        return neu;
    }

    // A stand-in for `echt` that runs `tun(echt, dies, argumente)`.
    function stellvertreter(echt, tun) {
        return verkleiden(echt, {
            apply: function apply(ziel, dies, argumente) {
                try {
                    return tun(ziel, dies, argumente);
                } catch (e) {
                    sauber(e, apply);
                    throw e;
                }
            }
        });
    }

    // The realm's toString shows a stand-in's engine function.
    function text_verkleiden(w) {
        try {
            var fp = w.Function.prototype;
            var d = beschreibung(fp, 'toString');
            if (!d || typeof d.value !== 'function')
                return;
            d.value = stellvertreter(d.value, function (ziel, dies, argumente) {
                if (anwenden(wm_has, echt_von, [dies]))
                    return anwenden(ziel, anwenden(wm_get, echt_von, [dies]), []);
                try {
                    return anwenden(ziel, dies, argumente);
                } catch (e) {
                    empfaenger_fix(e, dies);
                    throw e;
                }
            });
            eigenschaft(fp, 'toString', d);
        } catch (e) {
            // stays
        }
    }

    var NAMEN = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel', 'RTCSessionDescription',
        'RTCIceCandidate', 'RTCRtpSender', 'RTCRtpReceiver', 'RTCRtpTransceiver', 'RTCDtlsTransport',
        'RTCIceTransport', 'RTCSctpTransport', 'RTCCertificate', 'RTCPeerConnectionIceEvent',
        'RTCPeerConnectionIceErrorEvent', 'RTCDataChannelEvent', 'RTCTrackEvent', 'RTCDTMFSender',
        'RTCDTMFToneChangeEvent', 'RTCStatsReport', 'RTCError', 'RTCErrorEvent', 'RTCEncodedAudioFrame',
        'RTCEncodedVideoFrame'];

    // Host of an ICE server address: "stun:host:port", "turn:[::1]:3478?transport=tcp".
    function host_von(adresse) {
        var text = Text(adresse);
        var rest = anwenden(ausschnitt, text, [anwenden(stelle_von, text, [':']) + 1]);
        if (anwenden(ausschnitt, rest, [0, 2]) === '//')
            rest = anwenden(ausschnitt, rest, [2]);
        for (var i = 0; i < rest.length; i++) {
            var c = rest[i];
            if (c === '?' || c === '#' || c === '/') {
                rest = anwenden(ausschnitt, rest, [0, i]);
                break;
            }
        }
        if (rest[0] === '[')
            return anwenden(klein, anwenden(ausschnitt, rest, [1, anwenden(stelle_von, rest, [']'])]), []);
        var doppelpunkt = anwenden(letzte_stelle, rest, [':']);
        return anwenden(klein, doppelpunkt >= 0 ? anwenden(ausschnitt, rest, [0, doppelpunkt]) : rest, []);
    }

    // An own data property, whatever setters the page put on Object.prototype.
    function setzen(objekt, name, wert) {
        eigenschaft(objekt, name, { value: wert, writable: true, enumerable: true, configurable: true });
    }

    function guard(w) {
        var Bild = w.Image;
        var src_setzen = beschreibung(w.HTMLImageElement.prototype, 'src').set;
        var ereignis = w.EventTarget.prototype.addEventListener;

        // Resolves with true when the browser lets this host through.
        function frei(host) {
            return new Versprechen(function (ja) {
                var bild = new Bild();
                anwenden(ereignis, bild, ['load', function () { ja(true); }]);
                anwenden(ereignis, bild, ['error', function () { ja(false); }]);
                zaehler += 1;
                anwenden(src_setzen, bild, ['nk-ice:' + kodieren(host) + '?' + zaehler]);
            });
        }

        // The servers of `konfiguration` that may be used (an array, maybe empty).
        function pruefen(konfiguration) {
            var server = konfiguration && konfiguration.iceServers;
            if (!server || typeof server.length !== 'number' || server.length === 0)
                return Versprechen.resolve([]);
            var liste = [];
            var fragen = [];
            for (var i = 0; i < server.length; i++) {
                var eintrag = server[i];
                var urls = eintrag && eintrag.urls;
                urls = typeof urls === 'string' ? [urls] : urls;
                if (!urls || typeof urls.length !== 'number')
                    continue;
                var kopie = {};
                setzen(kopie, 'urls', []);
                setzen(kopie, 'username', eintrag.username);
                setzen(kopie, 'credential', eintrag.credential);
                anwenden(schieben, liste, [kopie]);
                for (var j = 0; j < urls.length; j++) {
                    (function (ziel, url) {
                        anwenden(schieben, fragen, [anwenden(dann, frei(host_von(url)), [function (ok) {
                            if (ok)
                                anwenden(schieben, ziel.urls, [url]);
                        }])]);
                    })(kopie, Text(urls[j]));
                }
            }
            return anwenden(dann, anwenden(alle, Versprechen, [fragen]), [function () {
                var frei_liste = [];
                for (var k = 0; k < liste.length; k++)
                    if (liste[k].urls.length > 0)
                        anwenden(schieben, frei_liste, [liste[k]]);
                return frei_liste;
            }]);
        }

        var Echt = w.RTCPeerConnection;
        if (typeof Echt !== 'function')
            return;
        var proto = Echt.prototype;
        var setze_konfiguration = proto.setConfiguration;
        var lies_konfiguration = proto.getConfiguration;
        var setze_lokal = proto.setLocalDescription;
        var bereit = new WeakMap();

        function ohne_server(konfiguration) {
            var ergebnis = {};
            if (konfiguration)
                for (var k in konfiguration)
                    setzen(ergebnis, k, konfiguration[k]);
            setzen(ergebnis, 'iceServers', []);
            return ergebnis;
        }

        function nachreichen(verbindung, konfiguration) {
            bereit.set(verbindung, anwenden(dann, pruefen(konfiguration), [function (erlaubt) {
                if (erlaubt.length === 0)
                    return;
                var neu = anwenden(lies_konfiguration, verbindung, []);
                setzen(neu, 'iceServers', erlaubt);
                anwenden(setze_konfiguration, verbindung, [neu]);
            }]));
        }

        var griff = {
            construct: function construct(ziel, argumente, neu_ziel) {
                try {
                    var konfiguration = argumente[0];
                    // Anything but a dictionary goes to the engine as it came, to be refused there.
                    var neu_argumente = [konfiguration !== null && typeof konfiguration === 'object'
                                         ? ohne_server(konfiguration) : konfiguration];
                    for (var i = 1; i < argumente.length; i++)
                        setzen(neu_argumente, i, argumente[i]);
                    var verbindung = bauen(ziel, neu_argumente, neu_ziel === Geschuetzt ? ziel : neu_ziel);
                    nachreichen(verbindung, konfiguration);
                    return verbindung;
                } catch (e) {
                    sauber(e, construct);
                    throw e;
                }
            }
        };
        var Geschuetzt = verkleiden(Echt, griff);
        var dk = beschreibung(proto, 'constructor');
        if (dk) {
            dk.value = Geschuetzt;
            eigenschaft(proto, 'constructor', dk);
        }
        var methode = function (name, tun) {
            var d = beschreibung(proto, name);
            if (!d || typeof d.value !== 'function')
                return;
            d.value = stellvertreter(d.value, tun);
            eigenschaft(proto, name, d);
        };
        methode('setConfiguration', function (ziel, dies, argumente) {
            var konfiguration = argumente[0];
            anwenden(ziel, dies, [ohne_server(konfiguration)]);
            nachreichen(dies, konfiguration);
        });
        // Gathering starts with the local description: only after the checks.
        methode('setLocalDescription', function (ziel, dies, argumente) {
            var warten = bereit.get(dies) || Versprechen.resolve();
            return anwenden(dann, warten, [function () {
                return anwenden(ziel, dies, argumente);
            }]);
        });
        ['RTCPeerConnection', 'webkitRTCPeerConnection'].forEach(function (name) {
            var d = beschreibung(w, name);
            if (d && d.value === Echt) {
                d.value = Geschuetzt;
                eigenschaft(w, name, d);
            }
        });
    }

    function entfernen(w) {
        for (var i = 0; i < NAMEN.length; i++) {
            try {
                delete w[NAMEN[i]];
            } catch (e) {
                // a frame of another origin: its own copy of this script guards it
            }
        }
    }

    function schuetzen(w) {
        try {
            if (!w || anwenden(enthaelt, gesehen, [w]))
                return;
            // Throws for a window of another origin, which is guarded by its own copy.
            void w.document;
            anwenden(hinzufuegen, gesehen, [w]);
        } catch (e) {
            return;
        }
        if (vorgabe.aus)
            entfernen(w);
        else
            guard(w);
        haken(w);
    }

    function alle_rahmen(w) {
        try {
            for (var i = 0; i < w.length; i++)
                schuetzen(w[i]);
        } catch (e) {
            // nothing to guard
        }
    }

    // Every way this window hands out another window guards it first.
    function haken(w) {
        text_verkleiden(w);
        function getter(klasse, name, fenster_von) {
            var k = w[klasse];
            var d = k && beschreibung(k.prototype, name);
            if (!d || !d.get)
                return;
            d.get = stellvertreter(d.get, function (ziel, dies) {
                var wert = anwenden(ziel, dies, []);
                schuetzen(fenster_von(wert));
                return wert;
            });
            eigenschaft(k.prototype, name, d);
        }
        var selbst = function (x) { return x; };
        var von_dokument = function (x) { return x && x.defaultView; };
        getter('HTMLIFrameElement', 'contentWindow', selbst);
        getter('HTMLIFrameElement', 'contentDocument', von_dokument);
        getter('HTMLFrameElement', 'contentWindow', selbst);
        getter('HTMLFrameElement', 'contentDocument', von_dokument);
        getter('HTMLObjectElement', 'contentWindow', selbst);
        getter('HTMLObjectElement', 'contentDocument', von_dokument);

        var d_open = beschreibung(w, 'open');
        if (d_open && typeof d_open.value === 'function') {
            d_open.value = stellvertreter(d_open.value, function (ziel, dies, argumente) {
                var neu = anwenden(ziel, dies, argumente);
                schuetzen(neu);
                return neu;
            });
            eigenschaft(w, 'open', d_open);
        }

        // window[0] and frames[0] cannot be intercepted: after every change of
        // the document that can add a frame, the new frames are guarded at once.
        function nach(klasse, name) {
            var k = w[klasse];
            var ziel = k && k.prototype;
            var d = ziel && beschreibung(ziel, name);
            if (!d)
                return;
            if (typeof d.value === 'function') {
                d.value = stellvertreter(d.value, function (ziel, dies, argumente) {
                    var ergebnis = anwenden(ziel, dies, argumente);
                    alle_rahmen(w);
                    return ergebnis;
                });
                eigenschaft(ziel, name, d);
            } else if (d.set) {
                d.set = stellvertreter(d.set, function (ziel, dies, argumente) {
                    var ergebnis = anwenden(ziel, dies, argumente);
                    alle_rahmen(w);
                    return ergebnis;
                });
                eigenschaft(ziel, name, d);
            }
        }
        var node = ['appendChild', 'insertBefore', 'replaceChild'];
        for (var i = 0; i < node.length; i++)
            nach('Node', node[i]);
        var element = ['append', 'prepend', 'before', 'after', 'replaceWith', 'replaceChildren',
            'insertAdjacentElement', 'insertAdjacentHTML', 'innerHTML', 'outerHTML'];
        for (var j = 0; j < element.length; j++)
            nach('Element', element[j]);
        var dokument = ['append', 'prepend', 'replaceChildren', 'write', 'writeln'];
        for (var m = 0; m < dokument.length; m++)
            nach('Document', dokument[m]);
        nach('DocumentFragment', 'append');
        nach('DocumentFragment', 'prepend');
        nach('DocumentFragment', 'replaceChildren');
        nach('ShadowRoot', 'innerHTML');
        nach('Range', 'insertNode');
        nach('Range', 'surroundContents');
    }

    schuetzen(window);
})();
