#!/usr/bin/env bash
# Builds the Debian package quirnel_VERSION_ARCH.deb from a native build:
# the programs, lessons, manual page, menu entry, icon and AppStream file
# under /usr, as `cmake --install` puts them, with the dependencies that
# dpkg-shlibdeps finds in the programs' shared libraries.
#   scripts/package-deb.sh [BUILD_DIR [OUT_DIR]]     (default: build, BUILD_DIR)
# Prints the package's path. Needs dpkg-dev (dpkg-shlibdeps).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(mkdir -p "${2:-$build}" && cd "${2:-$build}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package-deb: $build is no configured build" >&2; exit 1; }
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr --strip > /dev/null

# Debian's places: compressed manual page and changelog, the copyright file.
doc=$stage/usr/share/doc/quirnel
gzip -9n "$stage/usr/share/man/man1/quirnel.1"
# The one manual page describes all three programs.
ln -s quirnel.1.gz "$stage/usr/share/man/man1/quirnel-render.1.gz"
ln -s quirnel.1.gz "$stage/usr/share/man/man1/quirnel-replay.1.gz"
maintainer="${DEBFULLNAME:-The Quirnel developers} <${DEBEMAIL:-quirnel@example.org}>"
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2> /dev/null || date +%s)}
date=$(date -R -d "@$epoch")
year=$(date -u +%Y -d "@$epoch")
cat > "$work/changelog" << EOF
quirnel ($version) unstable; urgency=medium

  * Quirnel $version.

 -- $maintainer  $date
EOF
gzip -9nc "$work/changelog" > "$doc/changelog.gz"
cat > "$doc/copyright" << EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quirnel

Files: *
Copyright: $year The Quirnel developers
License: proprietary
 All rights reserved.
EOF
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage"/usr/bin/*

# Dependencies of the programs' shared libraries; dpkg-shlibdeps reads the
# package's name from a debian/control of its own.
mkdir -p "$work/debian" "$stage/DEBIAN"
printf 'Source: quirnel\n\nPackage: quirnel\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "$stage"/usr/bin/* 2> /dev/null | sed -n 's/^shlibs:Depends=//p')
size=$(du -sk --apparent-size "$stage/usr" | cut -f1)
cat > "$stage/DEBIAN/control" << EOF
Package: quirnel
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $size
Depends: $depends
Section: education
Priority: optional
Description: explore the iteration of functions in the classroom
 Quirnel is a teaching program for the iteration of functions. For real
 functions it draws web (cobweb) diagrams, step diagrams and orbit diagrams
 over the start value or over the parameter (bifurcation pictures); for
 z^2 + c it draws Julia and Mandelbrot sets and the stepwise iteration of a
 figure. It comes with a library of lessons, quirnel-render for posters and
 quirnel-replay for scripted runs.
EOF
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
deb=$out/quirnel_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" > /dev/null
echo "$deb"
