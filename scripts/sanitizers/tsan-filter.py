#!/usr/bin/env python3
"""Reads thread-sanitizer logs (log_path=DIR/tsan gives DIR/tsan.<pid>) and fails when a report has a
frame of ours in any stack that takes part in it (the two sides of a race, the locks of a lock-order
inversion, ...). A report wholly inside system libraries (Qt, D-Bus, xcb, which are not built with the
sanitizer and whose own locking it cannot see) is counted and passed over. Where a thread was created or
a block allocated says nothing about who raced, so those stacks do not count. Two kinds of race are the
libraries' own although our code is further out on a stack (see ours()): a system thread pool against
the thread feeding it, and the C library's own state.

  tsan-filter.py --binaries BUILD/bin LOG...   exit 1 and print every report of ours
  tsan-filter.py --self-test FIXTURE_DIR       the verdicts on the reports kept as fixtures
"""
import argparse
import os
import re
import sys

SEPARATOR = "=================="
FRAME = re.compile(r"^\s*#\d+\s+(?P<rest>.*)$")
# "func file:line (module+0x1f)" or "<null> <null> (module+0x1f)"
FRAME_PLACE = re.compile(r"^(?P<func>.*?)\s+(?P<file>\S+)\s+\((?P<module>[^()+]+)\+0x[0-9a-fA-F]+\)\s*$")
UNRESTORED = "[failed to restore the stack]"
NOT_A_SIDE = re.compile(r"^\s*(Location is|Thread T\d+.*created by|Mutex M\d+.*created at)")
HEADER = re.compile(r"^\s*\S.*:\s*$")
SOURCE_DIRS = ("canvas", "model", "picfile", "platform", "shell", "tools", "tests", "bench", "fuzz")


def reports(text):
    """The reports of a log, each as its list of lines."""
    found, current = [], None
    for line in text.splitlines():
        if line.startswith("WARNING: ThreadSanitizer:"):
            current = [line]
            found.append(current)
        elif current is not None:
            if line.startswith(SEPARATOR):
                current = None
            else:
                current.append(line)
    return found


def our_frame(frame, root, modules):
    place = FRAME_PLACE.match(frame)
    if not place:
        return False
    if os.path.basename(place.group("module")) in modules:
        return True
    path = place.group("file").rsplit(":", 2)[0]
    if os.path.isabs(path):
        return os.path.realpath(path).startswith(root + os.sep)
    # Built from BUILD, our sources show as ../canvas/...; the sanitizer's own as ../../../../src/...
    parts = path.split("/")
    return len(parts) > 2 and parts[0] == ".." and parts[1] in SOURCE_DIRS


def sides(report):
    """The stacks that take part in the report, each as its frames, innermost first. A stack that the
    sanitizer could no longer restore (its history of that thread was overwritten) is a side without
    frames: UNRESTORED alone."""
    found, current = [], None
    for line in report[1:]:
        frame = FRAME.match(line)
        if frame:
            if current is not None:
                current.append(frame.group("rest"))
        elif line.strip() == UNRESTORED:
            if current is not None and not current:
                current.append(UNRESTORED)
        elif NOT_A_SIDE.match(line):
            current = None
        elif HEADER.match(line):
            current = []
            found.append(current)
    return [s for s in found if s]


def innermost(frames):
    """The first frame that is not the sanitizer's own (its interceptors of memcpy, new, ...); UNRESTORED
    for a stack that could not be restored."""
    for frame in frames:
        place = FRAME_PLACE.match(frame)
        if place and not os.path.basename(place.group("module")).startswith("libtsan"):
            return frame
    return frames[0]


def ours(report, root, modules):
    """The frames of ours in the stacks that take part in the report. One exception, for a race: the
    sanitizer cannot see the hand-over between a system library's thread pool and the thread that
    feeds it (Qt's raster engine blending in pooled threads), so a race is the library's own where one
    side has no frame of ours at all and on every side the access itself is made inside a system
    library, whatever called it (its inline functions included), as when our event filter reads an event
    that a Qt thread posted. A side whose access is made by our code always counts. A side whose stack
    could not be restored shows no frame of ours: the side that can be seen decides, as when Qt frees on
    the window's thread what its file-dialog gatherer thread made long before."""
    stacks = sides(report)
    hits = [f for stack in stacks for f in stack if our_frame(f, root, modules)]
    if "data race" in report[0] and hits:
        wholly_system = any(not any(our_frame(f, root, modules) for f in s) for s in stacks)
        # A library's inline function (QEvent::type() from its header) is compiled into our program but
        # is the library's access: an event that a Qt thread made and posted, read where Qt delivers it.
        accessed_by_us = any(our_frame(innermost(s), root, modules) and not in_system_header(innermost(s))
                             for s in stacks)
        if wholly_system and not accessed_by_us:
            return []
        # The C library guards its own state (the time zone, the locale) with locks of its own that the
        # sanitizer does not see: a race on both sides inside it is the library's.
        if all(inside_libc(innermost(s)) for s in stacks):
            return []
    return hits


def in_system_header(frame):
    place = FRAME_PLACE.match(frame)
    return bool(place) and place.group("file").startswith("/usr/include/")


def inside_libc(frame):
    place = FRAME_PLACE.match(frame)
    return bool(place) and os.path.basename(place.group("module")).startswith("libc.so")


def binaries(dirs):
    names = set()
    for d in dirs:
        if os.path.isdir(d):
            names.update(n for n in os.listdir(d) if os.path.isfile(os.path.join(d, n)))
    return names


def check(paths, root, modules, out):
    """Prints the reports of ours; returns (reports of ours, system-only reports)."""
    mine, system = 0, 0
    for path in paths:
        with open(path, errors="replace") as log:
            for report in reports(log.read()):
                if ours(report, root, modules):
                    mine += 1
                    out.write(f"{path}:\n{SEPARATOR}\n" + "\n".join(report) + f"\n{SEPARATOR}\n")
                else:
                    system += 1
    return mine, system


def self_test(fixtures):
    # Each fixture's name says its verdict: ours-*.log must fail, system-*.log must pass. The fixtures
    # were logged in a checkout at /src/pictavo, whatever folder this one is in.
    root = "/src/pictavo"
    modules = {"pictavo", "pictavo_tests_stress", "pictavo_tests_gui", "pictavo_tests_shell"}
    failures, seen = 0, 0
    for name in sorted(os.listdir(fixtures)):
        if not name.endswith(".log"):
            continue
        seen += 1
        mine, system = check([os.path.join(fixtures, name)], root, modules, open(os.devnull, "w"))
        wanted_ours = name.startswith("ours-")
        if (mine > 0) != wanted_ours or mine + system == 0:
            print(f"FAILED: {name}: {mine} reports of ours, {system} of system libraries")
            failures += 1
    if seen == 0:
        print(f"FAILED: no fixtures in {fixtures}")
        return 1
    print(f"{seen} fixtures, {failures} wrong verdicts")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.realpath(os.path.join(os.path.dirname(__file__), "../..")))
    parser.add_argument("--binaries", action="append", default=[], help="a directory of our programs")
    parser.add_argument("--self-test", metavar="FIXTURE_DIR")
    parser.add_argument("logs", nargs="*")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    if args.self_test:
        return self_test(args.self_test)
    modules = binaries(args.binaries)
    mine, system = check(args.logs, root, modules, sys.stdout)
    print(f"thread sanitizer: {len(args.logs)} logs, {mine} reports with a frame of ours, "
          f"{system} wholly inside system libraries (passed over)")
    return 1 if mine else 0


if __name__ == "__main__":
    sys.exit(main())
