#!/usr/bin/env python3
"""Start-up, search and memory benchmark: Vendrake against Chromium with nine tabs.

Everything runs on this machine: one Xvfb (1280x900x24) and one loopback fake web
per workload (tests/fakeweb/fakeweb.py, an HTTP proxy on 127.0.0.1 answering a ~60 KB
result page with six pictures for each of the service hosts, or a heavy page, over http
and, through CONNECT, over https).  Both programs reach the "web" only through that
proxy; Chromium also has every host name mapped to "not found", so nothing can leave
the machine.

--addresses chooses the program's address set: "current" (the default: https on
www.ebay.com for the live eBay services, nothing requested for the two retired ones,
whose tabs show a page of the program's own) or "classic" (nine http addresses). The
program runs in a mount namespace where the system's trust file also holds the fake
web's test authority (vendrake_world.trusting); Chromium gets that authority in the
NSS database of its fresh home. Chromium loads the addresses the program loaded in
its warm-up run, and for a tab where the program showed its own page, that page's
template filled in the same way, from a file.

Per run of Vendrake (`vendrake --verbose`, fresh XDG folders):
  * launch -> "window shown"                       (the program's own log)
  * launch -> window mapped on the X server         (xev on the root window)
  * launch -> ninth distinct "start page loaded"
  * summed PSS of the program and every process it started, nine start pages
  * Enter in the keyword box -> ninth result page loaded ("page loaded" lines)
  * "search begun" -> "search returned" (the Search handler)
  * Enter -> last result request logged by the fake web (nine; seven in the current set)
  * summed PSS with nine result pages
Per run of Chromium (/usr/bin/chromium, a window, fresh profile, driven over its
DevTools protocol):
  * launch -> window mapped on the X server
  * launch -> nine about:blank tabs whose documents are complete
  * summed PSS with nine blank tabs
  * Page.navigate to the same nine addresses in the nine tabs (the first tab in
    front, eight in the background) -> ninth load event
  * navigate -> last result request logged by the fake web
  * summed PSS with nine pages loaded

Workloads (--workloads): "small" (the figures above), "heavy" (every result address
answers a page of the web's median make-up, tests/fakeweb/heavypage.py, every answer
after 20 ms, as from a server nearby) and "front" (only the front tab's page heavy);
"far" and "far-front" are the same two with every heavy answer after --far-delay
(150 ms unless told), as from a server far away. For the heavy ones, per run of either
program: Enter / navigate -> front tab's page loaded and first contentful paint, -> all
nine loaded, the front page's longest heartbeat gap while the nine load, the CPU time
of the program's processes and PSS.

Per workload, one warm-up run of each program, then --runs measured runs, alternating
the two.
Prints min, median and max of each figure, the ratio of the medians
(Vendrake / Chromium) and the targets.  Only the Python standard library is used.
"""

import argparse
import base64
import fractions
import hashlib
import html
import json
import os
import re
import select
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "support"))
import vendrake_world  # noqa: E402  (the Xvfb and fake web the tests use too)
from vendrake_world import RESULT_HOSTS  # noqa: E402
from fakeweb import HEAVY_DELAY  # noqa: E402  (the fake web's delay of a heavy answer)
from heavypage import REPORT_MS  # noqa: E402  (when the heavy page reports)

TAB_TITLES = (
    "Regular Search", "Deal Finder", "Free Shipping", "eBay Stores", "Want It Now",
    "Giving Works", "Reviews", "Price Comparison", "Price Trend",
)
PAGES = 9
KEYWORDS = "red bike"
SCREEN = "1280x900x24"
WINDOW_SIZE = (1024, 720)  # Vendrake's default frame size; Chromium gets the same

PAGE_MODES = ("result", "heavy")
ADDRESS_SETS = ("current", "classic")  # the program's --addresses; the first is its default
# The scheme of the program's own pages, and the page a tab shows for a service eBay has
# retired (browse/GonePage.cpp fills it in).
LOCAL_SCHEME = "res"
GONE_TEMPLATE = os.path.join(TOP, "res", "gone.html")
LOG_LINE = re.compile(r"^vendrake: (\d+\.\d+) (.*)$")


class Failed(Exception):
    """A run that could not be measured (timeout, early exit, protocol error)."""


def now():
    return time.monotonic()


# ------------------------------------------------------------------ processes

class Processes(vendrake_world.Processes):
    """Every process the benchmark starts, each in its own session (and so its own
    process group), so that stop() and stop_all() can end it with whatever it started."""

    def stop(self, proc, term_timeout=10.0, marker=None):
        """SIGTERM to the process, wait, then SIGKILL to its whole group and to any
        process whose command line names `marker`."""
        if proc.poll() is None:
            try:
                proc.send_signal(signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                proc.wait(timeout=term_timeout)
            except subprocess.TimeoutExpired:
                pass
        # Helpers that outlive the leader (web, network, GPU processes) share its group.
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        if marker:
            for pid in marked_processes(marker):
                try:
                    os.kill(pid, signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    pass
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        for stream in (proc.stdout, proc.stderr):
            if stream:
                try:
                    stream.close()
                except OSError:
                    pass
        if proc in self.procs:
            self.procs.remove(proc)

    def stop_all(self):
        for proc in reversed(list(self.procs)):
            self.stop(proc, term_timeout=3.0)


def start_xvfb(procs, folder):
    try:
        xvfb, display, xauthority = vendrake_world.start_xvfb(procs.start, folder, SCREEN)
    except RuntimeError as e:
        raise Failed(str(e))
    return xvfb, display, xauthority


def listen_drops():
    """The kernel's count of connections dropped at a full listen queue."""
    with open("/proc/net/netstat") as f:
        lines = f.read().split("\n")
    for names, values in zip(lines[0::2], lines[1::2]):
        for name, value in zip(names.split(), values.split()):
            if name == "ListenDrops":
                return int(value)
    return 0


class Workload:
    """What the fake web answers for the nine result addresses, and how late: a far
    workload's heavy answers come after --far-delay, a near one's after the fake web's
    own delay."""

    def __init__(self, name, title, heavy, host_mode, front_mode=None, far=False):
        self.name, self.title, self.heavy = name, title, heavy
        self.host_mode, self.front_mode, self.far = host_mode, front_mode, far

    def delay_ms(self, far_ms):
        return far_ms if self.far else HEAVY_DELAY * 1000

    def report_ms(self, far_ms):
        """When the heavy page reports its heartbeat: far, the nine load for longer than
        its usual time, one answer after another on each connection."""
        if self.far and not self.front_mode:
            return REPORT_MS + ANSWERS_IN_TURN * far_ms
        return REPORT_MS

    def describe(self, far_ms):
        return self.title.format(delay="%g ms" % self.delay_ms(far_ms))

    def fakeweb_args(self, front_address, far_ms):
        args = []
        if self.heavy:
            args += ["--heavy-delay", "%g" % (self.delay_ms(far_ms) / 1000),
                     "--heavy-report", "%g" % (self.report_ms(far_ms) / 1000)]
        for host in RESULT_HOSTS:
            args += ["--mode-for", "%s=%s" % (host, self.host_mode)]
        if self.front_mode:
            args += ["--mode-for-url", "%s=%s" % (front_address, self.front_mode)]
        return args


HEAVY_MAKE_UP = ("the web's median make-up: listing, 24 scripts, 18 pictures, CSS, two "
                 "fonts; every answer after {delay}")
WORKLOADS = (
    Workload("small", "small result pages (about 60 KB and six pictures each), answered "
             "at once", False, "result"),
    Workload("heavy", "nine heavy pages (%s, as from a server nearby)" % HEAVY_MAKE_UP,
             True, "heavy"),
    Workload("front", "only the front tab's page heavy (every answer after {delay}), the "
             "eight others small", True, "result", front_mode="heavy"),
    Workload("far", "nine heavy pages (%s, as from a server far away)" % HEAVY_MAKE_UP,
             True, "heavy", far=True),
    Workload("far-front", "only the front tab's page heavy (every answer after {delay}), "
             "the eight others small", True, "result", front_mode="heavy", far=True),
)
FAR_DELAY_MS = 150
# About how many heavy answers one connection serves in turn while nine heavy pages load:
# in the current set five pages of 47 requests share six tunnels to www.ebay.com.
ANSWERS_IN_TURN = 40
# The front tab with eight heavy pages behind it, and the front tab alone: near, far.
CROWDED_AND_ALONE = (("near", "heavy", "front"), ("far", "far", "far-front"))
# The heavy page reports its heartbeat a set time after it started; give it time beyond that.
REPORT_WAIT = 30


def start_fakeweb(procs, log_path, args, tls):
    try:
        return vendrake_world.start_fakeweb(procs.start, log_path, args=args, tls=tls)
    except RuntimeError as e:
        raise Failed(str(e))


# ------------------------------------------------------------------ memory

def _stat_fields(pid):
    with open("/proc/%d/stat" % pid, "rb") as f:
        data = f.read().decode("ascii", "replace")
    return data[data.rfind(")") + 2:].split()


def _cmdline(pid):
    with open("/proc/%d/cmdline" % pid, "rb") as f:
        return f.read().decode("utf-8", "replace")


def marked_processes(marker):
    """Processes whose command line names `marker` (a run's own folder)."""
    found = set()
    for name in os.listdir("/proc"):
        if name.isdigit() and int(name) != os.getpid():
            try:
                if marker in _cmdline(int(name)):
                    found.add(int(name))
            except OSError:
                pass
    return found


def process_tree(root, marker=None):
    """The root, its descendants, anything else left in its session, and anything
    whose command line names `marker`: a helper that double-forked into a session
    of its own (Chromium's crash handler) is still one of the program's processes."""
    pids = vendrake_world.descendants(root)
    for name in os.listdir("/proc"):
        if name.isdigit() and int(name) not in pids:
            try:
                if int(_stat_fields(int(name))[3]) == root:
                    pids.add(int(name))
            except (OSError, IndexError, ValueError):
                pass
    if marker:
        pids |= marked_processes(marker)
    return pids


# The big libraries each program's processes map; see outside_sharers.
ENGINE_LIBRARIES = {
    "vendrake": ("libwebkit2gtk", "libjavascriptcoregtk"),
    "chromium": ("/usr/lib/chromium/",),
}


def outside_sharers(tree, libraries):
    """Processes outside `tree` that map one of `libraries`. PSS splits a shared page
    between all its users, so while such processes run (another program's tests, a
    browser), the figures read lower than on a quiet machine."""
    count = 0
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) in tree or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/maps" % name) as f:
                maps = f.read()
        except OSError:
            continue
        if any(lib in maps for lib in libraries):
            count += 1
    return count


def pss_mb(root, ctx=None, program=None, marker=None):
    """Summed PSS in MB (10^6 bytes) and the number of processes counted."""
    total_kb = 0
    counted = 0
    tree = process_tree(root, marker)
    for pid in tree:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total_kb += int(line.split()[1])
                        counted += 1
                        break
        except OSError:
            continue  # ended meanwhile, or a zombie
    if ctx is not None and program:
        ctx.last_sharers = outside_sharers(tree, ENGINE_LIBRARIES[program])
        ctx.max_sharers = max(ctx.max_sharers, ctx.last_sharers)
    return total_kb * 1024 / 1e6, counted


def cpu_seconds(root, marker=None):
    """User and system CPU time used so far by the program's processes."""
    ticks = 0
    for pid in process_tree(root, marker):
        try:
            fields = _stat_fields(pid)
            ticks += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            continue
    return ticks / os.sysconf("SC_CLK_TCK")


# ------------------------------------------------------------------ fake web log

class FakeLog:
    """Reads the fake web's JSON lines as they are appended."""

    def __init__(self, path):
        self.path = path
        self.records = []
        self._offset = 0
        self._partial = b""

    def refresh(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self._offset)
                data = f.read()
        except FileNotFoundError:
            return
        self._offset += len(data)
        data = self._partial + data
        lines = data.split(b"\n")
        self._partial = lines.pop()
        for line in lines:
            if line.strip():
                self.records.append(json.loads(line))

    def result_requests(self, since):
        """(time, url) of the first request for each distinct result page since `since`."""
        self.refresh()
        seen = {}
        for rec in self.records:
            if (rec["t"] >= since and rec.get("mode") in PAGE_MODES
                    and not rec["path"].startswith("/__fake/") and rec["url"] not in seen):
                seen[rec["url"]] = rec["t"]
        return sorted((t, url) for url, t in seen.items())

    def wait_results(self, since, count, timeout):
        deadline = now() + timeout
        while True:
            found = self.result_requests(since)
            if len(found) >= count:
                return found
            if now() > deadline:
                raise Failed("the fake web saw %d of %d result requests within %.0f s"
                             % (len(found), count, timeout))
            time.sleep(0.01)

    def wait_report(self, href, since, timeout):
        """The query of the first heavy-page report from the page at `href` since `since`."""
        deadline = now() + timeout
        while True:
            self.refresh()
            for rec in self.records:
                if rec["t"] >= since and rec["path"].endswith("/report"):
                    query = urllib.parse.parse_qs(rec["query"], keep_blank_values=True)
                    if query.get("href", [""])[0] == href:
                        return query
            if now() > deadline:
                raise Failed("no heartbeat report from %s within %.0f s" % (href, timeout))
            time.sleep(0.05)

    def foreign_hosts(self):
        """Hosts other than the nine services that were asked for (kept for the report)."""
        self.refresh()
        return sorted({r.get("host", "") for r in self.records} - set(RESULT_HOSTS))


def heavy_figures(ctx, workload, t_start, t_front, t_all, front_url):
    """Front page loaded, its first paint and its longest heartbeat gap while the nine
    load, from the report the heavy page sends (its times are wall-clock milliseconds)."""
    report_s = workload.report_ms(ctx.far_ms) / 1000
    report = ctx.fakelog.wait_report(front_url, t_start, report_s + REPORT_WAIT)
    wall_to_mono = time.time() - now()
    # The page reports once, a set time after it started: a gap after that is unseen.
    if int(report["origin"][0]) / 1000 - wall_to_mono + report_s < t_all:
        ctx.notes.add("%s: in a run of %s the front page sent its heartbeat report before "
                      "the ninth page loaded; its longest gap there covers only the time "
                      "until the report" % (workload.name, ctx.program))
    fig = {"front_loaded": t_front - t_start}
    fcp = report.get("fcp", [""])[0]
    if fcp:
        fig["front_paint"] = int(fcp) / 1000 - wall_to_mono - t_start
    gaps = [0.0]
    for item in filter(None, report.get("gaps", [""])[0].split(",")):
        length, _, ended = item.partition("@")
        began = int(ended) / 1000 - wall_to_mono - int(length) / 1000
        if began < t_all:
            gaps.append(float(length))
    fig["max_gap_ms"] = max(gaps)
    return fig


# ------------------------------------------------------------------ X window map

class MapWatcher:
    """Notes when the first ordinary top-level window is mapped on the X server."""

    def __init__(self, procs, env):
        self._procs = procs
        self.mapped_at = None
        self._proc = procs.start(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                 env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()
        time.sleep(0.3)  # xev selects its events right after connecting

    def _read(self):
        pending = False
        for raw in self._proc.stdout:
            line = raw.decode("utf-8", "replace")
            t = now()
            if line.startswith("MapNotify event"):
                pending = t
            elif pending and "override" in line:
                if "override NO" in line and self.mapped_at is None:
                    self.mapped_at = pending
                pending = False

    def close(self):
        self._procs.stop(self._proc, term_timeout=2.0)


# ------------------------------------------------------------------ Vendrake

class EventReader:
    """Collects `vendrake: <time> <event>` lines from the program's stderr."""

    def __init__(self, stream):
        self.events = []  # (program's time, event text)
        self.other = []
        self.lines = []  # everything, with the time it arrived here
        self._cond = threading.Condition()
        self._thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            m = LOG_LINE.match(line)
            with self._cond:
                self.lines.append("%.6f %s" % (now(), line))
                if m:
                    self.events.append((float(m.group(1)), m.group(2)))
                else:
                    self.other.append(line)
                    del self.other[:-40]
                self._cond.notify_all()

    def wait(self, predicate, timeout, what, proc):
        deadline = now() + timeout
        with self._cond:
            while True:
                value = predicate(self.events)
                if value is not None:
                    return value
                if proc.poll() is not None:
                    raise Failed("vendrake ended (status %s) while waiting for %s; last "
                                 "output: %s" % (proc.returncode, what, self.other[-5:]))
                left = deadline - now()
                if left <= 0:
                    raise Failed("timed out after %.0f s waiting for %s" % (timeout, what))
                self._cond.wait(min(left, 0.2))


def first_event(name, since=0.0):
    def find(events):
        for t, text in events:
            if t >= since and text == name:
                return t
        return None
    return find


def ninth_start_page(events):
    titles = {}
    for t, text in events:
        if text.startswith("start page loaded: "):
            titles.setdefault(text[len("start page loaded: "):], t)
    if len(titles) >= PAGES:
        return sorted(titles.values())[PAGES - 1]
    return None


def pages_loaded(since, accept, need=PAGES):
    """The first 'page loaded' after `since` of each tab whose address `accept`s, as
    {title: (time, address)}, once `need` tabs have one."""
    def find(events):
        loaded = {}
        for t, text in events:
            if t < since or not text.startswith("page loaded: "):
                continue
            title, _, uri = text[len("page loaded: "):].rpartition(" ")
            if accept(uri):
                loaded.setdefault(title, (t, uri))
        return loaded if len(loaded) >= need else None
    return find


def search_page(uri):
    """A page a search shows: one from a service host, or the program's own page in a tab
    whose service has nothing to request."""
    parts = urllib.parse.urlsplit(uri)
    return parts.scheme == LOCAL_SCHEME or (parts.hostname or "") in RESULT_HOSTS


def requested(addresses):
    """The addresses that go to the network (the fake web), not to a page of the program's."""
    return [a for a in addresses if urllib.parse.urlsplit(a).scheme in ("http", "https")]


def result_pages(since):
    """Ninth distinct tab whose search page finished loading."""
    return pages_loaded(since, search_page)


def fresh_env(base_env, home):
    env = dict(base_env)
    for name in ("config", "data", "cache"):
        os.makedirs(os.path.join(home, name), exist_ok=True)
    env["HOME"] = home
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    env["XDG_DATA_HOME"] = os.path.join(home, "data")
    env["XDG_CACHE_HOME"] = os.path.join(home, "cache")
    return env


def xdotool(env, *args, timeout=20):
    try:
        subprocess.run(["xdotool"] + list(args), env=env, timeout=timeout, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    except subprocess.TimeoutExpired:
        raise Failed("xdotool %s timed out" % " ".join(args))
    except subprocess.CalledProcessError as e:
        raise Failed("xdotool %s failed: %s" % (" ".join(args), e.stderr.decode().strip()))


def find_window(env, pid, timeout):
    deadline = now() + timeout
    while now() < deadline:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             timeout=10).stdout.split()
        if out:
            return out[0].decode()
        time.sleep(0.05)
    return None


def vendrake_command(ctx):
    """The program with its event log and the address set, in the namespace that trusts the
    fake web's test authority (the prefix keeps the pid: it execs the program)."""
    return ctx.trusting + [ctx.vendrake, "--verbose", "--addresses", ctx.address_set]


def run_vendrake(ctx, workdir, workload):
    """One Vendrake run; returns its figures and the nine result addresses."""
    env = fresh_env(ctx.env, workdir)
    env["http_proxy"] = env["https_proxy"] = "http://127.0.0.1:%d" % ctx.port
    env.pop("no_proxy", None)
    env.pop("NO_PROXY", None)
    procs = ctx.procs
    watcher = MapWatcher(procs, env)
    proc = reader = None
    t_enter = 0.0
    try:
        t0 = now()
        proc = procs.start(vendrake_command(ctx), env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, cwd=workdir)
        reader = EventReader(proc.stderr)
        fig = {}
        fig["window_log"] = reader.wait(first_event("window shown"), 30, "window shown",
                                        proc) - t0
        fig["start_pages"] = reader.wait(ninth_start_page, 60, "nine start pages",
                                         proc) - t0
        if watcher.mapped_at is not None:
            fig["window_x"] = watcher.mapped_at - t0
        time.sleep(ctx.settle)
        fig["pss_start"], fig["procs_start"] = pss_mb(proc.pid, ctx, "vendrake", workdir + os.sep)

        wid = find_window(env, proc.pid, 10)
        if wid:
            xdotool(env, "windowfocus", "--sync", wid)
        xdotool(env, "type", "--delay", "20", "--", KEYWORDS)
        time.sleep(0.3)  # let the typed letters be handled before Enter
        cpu_before = cpu_seconds(proc.pid, workdir + os.sep)
        t_enter = now()
        xdotool(env, "key", "Return")
        loaded = reader.wait(result_pages(t_enter), 60, "nine result pages", proc)
        order = {title: i for i, title in enumerate(TAB_TITLES)}
        ctx.addresses = ctx.addresses or [
            uri for title, (t, uri) in
            sorted(loaded.items(), key=lambda kv: order.get(kv[0], len(order)))]
        fig["search_loaded"] = max(t for t, _ in loaded.values()) - t_enter
        fig["search_cpu"] = cpu_seconds(proc.pid, workdir + os.sep) - cpu_before
        if workload.heavy:
            t_front, front_url = loaded[TAB_TITLES[0]]
            fig.update(heavy_figures(ctx, workload, t_enter, t_front,
                                     t_enter + fig["search_loaded"], front_url))
        # The handler's two lines come before the pages load, so they are there by now
        # if the program writes them at all; without them the figure is left out.
        begun = first_event("search begun", t_enter)(reader.events)
        returned = first_event("search returned", begun or t_enter)(reader.events)
        if begun is not None and returned is not None:
            fig["handler_ms"] = (returned - begun) * 1000
        else:
            ctx.notes.add("Vendrake wrote no 'search begun' / 'search returned' after Enter: "
                          "the Search handler was not measured")
        count = len(set(requested(uri for _, uri in loaded.values())))
        requests = ctx.fakelog.wait_results(t_enter, count, 10)
        fig["requests_ms"] = (requests[count - 1][0] - t_enter) * 1000
        time.sleep(ctx.settle)
        fig["pss_results"], fig["procs_results"] = pss_mb(proc.pid, ctx, "vendrake", workdir + os.sep)
        fig["other_engine_users"] = ctx.last_sharers
        return fig
    finally:
        if proc is not None:
            procs.stop(proc, marker=workdir + os.sep)
        if reader is not None:
            with open(os.path.join(workdir, "vendrake-stderr.txt"), "w") as f:
                f.write("launched at %.6f, Enter at %.6f\n" % (t0, t_enter))
                f.write("\n".join(reader.lines) + "\n")
        watcher.close()


# ------------------------------------------------------------------ DevTools protocol

class WebSocket:
    """A minimal RFC 6455 client: text frames out (masked), text frames in."""

    GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"

    def __init__(self, host, port, path, timeout):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n"
                           % (path, host, port, key)).encode())
        self.buf = b""
        while b"\r\n\r\n" not in self.buf:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise Failed("DevTools closed the connection during the handshake")
            self.buf += chunk
        head, self.buf = self.buf.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if " 101 " not in lines[0] + " ":
            raise Failed("DevTools refused the WebSocket: %s" % lines[0])
        accept = base64.b64encode(hashlib.sha1((key + self.GUID).encode()).digest()).decode()
        if not any(l.lower().startswith("sec-websocket-accept:") and l.split(":", 1)[1].strip()
                   == accept for l in lines[1:]):
            raise Failed("DevTools answered a wrong Sec-WebSocket-Accept")

    def send_text(self, text):
        payload = text.encode("utf-8")
        n = len(payload)
        if n < 126:
            head = struct.pack("!BB", 0x81, 0x80 | n)
        elif n < 65536:
            head = struct.pack("!BBH", 0x81, 0x80 | 126, n)
        else:
            head = struct.pack("!BBQ", 0x81, 0x80 | 127, n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def _read(self, n, deadline):
        while len(self.buf) < n:
            left = deadline - now()
            if left <= 0:
                raise TimeoutError
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                raise TimeoutError
            if not chunk:
                raise Failed("DevTools connection closed")
            self.buf += chunk
        data, self.buf = self.buf[:n], self.buf[n:]
        return data

    def recv_text(self, deadline):
        """The next text message, or TimeoutError at the deadline."""
        message = b""
        while True:
            b0, b1 = self._read(2, deadline)
            opcode, n = b0 & 0x0F, b1 & 0x7F
            if n == 126:
                n = struct.unpack("!H", self._read(2, deadline))[0]
            elif n == 127:
                n = struct.unpack("!Q", self._read(8, deadline))[0]
            mask = self._read(4, deadline) if b1 & 0x80 else None
            payload = self._read(n, deadline)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 0x8:
                raise Failed("DevTools closed the WebSocket")
            if opcode == 0x9:  # ping: answer with a masked pong
                m = os.urandom(4)
                self.sock.sendall(struct.pack("!BB", 0x8A, 0x80 | len(payload)) + m +
                                  bytes(b ^ m[i % 4] for i, b in enumerate(payload)))
                continue
            if opcode in (0x1, 0x2, 0x0):
                message += payload
                if b0 & 0x80:
                    return message.decode("utf-8")

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Cdp:
    """Chromium's DevTools protocol over one browser connection, flat sessions."""

    def __init__(self, ws):
        self.ws = ws
        self._next = 1
        self._answers = {}
        self.events = []  # (receive time, message)

    def send(self, method, params=None, session=None):
        msg = {"id": self._next, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self._next += 1
        self.ws.send_text(json.dumps(msg))
        return msg["id"]

    def pump(self, deadline):
        try:
            text = self.ws.recv_text(deadline)
        except TimeoutError:
            return False
        msg = json.loads(text)
        if "id" in msg:
            self._answers[msg["id"]] = msg
        else:
            self.events.append((now(), msg))
        return True

    def wait_answer(self, ident, timeout):
        deadline = now() + timeout
        while ident not in self._answers:
            if not self.pump(deadline) and now() >= deadline:
                raise Failed("DevTools did not answer command %d within %.0f s"
                             % (ident, timeout))
        msg = self._answers.pop(ident)
        if "error" in msg:
            raise Failed("DevTools error: %s" % msg["error"])
        return msg.get("result", {})

    def call(self, method, params=None, session=None, timeout=20):
        return self.wait_answer(self.send(method, params, session), timeout)


def chromium_args(ctx, profile):
    args = [ctx.chromium,
            "--user-data-dir=" + profile,
            "--remote-debugging-port=0",
            "--proxy-server=http://127.0.0.1:%d" % ctx.port,
            # Belt and braces: a name that is not looked up through the proxy fails.
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
            "--no-first-run", "--no-default-browser-check", "--disable-default-apps",
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--disable-domain-reliability",
            "--disable-client-side-phishing-detection", "--password-store=basic",
            # An http address stays http, as in the program: else Chromium tries https
            # first (the fake web serves it for any host) and loads other pages.
            "--disable-features=HttpsUpgrades",
            "--window-position=0,0", "--window-size=%d,%d" % WINDOW_SIZE]
    if ctx.chromium_disable_gpu:
        args.append("--disable-gpu")
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    return args + ["about:blank"] * PAGES


def wait_devtools_port(profile, proc, timeout):
    path = os.path.join(profile, "DevToolsActivePort")
    deadline = now() + timeout
    while now() < deadline:
        if proc.poll() is not None:
            raise Failed("chromium ended (status %s) before DevTools was up" % proc.returncode)
        try:
            with open(path) as f:
                lines = f.read().split("\n")
            if len(lines) >= 2 and lines[0].strip().isdigit() and lines[1].strip():
                return int(lines[0]), lines[1].strip()
        except FileNotFoundError:
            pass
        time.sleep(0.01)
    raise Failed("no DevToolsActivePort within %.0f s" % timeout)


def evaluate_all(cdp, sessions, expression, timeout):
    ids = [cdp.send("Runtime.evaluate", {"expression": expression, "returnByValue": True}, s)
           for s in sessions]
    return [cdp.wait_answer(i, timeout).get("result", {}).get("value") for i in ids]


def trust_in_nss(home, authority):
    """Chromium's own trust store, the NSS database in `home`/.pki/nssdb, with the fake
    web's test authority trusted to issue server certificates, as a person adds one
    (Chromium does not read the system's trust file)."""
    db = os.path.join(home, ".pki", "nssdb")
    os.makedirs(db)
    for args in (["-N", "--empty-password"],
                 ["-A", "-t", "C,,", "-n", "fake web test authority", "-i", authority]):
        try:
            subprocess.run(["certutil", "-d", "sql:" + db] + args, check=True, timeout=30,
                           stdin=subprocess.DEVNULL, capture_output=True)
        except FileNotFoundError:
            raise Failed("no certutil to give Chromium the test authority (package "
                         "libnss3-tools; bench/run.sh installs it)")
        except subprocess.CalledProcessError as e:
            raise Failed("certutil %s failed: %s" % (args[0], e.stderr.decode().strip()))
        except subprocess.TimeoutExpired:
            raise Failed("certutil %s timed out" % args[0])


def local_page(address, live, folder):
    """Chromium's counterpart of the program's own page at `address` (a retired service's
    tab): the program's template filled in with what it writes there in English, the link
    to `live`, the site's regular search. Written into `folder`; returns its file: address
    (Chromium's browser process reads the file for the tab, as the program's own process
    hands its page to the engine from memory)."""
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(address).query)
    service = int(query["service"][0])
    title = TAB_TITLES[service]
    fields = {
        "{title}": title,
        "{heading}": "eBay no longer offers %s." % title,
        "{explanation}": "There is nothing to load in this tab. The nearest live search "
                         "for the same keywords is here:",
        "{live}": live,
        "{link}": 'Search %s for "%s"' % (urllib.parse.urlsplit(live).hostname,
                                          query["keywords"][0]),
    }
    with open(GONE_TEMPLATE, encoding="utf-8") as f:
        page = f.read()
    for field, text in fields.items():
        page = page.replace(field, html.escape(text))
    path = os.path.join(folder, "gone-%d.html" % service)
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    return "file://" + urllib.parse.quote(path)


def chromium_addresses(addresses, folder):
    """The program's addresses in tab order, each of its own pages replaced by its
    counterpart (local_page)."""
    return [local_page(a, addresses[0], folder)
            if urllib.parse.urlsplit(a).scheme == LOCAL_SCHEME else a for a in addresses]


def run_chromium(ctx, workdir, addresses, workload):
    env = fresh_env(ctx.env, workdir)
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "no_proxy"):
        env.pop(name, None)
    trust_in_nss(workdir, ctx.authority)
    addresses = chromium_addresses(addresses, workdir)
    profile = os.path.join(workdir, "profile")
    procs = ctx.procs
    watcher = MapWatcher(procs, env)
    proc = None
    ws = None
    try:
        out = open(os.path.join(workdir, "chromium.log"), "wb")
        t0 = now()
        proc = procs.start(chromium_args(ctx, profile), env=env, stdout=out, stderr=out,
                           cwd=workdir)
        out.close()
        fig = {}
        port, path = wait_devtools_port(profile, proc, 30)
        ws = WebSocket("127.0.0.1", port, path, 10)
        cdp = Cdp(ws)

        # Nine tabs, each attached once, each with a complete blank document.
        deadline = now() + 60
        sessions = {}
        while True:
            if proc.poll() is not None:
                raise Failed("chromium ended (status %s)" % proc.returncode)
            if now() > deadline:
                raise Failed("nine blank tabs not ready within 60 s")
            targets = [t for t in cdp.call("Target.getTargets")["targetInfos"]
                       if t["type"] == "page"]
            for t in targets:
                if t["targetId"] not in sessions:
                    sessions[t["targetId"]] = cdp.call(
                        "Target.attachToTarget", {"targetId": t["targetId"], "flatten": True}
                    )["sessionId"]
            if len(targets) >= PAGES:
                states = evaluate_all(cdp, list(sessions.values()), "document.readyState", 20)
                if all(s == "complete" for s in states):
                    fig["start_pages"] = now() - t0
                    break
            time.sleep(0.01)
        if len(sessions) != PAGES:
            raise Failed("chromium has %d tabs, not %d" % (len(sessions), PAGES))
        time.sleep(0.2)
        if watcher.mapped_at is not None:
            fig["window_x"] = watcher.mapped_at - t0
        time.sleep(max(0.0, ctx.settle - 0.2))
        fig["pss_start"], fig["procs_start"] = pss_mb(proc.pid, ctx, "chromium", workdir + os.sep)

        # Tab order as the strip shows it; the first is in front.
        order = [t["targetId"] for t in cdp.call("Target.getTargets")["targetInfos"]
                 if t["type"] == "page"]
        tabs = [sessions[t] for t in sorted(sessions, key=lambda t: order.index(t)
                                           if t in order else PAGES)]
        visibility = evaluate_all(cdp, tabs, "document.visibilityState", 20)
        fig["visible_tabs"] = visibility.count("visible")
        for s in tabs:
            cdp.call("Page.enable", session=s)
        if fig["visible_tabs"] == 1 and visibility[0] != "visible":
            # Load the first address into whichever tab is in front.
            front = visibility.index("visible")
            tabs.insert(0, tabs.pop(front))
        cdp.events.clear()

        cpu_before = cpu_seconds(proc.pid, workdir + os.sep)
        t_nav = now()
        for s, url in zip(tabs, addresses):
            cdp.send("Page.navigate", {"url": url}, s)
        loads = {}
        deadline = t_nav + 60
        while len(loads) < PAGES:
            if proc.poll() is not None:
                raise Failed("chromium ended (status %s)" % proc.returncode)
            if not cdp.pump(deadline) and now() >= deadline:
                raise Failed("%d of %d load events within 30 s" % (len(loads), PAGES))
            while cdp.events:
                received, msg = cdp.events.pop(0)
                if msg.get("method") == "Page.loadEventFired" and msg.get("sessionId") in tabs:
                    stamp = msg.get("params", {}).get("timestamp")
                    # The event's own stamp is CLOCK_MONOTONIC on Linux; use it when
                    # it is plausible, else the time it arrived here.
                    t = stamp if stamp and t_nav <= stamp <= received + 0.001 else received
                    loads.setdefault(msg["sessionId"], t)
        fig["search_loaded"] = max(loads.values()) - t_nav
        fig["search_cpu"] = cpu_seconds(proc.pid, workdir + os.sep) - cpu_before
        if workload.heavy:
            fig.update(heavy_figures(ctx, workload, t_nav, loads[tabs[0]],
                                     t_nav + fig["search_loaded"], addresses[0]))
        count = len(set(requested(addresses)))
        requests = ctx.fakelog.wait_results(t_nav, count, 10)
        fig["requests_ms"] = (requests[count - 1][0] - t_nav) * 1000
        urls = evaluate_all(cdp, tabs, "location.href", 20)
        if sorted(urls) != sorted(addresses):
            raise Failed("tabs show other addresses than asked: %s" % urls)
        time.sleep(ctx.settle)
        fig["pss_results"], fig["procs_results"] = pss_mb(proc.pid, ctx, "chromium", workdir + os.sep)
        fig["other_engine_users"] = ctx.last_sharers
        return fig
    finally:
        if ws is not None:
            ws.close()
        if proc is not None:
            procs.stop(proc, term_timeout=15.0, marker=workdir + os.sep)
        watcher.close()


# ------------------------------------------------------------------ report

SMALL_METRICS = (
    # key, label (Vendrake's meaning / Chromium's where they differ), unit
    ("window_log", "launch -> window shown (program's log)", "s"),
    ("window_x", "launch -> window mapped (X server)", "s"),
    ("start_pages", "launch -> nine start pages / nine blank tabs", "s"),
    ("pss_start", "PSS, nine start pages / nine blank tabs", "MB"),
    ("search_loaded", "Enter / navigate -> nine result pages loaded", "s"),
    ("handler_ms", "Search handler (search begun -> returned)", "ms"),
    ("requests_ms", "Enter / navigate -> last result request at the fake web", "ms"),
    ("search_cpu", "CPU time of the program's processes, Enter -> nine loaded", "s"),
    ("pss_results", "PSS, nine result pages", "MB"),
)
HEAVY_METRICS = (
    ("front_loaded", "Enter / navigate -> front tab's page loaded", "s"),
    ("front_paint", "Enter / navigate -> front tab's first contentful paint", "s"),
    ("search_loaded", "Enter / navigate -> all nine pages loaded", "s"),
    ("max_gap_ms", "front page's longest heartbeat gap while the nine load", "ms"),
    ("handler_ms", "Search handler (search begun -> returned)", "ms"),
    ("requests_ms", "Enter / navigate -> last page request at the fake web", "ms"),
    ("search_cpu", "CPU time of the program's processes, Enter -> nine loaded", "s"),
    ("pss_results", "PSS, nine pages loaded", "MB"),
)
UNITS = {key: unit for key, _, unit in SMALL_METRICS + HEAVY_METRICS}


def fmt(value, unit):
    if value is None:
        return "n/a"
    if unit == "s":
        return "%.3f" % value
    if unit == "ms":
        return "%.1f" % value
    return "%.0f" % value


def summary(runs, key):
    values = [r[key] for r in runs if key in r]
    if not values:
        return None
    return min(values), statistics.median(values), max(values)


def table(vruns, cruns, metrics):
    lines = ["| figure | unit | Vendrake min | median | max | Chromium min | median | max "
             "| Vendrake / Chromium |",
             "|---|---|---:|---:|---:|---:|---:|---:|---:|"]
    for key, label, unit in metrics:
        v, c = summary(vruns, key), summary(cruns, key)
        ratio = "n/a"
        if v and c and c[1]:
            ratio = "%.2f" % (v[1] / c[1])
        cells = [fmt(x, unit) for x in (v or (None,) * 3)]
        cells += [fmt(x, unit) for x in (c or (None,) * 3)]
        lines.append("| %s | %s | %s | %s |" % (label, unit, " | ".join(cells), ratio))
    return "\n".join(lines)


def med(runs, key):
    s = summary(runs, key)
    return s[1] if s else None


def slowdown(runs):
    """Front tab with eight heavy pages behind it, against the front tab alone, near and
    far."""
    lines = ["| server | program | front alone | front with eight heavy behind | slowdown |",
             "|---|---|---:|---:|---:|"]
    for distance, crowded_load, alone_load in CROWDED_AND_ALONE:
        for program in ("vendrake", "chromium"):
            alone = med(runs[alone_load][program], "front_loaded")
            crowded = med(runs[crowded_load][program], "front_loaded")
            ratio = "%.2fx" % (crowded / alone) if alone and crowded else "n/a"
            lines.append("| %s | %s | %s s | %s s | %s |" % (
                distance, program.capitalize(), fmt(alone, "s"), fmt(crowded, "s"), ratio))
    return "\n".join(lines)


# Targets, on the medians. An absolute one: (label, workload, figure, limit). One against
# another median: (label, workload, figure, factor as a fraction "1/3" or "0.6x", what
# the other is, its workload and program).
ABSOLUTE_TARGETS = (
    ("launch -> nine start pages", "small", "start_pages", 1.0),
    ("Enter -> nine result pages", "small", "search_loaded", 0.45),
    ("Search handler", "small", "handler_ms", 5.0),
    ("Enter -> last result request", "small", "requests_ms", 100.0),
    ("PSS with nine start pages", "small", "pss_start", 250.0),
)
RELATIVE_TARGETS = (
    ("launch -> nine start pages", "small", "start_pages", "1/3",
     "of Chromium's launch -> nine blank tabs", "small", "chromium"),
    ("Enter -> nine result pages", "small", "search_loaded", "0.5x",
     "Chromium's", "small", "chromium"),
    ("PSS with nine result pages", "small", "pss_results", "0.5x",
     "Chromium's", "small", "chromium"),
    ("near: front tab with eight heavy behind", "heavy", "front_loaded", "1.1x",
     "the front tab alone", "front", "vendrake"),
    ("far: front tab with eight heavy behind", "far", "front_loaded", "1.1x",
     "the front tab alone", "far-front", "vendrake"),
    ("near: all nine heavy pages loaded", "heavy", "search_loaded", "0.6x",
     "Chromium's", "heavy", "chromium"),
    ("far: all nine heavy pages loaded", "far", "search_loaded", "0.75x",
     "Chromium's", "far", "chromium"),
    ("near: PSS with nine heavy pages", "heavy", "pss_results", "0.5x",
     "Chromium's", "heavy", "chromium"),
)


def targets(runs):
    rows = []

    def row(text, value, limit, shown):
        if value is None or limit is None:
            verdict = "not measured"
        else:
            verdict = "met" if value <= limit else "not met"
        rows.append("| %s | %s | %s |" % (text, shown, verdict))

    for label, workload, key, limit in ABSOLUTE_TARGETS:
        value, unit = med(runs[workload]["vendrake"], key), UNITS[key]
        row("%s <= %g %s" % (label, limit, unit), value, limit,
            "%s %s" % (fmt(value, unit), unit))
    for label, workload, key, factor, other_label, other_load, other in RELATIVE_TARGETS:
        value, unit = med(runs[workload]["vendrake"], key), UNITS[key]
        base = med(runs[other_load][other], key)
        times = float(fractions.Fraction(factor.rstrip("x")))
        row("%s <= %s %s" % (label, factor, other_label), value,
            base * times if base else None,
            "%s %s vs %s x %s %s" % (fmt(value, unit), unit, factor.rstrip("x"),
                                     fmt(base, unit), unit))
    return "| target (medians) | measured | |\n|---|---|---|\n" + "\n".join(rows)


# ------------------------------------------------------------------ main

class Context:
    far_ms = FAR_DELAY_MS  # for the harnesses that share start_workload_web


def start_world(ctx, work):
    """Starts the Xvfb that every run uses; sets ctx.env (the display, no proxy of the
    caller's); returns the display."""
    xvfb, display, xauthority = start_xvfb(ctx.procs, work)
    env = vendrake_world.program_env(os.environ, display, xauthority, 0)
    # Each program is pointed at the fake web by its own run: Vendrake through http_proxy,
    # Chromium through its command line; and it keeps the caller's desktop settings.
    del env["http_proxy"], env["GSETTINGS_BACKEND"]
    ctx.env = env
    return display


def start_workload_web(ctx, work, workload):
    """Starts the fake web of one workload; sets ctx.port and ctx.fakelog, and with the
    first one, the trust in its test authority (ctx.trusting, ctx.authority)."""
    log_path = os.path.join(work, "fakeweb-%s.jsonl" % workload.name)
    front = ctx.addresses[0] if ctx.addresses else None
    if workload.front_mode and not front:
        raise Failed("workload %s needs the front tab's address from an earlier run"
                     % workload.name)
    # One test authority and one set of host certificates for every workload's fake web:
    # the certificates are made on a host's first tunnel, in the first warm-up run.
    tls = os.path.join(work, "tls")
    fakeweb, ctx.port = start_fakeweb(ctx.procs, log_path, workload.fakeweb_args(front, ctx.far_ms),
                                   tls)
    ctx.fakelog = FakeLog(log_path)
    if ctx.trusting is None:
        ctx.authority = os.path.join(tls, vendrake_world.certificates.AUTHORITY)
        try:
            ctx.trusting = vendrake_world.trusting(vendrake_world.trust_file(work, tls))
        except RuntimeError as e:
            if ctx.address_set != "classic":
                raise Failed("%s; the %s addresses are https" % (e, ctx.address_set))
            ctx.trusting = []
            ctx.notes.add("the program ran without the test authority (%s); the classic "
                          "addresses are all http" % e)
    return fakeweb


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def command_output(args):
    try:
        return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=20).stdout.decode().strip()
    except (OSError, subprocess.TimeoutExpired):
        return ""


def machine_description(ctx):
    model = ""
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        mem_kb = int(f.readline().split()[1])
    webkit = command_output(["pkg-config", "--modversion", "webkit2gtk-4.1"])
    chromium = command_output([ctx.chromium, "--version"]) if ctx.chromium else ""
    return ("machine: %d CPUs (%s), %.1f GiB memory; WebKitGTK %s; %s"
            % (len(os.sched_getaffinity(0)), model, mem_kb / 1024 / 1024, webkit or "?",
               chromium.splitlines()[0] if chromium else "Chromium not used"))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5, help="measured runs (>= 5)")
    parser.add_argument("--vendrake", default=os.path.join(
        os.environ.get("VENDRAKE_BUILD_DIR", os.path.join(TOP, "build")), "shell", "vendrake"))
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--no-chromium", action="store_true", help="measure Vendrake only")
    parser.add_argument("--chromium-disable-gpu", action="store_true",
                        help="start Chromium with --disable-gpu (default: it decides, and "
                             "under Xvfb it composites in software by itself)")
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds to wait before each memory reading (default 1)")
    parser.add_argument("--json", metavar="FILE", help="also write every run's figures")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--workloads", default=",".join(w.name for w in WORKLOADS),
                        help="which workloads, in this order; front and far-front need an "
                             "earlier one's addresses (default: all: %(default)s)")
    parser.add_argument("--far-delay", type=float, default=FAR_DELAY_MS, metavar="MS",
                        help="milliseconds before every heavy answer of the far workloads "
                             "(default %(default)g)")
    parser.add_argument("--addresses", choices=ADDRESS_SETS, default=ADDRESS_SETS[0],
                        help="the program's address set, passed on to it; Chromium loads "
                             "the same addresses (default: %(default)s)")
    args = parser.parse_args(argv)
    by_name = {w.name: w for w in WORKLOADS}
    workloads = [by_name.get(name) for name in args.workloads.split(",")]
    if None in workloads:
        parser.error("--workloads: choose from %s" % ", ".join(by_name))
    if args.runs < 5:
        parser.error("--runs must be at least 5")
    if not args.far_delay > 0:
        parser.error("--far-delay must be positive")
    if not os.access(args.vendrake, os.X_OK):
        parser.error("no executable at %s (build it first: scripts/build.sh)" % args.vendrake)
    if not args.no_chromium and not os.access(args.chromium, os.X_OK):
        parser.error("no Chromium at %s" % args.chromium)

    work = tempfile.mkdtemp(prefix="vendrake-bench-")
    ctx = Context()
    ctx.procs = Processes()
    ctx.vendrake = args.vendrake
    ctx.chromium = None if args.no_chromium else args.chromium
    ctx.chromium_disable_gpu = args.chromium_disable_gpu
    ctx.settle = args.settle
    ctx.far_ms = args.far_delay
    ctx.address_set = args.addresses
    ctx.trusting = None
    failures = []
    started = now()
    load_before = loadavg()
    drops_before = listen_drops()

    def on_signal(signum, frame):
        raise KeyboardInterrupt

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, on_signal)
    runs = {w.name: {"vendrake": [], "chromium": []} for w in WORKLOADS}
    ctx.addresses = None
    ctx.notes = set()
    ctx.max_sharers = 0
    other = set()
    try:
        display = start_world(ctx, work)
        print("display %s; %s addresses; workloads %s; %d measured runs of each after a "
              "warm-up" % (display, args.addresses, ", ".join(w.name for w in workloads),
                           args.runs), flush=True)
        for workload in workloads:
            fakeweb = start_workload_web(ctx, work, workload)
            print("%s: %s; fake web on 127.0.0.1:%d" % (workload.name,
                                                       workload.describe(ctx.far_ms),
                                                       ctx.port), flush=True)
            for i in range(args.runs + 1):
                label = "warm-up" if i == 0 else "run %d" % i
                for program in ("vendrake", "chromium"):
                    if program == "chromium" and (args.no_chromium or ctx.addresses is None):
                        if not args.no_chromium:
                            failures.append("%s %s chromium: no result addresses yet"
                                            % (workload.name, label))
                        continue
                    folder = os.path.join(work, "%s-%s-%d" % (workload.name, program, i))
                    os.makedirs(folder)
                    began = now()
                    ctx.program = program.capitalize()
                    try:
                        if program == "vendrake":
                            fig = run_vendrake(ctx, folder, workload)
                        else:
                            fig = run_chromium(ctx, folder, ctx.addresses, workload)
                    except Failed as e:
                        failures.append("%s %s %s: %s" % (workload.name, label, program, e))
                        print("  %-8s %-8s FAILED: %s" % (label, program, e), flush=True)
                        continue
                    fig["load_average"] = loadavg()
                    if i > 0:
                        runs[workload.name][program].append(fig)
                    shown = ", ".join("%s %s" % (k, fmt(v, UNITS[k]) if k in UNITS else v)
                                      for k, v in fig.items())
                    print("  %-8s %-8s %5.1f s  %s" % (label, program, now() - began, shown),
                          flush=True)
                    if program == "vendrake" and i == 0 and ctx.addresses and not other:
                        print("  result addresses:\n    " + "\n    ".join(ctx.addresses),
                              flush=True)
                        other.add("")
            other |= set(ctx.fakelog.foreign_hosts())
            ctx.procs.stop(fakeweb, term_timeout=3.0)
        other.discard("")
    except Failed as e:
        failures.append("set-up: %s" % e)
    except KeyboardInterrupt:
        failures.append("interrupted")
    finally:
        ctx.procs.stop_all()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    print()
    print(machine_description(ctx))
    print("addresses: %s" % args.addresses)
    print("load average before / after: %s / %s" % (load_before, loadavg()))
    drops = listen_drops() - drops_before
    if drops:
        print("warning: the kernel dropped %d connections at a full listen queue during "
              "the benchmark (the client retries a second later; the counter is the whole "
              "machine's, so another program's server may be the one)" % drops)
    print()
    for workload in workloads:
        print("%s: %s" % (workload.name, workload.describe(ctx.far_ms)))
        print()
        print(table(runs[workload.name]["vendrake"], runs[workload.name]["chromium"],
                    HEAVY_METRICS if workload.heavy else SMALL_METRICS))
        print()
    print("The front tab's slowdown from the eight heavy pages behind it (medians):")
    print()
    print(slowdown(runs))
    print()
    print(targets(runs))
    print()
    print("measured runs: %s; wall time %.0f s" % (
        ", ".join("%s: Vendrake %d, Chromium %d" % (w.name, len(runs[w.name]["vendrake"]),
                                                   len(runs[w.name]["chromium"]))
                  for w in workloads), now() - started))
    if other:
        print("other hosts asked for at the fake web (answered locally): "
              + ", ".join(sorted(other)))
    if getattr(ctx, "max_sharers", 0):
        print("warning: up to %d other processes on this machine mapped the measured "
              "program's engine libraries during memory readings (other_engine_users "
              "above); PSS splits shared pages with them, so those readings are lower "
              "than on a quiet machine" % ctx.max_sharers)
    for note in sorted(getattr(ctx, "notes", ())):
        print("note: " + note)
    if args.keep:
        print("work folder kept: " + work)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"runs": runs, "failures": failures}, f, indent=1)
    if failures:
        print("\nfailed runs:")
        for f in failures:
            print("  " + f)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
