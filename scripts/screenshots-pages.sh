#!/bin/sh
# Screenshots of the parameter pages (docs/pages-*.png) at the smallest size the window gives them.
# Usage: scripts/screenshots-pages.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target test_gui_PageScreenshotsTest
mkdir -p "$root/docs"
WG_SCREENSHOT_DIR="$root/docs" QT_QPA_PLATFORM=offscreen "$build/bin/test_gui_PageScreenshotsTest"
ls "$root"/docs/pages-*.png
