#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# Page loads of the bare engine and of the browser (defaults with EasyList +
# EasyPrivacy, every switch off), alternating, through a loopback server.
#   bench/run_seitenladen.sh [path/to/bench_seitenladen] [--laeufe N] [--verzoegerung MS] [--ohne SCHALTER,...]
#                            [--nur artikel|nachrichten] [--kontrolle]
set -eu

hier=$(cd "$(dirname "$0")" && pwd)
programm="$hier/../build/normal/bench/bench_seitenladen"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    programm=$1
    shift
fi
listen=$("$hier/listen_holen.sh")
exec "$programm" "$@" "$listen/easylist.txt" "$listen/easyprivacy.txt"
