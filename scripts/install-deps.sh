#!/usr/bin/env bash
# Installs every Debian package the programs, tests and benchmarks need.
# Idempotent: does nothing when everything is already there.
#   scripts/install-deps.sh           what every computer needs
#   scripts/install-deps.sh --server  also the Firebird server: the office's
#                                     main computer and the tests
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase qt6-serialport-dev
  qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev libvulkan-dev libgl-dev
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  libqrencode-dev libpng-dev
  fonts-liberation fonts-dseg
  poppler-utils xvfb xauth xdotool
  libbenchmark-dev googletest
  clang-14 libclang-rt-14-dev
  cups-bsd printer-driver-cups-pdf
  qt6-httpserver-dev qt6-websockets-dev libqt6sql6-sqlite libqt6sql6-psql postgresql chromium
  zlib1g-dev wrk nginx
  help2man lintian
  zbar-tools
)
# The server package also starts Debian's own Firebird service: only where
# the office's database is served (or tested).
if [ "${1:-}" = "--server" ]; then
  PACKAGES+=(firebird3.0-server)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Instalando pacotes: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
