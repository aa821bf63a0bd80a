"""The real vendrake executable run as a person runs it, for the process tests: an Xvfb of
its own (display number chosen by the server), the loopback fake web as its network,
settings, data and cache folders of its own, keys pressed with xdotool.

Every process started here dies with the test process (PR_SET_PDEATHSIG), so a test that
is killed leaves no server behind; the fake web also stops by itself when idle.
"""

import ctypes
import json
import os
import re
import signal
import stat
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXE = os.environ.get("VENDRAKE_EXE", os.path.join(TOP, "build", "shell", "vendrake"))
FAKEWEB = os.path.join(TOP, "tests", "fakeweb", "fakeweb.py")
# Instrumented builds are slower; their waits stretch.
SCALE = float(os.environ.get("VENDRAKE_TEST_TIMEOUT_SCALE", "1"))

VENDOR_FOLDER = "Orrimax Vendrake"
SETTINGS_FILE = "Vendrake.conf"
# What a crash or an abort leaves on standard error.
CRASH_MARKS = ("munmap_chunk", "Segmentation", "Aborted", "core dumped", "double free",
               "free(): invalid", "AddressSanitizer", "runtime error", "assertion failed",
               "Assertion", "CRITICAL")


def _die_with_parent():
    # PR_SET_PDEATHSIG: the child gets SIGKILL when the test process goes.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout * SCALE
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class Run:
    """One run of the program; its standard error goes to a file the test can read."""

    def __init__(self, session, args, env, wrapper=()):
        self.session = session
        self.log = os.path.join(session.root, "stderr-%d.log" % len(session.runs))
        with open(self.log, "wb") as out:
            self.proc = session.start([*wrapper, EXE, "--verbose", *args], env=env, stderr=out,
                                      cwd=session.work)
        self.env = env
        self.wrapped = bool(wrapper)

    def stderr(self):
        with open(self.log, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def warnings(self):
        """The program's own lines on standard error, other than --verbose events."""
        return [line for line in self.stderr().splitlines()
                if line.startswith("vendrake: ") and not re.match(r"vendrake: \d+\.\d+ ", line)]

    def wait_for_log(self, text, timeout=30):
        def seen():
            if self.proc.poll() is not None:
                raise AssertionError("the program ended (status %s) before logging %r:\n%s"
                                     % (self.proc.returncode, text, self.stderr()))
            return text in self.stderr()
        wait_for(seen, timeout, repr(text) + " on standard error")

    def wait_for_window(self, title_regex, timeout=30):
        """The id of a visible window whose title matches, once there is one."""
        def found():
            if self.proc.poll() is not None:
                raise AssertionError("the program ended (status %s) before showing %r:\n%s"
                                     % (self.proc.returncode, title_regex, self.stderr()))
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_regex],
                                    env=self.env, capture_output=True, text=True, timeout=30)
            return result.stdout.split()[-1] if result.stdout.split() else None
        return wait_for(found, timeout, "a window named " + title_regex)

    def main_window(self):
        """Waits for the main window and gives it the keyboard focus, as a click would."""
        self.wait_for_log("window shown")
        window = self.wait_for_window(r" - Vendrake$")
        self.session.xdotool("windowfocus", "--sync", window)
        return window

    def window_geometry(self, window):
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=self.env,
                             capture_output=True, text=True, check=True, timeout=30).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def program_pid(self):
        """The program's own process: under a wrapper (strace), the wrapper's child."""
        if not self.wrapped:
            return self.proc.pid
        with open("/proc/%d/task/%d/children" % (self.proc.pid, self.proc.pid)) as f:
            return int(f.read().split()[0])

    def end(self, sig=signal.SIGTERM, timeout=30):
        """Sends `sig` to the program and gives the exit status (a wrapper passes the
        program's on), or None if it did not end."""
        os.kill(self.program_pid(), sig)
        try:
            return self.proc.wait(timeout=timeout * SCALE)
        except subprocess.TimeoutExpired:
            return None


class Session:
    """Xvfb, fake web and private folders for the runs of one test; removed at its end."""

    SCREEN = (1280, 1024)

    def __init__(self, test, web_args=()):
        self._tmp = tempfile.TemporaryDirectory(prefix="vendrake-session-")
        self.root = self._tmp.name
        self.procs = []
        self.runs = []
        test.addCleanup(self._tmp.cleanup)
        test.addCleanup(self._stop_all)
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.root, "config")
        self.work = os.path.join(self.root, "work")  # the program's working folder
        for folder in (self.home, self.config, self.work):
            os.mkdir(folder)
        display = self._start_xvfb()
        self.requests = os.path.join(self.root, "requests.jsonl")
        web = self.start([sys.executable, FAKEWEB, "--log", self.requests, "--idle", "300",
                          "--parent-pid", str(os.getpid()), *web_args], stdout=subprocess.PIPE)
        line = web.stdout.readline().decode()
        if not line.startswith("PORT "):
            raise AssertionError("the fake web did not start: %r" % line)
        self.env = dict(os.environ, DISPLAY=display, HOME=self.home,
                        XDG_CONFIG_HOME=self.config,
                        XDG_DATA_HOME=os.path.join(self.root, "data"),
                        XDG_CACHE_HOME=os.path.join(self.root, "cache"),
                        http_proxy="http://127.0.0.1:" + line.split()[1],
                        # GTK keeps its settings in memory, not in a dconf it cannot reach.
                        GSETTINGS_BACKEND="memory")
        self.env.pop("WAYLAND_DISPLAY", None)

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        width, height = self.SCREEN
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
                    "-nolisten", "tcp"], pass_fds=(write_end,),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number.isdigit():
            raise AssertionError("Xvfb gave no display number")
        return ":" + number.decode()

    def start(self, args, **kwargs):
        proc = subprocess.Popen(args, start_new_session=True, preexec_fn=_die_with_parent, **kwargs)
        self.procs.append(proc)
        return proc

    def _stop_all(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(timeout=10)
            if proc.stdout:
                proc.stdout.close()

    def requests_made(self):
        """Every request the fake web has answered, in order."""
        if not os.path.exists(self.requests):
            return []
        with open(self.requests) as f:
            return [json.loads(line) for line in f if line.strip()]

    @property
    def vendor_folder(self):
        return os.path.join(self.config, VENDOR_FOLDER)

    @property
    def settings_path(self):
        return os.path.join(self.vendor_folder, SETTINGS_FILE)

    def write_settings(self, data):
        os.makedirs(self.vendor_folder, exist_ok=True)
        with open(self.settings_path, "wb") as f:
            f.write(data)

    def read_settings(self):
        with open(self.settings_path, "rb") as f:
            return f.read()

    def run(self, *args, env_changes=None, wrapper=()):
        env = dict(self.env)
        for key, value in (env_changes or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        run = Run(self, args, env, wrapper)
        self.runs.append(run)
        return run

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=30)


def snapshot(root):
    """Everything under root: relative path -> file bytes, "folder", or the kind of file."""
    tree = {}
    if not os.path.lexists(root):
        return None
    for folder, dirs, files in os.walk(root):
        for name in dirs:
            tree[os.path.relpath(os.path.join(folder, name), root)] = "folder"
        for name in files:
            path = os.path.join(folder, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISREG(mode):
                with open(path, "rb") as f:
                    tree[os.path.relpath(path, root)] = f.read()
            else:
                tree[os.path.relpath(path, root)] = stat.filemode(mode)
    return tree


def crash_marks(text):
    """The signs of a crash or a toolkit complaint found in `text`."""
    return [mark for mark in CRASH_MARKS if re.search(re.escape(mark), text)]
