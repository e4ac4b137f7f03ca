// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Element hiding. Runs in an isolated world at document creation, so the page
// can neither see nor overwrite this function.
(function () {
    'use strict';
    var css = __CSS__;
    function einfuegen() {
        var stil = document.createElement('style');
        stil.textContent = css;
        (document.head || document.documentElement).appendChild(stil);
    }
    if (document.documentElement) {
        einfuegen();
    } else {
        document.addEventListener('DOMContentLoaded', einfuegen, { once: true });
    }
})();
