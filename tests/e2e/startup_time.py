#!/usr/bin/python3
"""How long the editor takes from its start to the mapping of its main window, on an Xvfb display:
the median of several starts (5 unless told), each ended with the window manager's close request.

    startup_time.py --program build/bin/pictavo [--runs 5]
"""
import sys

sys.dont_write_bytecode = True  # no compiled helper in the source tree

import argparse
import statistics

from xsession import Editor, Xvfb, require_tools


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    require_tools()
    xvfb = Xvfb()
    times = []
    try:
        for _ in range(args.runs):
            editor = Editor(args.program, xvfb)
            try:
                times.append(editor.start())
                editor.polite_close()
                editor.wait_for_exit()
            finally:
                editor.stop()
    finally:
        xvfb.stop()
    print("start to mapped window: " + ", ".join("%.3f s" % t for t in times))
    print("median of %d: %.3f s" % (len(times), statistics.median(times)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
