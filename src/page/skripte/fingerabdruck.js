// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Runs in the page's own world before any script of the page. Everything it
// needs later is taken now, so a page that replaces Math, Reflect or the
// canvas methods afterwards cannot steer or observe the noise.
(function () {
    'use strict';

    var flags = __FLAGS__;

    var anwenden = Reflect.apply;
    var eigenschaft = Object.defineProperty;
    var hat_eigene = Object.prototype.hasOwnProperty;
    var imul = Math.imul;
    var floor = Math.floor;
    var global = globalThis;

    function schnittstelle(name) {
        var s = global[name];
        return typeof s === 'function' && s.prototype ? s : null;
    }

    // 32-bit FNV-1a over UTF-16 code units.
    function fnv1a(text) {
        var h = 0x811C9DC5;
        for (var i = 0; i < text.length; i++) {
            h ^= text.charCodeAt(i);
            h = imul(h, 0x01000193) >>> 0;
        }
        return h >>> 0;
    }

    // Mulberry32.
    function generator(start) {
        var zustand = start >>> 0;
        return function () {
            zustand = (zustand + 0x6D2B79F5) >>> 0;
            var t = imul(zustand ^ (zustand >>> 15), zustand | 1) >>> 0;
            t = ((t + imul(t ^ (t >>> 7), t | 61)) ^ t) >>> 0;
            return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
        };
    }

    var host = '';
    try {
        host = String(global.location.hostname || '');
    } catch (e) {
        host = '';
    }
    var seite_seed = fnv1a(host + ':' + String(flags.seed));

    function fest(proto, name, wert) {
        try {
            eigenschaft(proto, name, {
                get: function () { return wert; },
                configurable: true,
                enumerable: false
            });
        } catch (e) {
            // The property stays as it was.
        }
    }

    // Plain assignment, as the page itself would do it; `bauen` gets the saved method.
    function umhuellen(proto, name, bauen) {
        try {
            var gesichert = proto[name];
            if (typeof gesichert !== 'function')
                return;
            proto[name] = bauen(gesichert);
        } catch (e) {
            // The method stays as it was.
        }
    }

    // One failing section must not cost the others.
    function abschnitt(an, arbeit) {
        if (!an)
            return;
        try {
            arbeit();
        } catch (e) {
            // This section stays off.
        }
    }

    abschnitt(flags.hardware, function () {
        var navigator_if = schnittstelle('Navigator');
        if (navigator_if) {
            fest(navigator_if.prototype, 'hardwareConcurrency', 4);
            fest(navigator_if.prototype, 'deviceMemory', 8);
            fest(navigator_if.prototype, 'userAgentData', undefined);
        }
    });

    abschnitt(flags.bildschirm, function () {
        var screen_if = schnittstelle('Screen');
        if (screen_if) {
            fest(screen_if.prototype, 'width', 1920);
            fest(screen_if.prototype, 'height', 1080);
            fest(screen_if.prototype, 'availWidth', 1920);
            fest(screen_if.prototype, 'availHeight', 1040);
            fest(screen_if.prototype, 'colorDepth', 24);
            fest(screen_if.prototype, 'pixelDepth', 24);
        }
    });

    abschnitt(flags.canvas, function () {
        var canvas_if = schnittstelle('HTMLCanvasElement');
        var kontext_if = schnittstelle('CanvasRenderingContext2D');
        if (canvas_if && kontext_if) {
            var get_image_data = kontext_if.prototype.getImageData;
            var put_image_data = kontext_if.prototype.putImageData;
            var draw_image = kontext_if.prototype.drawImage;
            var get_context = canvas_if.prototype.getContext;
            var create_element = Document.prototype.createElement;
            var breite = Object.getOwnPropertyDescriptor(canvas_if.prototype, 'width');
            var hoehe = Object.getOwnPropertyDescriptor(canvas_if.prototype, 'height');
            var bild_daten = Object.getOwnPropertyDescriptor(ImageData.prototype, 'data').get;

            var pixel_rauschen = function (daten) {
                var zufall = generator(seite_seed);
                var laenge = daten.length;
                var pos = 0;
                while (pos < laenge) {
                    daten[pos] ^= 1;
                    pos += 4 * (1 + floor(zufall() * 60));
                }
            };

            // A noised copy of `quelle`; the page's own canvas is never touched.
            // Whatever fails (zero size, a tainted source) leaves the source itself,
            // so the saved method then answers, or throws, exactly as without us.
            var kopie = function (quelle) {
                try {
                    var b = anwenden(breite.get, quelle, []);
                    var h = anwenden(hoehe.get, quelle, []);
                    var neu = anwenden(create_element, global.document, ['canvas']);
                    anwenden(breite.set, neu, [b]);
                    anwenden(hoehe.set, neu, [h]);
                    var kontext = anwenden(get_context, neu, ['2d']);
                    anwenden(draw_image, kontext, [quelle, 0, 0]);
                    var bild = anwenden(get_image_data, kontext, [0, 0, b, h]);
                    pixel_rauschen(anwenden(bild_daten, bild, []));
                    anwenden(put_image_data, kontext, [bild, 0, 0]);
                    return neu;
                } catch (e) {
                    return quelle;
                }
            };

            umhuellen(kontext_if.prototype, 'getImageData', function (gesichert) {
                return function getImageData(sx, sy, sw, sh) {
                    var bild = anwenden(gesichert, this, arguments);
                    try {
                        pixel_rauschen(anwenden(bild_daten, bild, []));
                    } catch (e) {
                        // The page gets the image as read.
                    }
                    return bild;
                };
            });
            umhuellen(canvas_if.prototype, 'toDataURL', function (gesichert) {
                return function toDataURL() {
                    return anwenden(gesichert, kopie(this), arguments);
                };
            });
            umhuellen(canvas_if.prototype, 'toBlob', function (gesichert) {
                return function toBlob(callback) {
                    return anwenden(gesichert, kopie(this), arguments);
                };
            });
        }
    });

    abschnitt(flags.audio, function () {
        var puffer_if = schnittstelle('AudioBuffer');
        if (puffer_if) {
            umhuellen(puffer_if.prototype, 'getChannelData', function (gesichert) {
                return function getChannelData(channel) {
                    var daten = anwenden(gesichert, this, arguments);
                    try {
                        if (!anwenden(hat_eigene, this, ['__nk'])) {
                            eigenschaft(this, '__nk', {
                                value: 1,
                                enumerable: false,
                                writable: false,
                                configurable: false
                            });
                            var zufall = generator((seite_seed ^ 0x9E3779B9) >>> 0);
                            var laenge = daten.length;
                            var pos = 0;
                            while (pos < laenge) {
                                daten[pos] += (zufall() - 0.5) * 1e-7;
                                pos += 1 + floor(zufall() * 100);
                            }
                        }
                    } catch (e) {
                        // The page gets the samples as read.
                    }
                    return daten;
                };
            });
        }
        var analyser_if = schnittstelle('AnalyserNode');
        if (analyser_if) {
            umhuellen(analyser_if.prototype, 'getFloatFrequencyData', function (gesichert) {
                return function getFloatFrequencyData(array) {
                    anwenden(gesichert, this, arguments);
                    try {
                        var zufall = generator((seite_seed ^ 0x85EBCA6B) >>> 0);
                        var laenge = array.length;
                        for (var i = 0; i < laenge; i++)
                            array[i] += (zufall() - 0.5) * 0.1;
                    } catch (e) {
                        // The page gets the spectrum as read.
                    }
                };
            });
        }
    });

    abschnitt(flags.webgl, function () {
        ['WebGLRenderingContext', 'WebGL2RenderingContext'].forEach(function (name) {
            var gl_if = schnittstelle(name);
            if (!gl_if)
                return;
            umhuellen(gl_if.prototype, 'getParameter', function (gesichert) {
                return function getParameter(pname) {
                    if (pname === 37445)
                        return 'Google Inc.';
                    if (pname === 37446)
                        return 'ANGLE (Generic Renderer)';
                    return anwenden(gesichert, this, arguments);
                };
            });
        });
    });
})();
