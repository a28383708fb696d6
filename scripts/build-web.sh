#!/usr/bin/env bash
# Builds Quirnel for the browser into build-web/site/: the page (web/), the
# single-threaded program and the threaded one (used when the page is
# cross-origin isolated), quirnel-render for the page's picture worker, the
# icons the native build draws (in ${QUIRNEL_NATIVE_BUILD:-build}), and the
# service worker with this build's version and files. Needs Debian's
# emscripten (scripts/deps.sh --web).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${JOBS:-$(nproc)}"
native="${QUIRNEL_NATIVE_BUILD:-build}"
for variant in single threads; do
  dir="build-web/$variant"
  threads=OFF
  [ "$variant" = threads ] && threads=ON
  emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQUIRNEL_WEB_THREADS="$threads" >/dev/null
  targets=(quirnel)
  [ "$variant" = single ] && targets+=(quirnel-render)
  cmake --build "$dir" -j"$jobs" --target "${targets[@]}"
done
[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" -j"$jobs" --target quirnel-icon
site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/page.css web/png_pack.js web/picture_worker.js web/sw.js web/manifest.webmanifest \
  docs/KEYS.md "$site"/
# The page's scripts in one file (one request instead of seven), in the order
# they run: each needs those before it.
(cd web && cat lang.js lessons.js app.js page.js png_pack.js touch.js picture.js) >"$site/quirnel-page.js"
cp "$native"/icon/icon-192.png "$native"/icon/icon-512.png "$site"/
cp build-web/single/bin/quirnel-render.js build-web/single/bin/quirnel-render.wasm "$site"/
cp build-web/single/bin/quirnel.js build-web/single/bin/quirnel.wasm "$site"/
cp build-web/threads/bin/quirnel-mt.js build-web/threads/bin/quirnel-mt.wasm \
  build-web/threads/bin/quirnel-mt.worker.js "$site"/
# The service worker caches every file of the site under a version made of
# their contents: a new build gets a new cache.
files=$(cd "$site" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
version=$(cd "$site" && sha256sum $files | sha256sum | cut -c1-16)
list=$(printf "'%s', " ./ $files)
sed -i -e "s|'@VERSION@'|'$version'|" -e "s|\['@FILES@'\]|[${list%, }]|" "$site/sw.js"
echo "site: $site (version $version)"
