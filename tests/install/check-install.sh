#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree; then builds the
# Debian package and checks its contents and dependencies.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

for file in bin/slidelifter bin/slidelifter-cli \
            share/applications/slidelifter.desktop \
            share/metainfo/com.example.slidelifter.metainfo.xml \
            share/man/man1/slidelifter-cli.1 \
            share/icons/hicolor/32x32/apps/slidelifter.png \
            share/icons/hicolor/48x48/apps/slidelifter.png \
            share/icons/hicolor/128x128/apps/slidelifter.png \
            share/icons/hicolor/256x256/apps/slidelifter.png; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done
file "$prefix/share/icons/hicolor/256x256/apps/slidelifter.png" | grep -q '256 x 256' \
  || fail "the 256 icon is not 256 x 256"
ls "$prefix"/share/slidelifter/Samples/*.pptx > /dev/null 2>&1 || fail "no .pptx sample installed"
ls "$prefix"/share/slidelifter/Samples/*.ppt > /dev/null 2>&1 || fail "no .ppt sample installed"

desktop-file-validate "$prefix/share/applications/slidelifter.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.example.slidelifter.metainfo.xml"
man -l "$prefix/share/man/man1/slidelifter-cli.1" > /dev/null 2>&1 || fail "the man page does not format"

# The installed command line extracts the installed samples.
mkdir "$work/out"
"$prefix/bin/slidelifter-cli" --output "$work/out/" "$prefix"/share/slidelifter/Samples/* > "$work/written.txt" \
  || fail "the installed slidelifter-cli failed on the samples"
[ -s "$work/written.txt" ] || fail "no picture written from the samples"
while read -r written; do
  [ -s "$written" ] || fail "listed but not written: $written"
done < "$work/written.txt"

# The Debian package.
(cd "$build" && cpack -G DEB -B "$work/package" > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$(ls "$work"/package/slidelifter_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libzip4 libturbojpeg0 qt6-qpa-plugins; do
  echo "$depends" | grep -q "$needed" || fail "the package does not depend on $needed: $depends"
done
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/slidelifter ./usr/bin/slidelifter-cli ./usr/share/applications/slidelifter.desktop \
            ./usr/share/icons/hicolor/256x256/apps/slidelifter.png ./usr/share/man/man1/slidelifter-cli.1; do
  echo "$contents" | grep -q " $path\$" || fail "the package lacks $path"
done
echo "check-install: installed tree and package are complete"
