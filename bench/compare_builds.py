#!/usr/bin/python3
"""Runs the benchmarks of two builds in turns on the same machine and prints their medians side by side.

    bench/compare_builds.py OLD/bin/pictavo_bench NEW/bin/pictavo_bench [--rounds 3] [--repetitions 5]
                            [--filter REGEX] [--json FILE]

Each round runs each program once with --benchmark_repetitions (the first program first in odd rounds,
the second first in even ones), so that a stretch of load falls on both alike; a benchmark's figure in a
round is the median of its repetitions, and its figure in the table the median of the rounds. Both
programs must be built from the same benchmark sources, or the same names measure different things."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run_once(program, args):
    """{benchmark name: median time in ns} of one run of the program."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [program, "--benchmark_repetitions=%d" % args.repetitions,
                   "--benchmark_report_aggregates_only=true", "--benchmark_out=" + out.name,
                   "--benchmark_out_format=json"]
        if args.filter:
            command.append("--benchmark_filter=" + args.filter)
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        report = json.load(open(out.name))
    medians = {}
    for b in report["benchmarks"]:
        # A single repetition reports no aggregates: its one time is its median.
        if b.get("aggregate_name", "median") == "median" and b.get("error_occurred") is not True:
            medians[b["run_name"]] = b["real_time"] * NS[b.get("time_unit", "ns")]
    return medians


def shown(ns):
    for unit in ("s", "ms", "us"):
        if ns >= NS[unit]:
            return "%.3g %s" % (ns / NS[unit], unit)
    return "%.3g ns" % ns


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default="")
    parser.add_argument("--json", help="also write every round's medians and the load to this file")
    args = parser.parse_args()

    rounds = {"old": [], "new": []}
    loads = []
    for r in range(args.rounds):
        order = ("old", "new") if r % 2 == 0 else ("new", "old")
        for which in order:
            load = os.getloadavg()[0]
            loads.append(load)
            print("round %d: %s (load %.1f)" % (r + 1, which, load), file=sys.stderr, flush=True)
            rounds[which].append(run_once(getattr(args, which), args))

    names = [n for n in rounds["new"][0] if all(n in m for m in rounds["old"] + rounds["new"])]
    print("%d rounds in turns, medians of %d repetitions each, load %.1f to %.1f" %
          (args.rounds, args.repetitions, min(loads), max(loads)))
    print()
    print("| Benchmark | Old (rounds) | Old | New (rounds) | New | New / old |")
    print("|---|---|---|---|---|---|")
    table = {}
    for name in names:
        old = [m[name] for m in rounds["old"]]
        new = [m[name] for m in rounds["new"]]
        o, n = statistics.median(old), statistics.median(new)
        table[name] = {"old": old, "new": new, "ratio": n / o}
        print("| `%s` | %s | %s | %s | %s | %.2f%s |" %
              (name, " / ".join(shown(t) for t in old), shown(o), " / ".join(shown(t) for t in new), shown(n),
               n / o, "  SLOWER" if n > 1.1 * o else ""))
    missing = sorted(set().union(*rounds["old"], *rounds["new"]) - set(names))
    if missing:
        print("\nIn one build only (or failed in a round): " + ", ".join(missing))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"loads": loads, "benchmarks": table, "one_build_only": missing}, f, indent=1)


if __name__ == "__main__":
    main()
