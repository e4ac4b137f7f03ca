// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Element hiding. Runs in an isolated world, so the page can neither see nor
// overwrite it. The style element is kept in that world: when the script runs
// again for the same document (the browser re-applies it after the document
// was committed), it only replaces the text, never adds a second element.
(function () {
    'use strict';
    var css = __CSS__;
    var stil = window.__nk_kosmetik;
    if (stil) {
        stil.textContent = css;
        return;
    }
    stil = document.createElement('style');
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
