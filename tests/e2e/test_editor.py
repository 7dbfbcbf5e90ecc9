#!/usr/bin/python3
"""End-to-end tests of the editor: the real program on an Xvfb display, used with the mouse and the
keyboard through xdotool. One case per run, named on the command line; the exit code is 0 when it
passed, 77 when it had to be skipped, anything else when it failed.

    test_editor.py <case> --program build/bin/pictavo --artefacts <dir>

    test_editor.py <case> --wm openbox ...   (the same under a window manager)

Cases: start, picture-argument, palette, pointer, draw, save, print, close-key, close-menu, close-wm,
close-during-read, print-file-pipe, print-to-file-silent-cups, save-file-size-limit, close-during-prints,
dialogs-default, dialogs-small, dialogs-large, not-a-picture, no-resources; close-maximized (under a
window manager only).
With a print system of the test's own (printsystem.py): quit-during-hung-print, wait-for-hung-print,
quit-during-silent-print, failing-print, job-properties-silent, edit-while-closing-waits.
On a disk slow to sync (strace delays every fsync): new-after-yes-on-slow-disk, close-on-slow-disk.
large-picture-commands: under a window manager as well.
"""
import sys

sys.dont_write_bytecode = True  # no compiled helper in the source tree

import argparse
import os
import re
import shutil
import stat
import subprocess
import tempfile
import threading
import time

import Xlib.error
import printsystem
from Xlib import X
from xsession import (DARK_GRAY, PALE_GRAY, SCREEN, WHITE, Editor, Failure, WindowManager, Xvfb,
                      check, require_tools, require_window_manager, wait_until, xdotool)

# The tool names of the palette positions that choose tools, as the status line shows them.
TOOL_NAMES = {
    0: "Select", 1: "Select area", 3: "Copy", 4: "Move", 6: "Line", 7: "Vector", 8: "Polyline", 9: "Text",
    10: "Box", 11: "Box", 12: "Framed text", 13: "Text box", 14: "Text box", 15: "Circle", 16: "Disc",
    17: "Oval", 18: "Half oval (top or bottom)", 19: "Half oval (left or right)", 20: "Quarter oval",
    21: "Bezier curve",
}
STATUS_LINE_HEIGHT = 34
PALETTE_WIDTH = 78


class Layout:
    """Where the parts of the main window are, found in its pixels."""

    def __init__(self, image):
        self.width, self.height = image.width, image.height
        mid = image.width // 2
        # The status line: a raised pale gray panel, 34 pixels high, with a sunken field in the middle.
        self.status_top = None
        for y in range(0, image.height - STATUS_LINE_HEIGHT):
            if (image.pixel(mid, y) == WHITE and image.pixel(mid, y + 1) == PALE_GRAY
                    and image.pixel(mid, y + 6) == DARK_GRAY and image.pixel(mid, y + 33) == DARK_GRAY):
                self.status_top = y
                break
        check(self.status_top is not None, "no status line in the window")
        self.palette_top = self.status_top + STATUS_LINE_HEIGHT
        # The info line: pale gray rows at the bottom.
        y = image.height - 1
        while y > self.palette_top and image.pixel(mid, y) == PALE_GRAY:
            y -= 1
        self.info_top = y + 1
        check(image.height - self.info_top >= 8, "no info line at the bottom of the window")

    def button_centre(self, i):
        return (i % 3) * 25 + 2 + 12, self.palette_top + (i // 3) * 25 + 1 + 12

    def button_region(self, i):
        x, y = self.button_centre(i)
        return x - 12, y - 12, 24, 24

    def canvas_area(self):
        """A part of the drawing area clear of the scroll bars."""
        return PALETTE_WIDTH + 10, self.palette_top + 10, 300, 200


def is_dark(rgb):
    return sum(rgb) < 3 * 100


def started(options, **kwargs):
    """An X server, the window manager the options name (if any) and the editor on it."""
    xvfb = Xvfb()
    wm = None
    try:
        if options.wm:
            wm = WindowManager(xvfb)
        editor = Editor(options.program, xvfb, **kwargs)
    except Exception:
        if wm:
            wm.stop()
        xvfb.stop()
        raise
    try:
        editor.start()
    except Exception:
        editor.stop()
        if wm:
            wm.stop()
        xvfb.stop()
        raise
    xvfb.wm = wm
    return xvfb, editor


def frozen_limit(program):
    """The longest a window may leave a window manager's ping unanswered and still count as answering.
    Unloaded, the editor answers within 0.1 s here; on a loaded test machine (the tests run eight at
    once beside sanitizer builds) the same work took up to 1.1 s, and a sanitizer's checks add their
    own. The faults this catches froze the window for 5 s and more, or for good."""
    return 5.0 if sanitized(program) else 2.5


def layout_of(editor):
    # The first paint may come a moment after the mapping.
    return wait_until(lambda: try_layout(editor), 20, "the window's parts were never painted")


def try_layout(editor):
    try:
        return Layout(editor.grab())
    except Failure:
        return None


def case_start(args, xvfb, editor):
    check(editor.title() == "Pictavo - Untitled", "title is %r" % editor.title())
    layout = layout_of(editor)
    image = editor.grab()
    # A menu bar above the status line, with its texts.
    check(layout.status_top >= 10, "no room for a menu bar above the status line")
    check(image.count(0, 0, 200, layout.status_top, is_dark) > 20, "no menu texts above the status line")
    # The info line's text at its left end.
    check(image.count(0, layout.info_top, 100, layout.height - layout.info_top, is_dark) > 10,
          "no text in the info line")
    # The 24 palette buttons, each showing a bitmap.
    for i in range(24):
        x, y, w, h = layout.button_region(i)
        check(image.count(x + 2, y + 2, w - 4, h - 4, is_dark) > 5, "palette button %d shows no bitmap" % i)
    # The first tool is named in the status line's left field; the raster dots are on the page.
    wait_until(lambda: editor.traced("tool"), 10, "no tool name shown")
    check(image.count(7, layout.status_top + 7, 113, 19, is_dark) > 10, "no tool name in the status line")
    check(image.count(*layout.canvas_area(), is_dark) > 50, "no raster dots on the page")
    editor.screenshot(os.path.join(args.artefacts, "e2e-main-window.png"))
    close_and_check(editor, lambda: editor.polite_close())


# A small picture near the top of an A4 page: a box with a roof and a door, and a line of text.
HOUSE = "\n".join([
    r"\unitlength0.1mm",
    r"\linethickness{0.1pt}",
    r"\begin{picture}(2100,2970)",
    r"\put(120,2160){\framebox(500,340)[]{}}",
    r"\put(120,2500){\line(1,1){250}}",
    r"\put(620,2500){\line(-1,1){250}}",
    r"\put(320,2160){\framebox(100,200)[]{}}",
    r"\put(120,2080){A house}",
    r"\end{picture}",
])


def write_picture(path, objects):
    """A picture file of this many lines and boxes spread over an A4 page."""
    lines = [r"\unitlength0.1mm", r"\begin{picture}(2100,2970)"]
    for i in range(objects):
        x, y = 50 + (i * 37) % 2000, 50 + (i * 53) % 2850
        lines.append(r"\put(%d,%d){\line(1,0){40}}" % (x, y) if i % 2 else r"\put(%d,%d){\framebox(30,20)[]{}}" % (x, y))
    lines.append(r"\end{picture}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_text_picture(path, objects):
    """A picture file of this many small lines and boxes spread over an A4 page, every third object a
    text of its own (T0, T1, ...)."""
    lines = [r"\unitlength0.1mm", r"\begin{picture}(2100,2970)"]
    for i in range(objects):
        x, y = 50 + (i * 37) % 2000, 50 + (i * 53) % 2850
        kind = i % 3
        lines.append(r"\put(%d,%d){T%d}" % (x, y, i // 3) if kind == 0 else
                     r"\put(%d,%d){\line(1,0){40}}" % (x, y) if kind == 1 else
                     r"\put(%d,%d){\framebox(30,20)[]{}}" % (x, y))
    lines.append(r"\end{picture}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def case_large_picture_commands(args, xvfb, editor):
    """On a picture of 100000 objects, a third of them texts of their own: Select all, Deselect all, an
    area selection, the move and the copy tool's two clicks and Delete, each given once the last has
    been shown; the window answers every ping within a quarter of a second throughout."""
    wait_until(lambda: editor.title() == "Pictavo - " + os.path.basename(args.picture), 60,
               "title is %r" % editor.title())
    layout = layout_of(editor)
    x, y, w, h = layout.canvas_area()
    editor.focus()
    time.sleep(2)  # the first paint of the page, beside the window
    probe = editor.ping_probe()
    try:
        def settle():
            time.sleep(1.5)

        editor.key("ctrl+a")
        settle()
        editor.click(*layout.button_centre(2))  # deselect all
        settle()
        editor.click(*layout.button_centre(1))  # area selection of a part of the page
        editor.click(x + 20, y + 20)
        editor.click(x + w - 20, y + h - 20)
        settle()
        for tool in (4, 3):  # move, then copy
            editor.click(*layout.button_centre(tool))
            settle()
            editor.click(x + 50, y + 50)
            settle()
            editor.click(x + 90, y + 70)
            settle()
        editor.click(*layout.button_centre(5))  # delete
        settle()
        limit = 1.0 if sanitized(args.program) else 0.25
        probe.check_answering(limit, "while commands changed a picture of 100000 objects")
    finally:
        probe.stop()


def case_picture_argument(args, xvfb, editor):
    """Started with a picture file, the editor shows it, titled with the file's name, once it has read it
    beside the window."""
    wait_until(lambda: editor.title() == "Pictavo - house.pic", 20, "title is %r" % editor.title())
    layout = layout_of(editor)
    # The box's lower edge at y = 2160 is a line of dark pixels across the page, where the raster
    # alone has a dot every few pixels.
    x, y, w, h = layout.canvas_area()
    image = editor.grab((x, layout.palette_top, w, layout.info_top - layout.palette_top - 20))
    rows = [sum(1 for xx in range(w) if sum(image.pixel(xx, yy)) < 300) for yy in range(image.height)]
    check(max(rows) > 150, "no box edge on the page: at most %d dark pixels in a row" % max(rows))
    check("message box answered" not in editor.log(), "a message box was shown:\n%s" % editor.log())
    close_and_check(editor, lambda: editor.polite_close())


def case_palette(args, xvfb, editor):
    layout = layout_of(editor)
    wait_until(lambda: editor.traced("tool"), 10, "no tool name shown at the start")
    initial = {i: editor.grab(layout.button_region(i)).data for i in range(24)}

    def button_changed(i):
        return editor.grab(layout.button_region(i)).data != initial[i]

    def choose(i):
        before = len(editor.traced("tool"))
        editor.click(*layout.button_centre(i))
        names = wait_until(lambda: editor.traced("tool")[before:], 10,
                           "button %d: the status line got no tool name" % i)
        return names[-1]

    shown = {}
    previous = 0
    for i in (6, 9, 15, 21, 1, 0):
        shown[i] = choose(i)
        # The chosen button shows pressed, the one before it released again.
        if i == 0:
            wait_until(lambda: not button_changed(0), 5, "button 0 does not show pressed again")
        else:
            wait_until(lambda: button_changed(i), 5, "button %d does not show pressed" % i)
        if previous == 0:
            wait_until(lambda: button_changed(0), 5, "button 0 still shows pressed")
        else:
            wait_until(lambda: not button_changed(previous), 5, "button %d still shows pressed" % previous)
        previous = i

    for i, name in shown.items():
        check(name == TOOL_NAMES[i], "button %d named the tool %r, not %r" % (i, name, TOOL_NAMES[i]))

    # Deselect all chooses the select tool.
    choose(6)
    check(choose(2) == shown[0], "deselect all did not choose the select tool")
    wait_until(lambda: not button_changed(0), 5, "deselect all left the select button released")

    # The raster switch takes the dots off the page and puts them back; its button follows.
    canvas = layout.canvas_area()
    editor.click(*layout.button_centre(22))
    wait_until(lambda: editor.grab(canvas).count_dark() == 0, 10, "the raster dots stayed")
    check(button_changed(22), "button 22 still shows pressed")
    editor.click(*layout.button_centre(22))
    wait_until(lambda: editor.grab(canvas).count_dark() > 50, 10, "the raster dots did not come back")
    wait_until(lambda: not button_changed(22), 5, "button 22 does not show pressed again")
    close_and_check(editor, lambda: editor.polite_close())


def case_pointer(args, xvfb, editor):
    layout = layout_of(editor)
    wait_until(lambda: editor.traced("tool"), 10, "no tool name shown at the start")
    editor.click(*layout.button_centre(6))
    name = wait_until(lambda: editor.traced("tool")[1:], 10, "the line tool was not chosen")[-1]
    check(name == TOOL_NAMES[6], "button 6 named the tool %r, not %r" % (name, TOOL_NAMES[6]))
    # The two position fields at the right end of the status line.
    fields = (layout.width - 142, layout.status_top + 6, 136, 21)
    shown_before = editor.grab(fields).data
    x, y, w, h = layout.canvas_area()
    for step in range(1, 4):
        editor.move(x + step * 40, y + step * 30)
    wait_until(lambda: editor.traced("position"), 10, "no pointer position was shown")
    wait_until(lambda: editor.grab(fields).data != shown_before, 10, "the position fields did not change")
    close_and_check(editor, lambda: editor.polite_close())


def case_draw(args, xvfb, editor):
    """A box drawn with the box tool's two clicks appears on the page; button 2 drops a box half drawn."""
    layout = layout_of(editor)
    wait_until(lambda: editor.traced("tool"), 10, "no tool name shown at the start")
    before = len(editor.traced("tool"))
    editor.click(*layout.button_centre(10))
    wait_until(lambda: editor.traced("tool")[before:] == [TOOL_NAMES[10]], 10, "the box tool was not chosen")
    x, y, w, h = layout.canvas_area()

    def longest_dark_row():
        image = editor.grab((x, y, w, h))
        return max(image.count(0, yy, w, 1, is_dark) for yy in range(h))

    raster_only = longest_dark_row()
    # Dropped with button 2: nothing may stay behind.
    editor.click(x + 20, y + 20)
    editor.move(x + 260, y + 116)
    wait_until(lambda: longest_dark_row() > raster_only + 150, 10, "no rubber band after the first click")
    # 240 x 96 pixels at the starting zoom of 0.6 are 400 x 160 picture units: the status line names the
    # width first and the height second (snapping keeps multiples of the raster as they are).
    def box_size():
        sizes = [re.fullmatch(r"Width (\d+\.\d\d) cm, height (\d+\.\d\d) cm", text)
                 for text in editor.traced("text")]
        sizes = [m for m in sizes if m]
        return (float(sizes[-1].group(1)), float(sizes[-1].group(2))) if sizes else None
    size = wait_until(box_size, 10, "no width and height in the status line: %r" % editor.traced("text"))
    check(abs(size[0] - 4.00) <= 0.02 and abs(size[1] - 1.60) <= 0.02,
          "the status line shows %r for a box 4.00 cm wide and 1.60 cm high" % (editor.traced("text")[-1],))
    editor.click(x + 260, y + 150, button=3)
    wait_until(lambda: longest_dark_row() == raster_only, 10,
               "a dropped box left pixels on the page (longest dark row %d)" % longest_dark_row())
    # Finished with a second click: its edges cross the page.
    editor.click(x + 20, y + 20)
    editor.move(x + 150, y + 100)
    editor.click(x + 260, y + 150)
    editor.move(x + 280, y + 190)
    wait_until(lambda: longest_dark_row() > raster_only + 150, 10,
               "no box edge on the page after two clicks (longest dark row %d)" % longest_dark_row())
    # The new box is an unsaved change: closing asks, and No closes without saving.
    close_and_check(editor, lambda: editor.polite_close(),
                    asked="message box answered 7: The picture has unsaved changes. Save them before closing?")


def case_save(args, xvfb, editor):
    """A drawn box saved with Ctrl+S: the untitled picture gets its name in the Save As dialog, the file
    holds the box, the title names the file, and closing asks nothing."""
    layout = layout_of(editor)
    wait_until(lambda: editor.traced("tool"), 10, "no tool name shown at the start")
    before = len(editor.traced("tool"))
    editor.click(*layout.button_centre(10))
    wait_until(lambda: editor.traced("tool")[before:] == [TOOL_NAMES[10]], 10, "the box tool was not chosen")
    x, y, w, h = layout.canvas_area()
    editor.click(x + 20, y + 20)
    editor.move(x + 150, y + 100)
    editor.click(x + 260, y + 150)

    editor.focus()
    editor.key("ctrl+s")
    dialog = wait_until(lambda: window_named(xvfb, "Save picture as"), 20, "no Save As dialog came up")
    # Typing goes where the keyboard focus is: into the dialog's name field once the dialog has it.
    wait_until(lambda: xdotool("getwindowfocus", display=xvfb.name).strip() == dialog, 20,
               "the Save As dialog did not get the keyboard focus")
    name = os.path.join(editor.settings_dir, "drawing")
    xdotool("type", "--delay", "20", name, display=xvfb.name)
    editor.key("Return")
    saved = name + ".PIC"
    wait_until(lambda: os.path.exists(saved), 20, "no file %s after the Save As dialog" % saved)
    with open(saved) as f:
        text = f.read()
    check(any(line.startswith("\\put(") and "{\\framebox(" in line for line in text.splitlines()),
          "no box line in the file:\n%s" % text)
    wait_until(lambda: editor.title() == "Pictavo - drawing.PIC", 10, "title is %r" % editor.title())
    close_and_check(editor, lambda: editor.polite_close())


def settled(editor, quiet=0.3, timeout=10):
    """Waits until the window's pixels have not changed for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    last, since = editor.grab().data, time.monotonic()
    while time.monotonic() - since < quiet:
        check(time.monotonic() < deadline, "the window never came to rest")
        time.sleep(0.05)
        now = editor.grab().data
        if now != last:
            last, since = now, time.monotonic()


def open_printer_setup(editor, xvfb):
    """Printer setup from the File menu, up with the keyboard focus and at rest; its window id."""
    editor.focus()
    before = len(visible_windows(editor))
    editor.key("alt+f")
    wait_until(lambda: len(visible_windows(editor)) > before, 10, "the File menu did not open")
    editor.key("t")
    dialog = wait_until(lambda: window_named(xvfb, "Printer Set-up"), 20, "no printer dialog came up\n%s" %
                        editor.log())
    wait_until(lambda: xdotool("getwindowfocus", display=xvfb.name).strip() == dialog, 20,
               "the printer dialog did not get the keyboard focus")
    # The dialog lies over the main window: its pixels are in the window's. Keys typed before the
    # dialog has taken the focus in go nowhere, so it must be quiet first.
    settled(editor)
    return dialog


def toggle_print_to_file(editor):
    before = editor.grab().data
    editor.key("alt+f")
    wait_until(lambda: editor.grab().data != before, 10, "Alt+F did not tick print to file")
    settled(editor)


def set_up_print_to_file(editor, xvfb):
    """Printer setup with print to file ticked and its name as it comes (PRINTER.OUT in the current
    directory: where the editor started, its settings directory), ended with OK."""
    open_printer_setup(editor, xvfb)
    toggle_print_to_file(editor)
    editor.key("Return")
    wait_until(lambda: window_named(xvfb, "Printer Set-up") is None, 20, "the printer dialog stayed open")


def pdf_text(path):
    """The text of the PDF file at path, or None while it is no whole PDF."""
    if not os.path.exists(path):
        return None
    text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True)
    return text.stdout if text.returncode == 0 else None


def case_print(args, xvfb, editor):
    """Printer setup from the File menu with print to file ticked, then Ctrl+P: the picture is written as
    a PDF into PRINTER.OUT in the current directory (where the editor started: its settings directory),
    and the page holds the picture's text."""
    layout_of(editor)
    check(len(visible_windows(editor)) == 1, "more windows than the main window on the screen")
    set_up_print_to_file(editor, xvfb)
    printed = os.path.join(editor.settings_dir, "PRINTER.OUT")
    check(not os.path.exists(printed), "PRINTER.OUT was there before printing")
    editor.focus()
    editor.key("ctrl+p")
    wait_until(lambda: "A house" in (pdf_text(printed) or ""), 30,
               "no PDF with the picture's text in %s\n%s" % (printed, editor.log()))
    with open(printed, "rb") as f:
        check(f.read(5) == b"%PDF-", "PRINTER.OUT is no PDF")
    check("message box answered" not in editor.log(), "a message box was shown:\n%s" % editor.log())
    close_and_check(editor, lambda: editor.polite_close())


def client_rect(editor, window_id):
    """x, y (top-left, screen), width, height of a window without what a window manager puts around it,
    as the editor's own geometry is measured."""
    window = editor.x.create_resource_object("window", int(window_id))
    g = window.get_geometry()
    at = window.translate_coords(editor.root, 0, 0)
    return -at.x, -at.y, g.width, g.height


def window_rect(xvfb, window):
    """x, y (top-left, screen), width, height of a top-level window."""
    values = dict(line.split("=", 1) for line in
                  xdotool("getwindowgeometry", "--shell", window, display=xvfb.name).split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


# Motif window manager hints (the _MOTIF_WM_HINTS property): which fields hold, and the bits of the
# functions and decorations that would let a user minimize or maximize the window.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 1, 8, 16
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 1, 32, 64


def window_property(editor, window_id, name):
    """The values of a property of a window (a list), or None when the window does not have it."""
    window = editor.x.create_resource_object("window", int(window_id))
    value = window.get_full_property(editor.x.intern_atom(name), X.AnyPropertyType)
    return None if value is None else list(value.value)


def atom_names(editor, atoms):
    return [editor.x.get_atom_name(a) for a in atoms or []]


def check_is_dialog_of_main_window(editor, dialog, title, managed):
    """What the window system is told about the dialog: transient for the main window, of the dialog
    type, without minimize or maximize; under a window manager, what it lets the user do."""
    transient = window_property(editor, dialog, "WM_TRANSIENT_FOR")
    check(transient == [editor.window_id], "%r is transient for %r, not for the main window %d" %
          (title, transient, editor.window_id))
    types = atom_names(editor, window_property(editor, dialog, "_NET_WM_WINDOW_TYPE"))
    # The first type is the one meant; a later one is a fallback for window managers that lack it.
    check(types[:1] == ["_NET_WM_WINDOW_TYPE_DIALOG"], "%r has the window type %r" % (title, types))
    hints = window_property(editor, dialog, "_MOTIF_WM_HINTS")
    if hints:
        flags, functions, decorations = hints[0], hints[1], hints[2]
        if flags & MWM_HINTS_FUNCTIONS:
            check(not functions & MWM_FUNC_ALL and not functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE),
                  "%r lets the user minimize or maximize it: Motif functions %#x" % (title, functions))
        if flags & MWM_HINTS_DECORATIONS:
            check(not decorations & MWM_DECOR_ALL
                  and not decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE),
                  "%r has minimize or maximize buttons: Motif decorations %#x" % (title, decorations))
    if managed:
        # What the window manager made of it: a dialog (openbox says so on the window). openbox draws
        # the buttons the Motif decorations above allow; its _NET_WM_ALLOWED_ACTIONS list minimize for
        # every dialog, message boxes included, so they say nothing here.
        kind = wait_until(lambda: window_property(editor, dialog, "_OB_APP_TYPE"), 10,
                          "openbox did not classify %r" % title)
        check(bytes(kind).decode() == "dialog", "openbox takes %r for a %r window" % (title, bytes(kind)))


def check_dialog(editor, xvfb, title, least=(0, 0), managed=False):
    """The dialog of this title comes up wholly on the screen, centred over the main window where the
    screen has room for that, at least `least` in size, with the keyboard focus, as a dialog of the main
    window; Escape ends it."""
    dialog = wait_until(lambda: window_named(xvfb, title), 20, "no dialog %r came up" % title)
    wait_until(lambda: xdotool("getwindowfocus", display=xvfb.name).strip() == dialog, 20,
               "the dialog %r did not get the keyboard focus" % title)
    check_is_dialog_of_main_window(editor, dialog, title, managed)
    x, y, w, h = client_rect(editor, dialog)
    where = "%r at %d, %d, %d x %d over the window at %r" % (title, x, y, w, h, editor.geometry())
    check(x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1], "off the screen: " + where)
    check(w >= least[0] and h >= least[1], "smaller than %d x %d: %s" % (least + (where,)))
    mx, my, mw, mh = editor.geometry()
    # Centred unless the screen's edge holds it back.
    for start, size, main_start, main_size, screen in ((x, w, mx, mw, SCREEN[0]), (y, h, my, mh, SCREEN[1])):
        centred = main_start + (main_size - size) / 2
        if 0 <= centred <= screen - size:
            # A window manager's title bars and borders, which the editor learns of only once the
            # dialog is up, may shift it by up to their size.
            slack = 2 if not managed else 2 + 32
            check(abs(start - centred) <= slack, "not centred over the main window: " + where)
    xdotool("key", "--clearmodifiers", "Escape", display=xvfb.name)
    wait_until(lambda: window_named(xvfb, title) is None, 20, "the dialog %r stayed open" % title)


# Room for the path and ten rows of files; what item rows and controls take at the smallest font.
FILE_DIALOG_LEAST = (600, 400)


def dialogs_at(size):
    """The text and text box dialogs from clicks on the page, the file dialogs, printer setup, zoom,
    picture size and settings from the keyboard, with the main window at a size (None: the size the
    editor chooses)."""
    def case(args, xvfb, editor):
        managed = args.wm is not None
        layout = layout_of(editor)
        if size:
            editor.place(*size)
            wait_until(lambda: editor.geometry() == size, 10, "the window was not placed")
            # A large page takes its paint threads a while on a busy machine.
            settled(editor, timeout=60)
            layout = layout_of(editor)
        wait_until(lambda: editor.traced("tool"), 10, "no tool name shown at the start")
        x, y, w, h = layout.canvas_area()
        for button, title, clicks in ((9, "Text", [(x + 40, y + 40)]),
                                      (13, "Text Box", [(x + 30, y + 30), (x + 200, y + 120)])):
            before = len(editor.traced("tool"))
            editor.click(*layout.button_centre(button))
            wait_until(lambda: editor.traced("tool")[before:] == [TOOL_NAMES[button]], 10,
                       "the tool of button %d was not chosen" % button)
            for cx, cy in clicks:
                editor.click(cx, cy)
            check_dialog(editor, xvfb, title, managed=managed)
        editor.focus()
        editor.key("ctrl+o")
        check_dialog(editor, xvfb, "Open picture", FILE_DIALOG_LEAST, managed=managed)
        for menu, key, title, least in (("alt+f", "a", "Save picture as", FILE_DIALOG_LEAST),
                                        ("alt+f", "t", "Printer Set-up", (0, 0)),
                                        ("alt+v", "z", "Zoom", (0, 0)),
                                        ("alt+o", "z", "Picture Size", (0, 0)),
                                        ("alt+o", "s", "Settings", (0, 0))):
            editor.focus()
            before = len(visible_windows(editor))
            editor.key(menu)
            # The menu opens as a window of its own.
            wait_until(lambda: len(visible_windows(editor)) > before, 10, "the menu %s did not open" % menu)
            editor.key(key)
            check_dialog(editor, xvfb, title, least, managed=managed)
        close_and_check(editor, lambda: editor.polite_close())
    return case


def case_not_a_picture(args, xvfb, editor):
    """Started with a file that is no picture: the message stands over the main window, shown and
    painted; OK leaves an untitled picture."""
    box = wait_until(lambda: window_named(xvfb, "") and [w for w in visible_windows(editor)
                                                          if w.id != editor.window_id], 20,
                     "no message came up")[0]
    layout = layout_of(editor)
    check(editor.grab(layout.canvas_area()).count_dark() > 50, "no raster dots on the page behind the message")
    x, y, w, h = window_rect(xvfb, str(box.id))
    mx, my, mw, mh = editor.geometry()
    check(mx <= x and my <= y and x + w <= mx + mw and y + h <= my + mh,
          "the message at %r is not over the window at %r" % ((x, y, w, h), (mx, my, mw, mh)))
    xdotool("windowfocus", "--sync", str(box.id), display=xvfb.name)
    xdotool("key", "--clearmodifiers", "Return", display=xvfb.name)
    wait_until(lambda: len(visible_windows(editor)) == 1, 20, "the message stayed")
    check(editor.title() == "Pictavo - Untitled", "title is %r" % editor.title())
    close_and_check(editor, lambda: editor.polite_close())


def sanitized(program):
    """Whether the program was built with a sanitizer, whose checks at exit take seconds of their own."""
    with open(program, "rb") as f:
        data = f.read()
    return b"__asan_init" in data or b"__tsan_init" in data


def ask_to_close(editor, timeout=20):
    """Ctrl+Q while work still runs: the question that comes up after a moment, not at once."""
    before = visible_windows(editor)
    editor.focus()
    editor.key("ctrl+q")
    asked = time.monotonic()
    box = new_window(editor, before, timeout, "no question came up\n%s" % editor.log())
    waited = time.monotonic() - asked
    check(waited >= 1.5, "the question came after %.1f s already" % waited)
    return box


def press_in(editor, window, key):
    xdotool("windowfocus", "--sync", str(window.id), display=editor.xvfb.name)
    xdotool("key", "--clearmodifiers", key, display=editor.xvfb.name)


def time_to_exit(editor, timeout=60):
    """Waits for the program to end; the seconds from now until it did."""
    started = time.monotonic()
    editor.wait_for_exit(timeout=timeout)
    return time.monotonic() - started


def check_ended(args, editor, took, limit, after):
    """The program ended with exit code 0, `took` seconds after `after`: less than `limit` (10 s for a
    sanitizer build)."""
    code = editor.process.returncode
    check(code == 0, "exit code %d\n%s" % (code, editor.log()))
    limit = 10 if sanitized(args.program) else limit
    check(took < limit, "the editor ended %.1f s after %s" % (took, after))


def case_print_silent_cups(args, xvfb, editor):
    """With CUPS_SERVER at a server that never answers: Ctrl+P comes back at once (the info line says that
    the print system is asked), a message says after 10 s that no printer could be found, and Ctrl+Q
    right after another Ctrl+P (which asks the print system again) ends the program at once although that
    question has no answer."""
    layout_of(editor)
    settled(editor)
    editor.focus()
    before = editor.grab().data
    pressed = time.monotonic()
    editor.key("ctrl+p")
    wait_until(lambda: editor.grab().data != before, 5, "the window did not show that it waits\n%s" % editor.log())
    silent = "No printer could be found: the print system does not answer."
    wait_until(lambda: silent in editor.log(), 30, "no message that the print system does not answer\n%s" %
               editor.log())
    waited = time.monotonic() - pressed
    check(9 <= waited, "the window gave up after %.1f s already" % waited)
    editor.focus()
    editor.key("ctrl+p")
    time.sleep(0.3)
    editor.key("ctrl+q")
    # The stand-in never answers: a program that waited for libcups would not end at all.
    check_ended(args, editor, time_to_exit(editor, timeout=30), 3, "Ctrl+Q")
    check(editor.log().count(silent) == 1, "other messages came:\n%s" % editor.log())


class GrowingFile:
    """A picture file that another program keeps growing ahead of the editor's read of it: by holes (NUL
    bytes that take no disk) with a line end every megabyte, at least 1 GB ahead of where the editor has
    read. The editor reads some 250 MB a second, and this thread may wait a while for the processor on
    a loaded machine: a smaller lead let the read reach the end. It stops after `limit` seconds, so that
    nothing waits for it for good."""

    def __init__(self, path, limit=120):
        self.path = path
        with open(path, "wb") as f:
            f.write(b"\\unitlength0.1mm\n\\put(100,100){\\circle{50}}\n")
        self.fd = os.open(path, os.O_WRONLY)
        self.size = os.path.getsize(path)
        self.pid = None
        self.stopped = False
        self._grow()
        self.thread = threading.Thread(target=self._keep_ahead, args=(time.monotonic() + limit,), daemon=True)
        self.thread.start()

    def _grow(self):
        target = self.size + (2 << 30)
        end = self.size + (1 << 20)
        while end <= target:
            os.pwrite(self.fd, b"\n", end - 1)
            end += 1 << 20
        self.size = target

    def read_position(self):
        """How far the editor has read the file; 0 while it has not opened it."""
        if self.pid is None:
            return 0
        furthest = 0
        try:
            for fd in os.listdir("/proc/%d/fd" % self.pid):
                try:
                    if os.readlink("/proc/%d/fd/%s" % (self.pid, fd)) != self.path:
                        continue
                    with open("/proc/%d/fdinfo/%s" % (self.pid, fd)) as info:
                        for line in info:
                            if line.startswith("pos:"):
                                furthest = max(furthest, int(line.split()[1]))
                except OSError:
                    continue
        except OSError:
            pass
        return furthest

    def _keep_ahead(self, until):
        while not self.stopped and time.monotonic() < until:
            if self.read_position() + (1 << 30) > self.size:
                self._grow()
            time.sleep(0.02)

    def stop(self):
        self.stopped = True
        self.thread.join()
        os.close(self.fd)


def new_window(editor, before, timeout, message):
    """The application's window inside the first visible top-level window that was not among `before`
    (a list of windows visible_windows gave)."""
    known = {w.id for w in before}

    def found():
        for w in visible_windows(editor):
            if w.id not in known:
                client = editor.client_window(w)
                if client is not None and client.id != editor.window_id:
                    return client
        return None
    return wait_until(found, timeout, message)


def case_close_during_read(args, xvfb, editor):
    """Started with a picture file that another program keeps growing: the window answers while it is
    read; Ctrl+Q asks after a moment what still runs, and Return quits at once: the process ends within
    two seconds, the settings written and the picture file left where it was. The window answers a
    window manager's pings throughout."""
    growing = args.growing
    growing.pid = editor.process.pid
    probe = editor.ping_probe()
    try:
        layout_of(editor)
        # Well into the file: the debug build with the sanitizers reads some 30 MB a second.
        wait_until(lambda: growing.read_position() > (64 << 20), 30,
                   "the editor did not read into the file\n%s" % editor.log())
        probe.check_answering(frozen_limit(args.program), "while the file was read")
        box = ask_to_close(editor)
        check(editor.process.poll() is None, "the editor ended without asking")
        probe.check_answering(frozen_limit(args.program), "while the closing waited for the read")
        press_in(editor, box, "Return")
        took = time_to_exit(editor)
    finally:
        probe.stop()
    growing.stop()
    check_ended(args, editor, took, 2, "Return")
    check(os.path.exists(growing.path), "the picture file is gone")
    check(editor.settings_file().get("Window Maximized") == "0", "no settings were written: %r" %
          editor.settings_file())


# --- Printing with a print system of the test's own (printsystem.py) that takes a job and stops
# answering, fails it, or stops answering after naming its queue. ---

STANDIN_QUEUE = "STANDIN"


def queue_named(editor, server):
    """Waits until the editor has read its picture and asked the stand-in print system for its queues."""
    layout = layout_of(editor)
    wait_until(lambda: editor.title() == "Pictavo - house.pic", 20, "title is %r" % editor.title())
    check(server.has_ppd(), "the cups-pdf PPD %s is missing: install printer-driver-cups-pdf" % printsystem.PPD)
    wait_until(lambda: server.requests(printsystem.CUPS_GET_PRINTERS) > 0, 30,
               "the editor never asked the stand-in print system for its queues\n%s" % editor.log())
    return layout


def info_line(editor, layout):
    """The pixels of the info line's left part, where its text is."""
    return editor.grab((0, layout.info_top, min(400, layout.width), layout.height - layout.info_top)).data


def info_line_at_rest(editor, layout, quiet=0.5, timeout=20):
    """The info line once it has not changed for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    last, since = info_line(editor, layout), time.monotonic()
    while time.monotonic() - since < quiet:
        check(time.monotonic() < deadline, "the info line never came to rest")
        time.sleep(0.05)
        now = info_line(editor, layout)
        if now != last:
            last, since = now, time.monotonic()
    return last


def pointer_shape(editor):
    """The pointer's image as the X server shows it now (XFixes): its size, hot spot and pixels."""
    if not getattr(editor, "xfixes_ready", False):
        editor.x.xfixes_query_version()
        editor.xfixes_ready = True
    image = editor.x.xfixes_get_cursor_image(editor.root)
    return image.width, image.height, image.xhot, image.yhot, tuple(image.cursor_image)


def answered_boxes(editor, whole=False):
    """The texts of the message boxes answered automatically so far: their first lines, or whole, with
    the lines that follow each up to the next status or message line."""
    boxes = []
    for line in editor.log().splitlines():
        if line.startswith("message box answered "):
            boxes.append(line)
        elif whole and boxes and not line.startswith("status "):
            boxes[-1] += "\n" + line
    return boxes


def wait_for_box(editor, count, timeout, message, probe, whole=False):
    """The `count`th automatically answered message box's text, once it has come. message: what failed, or
    a function that says it when it has."""
    def come():
        boxes = answered_boxes(editor, whole)
        return boxes[count - 1] if len(boxes) >= count else None
    try:
        return wait_until(come, timeout, "")
    except Failure:
        said = message() if callable(message) else message
        raise Failure("%s (the window was frozen for %.1f s by then)\n%s" % (said, probe.frozen(), editor.log()))


def answer_by_key(editor, box, key):
    press_in(editor, box, key)
    wait_until(lambda: box.id not in {c.id for c in (editor.client_window(w) for w in visible_windows(editor)) if c},
               20, "the message box stayed after %s" % key)


def transient_for(editor, window):
    return window_property(editor, window.id, "WM_TRANSIENT_FOR")


def quit_during_hung_print(wait, everything=False, prints=1):
    """A print system that takes the job and never answers its document (everything=True: nor anything
    else from then on, the job's cancellation included): Ctrl+P (typed `prints` times), then Ctrl+Q. The
    window answers throughout; after a moment one question says how many prints still run, and on which
    queue (the first one here is answered No: wait, from the list of automatic answers, so that its text is
    seen). wait=False: Ctrl+Q asks again
    at once, Return (quit now) ends the process within two seconds. wait=True: the print system answers at
    last, and the editor ends by itself. Either way the settings are written and the picture file stays as
    it was."""
    def case(args, xvfb, editor):
        server = args.print_system
        probe = editor.ping_probe()
        try:
            queue_named(editor, server)
            # From here on: the start-up's first paints do not count.
            probe.restart()
            editor.focus()
            editor.key("ctrl+p")
            wait_until(lambda: server.held() > 0, 30, "the print never reached the print system\n%s" % editor.log())
            # Typed ahead only now: prints asked for while the editor still asks the print system for its
            # queues wait as one (keys pressed again while it waits bring up one print, not several).
            if prints > 1:
                editor.key(*["ctrl+p"] * (prints - 1))
            if everything:
                server.silence()
            probe.check_answering(frozen_limit(args.program), "while the print was held")
            probe.restart()
            editor.focus()
            editor.key("ctrl+q")
            asked = time.monotonic()
            question = wait_for_box(editor, 1, 20, "no question came up", probe, whole=True)
            waited = time.monotonic() - asked
            check(waited >= 1.5, "the question came after %.1f s already" % waited)
            check(question.startswith("message box answered 7: The editor cannot close yet: this still runs:"),
                  "not the question about what runs: %r" % question)
            # A print that has not yet counted itself in with its queue is named without it.
            counted = [re.fullmatch(r"(1 print|(\d+) prints)( on the printer %s)?" % STANDIN_QUEUE, line)
                       for line in question.splitlines()[1:]]
            counted = [m for m in counted if m]
            check(sum(int(m.group(2) or 1) for m in counted) == prints and any(m.group(3) for m in counted),
                  "the question does not name %d print(s) on %s: %r" % (prints, STANDIN_QUEUE, question))
            print("asked: %r" % question)
            check(editor.process.poll() is None, "the editor ended although the answer was to wait")
            probe.check_answering(frozen_limit(args.program), "while the closing waited for the print")
            probe.restart()
            if wait:
                server.release()
                editor.wait_for_exit(timeout=30)
            else:
                # Asked again, the question comes at once, for real this time.
                before = visible_windows(editor)
                editor.focus()
                editor.key("ctrl+q")
                box = new_window(editor, before, 20, "no question came up the second time\n%s" % editor.log())
                check(transient_for(editor, box) == [editor.window_id], "the question is not over the main window")
                probe.check_answering(frozen_limit(args.program), "while the question was up")
                press_in(editor, box, "Return")
                took = time_to_exit(editor)
                check_ended(args, editor, took, 2, "Return")
                print("ended %.2f s after Return" % took)
        finally:
            probe.stop()
            server.stop()
        code = editor.process.returncode
        check(code == 0, "exit code %d\n%s" % (code, editor.log()))
        check(len(answered_boxes(editor)) == 1, "other messages came:\n%s" % editor.log())
        check(editor.settings_file().get("Window Maximized") == "0", "no settings were written: %r" %
              editor.settings_file())
        with open(args.picture) as f:
            check(f.read() == HOUSE, "the picture file was changed")
        print("Cancel-Job requests the print system answered: %d" % server.requests(printsystem.CANCEL_JOB))
    return case


# --- A disk whose every sync takes its time (a slow stick, a network disk): strace delays each fsync of
# the editor. ---

SLOW_SYNC_S = 4


def slow_disk_wrapper():
    """The command that runs the editor with every fsync delayed by SLOW_SYNC_S seconds."""
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
            "-e", "inject=fsync:delay_enter=%d" % (SLOW_SYNC_S * 1000000)]


def edit_unsaved(editor):
    """Select all and Delete: the picture has unsaved changes now."""
    editor.focus()
    editor.key("ctrl+a")
    editor.key("Delete")


def check_picture_emptied(path):
    with open(path) as f:
        text = f.read()
    check(r"\framebox" not in text and r"\end{picture}" in text, "the file does not hold the edit: %r" % text)


def case_new_after_yes_on_slow_disk(args, xvfb, editor):
    """An edit, Ctrl+N and Return (Yes) to the question about the unsaved changes, on a disk whose every
    sync takes 4 s: the window answers a window manager's pings while the save runs; the dialog for the new
    picture's paper comes once the save has ended, and the file holds the edit. Escape keeps the picture,
    now saved, and Ctrl+Q ends the editor without a question."""
    layout_of(editor)
    wait_until(lambda: editor.title() == "Pictavo - house.pic", 20, "title is %r" % editor.title())
    settled(editor)
    probe = editor.ping_probe()
    try:
        edit_unsaved(editor)
        before = visible_windows(editor)
        editor.focus()
        editor.key("ctrl+n")
        box = new_window(editor, before, 20, "no question came up\n%s" % editor.log())
        probe.restart()
        before = visible_windows(editor)
        press_in(editor, box, "Return")
        yes = time.monotonic()
        dialog = new_window(editor, before, 60, "the paper dialog never came\n%s" % editor.log())
        took = time.monotonic() - yes
        print("the paper dialog came %.1f s after Yes" % took)
        probe.check_answering(frozen_limit(args.program), "while the save before New ran")
        check(took >= SLOW_SYNC_S, "the paper dialog came %.1f s after Yes, before the save could end" % took)
        check_picture_emptied(args.picture)
        press_in(editor, dialog, "Escape")
        editor.focus()
        editor.key("ctrl+q")
        took = time_to_exit(editor)
    finally:
        probe.stop()
    code = editor.process.returncode
    check(code == 0, "exit code %d\n%s" % (code, editor.log()))
    check(editor.settings_file().get("Window Maximized") == "0", "no settings were written: %r" %
          editor.settings_file())


def case_close_on_slow_disk(args, xvfb, editor):
    """Ctrl+Q on a disk whose every sync takes 4 s: the window goes at once, answering a window manager's
    pings until it does; the process ends once the settings file is written."""
    layout_of(editor)
    probe = editor.ping_probe()
    try:
        settled(editor)
        probe.restart()
        # Some pings answered before the close, so that the answers until the window goes are seen.
        time.sleep(0.3)
        editor.focus()
        editor.key("ctrl+q")
        asked = time.monotonic()
        wait_until(lambda: not editor.mapped() or editor.process.poll() is not None, 60,
                   "the window stayed\n%s" % editor.log())
        gone = time.monotonic() - asked
        probe.check_answering(frozen_limit(args.program), "until the window went")
    finally:
        probe.stop()
    print("the window went %.2f s after Ctrl+Q" % gone)
    check(gone < frozen_limit(args.program), "the window went %.1f s after Ctrl+Q" % gone)
    time_to_exit(editor)
    took = time.monotonic() - asked
    print("the editor ended %.1f s after Ctrl+Q" % took)
    code = editor.process.returncode
    check(code == 0, "exit code %d\n%s" % (code, editor.log()))
    check(took >= SLOW_SYNC_S, "the editor ended %.1f s after Ctrl+Q, before the settings could be synced" % took)
    check(editor.settings_file().get("Window Maximized") == "0", "no settings were written: %r" %
          editor.settings_file())


def case_edit_while_closing_waits(args, xvfb, editor):
    """A print held by a print system that stops answering, Ctrl+Q, No (wait) to the question about it,
    then an edit while the closing waits: once the print system answers and the print has ended, the
    question about unsaved changes comes; Escape (Cancel) keeps the editor and the edit. Ctrl+Q and Return
    (Yes) then save the edit and end the editor. The window answers pings throughout."""
    server = args.print_system
    probe = editor.ping_probe()
    try:
        queue_named(editor, server)
        settled(editor)
        probe.restart()
        editor.focus()
        editor.key("ctrl+p")
        wait_until(lambda: server.held() > 0, 30, "the print never reached the print system\n%s" % editor.log())
        editor.focus()
        editor.key("ctrl+q")
        question = wait_for_box(editor, 1, 20, "no question came up", probe)
        check(question.startswith("message box answered 7: The editor cannot close yet"),
              "not the question about what runs: %r" % question)
        edit_unsaved(editor)
        before = visible_windows(editor)
        server.release()
        box = new_window(editor, before, 30, "no question came after the print ended\n%s" % editor.log())
        check(editor.process.poll() is None, "the editor ended with the edit unsaved")
        probe.check_answering(frozen_limit(args.program), "while the closing waited and the question came")
        answer_by_key(editor, box, "Escape")
        time.sleep(1)
        check(editor.process.poll() is None, "the editor ended after Cancel")
        before = visible_windows(editor)
        editor.focus()
        editor.key("ctrl+q")
        box = new_window(editor, before, 20, "no question came on the second Ctrl+Q\n%s" % editor.log())
        press_in(editor, box, "Return")
        took = time_to_exit(editor)
    finally:
        probe.stop()
        server.stop()
    check_ended(args, editor, took, 10, "Return")
    check_picture_emptied(args.picture)


# How the print system fails a job, in the order the failing-print case tries them, and what the message
# says of the cause.
JOB_FAILURES = (("close", "no answer that could be read"), ("garbage", "no answer that could be read"),
                ("http500", "HTTP 500"), ("ipp-error", "The stand-in failed the document"),
                ("refuse", "not accepting jobs"), ("headers-close", "cut short"),
                ("broken-length", "could not be read"), ("empty", "was empty"),
                ("version-9.9", "IPP version 9.9"), ("other-id", "another request"), ("endless", "went on past"))


def case_failing_print(args, xvfb, editor):
    """A print system that names its queue and then fails each job in another way: every print prints
    nothing and says why in a message that names the queue and the reason, and the info line does not say
    "Ready". The first print goes through as a yardstick; the last failure's message comes up for real and
    is answered with Return. The window answers throughout."""
    server = args.print_system
    probe = editor.ping_probe()
    try:
        layout = queue_named(editor, server)
        # "Ready", as the info line says from the start and again after a print that went through.
        ready = info_line_at_rest(editor, layout)
        probe.restart()
        editor.focus()
        editor.key("ctrl+p")
        wait_until(lambda: server.requests(printsystem.SEND_DOCUMENT) == 1, 30,
                   "the print that goes through never reached the print system\n%s" % editor.log())
        wait_until(lambda: info_line(editor, layout) == ready, 20,
                   "the info line did not come back to what it said before the print that went through")
        check(not answered_boxes(editor), "a message came for the print that went through:\n%s" % editor.log())
        not_printed = "message box answered 1: The picture was not printed on the printer %s: " % STANDIN_QUEUE
        for n, (failure, cause) in enumerate(JOB_FAILURES, 1):
            server.failure = failure
            editor.focus()
            editor.key("ctrl+p")
            text = wait_for_box(editor, n, 30, lambda: "no message when the print system's answer was %s; the "
                                "info line %s \"Ready\"" % (failure, "says" if info_line(editor, layout) == ready
                                                              else "does not say"), probe)
            check(text.startswith(not_printed) and cause in text and "No such file or directory" not in text,
                  "%s: the message does not name the queue and the cause (%s): %r" % (failure, cause, text))
            check(server.requests(printsystem.CREATE_JOB) == n + 1, "%s: the job did not reach the print system"
                  % failure)
            wait_until(lambda: info_line(editor, layout) != ready, 10,
                       "%s: the info line says what it says after a print that went through" % failure)
            print("%s: %s" % (failure, text[len("message box answered 1: "):]))
        # The automatic answers are used up: this message waits for the user.
        server.failure = JOB_FAILURES[0][0]
        before = visible_windows(editor)
        editor.focus()
        editor.key("ctrl+p")
        box = new_window(editor, before, 30, "no message came up for real\n%s" % editor.log())
        check(transient_for(editor, box) == [editor.window_id], "the message is not over the main window")
        probe.check_answering(frozen_limit(args.program), "while prints failed")
        answer_by_key(editor, box, "Return")
        check(info_line_at_rest(editor, layout) != ready, "the info line says what it says after a print that "
              "went through")
        probe.check_answering(frozen_limit(args.program), "while prints failed and the last message was answered")
    finally:
        probe.stop()
        server.stop()
    editor.focus()
    editor.key("ctrl+q")
    code = editor.wait_for_exit(timeout=30)
    check(code == 0, "exit code %d\n%s" % (code, editor.log()))
    check(len(answered_boxes(editor)) == len(JOB_FAILURES), "other messages came:\n%s" % editor.log())


def case_job_properties_silent(args, xvfb, editor):
    """"Job properties..." in Printer setup while the print system, having named its queue, stops
    answering: the window goes on answering, shows that it waits (busy pointer, info line), and after
    about 10 s says so in a message over the printer dialog (the first time answered from the list of
    automatic answers, so that its text is seen; the second time for real, answered with Return). Printer
    setup stays usable, and Ctrl+Q ends the editor at once."""
    server = args.print_system
    probe = editor.ping_probe()
    silent = "message box answered 1: No printer could be found: the print system does not answer. Try again later."
    try:
        layout = queue_named(editor, server)
        editor.focus()
        windows = len(visible_windows(editor))
        editor.key("alt+f")
        # The menu opens as a window of its own.
        wait_until(lambda: len(visible_windows(editor)) > windows, 10, "the File menu did not open")
        editor.key("t")
        dialog = wait_until(lambda: window_named(xvfb, "Printer Set-up"), 20, "no printer dialog came up")
        wait_until(lambda: xdotool("getwindowfocus", display=xvfb.name).strip() == dialog, 20,
                   "the printer dialog did not get the keyboard focus")
        settled(editor)
        x, y, w, h = client_rect(editor, dialog)
        xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2), display=xvfb.name)
        idle_pointer = pointer_shape(editor)
        idle_info = info_line(editor, layout)
        server.silence()
        probe.restart()
        editor.key("alt+j")
        pressed = time.monotonic()
        wait_until(lambda: server.held() > 0, 10, "the print system was not asked\n%s" % editor.log())

        def busy():
            return pointer_shape(editor) != idle_pointer and info_line(editor, layout) != idle_info
        try:
            wait_until(busy, 5, "the window does not show that it waits")
        except Failure as failure:
            raise Failure("%s (the window was frozen for %.1f s by then)" % (failure, probe.frozen()))
        text = wait_for_box(editor, 1, 30, "no message that the print system does not answer", probe)
        waited = time.monotonic() - pressed
        check(text == silent, "the message is %r, not %r" % (text, silent))
        check(waited >= 9, "the window gave up after %.1f s already" % waited)
        probe.check_answering(frozen_limit(args.program), "while the job properties waited")
        wait_until(lambda: pointer_shape(editor) == idle_pointer, 10, "the busy pointer stayed")
        check(window_named(xvfb, "Printer Set-up") == dialog, "the printer dialog went")

        # Again: the message comes up for real, over the printer dialog, and waits for the user.
        before = visible_windows(editor)
        xdotool("windowfocus", "--sync", dialog, display=xvfb.name)
        xdotool("key", "--clearmodifiers", "alt+j", display=xvfb.name)
        box = new_window(editor, before, 30, "no message came up the second time\n%s" % editor.log())
        check(transient_for(editor, box) == [int(dialog)], "the message is not over the printer dialog")
        probe.check_answering(frozen_limit(args.program), "while the job properties waited again")
        answer_by_key(editor, box, "Return")
        # The printer dialog takes keys again: Alt+F ticks print to file.
        xdotool("windowfocus", "--sync", dialog, display=xvfb.name)
        settled(editor)
        before_tick = editor.grab().data
        editor.key("alt+f")
        wait_until(lambda: editor.grab().data != before_tick, 10, "Alt+F did nothing in the printer dialog")
        settled(editor)
        editor.key("Escape")
        wait_until(lambda: window_named(xvfb, "Printer Set-up") is None, 20, "the printer dialog stayed open")
        probe.check_answering(frozen_limit(args.program), "in Printer setup after the messages")
        editor.focus()
        editor.key("ctrl+q")
        took = time_to_exit(editor, timeout=30)
    finally:
        probe.stop()
        server.stop()
    check_ended(args, editor, took, 3, "Ctrl+Q")
    check(answered_boxes(editor) == [silent], "other messages came:\n%s" % editor.log())


# The print system's stand-in for each of these cases: the automatic answers to message boxes, and how
# it takes jobs at first.
PRINT_SYSTEM_CASES = {
    "quit-during-hung-print": ("7", "hang"),
    "wait-for-hung-print": ("7", "hang"),
    "quit-during-silent-print": ("7", "hang"),
    "failing-print": (",".join("1" * len(JOB_FAILURES)), "none"),
    "job-properties-silent": ("1", "none"),
    "edit-while-closing-waits": ("7", "hang"),
}
# Cases on a disk slow to sync (slow_disk_wrapper), with a picture of their own.
SLOW_DISK_CASES = ("new-after-yes-on-slow-disk", "close-on-slow-disk")


def case_fifo_argument(args, xvfb, editor):
    """Started with a FIFO named like a picture: the window answers and paints, the message says what the
    name is, and Ctrl+Q ends the editor (nothing waits for a writer that never comes)."""
    layout_of(editor)

    def by_key():
        editor.focus()
        editor.key("ctrl+q")
    close_and_check(editor, by_key,
                    asked="message box answered 1: This is a named pipe (FIFO), not a picture file: " + args.fifo)


def case_print_file_pipe(args, xvfb, editor):
    """A print file that is no regular file. Printer setup has taken PRINTER.OUT while it did not exist;
    then it becomes a named pipe that nobody reads: Ctrl+P says why nothing was printed instead of
    waiting for a reader, and Printer setup's OK refuses the name. The window answers pings throughout,
    Ctrl+Q ends the editor at once, and the pipe is still a pipe."""
    layout_of(editor)
    printed = os.path.join(editor.settings_dir, "PRINTER.OUT")
    set_up_print_to_file(editor, xvfb)
    os.mkfifo(printed)
    probe = editor.ping_probe()
    try:
        editor.focus()
        editor.key("ctrl+p")
        refusal = "This is a named pipe (FIFO), not a picture file: PRINTER.OUT"
        wait_until(lambda: refusal in editor.log(), 20, "no message that the print file is a pipe\n%s" %
                   editor.log())
        probe.check_answering(frozen_limit(args.program), "while printing into a pipe")
        probe.restart()
        # Print to file is still ticked: OK takes the name as it is now.
        open_printer_setup(editor, xvfb)
        editor.key("Return")
        wait_until(lambda: editor.log().count(refusal) == 2, 20, "Printer setup's OK took the pipe\n%s" %
                   editor.log())
        check(window_named(xvfb, "Printer Set-up") is not None, "the printer dialog closed on a refused name")
        xdotool("key", "--clearmodifiers", "Escape", display=xvfb.name)
        wait_until(lambda: window_named(xvfb, "Printer Set-up") is None, 20, "the printer dialog stayed open")
        probe.check_answering(frozen_limit(args.program), "in Printer setup")
        editor.focus()
        editor.key("ctrl+q")
        code = editor.wait_for_exit(timeout=30)
    finally:
        probe.stop()
    check(code == 0, "exit code %d\n%s" % (code, editor.log()))
    check(stat.S_ISFIFO(os.stat(printed).st_mode), "the pipe was replaced")
    check(editor.log().count("message box answered") == 2, "other messages came:\n%s" % editor.log())


def case_print_to_file_silent_cups(args, xvfb, editor):
    """Printer setup chooses print to file while the print system answers; then the print system stops
    answering. Ctrl+P still writes the PDF (a print file needs no print system), the window answers
    pings throughout, and Ctrl+Q ends the editor at once."""
    layout_of(editor)
    wait_until(lambda: editor.title() == "Pictavo - house.pic", 20, "title is %r" % editor.title())
    set_up_print_to_file(editor, xvfb)
    args.server.silence()
    printed = os.path.join(editor.settings_dir, "PRINTER.OUT")
    probe = editor.ping_probe()
    try:
        editor.focus()
        editor.key("ctrl+p")
        wait_until(lambda: "A house" in (pdf_text(printed) or ""), 30,
                   "no PDF with the picture's text in %s\n%s" % (printed, editor.log()))
        probe.check_answering(frozen_limit(args.program), "while printing to a file")
        editor.focus()
        editor.key("ctrl+q")
        took = time_to_exit(editor, timeout=30)
    finally:
        probe.stop()
    check_ended(args, editor, took, 3, "Ctrl+Q")
    check("message box answered" not in editor.log(), "a message box was shown:\n%s" % editor.log())


def case_save_file_size_limit(args, xvfb, editor):
    """Started under a file-size limit smaller than its picture: Ctrl+S says that the limit stops the
    save, and the editor goes on, answering pings; the file stays as it was and no temporary file is
    left beside it. Ctrl+Q then ends the editor normally."""
    picture = args.picture
    with open(picture, "rb") as f:
        original = f.read()
    wait_until(lambda: editor.title() == "Pictavo - " + os.path.basename(picture), 30,
               "title is %r" % editor.title())
    layout_of(editor)
    probe = editor.ping_probe()
    try:
        editor.focus()
        editor.key("ctrl+s")
        cause = "the file would be larger than the file-size limit of this session allows: "
        wait_until(lambda: cause in editor.log() or editor.process.poll() is not None, 30,
                   "no message that the file-size limit stops the save\n%s" % editor.log())
        check(editor.process.poll() is None, "the editor ended (%r) while saving\n%s" %
              (editor.process.returncode, editor.log()))
        probe.check_answering(frozen_limit(args.program), "while saving beyond the limit")
    finally:
        probe.stop()
    with open(picture, "rb") as f:
        check(f.read() == original, "the picture file changed")
    left = [n for n in os.listdir(os.path.dirname(picture)) if n.startswith(".pvo~")]
    check(not left, "temporary files were left: %r" % left)
    close_and_check(editor, lambda: editor.polite_close(),
                    asked="message box answered 1: " + [line for line in editor.log().splitlines()
                                                        if cause in line][0].split(": ", 1)[1])


def case_close_during_prints(args, xvfb, editor):
    """A picture of 100000 objects printed on the system's default queue, fifteen times typed ahead, then
    Ctrl+Q: the window answers pings throughout; after a moment one question names the prints still
    running, and Return ends the process within two seconds."""
    wait_until(lambda: editor.title() == "Pictavo - " + os.path.basename(args.picture), 60,
               "title is %r" % editor.title())
    layout_of(editor)
    probe = editor.ping_probe()
    try:
        editor.focus()
        editor.key(*["ctrl+p"] * 15)
        box = ask_to_close(editor, timeout=30)
        probe.check_answering(frozen_limit(args.program), "while printing and closing")
        press_in(editor, box, "Return")
        took = time_to_exit(editor)
    finally:
        probe.stop()
    check_ended(args, editor, took, 2, "Return")


def case_close_key(args, xvfb, editor):
    layout_of(editor)

    def by_key():
        editor.focus()
        editor.key("ctrl+q")
    close_and_check(editor, by_key)


def case_close_menu(args, xvfb, editor):
    layout_of(editor)
    check(len(visible_windows(editor)) == 1, "more windows than the main window on the screen")

    def by_menu():
        editor.focus()
        editor.key("alt+f")
        # The File menu opens as a window of its own over the main window.
        wait_until(lambda: len(visible_windows(editor)) == 2, 10, "the File menu did not open")
        editor.key("c")
    close_and_check(editor, by_menu)


def window_named(xvfb, title):
    """The id of the visible window with this title, or None."""
    try:
        found = xdotool("search", "--onlyvisible", "--name", "^%s$" % title, display=xvfb.name).split()
    except Failure:
        return None
    return found[0] if found else None


def visible_windows(editor):
    # A window may go between the listing and the question about it (a message box being closed).
    def viewable(window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except Xlib.error.BadWindow:
            return False
    return [c for c in editor.root.query_tree().children if viewable(c)]


def case_close_wm(args, xvfb, editor):
    layout_of(editor)
    # A placement of the user's, kept by the settings file for the next start.
    editor.place(40, 30, 700, 500)
    wait_until(lambda: editor.geometry() == (40, 30, 700, 500), 10, "the window was not placed")
    close_and_check(editor, lambda: editor.polite_close(), expected=(40, 30, 700, 500))

    again = Editor(args.program, xvfb, settings_dir=editor.settings_dir)
    try:
        again.start()
        wait_until(lambda: again.geometry() == (40, 30, 700, 500), 10,
                   "the stored placement was not restored: %r" % (again.geometry(),))
        close_and_check(again, lambda: again.polite_close(), expected=(40, 30, 700, 500))
    finally:
        again.stop()


def close_and_check(editor, close, expected=None, asked=None, maximized=0):
    """Closes the editor and checks its exit and the stored placement. asked: the one message box answer
    expected on the way, as the log shows it; None: no message box at all."""
    x, y, w, h = expected or editor.geometry()
    close()
    code = editor.wait_for_exit()
    check(code == 0, "exit code %d\n%s" % (code, editor.log()))
    entries = editor.settings_file()
    want = {"Window X": x, "Window Y": SCREEN[1] - y - h, "Window Width": w, "Window Height": h,
            "Window Maximized": maximized}
    for key, value in want.items():
        check(entries.get(key) == str(value), "PVO.INI has %s=%r, not %d: %r" % (key, entries.get(key), value,
                                                                                    entries))
    if asked is None:
        check("message box answered" not in editor.log(), "a message box was shown:\n%s" % editor.log())
    else:
        boxes = [line for line in editor.log().splitlines() if line.startswith("message box answered")]
        check(boxes == [asked], "message boxes %r, not %r" % (boxes, [asked]))


def case_close_maximized(args, xvfb, editor):
    """Moved and sized by the user, then maximized with the window manager, then Ctrl+Q: the settings
    keep the placement the user gave and that the window was maximized; the next start maximizes it
    again, and restoring it returns it to that placement."""
    layout_of(editor)
    first = editor.geometry()
    editor.place(40, 60, 700, 500)
    wait_until(lambda: editor.geometry() != first and editor.geometry()[2:] == (700, 500), 10,
               "the window was not placed: %r" % (editor.geometry(),))
    placed = editor.geometry()
    # A user takes a moment before the next step.
    time.sleep(0.5)
    editor.set_maximized(True)
    wait_until(lambda: editor.is_maximized() and editor.geometry()[2] > placed[2], 10,
               "the window was not maximized: %r" % (editor.geometry(),))
    time.sleep(0.5)

    def by_key():
        editor.focus()
        editor.key("ctrl+q")
    close_and_check(editor, by_key, expected=placed, maximized=1)

    again = Editor(args.program, xvfb, settings_dir=editor.settings_dir)
    try:
        again.start()
        wait_until(lambda: again.is_maximized(), 10, "the window did not start maximized")
        again.set_maximized(False)
        wait_until(lambda: not again.is_maximized() and again.geometry() == placed, 10,
                   "restored to %r, not to %r" % (again.geometry(), placed))
        close_and_check(again, lambda: again.polite_close(), expected=placed)
    finally:
        again.stop()


def case_no_resources(args):
    """Without its resource library the program says why in a box without owner, and ends with 0."""
    work = tempfile.mkdtemp(prefix="pvo-e2e-")
    try:
        program = os.path.join(work, "pictavo")
        shutil.copy2(args.program, program)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", PVO_INIPATH=work, PVO_TEST_MSGBOX_ANSWERS="1",
                   XDG_RUNTIME_DIR=work)
        done = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60)
        check(done.returncode == 0, "exit code %d\n%s" % (done.returncode, done.stderr))
        check("message box answered 1: IAccessError: The resource library vavezo cannot be opened" in done.stderr,
              "no message about the resource library:\n%s" % done.stderr)
        check(not os.path.exists(os.path.join(work, "PVO.INI")), "settings were written")
    finally:
        shutil.rmtree(work, ignore_errors=True)


CASES = {
    "start": case_start, "picture-argument": case_picture_argument, "palette": case_palette, "pointer": case_pointer, "draw": case_draw, "save": case_save, "print": case_print,
    "close-key": case_close_key, "print-silent-cups": case_print_silent_cups, "fifo-argument": case_fifo_argument,
    "close-during-read": case_close_during_read, "print-file-pipe": case_print_file_pipe,
    "print-to-file-silent-cups": case_print_to_file_silent_cups, "save-file-size-limit": case_save_file_size_limit,
    "close-during-prints": case_close_during_prints,
    "dialogs-default": dialogs_at(None), "dialogs-small": dialogs_at((300, 250, 520, 400)),
    "dialogs-large": dialogs_at((0, 0, SCREEN[0], SCREEN[1] - 30)), "not-a-picture": case_not_a_picture,
    "close-menu": case_close_menu, "close-wm": case_close_wm, "close-maximized": case_close_maximized,
    "quit-during-hung-print": quit_during_hung_print(wait=False, prints=15),
    "wait-for-hung-print": quit_during_hung_print(wait=True),
    "quit-during-silent-print": quit_during_hung_print(wait=False, everything=True),
    "failing-print": case_failing_print,
    "job-properties-silent": case_job_properties_silent,
    "new-after-yes-on-slow-disk": case_new_after_yes_on_slow_disk,
    "close-on-slow-disk": case_close_on_slow_disk,
    "edit-while-closing-waits": case_edit_while_closing_waits,
    "large-picture-commands": case_large_picture_commands,
}
# Cases that need a window manager: without one nothing maximizes a window.
NEEDS_WINDOW_MANAGER = {"close-maximized"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES) + ["no-resources"])
    parser.add_argument("--program", required=True)
    parser.add_argument("--artefacts", default=".")
    parser.add_argument("--wm", choices=["openbox"], help="run under this window manager")
    args = parser.parse_args()
    require_tools()
    if args.wm:
        require_window_manager()
    elif args.case in NEEDS_WINDOW_MANAGER:
        parser.error("the case %s needs --wm" % args.case)
    os.makedirs(args.artefacts, exist_ok=True)
    try:
        if args.case == "no-resources":
            case_no_resources(args)
            return 0
        extra = {}
        if args.case in ("picture-argument", "print"):
            # Beside the settings file, in a directory that goes when the editor stops.
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            picture = os.path.join(settings_dir, "house.pic")
            with open(picture, "w") as f:
                f.write(HOUSE)
            extra = {"settings_dir": settings_dir, "args": [picture], "keep_settings_dir": False}
        if args.case == "not-a-picture":
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            notes = os.path.join(settings_dir, "notes.txt")
            with open(notes, "w") as f:
                f.write("Shopping: bread, milk\n")
            # The message must wait for a person here.
            extra = {"settings_dir": settings_dir, "args": [notes], "keep_settings_dir": False,
                     "extra_env": {"PVO_TEST_MSGBOX_ANSWERS": ""}}
        if args.case == "fifo-argument":
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            args.fifo = os.path.join(settings_dir, "x.PIC")
            os.mkfifo(args.fifo)
            extra = {"settings_dir": settings_dir, "args": [args.fifo], "keep_settings_dir": False,
                     "extra_env": {"PVO_TEST_MSGBOX_ANSWERS": "1"}}
        if args.case == "close-during-read":
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            args.growing = GrowingFile(os.path.join(settings_dir, "growing.PIC"))
            # The question must wait for a person here.
            extra = {"settings_dir": settings_dir, "args": [args.growing.path], "keep_settings_dir": False,
                     "extra_env": {"PVO_TEST_MSGBOX_ANSWERS": ""}}
        if args.case == "print-file-pipe":
            extra = {"extra_env": {"PVO_TEST_MSGBOX_ANSWERS": "1,1"}}
        if args.case == "print-to-file-silent-cups":
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            picture = os.path.join(settings_dir, "house.pic")
            with open(picture, "w") as f:
                f.write(HOUSE)
            args.server = printsystem.SilentServer(pass_through_port=631)
            extra = {"settings_dir": settings_dir, "args": [picture], "keep_settings_dir": False,
                     "extra_env": {"CUPS_SERVER": args.server.address}}
        if args.case == "save-file-size-limit":
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            args.picture = os.path.join(settings_dir, "large.pic")
            write_picture(args.picture, 4000)
            extra = {"settings_dir": settings_dir, "args": [args.picture], "keep_settings_dir": False,
                     "extra_env": {"PVO_TEST_MSGBOX_ANSWERS": "1"}, "file_size_limit": 64 << 10}
        if args.case == "close-during-prints":
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            args.picture = os.path.join(settings_dir, "huge.pic")
            write_picture(args.picture, 100000)
            # The question must wait for a person here.
            extra = {"settings_dir": settings_dir, "args": [args.picture], "keep_settings_dir": False,
                     "extra_env": {"PVO_TEST_MSGBOX_ANSWERS": ""}}
        if args.case == "large-picture-commands":
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            args.picture = os.path.join(settings_dir, "texts.pic")
            write_text_picture(args.picture, 100000)
            extra = {"settings_dir": settings_dir, "args": [args.picture], "keep_settings_dir": False}
        if args.case == "draw":
            extra = {"extra_env": {"PVO_TEST_MSGBOX_ANSWERS": "7"}}
        if args.case == "print-silent-cups":
            server = printsystem.SilentServer()
            extra = {"extra_env": {"CUPS_SERVER": server.address}}
        if args.case in PRINT_SYSTEM_CASES:
            answers, failure = PRINT_SYSTEM_CASES[args.case]
            args.print_system = printsystem.StandInPrintSystem(STANDIN_QUEUE, failure)
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            args.picture = os.path.join(settings_dir, "house.pic")
            with open(args.picture, "w") as f:
                f.write(HOUSE)
            extra = {"settings_dir": settings_dir, "args": [args.picture], "keep_settings_dir": False,
                     "extra_env": {"CUPS_SERVER": args.print_system.address, "PVO_TEST_MSGBOX_ANSWERS": answers}}
        if args.case in SLOW_DISK_CASES:
            if not shutil.which("strace"):
                print("SKIPPED: strace is missing (bash scripts/install-deps.sh test installs it)")
                return 77
            settings_dir = tempfile.mkdtemp(prefix="pvo-e2e-")
            args.picture = os.path.join(settings_dir, "house.pic")
            with open(args.picture, "w") as f:
                f.write(HOUSE)
            # The questions must wait for a person here.
            extra = {"settings_dir": settings_dir, "args": [args.picture], "keep_settings_dir": False,
                     "extra_env": {"PVO_TEST_MSGBOX_ANSWERS": ""}, "wrapper": slow_disk_wrapper()}
        xvfb, editor = started(args, **extra)
        try:
            result = CASES[args.case](args, xvfb, editor)
        except Failure:
            try:
                suffix = "-" + args.wm if args.wm else ""
                editor.screenshot(os.path.join(args.artefacts, "e2e-%s%s-failed.png" % (args.case, suffix)))
            except Exception:
                pass
            raise
        finally:
            editor.stop()
            if xvfb.wm:
                xvfb.wm.stop()
            xvfb.stop()
        return result or 0
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
