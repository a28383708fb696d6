#!/usr/bin/env bash
# Builds Quirnel and starts it in a window. Arguments go to the program.
#   ./run.sh --web [--port N]   builds the browser version and serves it on localhost
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  scripts/deps.sh --web
  scripts/build-web.sh
  exec node scripts/serve-web.mjs "$@"
fi
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUIRNEL_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quirnel
exec build/bin/quirnel "$@"
