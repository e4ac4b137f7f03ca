#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# Fetches EasyList and EasyPrivacy from Debian's uBlock Origin package into
# bench/daten/ (git-ignored) once, and prints the folder that holds them.
set -eu

daten="$(cd "$(dirname "$0")" && pwd)/daten"
listen="$daten/pkg/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist"
if [ ! -f "$listen/easylist.txt" ]; then
    mkdir -p "$daten"
    cd "$daten"
    rm -f webext-ublock-origin-chromium_*.deb
    apt-get download webext-ublock-origin-chromium >&2
    dpkg-deb -x webext-ublock-origin-chromium_*.deb pkg
fi
echo "$listen"
