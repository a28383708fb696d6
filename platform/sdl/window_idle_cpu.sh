#!/usr/bin/env bash
# Starts quirnel in a window on a virtual X server, passes the logo with a
# key press, and measures the processor time the program uses while the
# main menu waits for the user (or the screen the given keys lead to, e.g.
# Down Down Down Return for a form with its blinking cursor). Reports the
# figure and fails when it is above IDLE_CPU_LIMIT per cent of a core
# (default 2: a waiting program uses next to nothing), when the window or a
# text screen does not appear, or when the program does not end cleanly after
# the window is closed.
# Usage: [IDLE_CPU_LIMIT=P] window_idle_cpu.sh PROGRAM SCREENSHOT.png [SECONDS [KEY...]]
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$2
shot=$3
seconds=${4:-5}
shift $(($# < 4 ? $# : 4))
# A step that fails says which one it was (a silent exit tells nothing).
trap 'echo "window_idle_cpu: line $LINENO failed: $BASH_COMMAND" >&2' ERR
screen="main menu"
[ $# -gt 0 ] && screen="screen after $*"
SDL_AUDIODRIVER=dummy "$program" &
pid=$!
window=""
for _ in $(seq 1 100); do
  sleep 0.1
  kill -0 "$pid" 2>/dev/null || break
  window=$(xdotool search --name '^Quirnel$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
done
if [ -z "$window" ]; then
  echo "window_idle_cpu: no window appeared" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  echo "window_idle_cpu: the program ended with $status before the logo was passed" >&2
  exit 1
fi
# The window as it is now, mapped (SDL may replace the first one while it
# sets up its renderer), focused: a few tries, as focusing can race mapping.
focused=0
for _ in $(seq 1 10); do
  window=$(xdotool search --onlyvisible --name '^Quirnel$' 2>/dev/null | tail -1 || true)
  if [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null; then
    focused=1
    break
  fi
  sleep 0.2
done
if [ "$focused" != 1 ]; then
  echo "window_idle_cpu: the window could not be focused" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
xdotool key --window "$window" space
for key in "$@"; do
  sleep 0.3
  xdotool key --window "$window" "$key"
done
sleep 1.5
import -window root "$shot"
# The menus and forms are text screens: light letters on black.
brightest=$(convert "$shot" -format '%[fx:maxima]' info:)
if ! awk -v m="$brightest" 'BEGIN { exit !(m > 0) }'; then
  echo "window_idle_cpu: nothing is shown after the logo" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
limit=${IDLE_CPU_LIMIT:-2}
busy=0
awk -v screen="$screen" -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v hz="$hz" \
  -v limit="$limit" 'BEGIN {
  share = 100 * (a - b) / hz / (e - s)
  printf "window_idle_cpu: %s waiting: %.2f %% of a core (%.3f s of processor time in %.1f s)\n",
         screen, share, (a - b) / hz, e - s
  exit share > limit }' || busy=1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" != 0 ]; then
  echo "window_idle_cpu: the program ended with $status after the window was closed" >&2
  exit 1
fi
if [ "$busy" != 0 ]; then
  echo "window_idle_cpu: more than $limit % of a core while waiting" >&2
  exit 1
fi
