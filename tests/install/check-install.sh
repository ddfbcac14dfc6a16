#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree; then checks the
# contents and the dependencies of the Debian package that build-package.sh built.
# Usage: check-install.sh BUILD_DIR PACKAGE_DIR
set -euo pipefail
build="$1"
package="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

for file in bin/slidelifter bin/slidelifter-cli \
            share/applications/slidelifter.desktop \
            share/metainfo/com.example.slidelifter.metainfo.xml \
            share/man/man1/slidelifter.1.gz \
            share/man/man1/slidelifter-cli.1.gz \
            share/doc/slidelifter/copyright \
            share/doc/slidelifter/changelog.Debian.gz \
            share/icons/hicolor/32x32/apps/slidelifter.png \
            share/icons/hicolor/48x48/apps/slidelifter.png \
            share/icons/hicolor/128x128/apps/slidelifter.png \
            share/icons/hicolor/256x256/apps/slidelifter.png; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done
for size in 32 48 128 256; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/slidelifter.png" \
    | grep -q "$size x $size, 8-bit/color RGBA" || fail "the $size icon is not $size x $size with alpha"
done
ls "$prefix"/share/slidelifter/Samples/*.pptx > /dev/null 2>&1 || fail "no .pptx sample installed"
ls "$prefix"/share/slidelifter/Samples/*.ppt > /dev/null 2>&1 || fail "no .ppt sample installed"

desktop-file-validate "$prefix/share/applications/slidelifter.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.example.slidelifter.metainfo.xml"
for page in slidelifter slidelifter-cli; do
  gzip -t "$prefix/share/man/man1/$page.1.gz" || fail "the man page $page is not gzip"
  warnings="$(LC_ALL=C.UTF-8 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 > /dev/null)"
  [ -z "$warnings" ] || fail "the man page $page formats with warnings: $warnings"
done
gzip -cd "$prefix/share/doc/slidelifter/changelog.Debian.gz" | head -1 \
  | grep -q "^slidelifter (" || fail "the changelog does not begin with the package's entry"
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$prefix/share/doc/slidelifter/copyright" || fail "the copyright file is not in the DEP-5 format"

# No installed program loads a zip library (the engine reads zip packages itself).
while read -r program; do
  if readelf -d "$program" 2>/dev/null | grep NEEDED | grep -q libzip; then
    fail "$program loads a zip library"
  fi
done < <(find "$prefix" -type f -perm -u+x)

# The installed command line extracts the installed samples.
mkdir "$work/out"
"$prefix/bin/slidelifter-cli" --output "$work/out/" "$prefix"/share/slidelifter/Samples/* > "$work/written.txt" \
  || fail "the installed slidelifter-cli failed on the samples"
[ -s "$work/written.txt" ] || fail "no picture written from the samples"
while read -r written; do
  [ -s "$written" ] || fail "listed but not written: $written"
done < "$work/written.txt"

# The Debian package.
deb="$(ls "$package"/slidelifter_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libturbojpeg0 qt6-qpa-plugins; do
  echo "$depends" | grep -q "$needed" || fail "the package does not depend on $needed: $depends"
done
# Zip packages are read by the engine's own reader over zlib: no zip library is loaded.
echo "$depends" | grep -q libzip && fail "the package depends on a zip library: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = xdg-utils ] || fail "the package does not recommend xdg-utils"
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/slidelifter ./usr/bin/slidelifter-cli ./usr/share/applications/slidelifter.desktop \
            ./usr/share/icons/hicolor/256x256/apps/slidelifter.png \
            ./usr/share/man/man1/slidelifter.1.gz ./usr/share/man/man1/slidelifter-cli.1.gz \
            ./usr/share/doc/slidelifter/copyright ./usr/share/doc/slidelifter/changelog.Debian.gz; do
  echo "$contents" | grep -q " $path\$" || fail "the package lacks $path"
done
echo "check-install: installed tree and package are complete"
