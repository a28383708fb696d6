#!/usr/bin/env bash
# Quick clicks in the window, on a virtual X server: xdotool's click presses
# and releases at once (as a touchpad tap does). Three of them, on the logo,
# on "Einde van dit programma" and on the j of "(j/N)", end the program with 0.
# Usage: quick_clicks.sh PROGRAM
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$2
test_name=quick_clicks
source "$(dirname "$0")/window_support.sh"
start_window -- "$program" -t
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# The screen at 4:3, by a whole factor where it fits, centred (platform/view.cpp).
scale=$(( WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480 ))
[ "$scale" -ge 1 ] || fail "window of ${WIDTH}x${HEIGHT} is too small"
vw=$(( 640 * scale )) vh=$(( 480 * scale ))
vx=$(( (WIDTH - vw) / 2 )) vy=$(( (HEIGHT - vh) / 2 ))
# Clicks the middle of text cell (column, row), 1-based.
click_cell() {
  local x=$(( vx + (2 * $1 - 1) * vw / 160 )) y=$(( vy + (2 * $2 - 1) * vh / 50 ))
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.4
}
click_cell 40 12 # the text logo: "Druk op een toets..."
click_cell 30 19 # "Einde van dit programma"
click_cell 49 12 # the j of "Stoppen met programma? (j/N):"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program still runs: a click was lost"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with $status"
echo "quick_clicks: three quick clicks quit the program"
