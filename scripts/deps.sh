#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
#   --web   also what the browser build and its tests need
#   --test  also what the tests use (includes --web)
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev)
web=(emscripten chromium)
# Node may come from elsewhere (its own npm included): only when missing.
command -v npm >/dev/null || web+=(nodejs npm)
case "${1:-}" in
--test)
  # Used by tests when present: a virtual X server with a tool that types into
  # its windows, tools that read what we write or install, for the fuzz
  # targets clang with its libFuzzer and sanitizer runtimes, the Debian
  # package tools (dpkg-shlibdeps, lintian), and the browser.
  packages+=(xvfb xauth xdotool ghostscript imagemagick desktop-file-utils appstream man-db
    clang clang-format libclang-rt-14-dev dpkg-dev lintian "${web[@]}")
  ;;
--web)
  packages+=("${web[@]}")
  ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
