#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# Compares our blocking with a full-syntax reference engine (@ghostery/adblocker
# from npm, installed into bench/daten/ once, never shipped) on a request file,
# with EasyList and EasyPrivacy from Debian's uBlock Origin package.
#   bench/vergleich.sh [path/to/bench_vergleich] [REQUESTS]
# Prints recall, blocks the reference does not make, blocks a list exception
# allows, and every differing request into bench/daten/vergleich-unterschiede.tsv.
set -eu

hier=$(cd "$(dirname "$0")" && pwd)
daten="$hier/daten"
programm=${1:-"$hier/../build/normal/bench/bench_vergleich"}
anfragen=${2:-/work/shared/data/requests-brave.tsv}
mkdir -p "$daten"
listen=$("$hier/listen_holen.sh")

if [ ! -d "$daten/npm/node_modules/@ghostery/adblocker" ]; then
    mkdir -p "$daten/npm"
    (cd "$daten/npm" && npm install --no-save --silent @ghostery/adblocker@2 >&2)
fi

cut -f1-3 "$anfragen" > "$daten/vergleich-anfragen.tsv"
NK_NODE_MODULES="$daten/npm/node_modules" node "$hier/vergleich/referenz.mjs" \
    "$daten/vergleich-anfragen.tsv" "$listen/easylist.txt" "$listen/easyprivacy.txt" > "$daten/referenz.tsv"
"$programm" "$daten/vergleich-anfragen.tsv" "$listen/easylist.txt" "$listen/easyprivacy.txt" > "$daten/wir.tsv" \
    2> "$daten/wir-info.txt"
echo "lists: $(cat "$daten/wir-info.txt")"

paste "$daten/vergleich-anfragen.tsv" "$daten/referenz.tsv" "$daten/wir.tsv" | awk -F'\t' -v OFS='\t' \
    -v unterschiede="$daten/vergleich-unterschiede.tsv" '
# columns: 1 url, 2 type, 3 first party, 4 ref blocked, 5 ref exception, 6 ref rule,
#          7 our blocked, 8 our reason, 9 list exception applies
{
    ref = $4 + 0; wir = $7 + 0
    if (ref) { ref_n++; if (wir) beide++ }
    if (wir) wir_n++
    if (wir && !ref && $8 == "R") { regel_mehr++ }
    if (wir && !ref && $8 == "D") { domain_mehr++ }
    if (wir && $9 == 1) { ausnahme++ }
    if (wir && !ref && $5 == 1) { ref_ausnahme++ }
    if (ref != wir) {
        art = ref ? "nur-referenz" : ("nur-wir-" $8)
        print art, $2, ($3 == "" ? "(ohne)" : $3), $1, $6 > unterschiede
    }
}
END {
    printf "requests: %d\n", NR
    printf "reference_blocks: %d\n", ref_n
    printf "our_blocks: %d\n", wir_n
    printf "recall: %.2f %%\n", ref_n ? 100 * beide / ref_n : 100
    printf "blocked_by_rule_reference_allows: %d\n", regel_mehr
    printf "blocked_by_domain_list_reference_allows: %d\n", domain_mehr
    printf "blocked_although_list_exception_allows: %d\n", ausnahme
    printf "blocked_where_reference_applies_exception: %d\n", ref_ausnahme
}'
