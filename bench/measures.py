"""What the benchmark measures: memory and CPU of a program's processes, the fake web's
log and the heavy page's report, the X server's first map, and the program's own log."""

import os
import subprocess
import threading
import time
import urllib.parse

from world import (LOCAL_SCHEME, LOG_LINE, PAGES, PAINT_BEACON, RESULT_HOSTS, Failed,
                   _stat_fields, now, process_tree)

# The heavy page reports its heartbeat a set time after it started; give it time beyond that.
REPORT_WAIT = 30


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


def first_requests(fakelog, since, addresses):
    """When the server was first asked for each of `addresses` after `since`, or None."""
    wanted = set(addresses)
    found = {}
    for rec in fakelog.records_since(since):
        if rec["url"] in wanted:
            found.setdefault(rec["url"], rec["t"])
    return found


def direct_figures(ctx, t_start, t_front, front_url, addresses):
    """On the direct world: when the front page and the last page were asked for, the
    front page's first contentful paint from its own report (wall-clock milliseconds),
    and the share of the page requests that came over HTTP/2."""
    asked = requested(addresses)
    deadline = now() + 10
    while True:
        times = first_requests(ctx.fakelog, t_start, asked)
        if len(times) == len(set(asked)) or now() > deadline:
            break
        time.sleep(0.02)
    if front_url not in times:
        raise Failed("the server was not asked for the front page %s" % front_url)
    fig = {"front_loaded": t_front - t_start,
           "front_request_ms": (times[front_url] - t_start) * 1000,
           "requests_ms": (max(times.values()) - t_start) * 1000}
    wall_to_mono = time.time() - now()
    deadline = now() + REPORT_WAIT
    while "front_paint" not in fig:
        for rec in ctx.fakelog.records_since(t_start):
            query = urllib.parse.parse_qs(rec.get("query", ""))
            if (rec["path"] == PAINT_BEACON and query.get("href", [""])[0] == front_url
                    and query.get("fcp")):
                fig["front_paint"] = int(query["fcp"][0]) / 1000 - wall_to_mono - t_start
                break
        else:
            if now() > deadline:
                raise Failed("no paint report from the front page within %d s" % REPORT_WAIT)
            time.sleep(0.05)
    pages = [r for r in ctx.fakelog.records_since(t_start)
             if r["url"] in times and r["url"].startswith("https:")]
    if pages and any(r.get("protocol") != "HTTP/2.0" for r in pages):
        ctx.notes.add("%s: some https pages came over %s, not HTTP/2" % (
            ctx.program, ", ".join(sorted({str(r.get("protocol")) for r in pages}))))
    return fig
