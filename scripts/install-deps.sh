#!/usr/bin/env bash
# Installs the Debian 12 packages Pictavo needs that are not yet on the machine. Run as root.
# Usage: install-deps.sh build|test
set -euo pipefail
build_pkgs=(cmake ninja-build g++ pkg-config libcups2-dev qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
            qt6-qpa-plugins libqt6opengl6-dev libgl-dev fonts-liberation fonts-dejavu-core libgtest-dev libgmock-dev googletest
            libbenchmark-dev)
test_pkgs=(clang libclang-rt-14-dev llvm xvfb xauth xdotool x11-utils imagemagick python3-xlib
           texlive-latex-base poppler-utils cups cups-client printer-driver-cups-pdf
           xfig xfonts-base openbox strace)
pkgs=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then pkgs+=("${test_pkgs[@]}"); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
