#!/usr/bin/env bash
# The window program's language, on a virtual X server: English when the
# locale names another language than Dutch, Dutch for a Dutch locale, and
# -lnl / -len over the locale. The snapshot key (F12) on the text logo gives
# the screen, which must be quirnel-replay's logo in that language.
# Usage: window_language.sh PROGRAM REPLAY
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$2
replay=$3
test_name=window_language
source "$(dirname "$0")/window_support.sh"
printf 'snap nl.png\n' >nl.txt
printf 'snap en.png\n' >en.txt
"$replay" nl.txt -- -t >/dev/null 2>&1 || [ $? = 3 ] || fail "quirnel-replay did not run"
"$replay" en.txt -- -t -len >/dev/null 2>&1 || [ $? = 3 ] || fail "quirnel-replay did not run"
cmp -s nl.png en.png && fail "the Dutch and English logos are the same"

# shows LANGUAGE ENV... -- OPTIONS...: the window's logo is the one in LANGUAGE.
shows() {
  local expected=$1
  shift
  local env=()
  while [ "$1" != "--" ]; do
    env+=("$1")
    shift
  done
  shift
  rm -f quirnel-0001.png
  start_window -- env -u LC_ALL -u LC_MESSAGES -u LANG "${env[@]}" "$program" -t "$@"
  sleep 0.3
  xdotool windowfocus --sync "$window" key --window "$window" F12
  expect_file quirnel-0001.png
  kill -TERM "$pid"
  wait "$pid" || true
  local differing
  differing=$(compare -metric AE quirnel-0001.png "$expected.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "with ${env[*]} $*: not the $expected logo ($differing pixels differ)"
}
shows en LANG=en_GB.UTF-8 --
shows en LC_MESSAGES=de_DE.UTF-8 LANG=nl_NL.UTF-8 --
shows nl LANG=nl_NL.UTF-8 --
shows nl LC_ALL=C LANG=en_US.UTF-8 --
shows nl --
shows nl LANG=en_GB.UTF-8 -- -lnl
shows en LANG=nl_NL.UTF-8 -- -len
echo "window_language: the window follows the locale and -len/-lnl"
