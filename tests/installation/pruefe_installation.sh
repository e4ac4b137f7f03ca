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
share/icons/hicolor/scalable/apps/de.nebelkauz.Nebelkauz.svg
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

# The launcher entry must not claim URL handling: the browser always starts
# on its start page and opens nothing from its command line.
if grep -E '^(MimeType=|Exec=.*%[uUfF])' "$ziel/share/applications/de.nebelkauz.Nebelkauz.desktop"; then
    echo "Der Starter darf keine Adressen übernehmen"
    exit 1
fi
echo "Installation in Ordnung"
