#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# Fetches EasyList and EasyPrivacy from Debian's uBlock Origin package, builds a
# mixed request file (ordinary first-party and CDN requests, ad/tracker
# requests derived from the lists' own rules) and runs bench_filter on them.
#   bench/run_bench.sh [path/to/bench_filter [--repeat N]]
# Options after the program go to bench_filter. The lists stay in
# bench/daten/ (git-ignored).
set -eu

hier=$(cd "$(dirname "$0")" && pwd)
daten="$hier/daten"
programm=${1:-"$hier/../build/normal/bench/bench_filter"}
[ $# -gt 0 ] && shift
mkdir -p "$daten"
cd "$daten"

listen=$("$hier/listen_holen.sh")
easylist="$listen/easylist.txt"
easyprivacy="$listen/easyprivacy.txt"

# Request file: about 60 % ordinary requests, 40 % derived from blocking rules.
anfragen="$daten/anfragen.tsv"
cat "$easylist" "$easyprivacy" | awk -v OFS='\t' '
BEGIN {
    srand(42)
    n = split("www.spiegel.de www.zeit.de www.heise.de www.tagesschau.de www.wikipedia.org " \
              "www.amazon.de www.ebay.de www.otto.de www.chefkoch.de www.golem.de " \
              "www.bbc.co.uk www.theguardian.com www.nytimes.com www.reddit.com news.ycombinator.com " \
              "www.github.com www.stackoverflow.com www.debian.org www.kicker.de www.bild.de", seiten, " ")
    m = split("cdnjs.cloudflare.com fonts.gstatic.com ajax.googleapis.com upload.wikimedia.org " \
              "cdn.jsdelivr.net unpkg.com i.imgur.com static.xx.fbcdn.net", cdns, " ")
    t = split("script image stylesheet xmlhttprequest font subdocument media ping other websocket", typen, " ")
}
# Blocking rules of the shape "||domain..." give ad and tracker URLs.
/^\|\|[a-z0-9.-]+/ {
    zeile = $0
    sub(/\$.*/, "", zeile)
    sub(/^\|\|/, "", zeile)
    gsub(/[\^|]/, "/", zeile)
    gsub(/\*/, "x", zeile)
    if (zeile !~ /\//) zeile = zeile "/"
    regeln[++r] = zeile
}
END {
    gesamt = 20000
    for (i = 0; i < gesamt; i++) {
        seite = seiten[int(rand() * n) + 1]
        basis = seite; sub(/^www\./, "", basis)
        x = rand()
        if (x < 0.45) {
            # The page'"'"'s own resources.
            wahl = int(rand() * 4)
            if (wahl == 0) url = "https://" seite "/static/js/app." i ".js"
            else if (wahl == 1) url = "https://img." basis "/bilder/2024/foto_" i ".jpg?w=640"
            else if (wahl == 2) url = "https://" seite "/api/v2/artikel?id=" i "&seite=3"
            else url = "https://static." basis "/css/main.css"
            typ = (wahl == 0 ? "script" : (wahl == 1 ? "image" : (wahl == 2 ? "xmlhttprequest" : "stylesheet")))
        } else if (x < 0.6) {
            url = "https://" cdns[int(rand() * m) + 1] "/lib/v" i "/bundle.min.js"
            typ = "script"
        } else {
            url = "https://" regeln[int(rand() * r) + 1]
            if (rand() < 0.5) url = url "?id=" i "&ref=" seite
            typ = typen[int(rand() * t) + 1]
        }
        print url, typ, (rand() < 0.05 ? "" : "https://" seite "/artikel/" i)
    }
}' > "$anfragen"

"$programm" --decisions "$daten/entscheidungen.tsv" "$@" "$anfragen" "$easylist" "$easyprivacy"
