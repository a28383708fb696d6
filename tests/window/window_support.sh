# Shared by the window tests: sourced after the test has re-run itself under
# xvfb-run. Gives a scratch directory to run in, fail, start_window (which
# sets pid and window), and waiting for a file.
# Usage: test_name=NAME; source window_support.sh
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
pid=
window=

fail() {
  echo "$test_name: $*" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  exit 1
}

# start_window [ENV=VALUE...] -- PROGRAM ARGS...: starts the program with
# the dummy sound driver and waits for its window.
start_window() {
  local env=()
  while [ "$1" != "--" ]; do
    env+=("$1")
    shift
  done
  shift
  env "${env[@]}" SDL_AUDIODRIVER=dummy "$@" &
  pid=$!
  window=
  for _ in $(seq 1 100); do
    sleep 0.1
    window=$(xdotool search --name Quirnel 2>/dev/null | head -1) && [ -n "$window" ] && return 0
  done
  fail "no window appeared"
}

# expect_file FILE: waits up to ten seconds for FILE to be written.
expect_file() {
  for _ in $(seq 1 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "$1 was not written"
}
