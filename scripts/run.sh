#!/usr/bin/env bash
# The main job: build, then open the window on a module. WGCONF_PORT names the module's port
# (a serial device or tcp://host:port); without it the window talks to a simulated WG-43 on a
# pseudo-terminal (WGCONF_SIMULATE picks another type). Without a display the command-line demo runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
BIN=build/bin

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build -j"${JOBS:-2}" --target wgconf
  if [ -n "${WGCONF_PORT:-}" ]; then
    echo "Choose $WGCONF_PORT in the Порт box and press the exchange button."
    exec "$BIN/wgconf" "$@"
  fi
  exec "$BIN/wgconf" --simulate "${WGCONF_SIMULATE:-WG-43}" "$@"
fi

echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): running the command-line demo instead of the window."
cmake --build build -j"${JOBS:-2}" --target wgconf-cli wgsim
if [ -n "${WGCONF_PORT:-}" ]; then
  "$BIN/wgconf-cli" -p "$WGCONF_PORT" identify
  exec "$BIN/wgconf-cli" -p "$WGCONF_PORT" status "$@"
fi

fifo=$(mktemp -u); mkfifo "$fifo"
"$BIN/wgsim" --type WG-43 --pty --baud 115200 >"$fifo" &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -f "$fifo"' EXIT
exec 3<"$fifo"
read -r port <&3
echo "wgsim (WG-43) answers on $port"
"$BIN/wgconf-cli" -p "$port" -b 115200 identify
"$BIN/wgconf-cli" -p "$port" -b 115200 status "$@"
