#!/usr/bin/env bash
# Screenshots of the window, online with a simulated module, into docs/ (under xvfb-run).
# Settings and data live in a temporary home so the operator's own settings stay untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-2}" --target wgconf-shot
mkdir -p docs
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data"
cp templates/*.dcfg "$home/data/"

shot() { # TYPE PAGE FILE
  HOME="$home" XDG_CONFIG_HOME="$home/config" WGCONF_HOME="$home/data" \
    xvfb-run -a -s "-screen 0 1280x900x24" \
    build/bin/wgconf-shot --simulate "$1" --page "$2" "docs/$3"
}
shot WG-43 main window-wg43.png
shot WG-03 main window-wg03.png
shot WG-43 cfg window-wg43-cfg.png
shot WG-43 hex window-wg43-hex.png
echo "screenshots in docs/"
