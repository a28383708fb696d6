#!/usr/bin/env bash
# Starts a program in a window on a virtual X server, waits until the window
# shows a picture, keeps a screenshot, and closes it as the desktop would
# (SIGTERM reaches SDL as a quit request): the program must end with 0.
# Usage: window_smoke.sh PROGRAM SCREENSHOT.png
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$2
shot=$3
SDL_AUDIODRIVER=dummy "$program" &
pid=$!
shown=0
for _ in $(seq 1 100); do
  sleep 0.1
  kill -0 "$pid" 2>/dev/null || break
  import -window root "$shot" 2>/dev/null || continue
  # Brightest value on the screen: the virtual server starts black.
  brightest=$(convert "$shot" -format '%[fx:maxima]' info:)
  if awk -v m="$brightest" 'BEGIN { exit !(m > 0) }'; then
    shown=1
    break
  fi
done
if [ "$shown" != 1 ]; then
  echo "window_smoke: no picture appeared" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" != 0 ]; then
  echo "window_smoke: the program ended with $status after the window was closed" >&2
  exit 1
fi
echo "window_smoke: picture shown, screenshot in $shot"
