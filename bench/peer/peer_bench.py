#!/usr/bin/env python3
"""Side-by-side measurement of zar against LibreCAD (Debian's `librecad`), by hand only.

Neither CMake nor ctest runs this script; it drives both programs on a private Xvfb
display as a user would and prints one table:

    row | zar median | peer median | ratio (zar / peer)

Rows (medians of --runs runs, each program started afresh for every session):
  start             program start to an idle, painted, empty main window (s)
  open 100k lines   a DXF of 100,000 LINEs opened through the program's own file
                    dialog, first paint included (s)
  open 100k mixed   a DXF of 100,000 entities (40 % LINE, 20 % CIRCLE, 10 % ARC, 10 %
                    LWPOLYLINE with a bulge, 20 % TEXT), first paint included (s)
  peak mixed        VmHWM of the process once the mixed file is open (MiB)
  fit mixed         after the export, the whole drawing fitted to the view (the fit below): from
                    the key to idle, the drawing painted (s)
  zoom out mixed    then one notch out about the view's centre (the zoom below): the
                    first paint of the whole drawing at a new zoom, to idle (s)
  bytes per line    (VmRSS with 1,000,000 lines open - VmRSS of the empty window) / 1e6
  open 1M lines     the million-line DXF opened, first paint included (s)
  20 zooms at 1M    from the whole drawing in view, one notch in and one out by turns
                    (ten times), about the view's centre: the sum of each notch's time
                    to idle (s).  By turns, so that every notch repaints about the
                    whole drawing in both programs, whatever each program's zoom step.
  20 pans at 1M     one notch down and one up by turns, ten times, summed as above (s)
  save 1M           zar: File > Save of the imported drawing as .tkd; the peer: Save As
                    DXF (its native format); from Return in the dialog to idle with the
                    file complete on disk (s)
  export mixed      the mixed file, opened, written as DXF by File > Save As (zar with
                    the type "DXF Format(*.dxf)" chosen), timed as the save (s)
  open 10k inserts  a DXF of one block of 20 entities (8 LINEs, 4 CIRCLEs, 4 ARCs, 4
                    LWPOLYLINEs) placed by 10,000 INSERTs, opened as above (s)
  peak inserts      VmHWM of the process once the inserts' file is open (MiB)
  window 100k       the 100,000 lines fitted and zoomed out one notch, a selection window
                    dragged from one corner of the drawing area to the other: from the
                    button's release to idle, the selection drawn (s)
  delete 100k       then the Delete key, to idle (s)
  undo 100k         then Ctrl+Z, to idle with every line back (s)
  select all 1M     after the save, the million lines fitted and zoomed out one notch,
                    the same window over the whole drawing area (s)

How each step is timed.  An input is sent with xdotool (XTEST); from the moment its
command that acts is sent (a program may be at work before that xdotool returns, and
a key released after it, Ctrl after Ctrl + wheel, is sent within the timed span) the CPU
time of the program and of the X server together is read every 10 ms (summed over
every thread's /proc/<pid>/task/<tid>/schedstat, in nanoseconds; the X server is
counted because it does part of every paint).  An interval in which they used at
least 30 % of a core is active; a run of active intervals that used 15 ms of CPU or
more is busy; the step is done at the end of the last busy run, once --settle seconds
have followed it in which they used at most --quiet-ms of CPU in all.  A clock's
repaint once a second (zar's status bar: 4 to 7 ms on a 2.1 GHz core, one or two
active intervals) is neither busy nor too much; judged interval by interval it would
keep pushing the end of a step on by a second until a poll happened to fall between
two ticks.  The program's main window must be mapped as well (xdotool search --onlyvisible
--pid); after an open it must be the only window shown and its title must tell that
the file was read (the peer names the file, zar marks its drawing modified).  A save
is done no earlier than the first moment the target file was seen at its final size.
No step relies on a fixed sleep: every wait polls for its condition (with a two-minute
limit).

The inputs (where the programs bind different inputs to a deed, each gets its own):
  open      zar: File > Import (Alt+F, Down x4, Return); peer: Ctrl+O.  In the dialog
            the absolute path is typed and Return pressed (both are Qt's own dialog).
  fit       before the zoom and pan rows each program shows the whole drawing, untimed:
            zar View > "Reintialize All" (Alt+V, Down x3, Return); peer View > Auto
            Zoom (Alt+V, A).
  zoom      zar: Ctrl + wheel; peer: the wheel alone (its default binding).
  pan       zar: the wheel alone (scrolls the view); peer: Ctrl + wheel (scrolls).
  save      zar: Ctrl+S (an imported drawing has no name: the Save dialog, type .tkd);
            peer: File > Save as (Alt+F, Down x4, Return; type .dxf).
  export    zar: File > Save As (Alt+F, Down x3, Return), the path typed, Tab to the type
            list and Down from "ToskZAR Pro 0.92(*.tkd)" to "DXF Format(*.dxf)", then
            Return; the peer: its save above (DXF is its own format).
  window    both: the left button pressed 15 pixels inside the drawing area's top left
            corner, moved in eight steps to 15 pixels inside its bottom right corner and
            released there (both select what lies wholly inside such a window, each
            with its selection tool, the one a start leaves current).
  delete    both: the Delete key.   undo   both: Ctrl+Z.
Both main windows are moved to 0,0 and sized to fill the 1280 x 1024 screen before any
file is opened.  The drawing areas still differ in size (each program's own docks).

Configuration.  Each session of each program runs with HOME, XDG_CONFIG_HOME,
XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR in a fresh temporary folder.  Both
programs show a dialog at a first start: zar its tip of the day (at every start until
switched off), the peer its "Welcome" dialog (unit and language).  Each is dismissed
the same way in every session by writing, before the start, the setting that closing
it writes: zar `[Tip] StartUp=1` in TosskZAR/TosskZAR.conf (its "show at startup" box
cleared), the peer `[Startup] FirstLoad=0` in LibreCAD/LibreCAD.conf (its OK button).  zar's splash window closes on its
own timer; the harness waits until only the main window is visible before it sends
the first key.

Inputs are written deterministically under --work (default: a temporary folder) and
removed afterwards unless --keep is given.  --shots DIR writes screenshots of each
program in the first run (ImageMagick's /usr/bin/import): the mixed file and the
million lines as opened, and the million lines fitted.  When a wait gives up, the
screen and each of the program's windows are written to --work as failed-*.png.

    python3 bench/peer/peer_bench.py --zar build-rel/src/app/zar [--runs 3]
                                     [--cpus 0,1] [--settle 1.0] [--shots DIR]

Needs: Xvfb, xdotool (Debian packages xvfb, xdotool), librecad, and for --shots
imagemagick.  Only the Python standard library is used.  With --cpus the programs (and
the X server) are started under `taskset -c`.
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

LIMIT_S = 120.0      # the longest any single wait may take before the run is abandoned
POLL_S = 0.01        # how often the CPU counters and windows are read
SCREEN = (1280, 1024)
BUSY_SHARE = 0.3     # a poll interval is active when the processes used this share of it
BUSY_MIN_NS = 15e6   # a run of active intervals is busy when it used this much CPU in all


class Failed(Exception):
    pass


# ---- inputs --------------------------------------------------------------------------

def dxf_begin(f):
    f.write("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n4\n"
            "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n")


def dxf_end(f):
    f.write("  0\nENDSEC\n  0\nEOF\n")


def write_lines(path, n):
    """n short LINEs on a 1000-wide lattice, one unit apart."""
    with open(path, "w") as f:
        dxf_begin(f)
        w = f.write
        for i in range(n):
            x, y = float(i % 1000), float(i // 1000)
            w("  0\nLINE\n  5\n%X\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"
              " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 11\n%.3f\n 21\n%.3f\n 31\n0.0\n"
              % (0x100 + i, x, y, x + 0.5, y + 0.25))
        dxf_end(f)


def write_mixed(path, n):
    """n entities ten units apart; of every ten, four LINEs, one LWPOLYLINE with a
    bulge, two CIRCLEs, one ARC and two TEXTs."""
    common = "100\nAcDbEntity\n  8\n0\n"
    with open(path, "w") as f:
        dxf_begin(f)
        w = f.write
        for i in range(n):
            x, y = float(i % 1000) * 10, float(i // 1000) * 10
            h = 0x100 + i
            k = i % 10
            if k < 4:
                w("  0\nLINE\n  5\n%X\n%s100\nAcDbLine\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n"
                  " 11\n%.3f\n 21\n%.3f\n 31\n0.0\n" % (h, common, x, y, x + 5, y + 2))
            elif k == 4:
                w("  0\nLWPOLYLINE\n  5\n%X\n%s100\nAcDbPolyline\n 90\n3\n 70\n0\n"
                  " 10\n%.3f\n 20\n%.3f\n 42\n0.4\n 10\n%.3f\n 20\n%.3f\n 10\n%.3f\n 20\n%.3f\n"
                  % (h, common, x, y, x + 4, y, x + 4, y + 4))
            elif k < 7:
                w("  0\nCIRCLE\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n"
                  " 40\n%.3f\n" % (h, common, x, y, 1.0 + i % 4))
            elif k == 7:
                w("  0\nARC\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n"
                  " 40\n2.0\n100\nAcDbArc\n 50\n10.0\n 51\n120.0\n" % (h, common, x, y))
            else:
                w("  0\nTEXT\n  5\n%X\n%s100\nAcDbText\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n"
                  " 40\n2.5\n  1\nRoom %d\n100\nAcDbText\n" % (h, common, x, y, i))
        dxf_end(f)


def write_inserts(path, n):
    """One block of 20 entities (8 LINEs, 4 CIRCLEs, 4 ARCs, 4 LWPOLYLINEs in a
    10-unit square) placed n times, 15 units apart on a 100-wide lattice."""
    common = "100\nAcDbEntity\n  8\n0\n"
    with open(path, "w") as f:
        w = f.write
        w("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n4\n"
          "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n"
          "  0\nBLOCK\n  5\n20\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nPART\n"
          " 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nPART\n  1\n\n")
        h = 0x30
        for k in range(8):
            w("  0\nLINE\n  5\n%X\n%s100\nAcDbLine\n 10\n%.3f\n 20\n0.0\n 30\n0.0\n"
              " 11\n%.3f\n 21\n10.0\n 31\n0.0\n" % (h, common, k * 1.25, 10 - k * 1.25))
            h += 1
        for k in range(4):
            w("  0\nCIRCLE\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n"
              " 40\n%.3f\n" % (h, common, 2.5 + 5 * (k % 2), 2.5 + 5 * (k // 2), 1.0 + 0.25 * k))
            h += 1
        for k in range(4):
            w("  0\nARC\n  5\n%X\n%s100\nAcDbCircle\n 10\n5.0\n 20\n5.0\n 30\n0.0\n"
              " 40\n%.3f\n100\nAcDbArc\n 50\n%.1f\n 51\n%.1f\n" % (h, common, 3.0 + k, 90.0 * k, 90.0 * k + 60))
            h += 1
        for k in range(4):
            w("  0\nLWPOLYLINE\n  5\n%X\n%s100\nAcDbPolyline\n 90\n3\n 70\n0\n"
              " 10\n%.3f\n 20\n0.5\n 42\n0.4\n 10\n%.3f\n 20\n0.5\n 10\n%.3f\n 20\n3.0\n"
              % (h, common, k * 2.5, k * 2.5 + 2, k * 2.5 + 2))
            h += 1
        w("  0\nENDBLK\n  5\n21\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n"
          "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n")
        for i in range(n):
            x, y = float(i % 100) * 15, float(i // 100) * 15
            w("  0\nINSERT\n  5\n%X\n%s100\nAcDbBlockReference\n  2\nPART\n"
              " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n" % (0x1000 + i, common, x, y))
        dxf_end(f)


# ---- processes, CPU and memory -------------------------------------------------------

def cpu_ns(pid):
    """CPU time of every thread of pid, in nanoseconds (0 once it is gone)."""
    total = 0
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return 0
    for tid in tids:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def status_kib(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise Failed("no %s for %d" % (key, pid))


def alive(proc):
    return proc.poll() is None


class Settler:
    """Tells when a set of processes has gone quiet (see the module's text)."""

    def __init__(self, pids, settle_s, quiet_ns):
        self.pids = pids
        self.settle_s = settle_s
        self.quiet_ns = quiet_ns

    def total(self):
        return sum(cpu_ns(p) for p in self.pids)

    def wait(self, since, ready=lambda: True, check=lambda: None, since_cpu=None):
        """Polls from `since` until quiet and ready(); returns the end of the last busy
        sample (or `since` when none was busy).  since_cpu: the CPU total read at `since`
        (a program may have done its work while the inputs after `since` were still
        being sent; read now when not given).  check() may raise to abandon the wait."""
        prev_t, prev_c = since, self.total() if since_cpu is None else since_cpu
        done, done_cpu = since, prev_c
        run_ns = 0     # CPU of the current run of active intervals
        while True:
            time.sleep(POLL_S)
            now, c = time.monotonic(), self.total()
            check()
            if now - since > LIMIT_S:
                raise Failed("no idle within %d s" % LIMIT_S)
            used, dt = c - prev_c, now - prev_t
            run_ns = run_ns + used if used >= BUSY_SHARE * dt * 1e9 else 0
            if run_ns >= BUSY_MIN_NS:
                done, done_cpu = now, c
            prev_t, prev_c = now, c
            if now - done >= self.settle_s and c - done_cpu <= self.quiet_ns and ready():
                return done


# ---- X -------------------------------------------------------------------------------

class Display:
    def __init__(self, cpus, work):
        rd, wr = os.pipe()
        cmd = ["Xvfb", "-displayfd", str(wr), "-screen", "0", "%dx%dx24" % SCREEN,
               "-nolisten", "tcp", "-noreset"]
        if cpus:
            cmd = ["taskset", "-c", cpus] + cmd
        self.log = open(os.path.join(work, "xvfb.log"), "w")
        self.proc = subprocess.Popen(cmd, pass_fds=(wr,), stdout=self.log, stderr=self.log)
        os.close(wr)
        number = b""
        try:
            while not number.endswith(b"\n"):
                chunk = os.read(rd, 16)
                if not chunk:
                    raise Failed("Xvfb did not name its display")
                number += chunk
        except BaseException:
            self.close()
            raise
        finally:
            os.close(rd)
        self.name = ":" + number.decode().strip()
        # The server process itself (taskset execs it, so the pid is the same).
        self.pid = self.proc.pid

    def env(self):
        e = dict(os.environ)
        e["DISPLAY"] = self.name
        return e

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def xdo(display, *args):
    r = subprocess.run(["xdotool"] + [str(a) for a in args], env=display.env(),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return r.returncode, r.stdout


def visible_windows(display, pid):
    """{window id: name} of the visible windows of pid."""
    rc, out = xdo(display, "search", "--onlyvisible", "--pid", pid)
    windows = {}
    if rc != 0:
        return windows
    for w in out.split():
        rc2, name = xdo(display, "getwindowname", w)
        if rc2 == 0:
            windows[w] = name.strip()
    return windows


# ---- the two programs ----------------------------------------------------------------

class Program:
    """What differs between the two programs: how they start, how their main window is
    named and which inputs do what (lists of xdotool commands)."""

    label = ""
    main_title = None      # compiled regex of the main window's title
    save_suffix = ""
    # The settings file below XDG_CONFIG_HOME and what is written to it before a start.
    settings = ("", "")
    seeded = ""
    open_keys = fit_keys = save_keys = zoom_in = zoom_out = pan_down = pan_up = []
    export_keys = export_type_keys = []
    view_x = 0             # the middle of the drawing area across, in a full-screen window
    view_box = (0, 0, 0, 0)  # the drawing area in a full-screen window: left, top, right, bottom
    delete_keys = [["key", "Delete"]]
    undo_keys = [["key", "ctrl+z"]]

    def __init__(self, binary):
        self.binary = binary

    def argv(self):
        return [self.binary]

    def seed_config(self, config):
        folder = os.path.join(config, self.settings[0])
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, self.settings[1]), "w") as f:
            f.write(self.seeded)

    def opened(self, title, path):
        """Whether the main window's title shows that path was read."""
        raise NotImplementedError


CTRL_WHEEL_UP = [["keydown", "ctrl"], ["click", "4"], ["keyup", "ctrl"]]
CTRL_WHEEL_DOWN = [["keydown", "ctrl"], ["click", "5"], ["keyup", "ctrl"]]
WHEEL_UP = [["click", "4"]]
WHEEL_DOWN = [["click", "5"]]


class Zar(Program):
    label = "zar"
    main_title = re.compile(r" - ToskZAR$")
    save_suffix = ".tkd"
    settings = ("TosskZAR", "TosskZAR.conf")
    seeded = "[Tip]\nStartUp=1\n"
    # File menu: New, Open, Save, Save As, Import.
    open_keys = [["key", "alt+f"], ["key", "Down", "Down", "Down", "Down", "Return"]]
    # View menu: Zoom In, Zoom Out, Normal Size, Reintialize All (fits the drawing).
    fit_keys = [["key", "alt+v"], ["key", "Down", "Down", "Down", "Return"]]
    save_keys = [["key", "ctrl+s"]]
    # File menu: Save As; in the dialog the type list follows the name, and DXF follows
    # the drawing type it opens with.
    export_keys = [["key", "alt+f"], ["key", "Down", "Down", "Down", "Return"]]
    export_type_keys = [["key", "Tab"], ["key", "Down"]]
    zoom_in, zoom_out = CTRL_WHEEL_UP, CTRL_WHEEL_DOWN
    pan_down, pan_up = WHEEL_DOWN, WHEEL_UP
    view_x = SCREEN[0] // 2    # the view spans the window
    view_box = (2, 146, 1262, 928)  # below the information bar, above the colour bar

    # An import keeps the drawing's name and marks it modified: "Untitled* - ToskZAR".
    def opened(self, title, path):
        return "* - ToskZAR" in title


class Peer(Program):
    label = "peer"
    main_title = re.compile(r"^LibreCAD - \[")
    save_suffix = ".dxf"
    settings = ("LibreCAD", "LibreCAD.conf")
    seeded = "[Startup]\nFirstLoad=0\n"
    open_keys = [["key", "ctrl+o"]]
    # View menu, "Auto Zoom" by its mnemonic.
    fit_keys = [["key", "alt+v"], ["key", "a"]]
    # File menu: New, New From Template, Open, Save, Save as (Ctrl+Shift+S is Save All,
    # which would write over the input).
    save_keys = [["key", "alt+f"], ["key", "Down", "Down", "Down", "Down", "Return"]]
    export_keys = save_keys
    export_type_keys = []
    zoom_in, zoom_out = WHEEL_UP, WHEEL_DOWN
    pan_down, pan_up = CTRL_WHEEL_DOWN, CTRL_WHEEL_UP
    view_x = 490               # the docks take the right
    view_box = (44, 101, 994, 942)  # right of the tool bar, left of the docks

    def opened(self, title, path):
        return "[%s]" % os.path.basename(path) in title


class Session:
    """One start of one program on the display, with a fresh configuration."""

    def __init__(self, program, display, args, work):
        self.program = program
        self.display = display
        self.args = args
        self.home = tempfile.mkdtemp(prefix="home-%s-" % program.label, dir=work)
        config = os.path.join(self.home, ".config")
        program.seed_config(config)
        env = display.env()
        for k in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "ZAR_TRACE"):
            env.pop(k, None)
        runtime = os.path.join(self.home, "run")
        os.makedirs(runtime, mode=0o700)
        env.update(HOME=self.home, XDG_CONFIG_HOME=config,
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        argv = program.argv()
        if args.cpus:
            argv = ["taskset", "-c", args.cpus] + argv
        self.log = open(os.path.join(self.home, "output.log"), "w")
        self.t_exec = time.monotonic()
        self.proc = subprocess.Popen(argv, env=env, stdout=self.log, stderr=self.log,
                                     start_new_session=True)
        self.pid = self.proc.pid
        self.settler = Settler([self.pid, display.pid], args.settle, args.quiet_ms * 1e6)
        self.main = None

    # -- waiting ------------------------------------------------------------------------

    def check(self):
        if not alive(self.proc):
            raise Failed("%s ended (exit %s); see %s" % (self.program.label, self.proc.returncode,
                                                         self.log.name))

    def windows(self):
        return visible_windows(self.display, self.pid)

    def main_window(self):
        for w, name in self.windows().items():
            if self.program.main_title.search(name):
                return w
        return None

    def only_main(self):
        ws = self.windows()
        return len(ws) == 1 and self.main in ws

    def poll_until(self, condition, what):
        deadline = time.monotonic() + LIMIT_S
        while True:
            self.check()
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failed("%s: no %s within %d s" % (self.program.label, what, LIMIT_S))
            time.sleep(POLL_S)

    def idle(self, since, ready=lambda: True, since_cpu=None):
        return self.settler.wait(since, ready, self.check, since_cpu)

    # -- steps ---------------------------------------------------------------------------

    def start(self):
        """Seconds from exec to an idle main window; then only the main window shown,
        placed at 0,0 over the whole screen, idle again."""
        done = self.idle(self.t_exec, lambda: self.main_window() is not None)
        self.main = self.main_window()
        elapsed = done - self.t_exec
        self.poll_until(self.only_main, "main window alone")
        xdo(self.display, "windowmove", "--sync", self.main, 0, 0)
        xdo(self.display, "windowsize", "--sync", self.main, SCREEN[0], SCREEN[1])
        self.idle(time.monotonic())
        self.empty_rss = status_kib(self.pid, "VmRSS")
        return elapsed

    def send(self, steps):
        xdo(self.display, "windowfocus", "--sync", self.main)
        for step in steps:
            xdo(self.display, *step)

    def dialog(self, keys, path, after_path=()):
        """Opens the program's file dialog with keys, types path, sends after_path,
        presses Return; returns the moment Return was sent and the CPU total then."""
        self.send(keys)
        dlg = self.poll_until(lambda: next((w for w in self.windows() if w != self.main), None),
                              "file dialog")
        self.idle(time.monotonic())
        xdo(self.display, "windowfocus", "--sync", dlg)
        xdo(self.display, "type", "--delay", "5", path)
        for step in after_path:
            xdo(self.display, *step)
        self.idle(time.monotonic())
        t0, c0 = time.monotonic(), self.settler.total()
        xdo(self.display, "key", "Return")
        return t0, c0

    def open(self, path):
        t0, c0 = self.dialog(self.program.open_keys, path)
        done = self.idle(t0, since_cpu=c0, ready=lambda: self.only_main() and self.program.opened(
            self.windows().get(self.main, ""), path))
        return done - t0

    def fit(self):
        self.send(self.program.fit_keys)
        self.idle(time.monotonic(), self.only_main)

    def pointer_to_view(self):
        xdo(self.display, "mousemove", "--sync", self.program.view_x, SCREEN[1] // 2)
        self.idle(time.monotonic())

    def steps(self, inputs):
        """The sum of each input's time to idle."""
        xdo(self.display, "windowfocus", "--sync", self.main)
        total = 0.0
        for steps in inputs:
            # The clock starts as the command that acts is sent: the program may be
            # at work before that command's xdotool has returned, and before the key
            # releases after it (Ctrl after Ctrl + wheel), sent within the timed span.
            acts = len(steps) - 1
            while acts > 0 and steps[acts][0] == "keyup":
                acts -= 1
            for step in steps[:acts]:
                xdo(self.display, *step)
            t0, c0 = time.monotonic(), self.settler.total()
            for step in steps[acts:]:
                xdo(self.display, *step)
            total += self.idle(t0, since_cpu=c0) - t0
        return total

    def window(self):
        """A selection window over the drawing area (see above): seconds from the
        release to idle."""
        x0, y0, x1, y1 = self.program.view_box
        a, b = (x0 + 15, y0 + 15), (x1 - 15, y1 - 15)
        xdo(self.display, "windowfocus", "--sync", self.main)
        xdo(self.display, "mousemove", "--sync", a[0], a[1])
        xdo(self.display, "mousedown", "1")
        for i in range(1, 9):
            xdo(self.display, "mousemove", "--sync", a[0] + (b[0] - a[0]) * i // 8, a[1] + (b[1] - a[1]) * i // 8)
        self.idle(time.monotonic())
        t0, c0 = time.monotonic(), self.settler.total()
        xdo(self.display, "mouseup", "1")
        return self.idle(t0, since_cpu=c0) - t0

    def save(self, path, keys=None, after_path=()):
        sizes = []     # (time, size) as the file is seen

        def complete():
            try:
                size = os.stat(path).st_size
            except OSError:
                return False
            now = time.monotonic()
            if not sizes or sizes[-1][1] != size:
                sizes.append((now, size))
            return True

        t0, c0 = self.dialog(keys or self.program.save_keys, path, after_path)
        done = self.idle(t0, complete, c0)
        written = sizes[-1][0] if sizes else done
        # zar tells of the save in a box ("File successfully saved"); it is closed
        # after the measurement.
        self.poll_until(lambda: self.program.main_title.search(self.windows().get(self.main, "")),
                        "main window after the save")
        for w in self.windows():
            if w != self.main:
                xdo(self.display, "windowfocus", "--sync", w)
                xdo(self.display, "key", "Return")
        self.poll_until(self.only_main, "main window alone after the save")
        return max(done, written) - t0

    def screenshot(self, path, window="root"):
        # Without ImageMagick (needed only for --shots) a failed wait leaves no picture
        # instead of ending the run on a missing program.
        if not os.access("/usr/bin/import", os.X_OK):
            return
        subprocess.run(["/usr/bin/import", "-window", str(window), path], env=self.display.env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        if alive(self.proc):
            os.killpg(self.pid, signal.SIGKILL)
        self.proc.wait()
        self.log.close()


# ---- the measurement -----------------------------------------------------------------

ROWS = [("start", "s"), ("open 100k lines", "s"), ("open 100k mixed", "s"),
        ("peak mixed", "MiB"), ("fit mixed", "s"), ("zoom out mixed", "s"), ("open 1M lines", "s"), ("bytes per line", "B"),
        ("20 zooms at 1M", "s"), ("20 pans at 1M", "s"), ("save 1M", "s"),
        ("export mixed", "s"), ("open 10k inserts", "s"), ("peak inserts", "MiB"),
        ("window 100k", "s"), ("delete 100k", "s"), ("undo 100k", "s"), ("select all 1M", "s")]


def measure(program, display, args, files, run, results):
    def record(row, value):
        results.setdefault((program.label, row), []).append(value)
        print("  %-5s run %d  %-16s %10.3f" % (program.label, run + 1, row, value), flush=True)

    def session(body):
        s = Session(program, display, args, args.work)
        try:
            return body(s)
        except Failed:
            # What was on the screen when the wait gave up.
            shot = os.path.join(args.work, "failed-%s.png" % program.label)
            s.screenshot(shot)
            for w in s.windows():
                s.screenshot(os.path.join(args.work, "failed-%s-%s.png" % (program.label, w)), w)
            print("  %s: windows %s; screen in %s" % (program.label, s.windows(), shot), flush=True)
            raise
        finally:
            s.close()
            shutil.rmtree(s.home, ignore_errors=True)

    def lines100k(s):
        record("start", s.start())
        record("open 100k lines", s.open(files["lines100k"]))

    def mixed(s):
        s.start()
        record("open 100k mixed", s.open(files["mixed"]))
        record("peak mixed", status_kib(s.pid, "VmHWM") / 1024.0)
        if args.shots and run == 0:
            s.screenshot(os.path.join(args.shots, "%s-mixed.png" % program.label))
        target = os.path.join(args.work, "exported-%s-%d.dxf" % (program.label, run))
        if os.path.exists(target):
            os.unlink(target)
        record("export mixed", s.save(target, program.export_keys, program.export_type_keys))
        with open(target, "rb") as f:
            if b"EOF" not in f.read()[-16:]:
                raise Failed("%s: the export is no complete DXF file" % program.label)
        os.unlink(target)
        s.pointer_to_view()
        record("fit mixed", s.steps([program.fit_keys]))
        record("zoom out mixed", s.steps([program.zoom_out]))

    def inserts(s):
        s.start()
        record("open 10k inserts", s.open(files["inserts"]))
        record("peak inserts", status_kib(s.pid, "VmHWM") / 1024.0)
        if args.shots and run == 0:
            s.screenshot(os.path.join(args.shots, "%s-inserts.png" % program.label))

    def million(s):
        s.start()
        record("open 1M lines", s.open(files["lines1m"]))
        rss = status_kib(s.pid, "VmRSS")
        record("bytes per line", (rss - s.empty_rss) * 1024.0 / 1e6)
        if args.shots and run == 0:
            s.screenshot(os.path.join(args.shots, "%s-1M.png" % program.label))
        s.fit()
        s.pointer_to_view()
        if args.shots and run == 0:
            s.screenshot(os.path.join(args.shots, "%s-1M-fit.png" % program.label))
        # In and out by turns, so that every notch repaints about the whole drawing in
        # both programs whatever each one's step is.
        record("20 zooms at 1M", s.steps([program.zoom_in, program.zoom_out] * 10))
        record("20 pans at 1M", s.steps([program.pan_down, program.pan_up] * 10))
        target = os.path.join(args.work, "saved-%s-%d%s" % (program.label, run, program.save_suffix))
        if os.path.exists(target):
            os.unlink(target)   # else the program asks whether to replace it
        record("save 1M", s.save(target))
        os.unlink(target)
        s.fit()
        s.pointer_to_view()
        s.steps([program.zoom_out])
        record("select all 1M", s.window())

    def edit(s):
        s.start()
        s.open(files["lines100k"])
        s.fit()
        s.pointer_to_view()
        s.steps([program.zoom_out])
        record("window 100k", s.window())
        record("delete 100k", s.steps([program.delete_keys]))
        record("undo 100k", s.steps([program.undo_keys]))

    for body in (lines100k, mixed, inserts, million, edit):
        if body.__name__ in args.sessions.split(","):
            session(body)


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--zar", required=True, help="the zar program (a Release build)")
    ap.add_argument("--peer", default="/usr/bin/librecad")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--cpus", default="0,1", help="taskset -c list; empty for none")
    ap.add_argument("--settle", type=float, default=1.0, help="seconds of quiet that end a step")
    ap.add_argument("--quiet-ms", type=float, default=20.0,
                    help="CPU milliseconds allowed within the settle window")
    ap.add_argument("--work", default=None, help="folder for the inputs (default: temporary)")
    ap.add_argument("--keep", action="store_true", help="keep the generated inputs")
    ap.add_argument("--sessions", default="lines100k,mixed,inserts,million,edit",
                    help="which sessions to run (for trying the harness out)")
    ap.add_argument("--programs", default="zar,peer", help="which programs to run")
    ap.add_argument("--shots", default=None, help="folder for screenshots of the first run")
    args = ap.parse_args()

    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit("%s is missing (Debian: apt-get install xvfb xdotool)" % tool)
    if not os.access(args.peer, os.X_OK):
        sys.exit("%s is missing (Debian: apt-get install librecad)" % args.peer)
    if args.shots and not os.access("/usr/bin/import", os.X_OK):
        sys.exit("/usr/bin/import is missing (Debian: apt-get install imagemagick)")
    args.zar = os.path.abspath(args.zar)
    made_work = args.work is None
    args.work = os.path.abspath(args.work or tempfile.mkdtemp(prefix="zar-peer-"))
    os.makedirs(args.work, exist_ok=True)
    if args.shots:
        args.shots = os.path.abspath(args.shots)
        os.makedirs(args.shots, exist_ok=True)

    files = {"lines100k": os.path.join(args.work, "lines-100k.dxf"),
             "mixed": os.path.join(args.work, "mixed-100k.dxf"),
             "lines1m": os.path.join(args.work, "lines-1m.dxf"),
             "inserts": os.path.join(args.work, "inserts-10k.dxf")}
    write_lines(files["lines100k"], 100000)
    write_mixed(files["mixed"], 100000)
    write_inserts(files["inserts"], 10000)
    write_lines(files["lines1m"], 1000000)

    print("load average at the start: %s; cpus: %s" % (loadavg(), args.cpus or "any"), flush=True)
    results = {}
    display = Display(args.cpus, args.work)
    try:
        programs = [p for p in (Zar(args.zar), Peer(args.peer)) if p.label in args.programs.split(",")]
        for run in range(args.runs):
            # Alternate which program goes first, so that neither always meets the
            # machine's state the other left.
            for p in (programs if run % 2 == 0 else programs[::-1]):
                measure(p, display, args, files, run, results)
    finally:
        display.close()
        if not args.keep:
            for f in files.values():
                if os.path.exists(f):
                    os.unlink(f)
            if made_work:
                shutil.rmtree(args.work, ignore_errors=True)
    print("load average at the end: %s" % loadavg())

    print()
    print("| row | unit | zar median | peer median | ratio |")
    print("|---|---|---:|---:|---:|")
    for row, unit in ROWS:
        z = results.get(("zar", row))
        p = results.get(("peer", row))
        if not z or not p:
            continue
        zm, pm = statistics.median(z), statistics.median(p)
        ratio = "%.2f" % (zm / pm) if pm else "-"
        fmt = "%.0f" if unit in ("MiB", "B") else "%.3f"
        print("| %s | %s | %s | %s | %s |" % (row, unit, fmt % zm, fmt % pm, ratio))


if __name__ == "__main__":
    # A terminated run still closes its programs and its X server (the finally blocks).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    try:
        main()
    except Failed as e:
        sys.exit("failed: %s" % e)
