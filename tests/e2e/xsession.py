"""The editor on a display of its own, driven as a person would drive it.

An Xvfb server on a free display (no window manager), the real program started on it with a settings
directory of its own, and the means to look at it and use it: the main window found as it maps,
pixels read from the screen, xdotool for the mouse and the keyboard, and the polite close request
(WM_DELETE_WINDOW) that a window manager sends. Every wait has a time limit.
"""
import os
import resource
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, display as xdisplay, protocol

SCREEN = (1280, 1024)
# Colours the program paints with (red, green, blue).
WHITE = (255, 255, 255)
PALE_GRAY = (204, 204, 204)
DARK_GRAY = (128, 128, 128)

# Exit code by which a test tells ctest that it was skipped.
SKIPPED = 77


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(condition, timeout, message, interval=0.02):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(message)
        time.sleep(interval)


def end_process(process):
    """Asks a program of the test's to end, and kills it when it does not within 10 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=10)


class Xvfb:
    """An X server on the first free display number, which it chooses itself."""

    def __init__(self, timeout=20):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + timeout
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(remaining, 0))
            if not ready:
                self.stop()
                raise Failure("Xvfb did not start within %d s" % timeout)
            chunk = os.read(read_end, 16)
            if not chunk:
                self.stop()
                raise Failure("Xvfb ended before it named its display")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()

    def stop(self):
        end_process(self.process)


class WindowManager:
    """openbox on the display, as a user's desktop has a window manager: it frames and decorates the
    windows, keeps dialogs above the windows they are transient for and says what each window may do
    (_NET_WM_ALLOWED_ACTIONS)."""

    def __init__(self, xvfb, timeout=20):
        self.settings_dir = tempfile.mkdtemp(prefix="pvo-wm-")
        env = dict(os.environ, DISPLAY=xvfb.name, HOME=self.settings_dir, XDG_CONFIG_HOME=self.settings_dir,
                   XDG_CACHE_HOME=self.settings_dir, XDG_RUNTIME_DIR=self.settings_dir)
        self.process = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        x = xdisplay.Display(xvfb.name)
        try:
            check_atom = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
            root = x.screen().root

            def running():
                if self.process.poll() is not None:
                    raise Failure("openbox ended (%d) before it managed the screen" % self.process.returncode)
                return root.get_full_property(check_atom, X.AnyPropertyType) is not None
            wait_until(running, timeout, "openbox did not manage the screen within %d s" % timeout)
        except Exception:
            self.stop()
            raise
        finally:
            x.close()

    def stop(self):
        end_process(self.process)
        shutil.rmtree(self.settings_dir, ignore_errors=True)


def require_window_manager():
    """openbox, or the exit code that skips the test when it is missing."""
    if not shutil.which("openbox"):
        print("SKIPPED: no openbox (bash scripts/install-deps.sh test installs it)", file=sys.stderr)
        sys.exit(SKIPPED)


class Editor:
    """The program under test on an Xvfb display, with its standard error in a file."""

    def __init__(self, program, xvfb, settings_dir=None, extra_env=None, args=(), keep_settings_dir=None,
                 file_size_limit=None, wrapper=()):
        """A settings directory given is kept afterwards unless keep_settings_dir says otherwise;
        file_size_limit (bytes) starts the program under that limit (ulimit -f); wrapper: a command that
        runs the program (its words before the program's), as strace does."""
        self.file_size_limit = file_size_limit
        self.wrapper = list(wrapper)
        self.program = program
        self.xvfb = xvfb
        self.own_settings = settings_dir is None if keep_settings_dir is None else not keep_settings_dir
        self.settings_dir = settings_dir or tempfile.mkdtemp(prefix="pvo-e2e-")
        self.stderr_path = os.path.join(self.settings_dir, "stderr.txt")
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": xvfb.name,
            "QT_QPA_PLATFORM": "xcb",
            "PVO_INIPATH": self.settings_dir,
            "PVO_TRACE_STATUS": "1",
            "XDG_RUNTIME_DIR": self.settings_dir,
        })
        # A message box nobody expects would wait for a person; answered, it shows in the log instead.
        self.env["PVO_TEST_MSGBOX_ANSWERS"] = "2"
        self.env.update(extra_env or {})
        if self.wrapper:
            # The leak checker of a sanitized build cannot run in a program that another process traces.
            asan = self.env.get("ASAN_OPTIONS", "")
            self.env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
        self.args = list(args)
        self.process = None
        self.window = None
        self.x = xdisplay.Display(xvfb.name)
        self.root = self.x.screen().root

    # --- starting and ending ---

    def start(self, timeout=60):
        """Starts the program; returns the seconds from the start to the mapping of its main window."""
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()
        self._stderr = open(self.stderr_path, "wb")
        started = time.monotonic()
        limit = self.file_size_limit

        def limited():
            if limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        self.process = subprocess.Popen(self.wrapper + [self.program] + self.args, env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=self._stderr, preexec_fn=limited if limit is not None else None)
        deadline = started + timeout
        while self.window is None:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure("the main window did not map within %d s\n%s" % (timeout, self.log()))
            if self.process.poll() is not None:
                raise Failure("the program ended (%d) before its window mapped\n%s" %
                              (self.process.returncode, self.log()))
            if not self.x.pending_events():
                select.select([self.x.fileno()], [], [], min(remaining, 0.1))
                if not self.x.pending_events():
                    continue
            event = self.x.next_event()
            if event.type != X.MapNotify:
                continue
            # Under a window manager the frame it puts around the window maps on the root.
            window = self._main_window_in(event.window)
            if window is not None:
                mapped = time.monotonic()
                self.window = window
                self.window_id = window.id
        self.root.change_attributes(event_mask=X.NoEventMask)
        self.x.sync()
        return mapped - started

    def _main_window_in(self, window):
        """The window, or a child of a window manager's frame, that is the main window; None if none is."""
        return _found_in(window, self._is_main_window)

    def _is_main_window(self, window):
        try:
            name = window.get_wm_name()
        except Exception:
            return False
        return isinstance(name, str) and name.startswith("Pictavo")

    def mapped(self):
        """Whether the main window is mapped still (it goes as the program closes it)."""
        try:
            return self.window.get_attributes().map_state != X.IsUnmapped
        except Exception:
            return False

    def ping_probe(self, interval=0.05):
        """A PingProbe of the main window, probing from now on; stop() it when done."""
        return PingProbe(self.xvfb.name, self.window_id, interval)

    def client_window(self, window):
        """The application's own window in a top-level window: itself without a window manager, the
        child that has a WM_CLASS inside a window manager's frame; None if there is none."""
        def has_class(w):
            try:
                return w.get_wm_class() is not None
            except Exception:
                return False
        return _found_in(window, has_class)

    def wait_for_exit(self, timeout=60):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %d s\n%s" % (timeout, self.log()))

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)
        if getattr(self, "_stderr", None):
            self._stderr.close()
        self.x.close()
        if self.own_settings:
            shutil.rmtree(self.settings_dir, ignore_errors=True)

    def log(self):
        try:
            with open(self.stderr_path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def settings_file(self):
        path = os.path.join(self.settings_dir, "PVO.INI")
        entries = {}
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    key, sep, value = line.rstrip("\n").partition("=")
                    if sep:
                        entries[key] = value
        return entries

    # --- what the status line shows (PVO_TRACE_STATUS) ---

    def traced(self, field):
        prefix = "status %s: " % field
        return [line[len(prefix):] for line in self.log().splitlines() if line.startswith(prefix)]

    # --- looking ---

    def geometry(self):
        """x, y (top-left, screen), width, height of the main window."""
        g = self.window.get_geometry()
        at = self.window.translate_coords(self.root, 0, 0)
        return -at.x, -at.y, g.width, g.height

    def title(self):
        return xdotool("getwindowname", str(self.window_id), display=self.xvfb.name).strip()

    def grab(self, area=None):
        """The window's pixels as they are on the screen, or those of an area of it (x, y, w, h)."""
        x, y, w, h = self.geometry()
        if area:
            x, y, w, h = x + area[0], y + area[1], area[2], area[3]
        return Image(self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data, w, h)

    def screenshot(self, path):
        x, y, w, h = self.geometry()
        subprocess.run(["import", "-display", self.xvfb.name, "-window", "root", "-crop",
                        "%dx%d+%d+%d" % (w, h, x, y), "+repage", path], check=True, timeout=60)

    # --- using ---

    def click(self, wx, wy, button=1):
        self.move(wx, wy)
        xdotool("click", str(button), display=self.xvfb.name)

    def move(self, wx, wy):
        x, y, _, _ = self.geometry()
        # A synchronous move to where the pointer already is would wait for a motion that never comes.
        pointer = self.root.query_pointer()
        if (pointer.root_x, pointer.root_y) != (x + wx, y + wy):
            xdotool("mousemove", "--sync", str(x + wx), str(y + wy), display=self.xvfb.name)

    def focus(self):
        xdotool("windowfocus", "--sync", str(self.window_id), display=self.xvfb.name)

    def key(self, *keys):
        xdotool("key", "--clearmodifiers", *keys, display=self.xvfb.name)

    def place(self, x, y, width, height):
        xdotool("windowsize", "--sync", str(self.window_id), str(width), str(height), display=self.xvfb.name)
        xdotool("windowmove", "--sync", str(self.window_id), str(x), str(y), display=self.xvfb.name)

    def set_maximized(self, maximized):
        """What a window manager's maximize button does, asked of the window manager (EWMH)."""
        state = self.x.intern_atom("_NET_WM_STATE")
        horizontal = self.x.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ")
        vertical = self.x.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT")
        event = protocol.event.ClientMessage(window=self.window, client_type=state,
                                             data=(32, [1 if maximized else 0, horizontal, vertical, 1, 0]))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.sync()

    def is_maximized(self):
        value = self.window.get_full_property(self.x.intern_atom("_NET_WM_STATE"), X.AnyPropertyType)
        names = [self.x.get_atom_name(a) for a in (value.value if value else [])]
        return "_NET_WM_STATE_MAXIMIZED_VERT" in names and "_NET_WM_STATE_MAXIMIZED_HORZ" in names

    def polite_close(self):
        """What a window manager's close button sends: WM_PROTOCOLS with WM_DELETE_WINDOW."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=self.window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event, event_mask=X.NoEventMask)
        self.x.sync()


class PingProbe:
    """Asks the window whether it answers, as a window manager does: a _NET_WM_PING every `interval`
    seconds, from an X connection and a thread of its own. A window answers it from its event loop, so
    the longest time a ping waited for its answer is the longest time the window was frozen. Pings of
    the window manager's own are told apart by their numbers."""

    FIRST = 0x5A000000

    def __init__(self, display_name, window_id, interval=0.05):
        self.window_id = window_id
        self.interval = interval
        self.x = xdisplay.Display(display_name)
        # Pings to a window that has gone (the program ended) are no error of the test's.
        self.x.set_error_handler(lambda *error: None)
        self.root = self.x.screen().root
        self.protocols = self.x.intern_atom("WM_PROTOCOLS")
        self.ping = self.x.intern_atom("_NET_WM_PING")
        # The answer goes to the root window, to whoever selected its structure (as Qt sends it) or
        # redirects its substructure (a window manager).
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.x.sync()
        self.lock = threading.Lock()
        self.sent = {}          # number -> when sent, while unanswered
        self.longest = 0.0      # the longest wait of an answered ping since the last restart
        self.answers = 0
        self.stopped = threading.Event()
        self.stopped_at = None
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        window = self.x.create_resource_object("window", self.window_id)
        number = self.FIRST
        next_ping = time.monotonic()
        try:
            while not self.stopped.is_set():
                now = time.monotonic()
                if now >= next_ping:
                    number += 1
                    with self.lock:
                        self.sent[number] = now
                    event = protocol.event.ClientMessage(window=window, client_type=self.protocols,
                                                         data=(32, [self.ping, number, self.window_id, 0, 0]))
                    window.send_event(event, event_mask=X.NoEventMask)
                    self.x.flush()
                    next_ping = now + self.interval
                while self.x.pending_events():
                    self._take(self.x.next_event())
                select.select([self.x.fileno()], [], [], max(0.0, min(self.interval, next_ping - time.monotonic())))
        except Exception:
            # The display went (the test ends): the waits measured so far stand.
            pass

    def _take(self, event):
        if event.type != X.ClientMessage or event.client_type != self.protocols:
            return
        values = event.data[1]
        if values[0] != self.ping:
            return
        answered = time.monotonic()
        with self.lock:
            sent = self.sent.pop(values[1], None)
            if sent is not None:
                self.answers += 1
                self.longest = max(self.longest, answered - sent)

    def restart(self):
        """Measures from now on: what was waited before no longer counts."""
        with self.lock:
            now = time.monotonic()
            self.sent = {n: now for n in self.sent}
            self.longest = 0.0
            self.answers = 0

    def frozen(self):
        """The longest time since the last restart that the window left a ping unanswered, counting
        the pings still waiting."""
        now = self.stopped_at or time.monotonic()
        with self.lock:
            waiting = max((now - t for t in self.sent.values()), default=0.0)
            return max(self.longest, waiting)

    def check_answering(self, limit, what):
        """Fails unless the window answered every ping within `limit` seconds since the last restart,
        and answered some at all."""
        frozen = self.frozen()
        with self.lock:
            answers = self.answers
        print("pings %s: %d answered, the longest wait %.3f s" % (what, answers, frozen))
        check(answers > 0, "the window answered no ping %s" % what)
        check(frozen <= limit, "the window was frozen %.2f s %s (no ping answer)" % (frozen, what))

    def stop(self):
        """Ends the probing; what it measured until now stays."""
        if self.stopped_at is None:
            self.stopped_at = time.monotonic()
        self.stopped.set()
        self.thread.join(timeout=5)
        try:
            self.x.close()
        except Exception:
            pass


def _found_in(window, wanted):
    """The window, or the first of its descendants, that is `wanted`; None if none is. A window may go
    while it is looked at."""
    if wanted(window):
        return window
    try:
        children = window.query_tree().children
    except Exception:
        return None
    for child in children:
        found = _found_in(child, wanted)
        if found is not None:
            return found
    return None


class Image:
    """Pixels of a ZPixmap at 32 bits per pixel (blue, green, red, unused)."""

    def __init__(self, data, width, height):
        self.data, self.width, self.height = data, width, height

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        b, g, r = self.data[i], self.data[i + 1], self.data[i + 2]
        return (r, g, b)

    def region(self, x, y, w, h):
        return bytes(b for row in range(y, y + h) for b in self.data[(row * self.width + x) * 4:
                                                                      (row * self.width + x + w) * 4])

    def count(self, x, y, w, h, predicate):
        return sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if predicate(self.pixel(xx, yy)))

    def count_dark(self):
        """Pixels whose red, green and blue add up to less than 300."""
        d = self.data
        return sum(1 for b, g, r in zip(d[0::4], d[1::4], d[2::4]) if b + g + r < 300)


def xdotool(*args, display=None):
    env = dict(os.environ)
    if display:
        env["DISPLAY"] = display
    done = subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        raise Failure("xdotool %s failed: %s" % (" ".join(args), done.stderr.strip()))
    return done.stdout


def require_tools():
    missing = [tool for tool in ("Xvfb", "xdotool", "import") if not shutil.which(tool)]
    if missing:
        sys.exit("missing: %s (bash scripts/install-deps.sh test installs them)" % ", ".join(missing))
