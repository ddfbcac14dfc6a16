#!/usr/bin/env bash
# Runs lintian on the Debian package in a folder: an error fails, the rest is listed.
# Usage: lintian-package.sh PACKAGE_DIR
set -euo pipefail
deb="$(ls "$1"/slidelifter_*.deb)"
status=0
lintian --fail-on error --tag-display-limit 0 --display-info "$deb" || status=$?
[ "$status" -eq 0 ] || echo "lintian-package: lintian found errors in $deb" >&2
exit "$status"
