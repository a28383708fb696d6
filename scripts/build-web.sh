#!/usr/bin/env bash
# Builds Quirnel for the browser into build-web/site/: the page (web/), the
# single-threaded program and the threaded one (used when the page is
# cross-origin isolated). Needs Debian's emscripten (scripts/deps.sh --web).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${JOBS:-$(nproc)}"
for variant in single threads; do
  dir="build-web/$variant"
  threads=OFF
  [ "$variant" = threads ] && threads=ON
  emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQUIRNEL_WEB_THREADS="$threads" >/dev/null
  cmake --build "$dir" -j"$jobs" --target quirnel
done
site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/page.js web/page.css web/lessons.js "$site"/
cp build-web/single/bin/quirnel.js build-web/single/bin/quirnel.wasm "$site"/
cp build-web/threads/bin/quirnel-mt.js build-web/threads/bin/quirnel-mt.wasm \
  build-web/threads/bin/quirnel-mt.worker.js "$site"/
echo "site: $site"
