#!/bin/sh
# Screenshots of the parameter pages (docs/pages-*.png, the IOSSD page in English too:
# docs/pages-iossd-en.png) at the smallest size the window gives them,
# and of the diagnostics views and the HEX page (docs/diagnostics-*.png, docs/hex-wg43.png, docs/hex-wg43-en.png).
# Usage: scripts/screenshots-pages.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target PageScreenshots ViewsScreenshots
mkdir -p "$root/docs"
WG_SCREENSHOT_DIR="$root/docs" QT_QPA_PLATFORM=offscreen "$build/bin/PageScreenshots"
WG_SCREENSHOT_DIR="$root/docs" QT_QPA_PLATFORM=offscreen "$build/bin/ViewsScreenshots"
ls "$root"/docs/pages-*.png "$root"/docs/diagnostics-*.png "$root"/docs/hex-*.png
