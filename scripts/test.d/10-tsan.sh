#!/usr/bin/env bash
# Thread sanitizer: every layer the build has, built with -fsanitize=thread; the platform core and widget
# tests (the locks, the request queue, paint threads) run under it and stop at the first report.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPVO_WERROR=ON -DPVO_BUILD_BENCH=OFF \
      -DPVO_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$PWD/scripts/sanitizers/tsan.supp" ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L 'core|gui'
# Everything at once for a minute: the user, file and print threads under the thread sanitizer.
TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$PWD/scripts/sanitizers/tsan.supp" PVO_STRESS_SECONDS=60 \
  ctest --test-dir build-tsan --output-on-failure --timeout 600 -L stress
