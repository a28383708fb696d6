#!/usr/bin/env bash
# Builds Quirnel in its checkout and starts it in a window, in the directory
# this script was started from (where the files the program saves land).
# Arguments go to the program.
#   ./run.sh --web [--port N] [--plain]   builds the browser version and serves it on localhost
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = "--web" ]; then
  shift
  "$root/scripts/deps.sh" --web
  "$root/scripts/build-web.sh"
  exec node "$root/scripts/serve-web.mjs" "$@"
fi
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DQUIRNEL_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target quirnel
exec "$root/build/bin/quirnel" "$@"
