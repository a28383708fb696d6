#!/usr/bin/env bash
# The snapshot key in the window, on a virtual X server: F12 and PrintScreen
# each save the next quirnel-NNNN.png in the directory the program was
# started from, with the parameters inside, and the title bar names the file.
# Usage: snapshot_key.sh PROGRAM
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$2
test_name=snapshot_key
source "$(dirname "$0")/window_support.sh"
start_window -- "$program" -t
# Past the text logo to the main menu, then the two snapshot keys.
xdotool windowfocus --sync "$window" key --window "$window" space
title_has() {
  for _ in $(seq 1 50); do
    case $(xdotool getwindowname "$window") in *"$1"*) return 0 ;; esac
    sleep 0.1
  done
  fail "the title bar does not say '$1': $(xdotool getwindowname "$window")"
}
sleep 0.3
xdotool key --window "$window" F12
expect_file quirnel-0001.png
title_has "saved quirnel-0001.png"
xdotool key --window "$window" Print
expect_file quirnel-0002.png
title_has "saved quirnel-0002.png"
for f in quirnel-0001.png quirnel-0002.png; do
  grep -q "Quirnel parameters" "$f" || fail "$f holds no parameters"
  size=$(identify -format '%wx%h' "$f")
  [ "$size" = 640x400 ] || fail "$f is $size, not the text screen's 640x400"
done
[ ! -e quirnel-0003.png ] || fail "one key press saved two pictures"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with $status"
echo "snapshot_key: quirnel-0001.png and quirnel-0002.png saved from the window"
