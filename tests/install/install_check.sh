#!/usr/bin/env bash
# What `cmake --install` puts where a Linux desktop looks for it, checked on
# a fresh temporary prefix.
# Usage: install_check.sh BUILD_DIR PREFIX files|desktop|appstream|man
set -euo pipefail
build=$1
prefix=$2
what=$3
share=$prefix/share
desktop=$share/applications/org.quirnel.Quirnel.desktop
metainfo=$share/metainfo/org.quirnel.Quirnel.metainfo.xml
icon=$share/icons/hicolor/256x256/apps/org.quirnel.Quirnel.png
fail() {
  echo "install_check: $*" >&2
  exit 1
}

case $what in
files)
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" > /dev/null
  for f in bin/quirnel bin/quirnel-replay bin/quirnel-render; do
    [ -x "$prefix/$f" ] || fail "$f is not installed"
  done
  [ ! -e "$prefix/bin/quirnel-lessons" ] || fail "the lesson writer is installed"
  for f in "$desktop" "$metainfo" "$icon" "$share/man/man1/quirnel.1" \
    "$share/doc/quirnel/KEYS.md" "$share/quirnel/lessons/README.md"; do
    [ -s "$f" ] || fail "${f#"$prefix"/} is not installed"
  done
  lessons=$(find "$share/quirnel/lessons" -name '*.PRM' | wc -l)
  [ "$lessons" -ge 12 ] || fail "only $lessons lessons installed"
  # The icon: a 256 x 256 PNG (signature, then the IHDR's width and height).
  header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
  [ "$header" = "89504e470d0a1a0a0000000d4948445200000100""00000100" ] ||
    fail "the icon is no 256x256 PNG: $header"
  # The installed renderer draws an installed lesson.
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  "$prefix/bin/quirnel-render" --quiet "$share/quirnel/lessons/MANDEL.PRM" "$out/m.png" ||
    fail "the installed quirnel-render cannot draw MANDEL.PRM"
  [ -s "$out/m.png" ] || fail "no picture from the installed quirnel-render"
  # The installed program opens a lesson by name from an empty directory
  # (the lesson folder beside it, not the checkout's) and writes no message.
  mkdir "$out/home"
  printf 'key SPACE\nsnap menu.txt\n' > "$out/home/script.txt"
  status=0
  (cd "$out/home" && "$prefix/bin/quirnel-replay" script.txt -- -fCOURSELESSON.PRM > out.txt 2>&1) ||
    status=$?
  [ "$status" -eq 30 ] || fail "a lesson that is not installed loaded (exit code $status)"
  cp "$share/quirnel/lessons/LOGBIF.PRM" "$share/quirnel/lessons/COURSELESSON.PRM"
  status=0
  (cd "$out/home" && "$prefix/bin/quirnel-replay" script.txt -- -fCOURSELESSON.PRM > out.txt 2>&1) ||
    status=$?
  rm "$share/quirnel/lessons/COURSELESSON.PRM"
  [ "$status" -eq 3 ] || fail "the installed program cannot open a lesson by name (exit $status)"
  grep -q "HOOFD MENU" "$out/home/menu.txt" || fail "no main menu after -fCOURSELESSON.PRM"
  ;;
desktop)
  desktop-file-validate "$desktop"
  # The entry starts an installed program and names the installed icon.
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not installed"
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon_name.png" = "$(basename "$icon")" ] || fail "Icon=$icon_name is not the installed icon"
  ;;
appstream)
  appstreamcli validate --no-net --pedantic "$metainfo"
  grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
    fail "the metainfo does not launch the installed desktop entry"
  ;;
man)
  page=$share/man/man1/quirnel.1
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man warns: $warnings"
  text=$(MANWIDTH=80 man -l "$page" 2> /dev/null)
  for heading in NAME SYNOPSIS OPTIONS KEYS FILES "EXIT STATUS"; do
    grep -q "^$heading" <<< "$text" || fail "the manual page has no $heading"
  done
  grep -q -- "--palette screen|paper" <<< "$text" || fail "the manual page misses quirnel-render"
  ;;
*)
  fail "unknown check $what"
  ;;
esac
