#!/usr/bin/env bash
# The main job: build, then talk to a module. With no module attached (WGCONF_PORT unset) a simulated
# WG-43 is started on a pseudo-terminal and wgconf-cli identifies it and shows its live status.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-2}" --target wgconf-cli wgsim
BIN=build/bin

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
