#!/usr/bin/env bash
# Thread sanitizer: every layer the build has, built with -fsanitize=thread; the platform core and widget
# tests (the locks, the request queue, paint threads) and then, alone so that nothing starves it, the
# stress test run under it. Every report goes to a log; tsan-filter.py fails the stage on any report with
# a frame of ours and passes over those wholly inside system libraries (Qt, D-Bus, xcb: not built with
# the sanitizer, so their own locking is invisible to it).
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/../.."
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPVO_WERROR=ON -DPVO_BUILD_BENCH=OFF \
      -DPVO_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "$jobs"
logs=$PWD/build-tsan/tsan-logs
rm -rf "$logs" && mkdir -p "$logs"
export TSAN_OPTIONS="halt_on_error=0 exitcode=0 die_after_fork=0 log_path=$logs/tsan suppressions=$PWD/scripts/sanitizers/tsan.supp"
status=0
ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 300 -L 'core|gui' || status=1
# Everything at once for a minute: the user, file and print threads.
PVO_STRESS_SECONDS=60 ctest --test-dir build-tsan --output-on-failure --timeout 600 -L stress || status=1
python3 scripts/sanitizers/tsan-filter.py --binaries build-tsan/bin "$logs"/tsan.* || status=1
exit "$status"
