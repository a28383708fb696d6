#!/usr/bin/env bash
# The Debian package: scripts/package-deb.sh builds it from BUILD_DIR, it is
# unpacked into a scratch root, its control fields are read back, the
# quirnel-replay inside draws a lesson inside at once (-d), and lintian finds
# no error in it.
# Usage: deb_check.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "deb_check: $*" >&2
  exit 1
}

deb=$("$here/../../scripts/package-deb.sh" "$build" "$work/out")
[ "$(basename "$deb")" = "quirnel_$(dpkg-deb --field "$deb" Version)_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"
dpkg-deb --info "$deb" > "$work/info"
grep -q '^ Package: quirnel$' "$work/info" || fail "no package name in the control file"
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libsdl2; do
  grep -q "$library" <<< "$depends" || fail "Depends misses $library: $depends"
done

root=$work/root
dpkg -x "$deb" "$root"
for f in usr/bin/quirnel usr/bin/quirnel-replay usr/bin/quirnel-render \
  usr/share/applications/org.quirnel.Quirnel.desktop usr/share/metainfo/org.quirnel.Quirnel.metainfo.xml \
  usr/share/icons/hicolor/256x256/apps/org.quirnel.Quirnel.png usr/share/man/man1/quirnel.1.gz \
  usr/share/doc/quirnel/copyright usr/share/quirnel/lessons/LOGBIF.PRM; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done

# The packaged quirnel-replay draws the packaged bifurcation lesson.
mkdir "$work/run"
echo 'snap picture.png' > "$work/run/script.txt"
status=0
(cd "$work/run" && "$root/usr/bin/quirnel-replay" script.txt -- "-f$root/usr/share/quirnel/lessons/LOGBIF.PRM" -d) ||
  status=$?
[ "$status" = 3 ] || fail "quirnel-replay from the package ended with $status"
header=$(od -An -tx1 -N24 "$work/run/picture.png" | tr -d ' \n')
[ "$header" = "89504e470d0a1a0a0000000d4948445200000280""000001e0" ] ||
  fail "no 640x480 picture from the packaged program: $header"

if command -v lintian > /dev/null; then
  lintian --fail-on error "$deb" || fail "lintian finds errors"
fi
