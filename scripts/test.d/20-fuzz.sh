#!/usr/bin/env bash
# Fuzzes the picture reader: builds its libFuzzer target with clang, address and undefined-behaviour
# sanitizers, and runs it for a bounded time from the seed corpus in fuzz/corpus. Any crash, sanitizer
# report or leak fails the stage; the number of inputs run is printed.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)
seconds=${PVO_FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DPVO_BUILD_FUZZ=ON -DBUILD_TESTING=OFF -DPVO_BUILD_BENCH=OFF \
    -DPVO_BUILD_GUI=OFF -DPVO_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz -j "$jobs" --target pictavo_reader_fuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
# New inputs go into the scratch corpus (the first directory); the committed seeds stay as they are.
set +e
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build-fuzz/bin/pictavo_reader_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" fuzz/corpus >"$work/log" 2>&1
status=$?
set -e
runs=$(grep -oE 'Done [0-9]+ runs' "$work/log" | grep -oE '[0-9]+' | tail -1 || true)
if [ "$status" -ne 0 ]; then
    tail -n 80 "$work/log"
    for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
        [ -e "$artifact" ] || continue
        echo "== failing input $artifact (base64):"
        base64 "$artifact" | head -c 4000
        echo
    done
    echo "reader fuzzer FAILED (exit $status) after ${runs:-an unknown number of} inputs"
    exit 1
fi
echo "reader fuzzer: ${runs:-?} inputs in ${seconds} s, no crash"
