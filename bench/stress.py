#!/usr/bin/env python3
"""Search stress harness: does every search load all nine pages at once?

Everything runs on this machine, as in bench.py: one Xvfb and the loopback fake web
answering each result address at once, over http or https; the program runs with
--addresses (default "current": seven requests and two pages of its own per search) in
the namespace that trusts the fake web's test authority.  Two series:

  * --launches N: N fresh starts of `vendrake --verbose` (fresh XDG folders each), one
    search each, typed and entered with xdotool as a person would;
  * --searches M: M searches in a row in one window, each with new keywords.

With --busy, both cores are kept busy throughout by CPU hogs that this script starts
and stops.  Per search it prints Enter -> nine result pages loaded, the pages that
loaded late (more than --late seconds after Enter), every load the program had to send
again ("sending it again" in its log: a load not started, or lost with its web process)
and every result address the fake web was asked for more than once.  At the end: the
stall count (searches with a late page, a resend, a duplicate request or a missing page)
and the distribution (median, p95, max).
Exits with status 1 when any search stalled.  Only the Python standard library is used.
"""

import argparse
import multiprocessing
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measures  # noqa: E402
import vendrake_run  # noqa: E402
import world  # noqa: E402

RESEND = "; sending it again: "


def spin():
    # A hog is ended by terminate(); the harness's own signal handlers are not for it.
    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, signal.SIG_DFL)
    while True:
        pass


class CpuHogs:
    """One busy process per core, ended with the harness."""

    def __init__(self, count):
        self.procs = [multiprocessing.Process(target=spin, daemon=True) for _ in range(count)]
        for p in self.procs:
            p.start()

    def stop(self):
        for p in self.procs:
            p.terminate()
        for p in self.procs:
            p.join(5)


class Window:
    """One running Vendrake with its event log."""

    def __init__(self, ctx, workdir):
        self.ctx = ctx
        self.workdir = workdir
        self.env = world.fresh_env(ctx.env, workdir)
        self.env["http_proxy"] = self.env["https_proxy"] = "http://127.0.0.1:%d" % ctx.port
        self.proc = ctx.procs.start(vendrake_run.vendrake_command(ctx), env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    cwd=workdir)
        self.reader = measures.EventReader(self.proc.stderr)
        self.reader.wait(measures.ninth_start_page, 60, "nine start pages", self.proc)
        wid = world.find_window(self.env, self.proc.pid, 10)
        if wid:
            world.xdotool(self.env, "windowfocus", "--sync", wid)

    def search(self, keywords, timeout, late):
        """Types `keywords` over the keyword box's text, presses Enter and waits for the
        nine pages of that search; returns the search's figures."""
        world.xdotool(self.env, "key", "ctrl+a")
        world.xdotool(self.env, "type", "--delay", "10", "--", keywords)
        # Enter must reach the box after the letters: wait until the program has them.
        time.sleep(0.2)
        before = self.processes()
        t_enter = world.now()
        world.xdotool(self.env, "key", "Return")
        word = urllib.parse.quote(keywords.split()[-1])
        loaded = {}
        try:
            loaded = self.reader.wait(pages_of_search(t_enter, word), timeout,
                                      "nine result pages", self.proc)
        except world.Failed as e:
            found = pages_of_search(t_enter, word, need=0)(self.reader.events) or {}
            loaded = found
            error = str(e)
        else:
            error = None
        resends = [text.split(RESEND, 1)[1] for t, text in self.reader.events
                   if t >= t_enter and RESEND in text]
        counts = {}
        for rec in self.ctx.fakelog.records_since(t_enter):
            if rec.get("mode") == "result" and word in rec["url"]:
                counts[rec["url"]] = counts.get(rec["url"], 0) + 1
        after = self.processes()
        fig = {
            "started": sorted(after[p] for p in after.keys() - before.keys()),
            "ended": sorted(before[p] for p in before.keys() - after.keys()),
            "loaded": max((t for t, _ in loaded.values()), default=t_enter) - t_enter,
            "pages": len(loaded),
            "late": sorted(title for title, (t, _) in loaded.items() if t - t_enter > late),
            "resends": resends,
            "duplicates": sorted(url for url, n in counts.items() if n > 1),
            "requests": len(counts),
            "error": error,
        }
        fig["stalled"] = bool(error or fig["late"] or resends or fig["duplicates"]
                              or fig["pages"] < world.PAGES)
        return fig

    def processes(self):
        """The program's processes: pid -> executable name."""
        found = {}
        for pid in world.process_tree(self.proc.pid, self.workdir + os.sep):
            try:
                found[pid] = os.path.basename(world._cmdline(pid).split("\0")[0])
            except OSError:
                pass
        return found

    def close(self):
        self.ctx.procs.stop(self.proc, marker=self.workdir + os.sep)
        with open(os.path.join(self.workdir, "vendrake-stderr.txt"), "w") as f:
            f.write("\n".join(self.reader.lines) + "\n")


def pages_of_search(since, word, need=world.PAGES):
    """The first 'page loaded' of each tab after `since` whose address has `word`."""
    return measures.pages_loaded(since, lambda uri: word in uri, need)


def report(label, fig):
    flags = []
    if fig["late"]:
        flags.append("late: " + ", ".join(fig["late"]))
    if fig["resends"]:
        flags.append("%d resent" % len(fig["resends"]))
    if fig["duplicates"]:
        flags.append("%d requested twice" % len(fig["duplicates"]))
    if fig["pages"] < world.PAGES:
        flags.append("only %d pages" % fig["pages"])
    if fig["error"]:
        flags.append(fig["error"])
    if fig["started"] or fig["ended"]:
        flags.append("processes started: %s, ended: %s" % (
            " ".join(fig["started"]) or "none", " ".join(fig["ended"]) or "none"))
    print("  %-14s %6.3f s  %d requests%s%s" % (
        label, fig["loaded"], fig["requests"], "  STALLED" if fig["stalled"] else "",
        ("  (" + "; ".join(flags) + ")") if flags else ""), flush=True)


def percentile(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, int(round(q * len(ordered) + 0.5)) - 1))]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--launches", type=int, default=100,
                        help="fresh starts with one search each (default 100)")
    parser.add_argument("--searches", type=int, default=200,
                        help="searches in a row in one window (default 200)")
    parser.add_argument("--busy", action="store_true",
                        help="keep every core busy with CPU hogs throughout")
    parser.add_argument("--late", type=float, default=2.0,
                        help="a page loaded later than this after Enter counts as stalled "
                             "(seconds, default 2)")
    parser.add_argument("--timeout", type=float, default=20.0,
                        help="give a search up after this long (seconds, default 20)")
    parser.add_argument("--vendrake", default=os.path.join(
        os.environ.get("VENDRAKE_BUILD_DIR", os.path.join(world.TOP, "build")), "shell", "vendrake"))
    parser.add_argument("--keep", action="store_true", help="keep the work folder (each "
                        "window's log, the fake web's request log)")
    parser.add_argument("--addresses", choices=world.ADDRESS_SETS,
                        default=world.ADDRESS_SETS[0],
                        help="the program's address set (default: %(default)s)")
    args = parser.parse_args(argv)
    if not os.access(args.vendrake, os.X_OK):
        parser.error("no executable at %s (build it first: scripts/build.sh)" % args.vendrake)

    work = tempfile.mkdtemp(prefix="vendrake-stress-")
    ctx = world.Context()
    ctx.procs = world.Processes()
    ctx.vendrake = args.vendrake
    ctx.address_set = args.addresses
    ctx.trusting = None
    ctx.notes = set()
    hogs = None
    figures = []
    failures = []

    def on_signal(signum, frame):
        raise KeyboardInterrupt

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, on_signal)
    started = world.now()
    try:
        display = world.start_world(ctx, work)
        ctx.addresses = None
        world.start_workload_web(ctx, work, world.WORKLOADS[0])  # the small result pages
        if args.busy:
            hogs = CpuHogs(len(os.sched_getaffinity(0)))
        print("display %s, fake web on 127.0.0.1:%d, %s addresses%s" % (
            display, ctx.port, args.addresses, ", every core kept busy" if args.busy else ""),
            flush=True)

        if args.launches:
            print("%d fresh launches, one search each:" % args.launches, flush=True)
        for i in range(args.launches):
            folder = os.path.join(work, "launch-%d" % i)
            os.makedirs(folder)
            window = None
            try:
                window = Window(ctx, folder)
                fig = window.search("red bike l%d" % i, args.timeout, args.late)
                figures.append(("launch", fig))
                report("launch %d" % (i + 1), fig)
            except world.Failed as e:
                failures.append("launch %d: %s" % (i + 1, e))
                print("  launch %d FAILED: %s" % (i + 1, e), flush=True)
            finally:
                if window:
                    window.close()

        if args.searches:
            print("%d searches in a row in one window:" % args.searches, flush=True)
            folder = os.path.join(work, "in-a-row")
            os.makedirs(folder)
            window = None
            try:
                window = Window(ctx, folder)
                for i in range(args.searches):
                    fig = window.search("red bike s%d" % i, args.timeout, args.late)
                    figures.append(("row", fig))
                    report("search %d" % (i + 1), fig)
            except world.Failed as e:
                failures.append("searches in a row: %s" % e)
                print("  FAILED: %s" % e, flush=True)
            finally:
                if window:
                    window.close()
    except world.Failed as e:
        failures.append("set-up: %s" % e)
    except KeyboardInterrupt:
        failures.append("interrupted")
    finally:
        if hogs:
            hogs.stop()
        ctx.procs.stop_all()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    print()
    for series, name in (("launch", "first search after launch"), ("row", "searches in a row")):
        figs = [f for s, f in figures if s == series]
        if not figs:
            continue
        times = [f["loaded"] for f in figs if f["pages"] == world.PAGES]
        stalled = sum(f["stalled"] for f in figs)
        resends = sum(len(f["resends"]) for f in figs)
        duplicates = sum(len(f["duplicates"]) for f in figs)
        line = "%s: %d searches, %d stalled, %d resends, %d duplicate requests" % (
            name, len(figs), stalled, resends, duplicates)
        if times:
            line += "; Enter -> nine pages loaded: median %.3f s, p95 %.3f s, max %.3f s" % (
                statistics.median(times), percentile(times, 0.95), max(times))
        print(line)
    print("wall time %.0f s" % (world.now() - started))
    for note in sorted(ctx.notes):
        print("note: " + note)
    if args.keep:
        print("work folder kept: " + work)
    for f in failures:
        print("failed: " + f)
    return 1 if failures or any(f["stalled"] for _, f in figures) else 0


if __name__ == "__main__":
    sys.exit(main())
