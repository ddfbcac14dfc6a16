#!/usr/bin/env bash
# Builds the Debian package of a build tree into a folder, replacing the one built before.
# Usage: build-package.sh BUILD_DIR PACKAGE_DIR
set -euo pipefail
build="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  echo "build-package: cpack failed" >&2
  exit 1
fi
ls "$out"/slidelifter_*.deb
