#!/usr/bin/env bash
# Builds Quirnel in its checkout and starts it in a window, in the directory
# this script was started from (where the files the program saves land).
# Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DQUIRNEL_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target quirnel
exec "$root/build/bin/quirnel" "$@"
