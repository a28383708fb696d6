#!/usr/bin/env bash
# Builds Quirnel and starts it in a window. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUIRNEL_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quirnel
exec build/bin/quirnel "$@"
