#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# Installs the build into a temporary prefix and checks what lands there.
set -eu
build="$1"
ziel="$(mktemp -d)"
trap 'rm -rf "$ziel"' EXIT

cmake --install "$build" --prefix "$ziel" >/dev/null

erwartet="bin/nebelkauz
share/applications/de.nebelkauz.Nebelkauz.desktop
share/doc/nebelkauz/changelog.gz
share/doc/nebelkauz/copyright
share/icons/hicolor/scalable/apps/de.nebelkauz.Nebelkauz.svg
share/man/de/man1/nebelkauz.1.gz
share/man/man1/nebelkauz.1.gz
share/metainfo/de.nebelkauz.Nebelkauz.metainfo.xml"
gefunden="$(cd "$ziel" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$gefunden" != "$erwartet" ]; then
    echo "Installierte Dateien weichen ab:"
    echo "$gefunden"
    exit 1
fi
[ -x "$ziel/bin/nebelkauz" ] || { echo "bin/nebelkauz ist nicht ausführbar"; exit 1; }

desktop-file-validate "$ziel/share/applications/de.nebelkauz.Nebelkauz.desktop"
appstreamcli validate --no-net --strict "$ziel/share/metainfo/de.nebelkauz.Nebelkauz.metainfo.xml"

# The launcher entry hands the addresses it is given to the browser and
# claims web links, so the desktop can make it the default browser.
starter="$ziel/share/applications/de.nebelkauz.Nebelkauz.desktop"
grep -qx 'Exec=nebelkauz %U' "$starter" || { echo "Starter ohne Exec=nebelkauz %U"; exit 1; }
grep -qx 'MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;' "$starter" ||
    { echo "Starter ohne MimeType für Webadressen"; exit 1; }

# The manual pages are well-formed for man (no groff warnings), in both languages.
for seite in "$ziel/share/man/man1/nebelkauz.1.gz" "$ziel/share/man/de/man1/nebelkauz.1.gz"; do
    warnungen="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$seite" 2>&1 >/dev/null)"
    [ -z "$warnungen" ] || { echo "$seite: $warnungen"; exit 1; }
    zcat "$seite" | grep -q '^\.TH NEBELKAUZ 1 .*Nebelkauz [0-9]' || { echo "$seite ohne Version"; exit 1; }
done
echo "Installation in Ordnung"
