"""The benchmark's world: its Xvfb, the fake web of each workload, the processes it
starts and how they end, and the fresh home each run gets."""

import json
import os
import re
import signal
import subprocess
import sys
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

    direct = False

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


class DirectWorkload:
    """A workload on the direct world (tests/support/direct_world.py): the sites reached by
    name over TLS and HTTP/2, through a relay that adds `rtt_ms` of round trip, eBay's
    search pages from www.<site> (or, `front_only`, from the front tab's address alone,
    the others small), the shared bundle and the thumbnails from eBay's static and image
    hosts."""

    heavy = False
    direct = True
    front_mode = None
    far = False

    def __init__(self, name, rtt_ms, front_only=False):
        self.name, self.rtt_ms, self.front_only = name, rtt_ms, front_only

    def describe(self, far_ms):
        pages = ("only the front tab's page eBay-shaped, the others small" if self.front_only
                 else "eBay-shaped search pages")
        return ("direct: %s, by name over HTTP/2, round trip %g ms, search backend %g ms"
                % (pages, self.rtt_ms, SEARCH_TIME_MS))


# What eBay's search backend takes before its page starts to come: both programs wait the
# same; see bench/README.md, "The direct world".
SEARCH_TIME_MS = 100
NEAR_RTT_MS, FAR_RTT_MS = 20, 150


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
    DirectWorkload("ebay-near", NEAR_RTT_MS),
    DirectWorkload("ebay-near-front", NEAR_RTT_MS, front_only=True),
    DirectWorkload("ebay-far", FAR_RTT_MS),
    DirectWorkload("ebay-far-front", FAR_RTT_MS, front_only=True),
)
FAR_DELAY_MS = 150

# About how many heavy answers one connection serves in turn while nine heavy pages load:
# in the current set five pages of 47 requests share six tunnels to www.ebay.com.
ANSWERS_IN_TURN = 40
# The front tab with eight heavy pages behind it, and the front tab alone: near, far.
CROWDED_AND_ALONE = (("near", "heavy", "front"), ("far", "far", "far-front"),
                     ("direct near", "ebay-near", "ebay-near-front"),
                     ("direct far", "ebay-far", "ebay-far-front"))


def start_fakeweb(procs, log_path, args, tls):
    try:
        return vendrake_world.start_fakeweb(procs.start, log_path, args=args, tls=tls)
    except RuntimeError as e:
        raise Failed(str(e))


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

    def records_since(self, since):
        self.refresh()
        return [r for r in self.records if r["t"] >= since]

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


class Context:
    far_ms = FAR_DELAY_MS  # for the harnesses that share start_workload_web
    world = None  # the direct world of the workload running, if it is a direct one


def start_world(ctx, work):
    """Starts the Xvfb that every run uses; sets ctx.env (the display, no proxy of the
    caller's); returns the display."""
    xvfb, display, xauthority = start_xvfb(ctx.procs, work)
    # No proxy here: each program is pointed at the fake web by its own run, Vendrake through
    # http_proxy and https_proxy, Chromium through its command line, or reaches the direct
    # world by name; and it keeps the caller's desktop settings.
    env = vendrake_world.program_env(os.environ, display, xauthority)
    del env["GSETTINGS_BACKEND"]
    ctx.env = env
    return display


# The first contentful paint, reported by the page itself as the heavy page reports it: the
# direct world's server puts this script at the top of every page it passes on, so both
# programs run the same script. It asks an address the fake web logs and answers empty.
PAINT_BEACON = "/__fake/status:204"
PAINT_SCRIPT = (
    '<script>(function(){var o=performance.timeOrigin,w=setInterval(function(){'
    'performance.getEntriesByType("paint").forEach(function(e){'
    'if(e.name!="first-contentful-paint"||!w)return;clearInterval(w);w=0;'
    'new Image().src="' + PAINT_BEACON + '?fcp="+Math.round(o+e.startTime)+'
    '"&href="+encodeURIComponent(location.href);});},20);})();</script>')
# Where the script goes in the direct world's server settings (direct_world._NGINX_CONF).
_PASSED_ON = "      proxy_pass http://fakeweb;\n"


X11_SOCKETS = "/tmp/.X11-unix"


def enter_direct_world():
    """Moves the benchmark into the direct world's namespaces (before any thread starts)."""
    import direct_world
    try:
        direct_world.enter()
    except direct_world.Unavailable as e:
        raise Failed(str(e))
    # The sandboxed web process reaches the X server by its socket file, not by the
    # network namespace's abstract socket: a folder of sockets of the benchmark's own keeps
    # an X server of the machine's on the same display number out of its way.
    try:
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", X11_SOCKETS],
                       check=True, capture_output=True, timeout=20)
    except (OSError, subprocess.SubprocessError) as e:
        raise Failed("no folder of X sockets of the benchmark's own: %s" % e)


def start_direct_web(ctx, work, workload):
    """Starts the direct world of one workload; returns its processes."""
    import direct_world
    conf = direct_world._NGINX_CONF
    if PAINT_SCRIPT not in conf:
        if _PASSED_ON not in conf:
            raise Failed("the direct world's server settings changed: no place for the "
                         "paint report")
        direct_world._NGINX_CONF = conf.replace(_PASSED_ON, _PASSED_ON + (
            "      proxy_set_header Accept-Encoding \"\";\n"
            "      sub_filter '<head>' '<head>%s';\n" % PAINT_SCRIPT.replace("%", "%%")))
    folder = os.path.join(work, "world-" + workload.name)
    os.makedirs(folder)
    started = []

    def start(args, **kwargs):
        started.append(ctx.procs.start(args, **kwargs))
        return started[-1]

    web_args = []
    if workload.front_only:
        if not ctx.addresses:
            raise Failed("workload %s needs the front tab's address from an earlier run"
                         % workload.name)
        web_args = ["--mode-for-url", "%s=ebay" % ctx.addresses[0]]
    try:
        ctx.world = direct_world.start(start, folder, rtt=workload.rtt_ms / 1000,
                                       search_time=SEARCH_TIME_MS / 1000,
                                       ebay_pages=not workload.front_only, web_args=web_args)
    except RuntimeError as e:
        raise Failed("the direct world did not start: %s" % e)
    ctx.port = ctx.world.port
    ctx.fakelog = FakeLog(ctx.world.log)
    ctx.authority = os.path.join(ctx.world.tls, vendrake_world.certificates.AUTHORITY)
    return started


def start_workload_web(ctx, work, workload):
    """Starts the web of one workload, returning its processes; sets ctx.port and
    ctx.fakelog, and with the first proxy one, the trust in its test authority
    (ctx.trusting, ctx.authority)."""
    ctx.world = None
    if workload.direct:
        return start_direct_web(ctx, work, workload)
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
    ctx.authority = os.path.join(tls, vendrake_world.certificates.AUTHORITY)
    if ctx.trusting is None:
        try:
            ctx.trusting = vendrake_world.trusting(vendrake_world.trust_file(work, tls))
        except RuntimeError as e:
            if ctx.address_set != "classic":
                raise Failed("%s; the %s addresses are https" % (e, ctx.address_set))
            ctx.trusting = []
            ctx.notes.add("the program ran without the test authority (%s); the classic "
                          "addresses are all http" % e)
    return [fakeweb]


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])
