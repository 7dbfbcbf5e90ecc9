#!/usr/bin/env bash
# Installs what is missing, builds Pictavo and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPVO_BUILD_BENCH=OFF >/dev/null
cmake --build build
if [ -x build/bin/pictavo ]; then
  exec build/bin/pictavo "$@"
else
  echo "Pictavo's libraries are built; the editor window is not part of this version yet."
fi
