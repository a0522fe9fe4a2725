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

shot() { # TYPE PAGE FILE [wgconf-shot options...]
  local type=$1 page=$2 file=$3
  shift 3
  HOME="$home" XDG_CONFIG_HOME="$home/config" WGCONF_HOME="$home/data" \
    xvfb-run -a -s "-screen 0 ${SCREEN:-1280x900}x24" \
    build/bin/wgconf-shot --simulate "$type" --page "$page" "$@" "docs/$file"
}
shot WG-43 main window-wg43.png --lang ru
shot WG-03 main window-wg03.png --lang ru
shot WG-43 cfg window-wg43-cfg.png --lang ru
shot WG-43 cfg window-wg43-radio.png --lang ru --tab cxTS_Cfg_43 --check edCfg_RM_Dis_Retrans
shot WG-43 hex window-wg43-hex.png --lang ru
# In English, on a dark palette, at 150 % on a 1920 x 1080 screen.
shot WG-43 main window-wg43-en.png --lang en
shot WG-X.U main window-pvx-dark.png --lang ru --palette dark
shot WG-43 cfg window-wg43-cfg-dark.png --lang ru --palette dark
QT_SCALE_FACTOR=1.5 SCREEN=1920x1080 shot WG-43 main window-wg43-150.png --lang ru
echo "screenshots in docs/"
