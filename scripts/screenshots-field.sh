#!/bin/sh
# Screenshots of the field dialogs (docs/field-*.png) against simulated modules, under xvfb-run.
# Usage: scripts/screenshots-field.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target FieldScreenshots
mkdir -p "$root/docs"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/config" WG_SCREENSHOT_DIR="$root/docs" \
  xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/FieldScreenshots"
ls "$root"/docs/field-*.png
