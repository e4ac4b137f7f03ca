#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# Builds the Debian package from a build tree and checks its files, its
# dependencies and what lintian says. Usage: pruefe_paket.sh <build> <version>
set -eu
build="$1"
version="$2"
ziel="$(mktemp -d)"
trap 'rm -rf "$ziel"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$ziel" >"$ziel/cpack.log" 2>&1 || {
    cat "$ziel/cpack.log"
    exit 1
}
deb="$ziel/nebelkauz_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "Paket fehlt: $deb"; ls "$ziel"; exit 1; }

# Every file, and nothing else (directories aside).
erwartet="./usr/bin/nebelkauz
./usr/share/applications/de.nebelkauz.Nebelkauz.desktop
./usr/share/doc/nebelkauz/changelog.gz
./usr/share/doc/nebelkauz/copyright
./usr/share/icons/hicolor/scalable/apps/de.nebelkauz.Nebelkauz.svg
./usr/share/man/de/man1/nebelkauz.1.gz
./usr/share/man/man1/nebelkauz.1.gz
./usr/share/metainfo/de.nebelkauz.Nebelkauz.metainfo.xml"
gefunden="$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)"
if [ "$gefunden" != "$erwartet" ]; then
    echo "Dateien im Paket weichen ab:"
    echo "$gefunden"
    exit 1
fi
dpkg-deb --fsys-tarfile "$deb" | tar -tv ./usr/bin/nebelkauz | grep -q '^-rwxr-xr-x root/root' ||
    { echo "usr/bin/nebelkauz: falsche Rechte oder Eigentümer"; exit 1; }

# Depends: the libraries of the binary come from dpkg-shlibdeps (with their
# versions), plus the run-time parts that no library link names.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for paket in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6webenginecore6 \
    libqt6webenginewidgets6 libqt6webenginecore6-bin libqt6svg6 qt6-qpa-plugins qt6-translations-l10n fontconfig \
    fonts-dejavu-core fonts-liberation2 fonts-noto-color-emoji; do
    printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -q "^$paket\( \|$\)" ||
        { echo "Depends nennt $paket nicht"; exit 1; }
done
# Computed, not hand-written: shlibdeps adds minimum versions.
printf '%s\n' "$depends" | grep -q 'libc6 (>= ' || { echo "Depends ohne Versionen aus shlibdeps"; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "Version im Paket falsch"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = "nebelkauz" ] || { echo "Paketname falsch"; exit 1; }

# lintian: no errors (warnings are shown, and accepted).
lintian --fail-on error "$deb"
echo "Paket in Ordnung"
