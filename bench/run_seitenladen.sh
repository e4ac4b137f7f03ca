#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# Page loads of the bare engine and of the browser (defaults with EasyList +
# EasyPrivacy, every switch off), alternating, through a loopback server;
# offscreen in child processes, or with --x on a virtual X display, or with
# --programm as the real program on that display (see bench/README.md).
#   bench/run_seitenladen.sh [path/to/bench_seitenladen] [--laeufe N] [--verzoegerung MS] [--ohne SCHALTER,...]
#                            [--nur artikel|nachrichten] [--kontrolle] [--x | --programm]
set -eu

hier=$(cd "$(dirname "$0")" && pwd)
programm="$hier/../build/normal/bench/bench_seitenladen"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    programm=$1
    shift
fi
listen=$("$hier/listen_holen.sh")
# The loopback server's certificate, wherever the binary was built.
NK_TESTDATEN=${NK_TESTDATEN:-$hier/../tests/daten}
export NK_TESTDATEN
exec "$programm" "$@" "$listen/easylist.txt" "$listen/easyprivacy.txt"
