#!/usr/bin/env bash
# Installs what is missing, builds Pictavo and runs every test:
#  1. a warning-free build (-Wall -Wextra -Werror) and all tests;
#  2. an address+undefined sanitizer build and all tests;
#  3. what later layers add (thread sanitizer, fuzzing, LaTeX, end-to-end), see below.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/start-cups.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build (-Werror) and tests"
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPVO_WERROR=ON >/dev/null
cmake --build build-ci -j "$jobs"
ctest --test-dir build-ci --output-on-failure -j "$jobs"

echo "== address+undefined sanitizer build and tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPVO_WERROR=ON -DPVO_BUILD_BENCH=OFF \
      -DPVO_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizers/lsan.supp \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

for stage in scripts/test.d/*.sh; do
  [ -e "$stage" ] || continue
  echo "== $(basename "$stage" .sh)"
  bash "$stage"
done
echo "All tests passed."
