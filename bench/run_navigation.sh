#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# The page scripts' work per top-level navigation with EasyList + EasyPrivacy.
#   bench/run_navigation.sh [path/to/bench_navigation]
set -eu

hier=$(cd "$(dirname "$0")" && pwd)
programm=${1:-"$hier/../build/normal/bench/bench_navigation"}
listen=$("$hier/listen_holen.sh")
exec "$programm" "$listen/easylist.txt" "$listen/easyprivacy.txt"
