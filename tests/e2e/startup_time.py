#!/usr/bin/python3
"""How long the editor takes from its start to the mapping of its main window and to that window painted,
on an Xvfb display: the median of several starts (5 unless told), each ended with the window manager's
close request. With --other, another program is timed the same way on the same display, its starts taking
turns with the editor's so that both see the same load, and the ratio of the medians is printed.

    startup_time.py --program build/bin/pictavo [--runs 7] [--other /usr/bin/xfig] [--max-ratio 1.0]

A window counts as painted when none of three rows across it (at a quarter, half and three quarters of
its height) is still mostly black: an X window that nobody has drawn into yet shows black on Xvfb.
"""
import sys

sys.dont_write_bytecode = True  # no compiled helper in the source tree

import argparse
import os
import select
import shutil
import statistics
import subprocess
import tempfile
import time

from Xlib import X, display as xdisplay, protocol

from xsession import Failure, Xvfb, require_tools

TIMEOUT = 60


def is_black(data, offset):
    return data[offset] == 0 and data[offset + 1] == 0 and data[offset + 2] == 0


def unpainted(window):
    """True while a row across the window is more than half black."""
    g = window.get_geometry()
    for y in (g.height // 4, g.height // 2, 3 * g.height // 4):
        data = window.get_image(0, y, g.width, 1, X.ZPixmap, 0xFFFFFFFF).data
        if sum(1 for x in range(g.width) if is_black(data, 4 * x)) * 2 > g.width:
            return True
    return False


def time_start(argv, env, display_name, main_window):
    """Seconds from the start of argv to the mapping of its main window and to that window painted."""
    x = xdisplay.Display(display_name)
    root = x.screen().root
    process = None
    try:
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        x.sync()
        started = time.monotonic()
        process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = started + TIMEOUT
        window = None
        while window is None:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure("%s: no main window within %d s" % (argv[0], TIMEOUT))
            if process.poll() is not None:
                raise Failure("%s ended (%d) before its window mapped" % (argv[0], process.returncode))
            if not x.pending_events():
                select.select([x.fileno()], [], [], min(remaining, 0.1))
                if not x.pending_events():
                    continue
            event = x.next_event()
            if event.type == X.MapNotify and event.event == root and main_window(event.window):
                mapped = time.monotonic()
                window = event.window
        root.change_attributes(event_mask=X.NoEventMask)
        x.sync()
        while unpainted(window):
            if time.monotonic() > deadline:
                raise Failure("%s: the main window was not painted within %d s" % (argv[0], TIMEOUT))
            time.sleep(0.002)
        painted = time.monotonic()
        close(x, window, process)
        return mapped - started, painted - started
    finally:
        if process and process.poll() is None:
            process.kill()
            process.wait(timeout=10)
        x.close()


def close(x, window, process):
    """The window manager's close request; a program that does not end on it within 10 s is killed."""
    event = protocol.event.ClientMessage(window=window, client_type=x.intern_atom("WM_PROTOCOLS"),
                                         data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    x.sync()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=10)


def named(prefix):
    def test(window):
        try:
            name = window.get_wm_name()
        except Exception:
            return False
        return isinstance(name, str) and name.startswith(prefix)
    return test


def top_level(window):
    try:
        return not window.get_attributes().override_redirect
    except Exception:
        return False


def report(name, times):
    mapped = [m for m, _ in times]
    painted = [p for _, p in times]
    print("%s: start to mapped window: %s" % (name, ", ".join("%.3f s" % t for t in mapped)))
    print("%s: start to painted window: %s" % (name, ", ".join("%.3f s" % t for t in painted)))
    print("%s: median of %d: mapped %.3f s, painted %.3f s" %
          (name, len(times), statistics.median(mapped), statistics.median(painted)))
    return statistics.median(mapped), statistics.median(painted)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--other", help="another program to time side by side (its first top-level window)")
    parser.add_argument("--max-ratio", type=float,
                        help="fail when the editor's median to a painted window exceeds the other's times this")
    args = parser.parse_args()
    require_tools()
    if args.other and not shutil.which(args.other):
        sys.exit("missing: %s" % args.other)
    xvfb = Xvfb()
    settings = tempfile.mkdtemp(prefix="pvo-startup-")
    editor_env = dict(os.environ, DISPLAY=xvfb.name, QT_QPA_PLATFORM="xcb", PVO_INIPATH=settings,
                      XDG_RUNTIME_DIR=settings)
    other_env = dict(os.environ, DISPLAY=xvfb.name)
    ours, theirs = [], []
    try:
        for _ in range(args.runs):
            ours.append(time_start([args.program], editor_env, xvfb.name, named("Pictavo")))
            if args.other:
                theirs.append(time_start([args.other], other_env, xvfb.name, top_level))
    finally:
        xvfb.stop()
        shutil.rmtree(settings, ignore_errors=True)
    _, our_painted = report(os.path.basename(args.program), ours)
    if not args.other:
        return 0
    their_mapped, their_painted = report(os.path.basename(args.other), theirs)
    ratio = our_painted / their_painted
    print("ratio of the medians to a painted window: %.2f (mapped: %.2f)" %
          (ratio, statistics.median(m for m, _ in ours) / their_mapped))
    if args.max_ratio is not None and ratio > args.max_ratio:
        print("slower than %.2f times %s" % (args.max_ratio, os.path.basename(args.other)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
