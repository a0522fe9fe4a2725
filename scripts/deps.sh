#!/usr/bin/env bash
# Installs what wgconf needs to build, test and run on Debian (12 or later).
set -euo pipefail
PKGS=(build-essential cmake ninja-build ccache pkg-config
      qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
      libgtest-dev libgmock-dev googletest
      libmodbus-dev mbpoll socat xvfb xauth fonts-dejavu-core
      qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
      libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql postgresql
      dpkg-dev file lintian python3 python3-jsonschema zsh)
# Real package names only: a virtual one (libqt6serialport6-dev) never shows as installed, and
# every run would then call apt-get update.
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
