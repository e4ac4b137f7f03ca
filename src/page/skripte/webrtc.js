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
// (loaded → free, failed → blocked), and the connection learns its servers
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

        var Geschuetzt = function RTCPeerConnection(konfiguration) {
            if (!new.target)
                throw new TypeError("Failed to construct 'RTCPeerConnection': Please use the 'new' operator.");
            var argumente = [ohne_server(konfiguration)];
            for (var i = 1; i < arguments.length; i++)
                setzen(argumente, i, arguments[i]);
            var verbindung = bauen(Echt, argumente, new.target);
            nachreichen(verbindung, konfiguration);
            return verbindung;
        };
        eigenschaft(Geschuetzt, 'length', { value: Echt.length, configurable: true });
        Geschuetzt.prototype = proto;
        eigenschaft(proto, 'constructor', { value: Geschuetzt, writable: true, configurable: true });
        if (Echt.generateCertificate)
            Geschuetzt.generateCertificate = Echt.generateCertificate;
        proto.setConfiguration = function setConfiguration(konfiguration) {
            anwenden(setze_konfiguration, this, [ohne_server(konfiguration)]);
            nachreichen(this, konfiguration);
        };
        // Gathering starts with the local description: only after the checks.
        proto.setLocalDescription = function setLocalDescription() {
            var verbindung = this;
            var argumente = arguments;
            var warten = bereit.get(verbindung) || Versprechen.resolve();
            return anwenden(dann, warten, [function () {
                return anwenden(setze_lokal, verbindung, argumente);
            }]);
        };
        var stelle = { value: Geschuetzt, writable: true, configurable: true, enumerable: false };
        eigenschaft(w, 'RTCPeerConnection', stelle);
        if (w.webkitRTCPeerConnection)
            eigenschaft(w, 'webkitRTCPeerConnection', stelle);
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
        function getter(klasse, name, fenster_von) {
            var k = w[klasse];
            var d = k && beschreibung(k.prototype, name);
            if (!d || !d.get)
                return;
            var lesen = d.get;
            eigenschaft(k.prototype, name, {
                get: function () {
                    var wert = anwenden(lesen, this, []);
                    schuetzen(fenster_von(wert));
                    return wert;
                },
                set: d.set,
                enumerable: d.enumerable,
                configurable: true
            });
        }
        var selbst = function (x) { return x; };
        var von_dokument = function (x) { return x && x.defaultView; };
        getter('HTMLIFrameElement', 'contentWindow', selbst);
        getter('HTMLIFrameElement', 'contentDocument', von_dokument);
        getter('HTMLFrameElement', 'contentWindow', selbst);
        getter('HTMLFrameElement', 'contentDocument', von_dokument);
        getter('HTMLObjectElement', 'contentWindow', selbst);
        getter('HTMLObjectElement', 'contentDocument', von_dokument);

        var oeffnen = w.open;
        if (typeof oeffnen === 'function') {
            eigenschaft(w, 'open', {
                value: function open() {
                    var neu = anwenden(oeffnen, this, arguments);
                    schuetzen(neu);
                    return neu;
                },
                writable: true,
                configurable: true
            });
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
                var methode = d.value;
                eigenschaft(ziel, name, {
                    value: function () {
                        var ergebnis = anwenden(methode, this, arguments);
                        alle_rahmen(w);
                        return ergebnis;
                    },
                    writable: true,
                    enumerable: d.enumerable,
                    configurable: true
                });
            } else if (d.set) {
                var setzen = d.set;
                eigenschaft(ziel, name, {
                    get: d.get,
                    set: function (wert) {
                        anwenden(setzen, this, [wert]);
                        alle_rahmen(w);
                    },
                    enumerable: d.enumerable,
                    configurable: true
                });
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
