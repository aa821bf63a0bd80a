#!/usr/bin/env python3
"""Growth: does the window give back what searches and handed-over requests take?

Everything runs on this machine, as in bench.py: one Xvfb, the loopback fake web
answering the nine result addresses at once, and a D-Bus session bus of the run's own
(dbus-daemon, listening in the work folder), on which one `vendrake --verbose` runs.
Two series:

  * searches in a row, typed as stress.py types them (new keywords over the old, Enter):
    the window process's anonymous memory (RssAnon in /proc/PID/status, which other
    programs mapping the same libraries do not change) after the 10th and after the
    last search, each once its nine pages have loaded;
  * a burst of requests handed over on the bus as later starts hand them (the
    application's "request" action, each a search of its own), all sent at once: the
    longest the window's main loop took to answer a probe sent every 50 ms while they
    were taken (org.gtk.Actions.List, answered on that loop), the time until the last
    request's nine pages loaded, and the memory after.

The D-Bus messages are sent by this script run again with Debian's python3, whose GLib
bindings (python3-gi) the test packages install.  Exits with status 1 when a target is
not met or a step fails.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import world  # noqa: E402
import stress  # noqa: E402  (the window typed into)

APP_ID = "com.orrimax.Vendrake"
APP_PATH = "/" + APP_ID.replace(".", "/")
SYSTEM_PYTHON = "/usr/bin/python3"
PROBE_INTERVAL = 0.05
GROWTH_TARGET_MB = 5.0
BLOCKED_TARGET_S = 1.0


def rss_anon_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("RssAnon:"):
                return int(line.split()[1]) / 1024.0
    raise world.Failed("no RssAnon for process %d" % pid)


# ------------------------------------------------------------------ D-Bus side

def send_burst(address, count):
    """Sends `count` search requests to the running window, none waiting for an answer."""
    from gi.repository import Gio, GLib
    connection = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    for i in range(count):
        request = GLib.Variant("a{sv}", {
            "site": GLib.Variant("s", "US"),
            # A bytestring, as a later start sends it: NUL-terminated.
            "keywords": GLib.Variant("ay", ("burst b%d" % i).encode() + b"\0")})
        message = Gio.DBusMessage.new_method_call(APP_ID, APP_PATH, "org.gtk.Actions", "Activate")
        message.set_body(GLib.Variant("(sava{sv})", ("request", [request], {})))
        message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        connection.send_message(message, Gio.DBusSendMessageFlags.NONE)
    connection.flush_sync(None)


def probe(address, interval):
    """Asks the window's main loop for its actions every `interval` seconds until
    standard input closes; prints each answer's time in seconds, one a line."""
    import threading
    from gi.repository import Gio
    connection = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    stop = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
    from gi.repository import GLib
    while not stop.is_set():
        started = time.monotonic()
        try:
            connection.call_sync(APP_ID, APP_PATH, "org.gtk.Actions", "List", None, None,
                                 Gio.DBusCallFlags.NO_AUTO_START, 120000, None)
        except GLib.Error:
            break  # the window has gone
        print("%.4f" % (time.monotonic() - started), flush=True)
        stop.wait(interval)


# ------------------------------------------------------------------ the window

class Window(stress.Window):
    def __init__(self, ctx, workdir, bus):
        self.bus = bus
        env = dict(ctx.env, DBUS_SESSION_BUS_ADDRESS=bus, NO_AT_BRIDGE="1")
        saved, ctx.env = ctx.env, env
        try:
            super().__init__(ctx, workdir)
        finally:
            ctx.env = saved

    def memory(self):
        return rss_anon_mb(self.proc.pid)

    def burst(self, count, timeout):
        """Hands over `count` searches at once; returns the longest probe answer while the
        window took them, and the time until the last one's nine pages loaded."""
        probe_proc = self.ctx.procs.start([SYSTEM_PYTHON, __file__, "--probe", self.bus],
                                          env=self.env, stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE)
        # One answer before the burst: the probe is connected and the loop idle.
        if not probe_proc.stdout.readline():
            raise world.Failed("the D-Bus probe did not start")
        started = world.now()
        taken_before = sum(1 for _, text in self.reader.events if text == "request from another start")
        sender = subprocess.run([SYSTEM_PYTHON, __file__, "--send-burst", self.bus, str(count)],
                                env=self.env, capture_output=True, text=True, timeout=timeout)
        if sender.returncode != 0:
            raise world.Failed("sending the burst failed: " + sender.stderr.strip()[-400:])
        # Price Trend writes the blank as "-": the last word alone is looked for.
        last = "b%d" % (count - 1)
        self.reader.wait(
            lambda events: True if sum(1 for _, text in events if text == "request from another start")
            - taken_before >= count else None, timeout, "the window to take %d requests" % count, self.proc)
        self.reader.wait(stress.pages_of_search(started, last), timeout, "the last request's nine pages",
                         self.proc)
        done = world.now() - started
        probe_proc.stdin.close()
        answers = [float(line) for line in probe_proc.stdout.read().decode().split()]
        self.ctx.procs.stop(probe_proc)
        return max(answers, default=0.0), done


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--searches", type=int, default=100,
                        help="searches typed in a row (default 100; memory read after 10 and after the last)")
    parser.add_argument("--burst", type=int, default=2000,
                        help="requests handed over at once (default 2000; 0: none)")
    parser.add_argument("--timeout", type=float, default=120.0,
                        help="give a step up after this long (seconds, default 120)")
    parser.add_argument("--vendrake", default=os.path.join(
        os.environ.get("VENDRAKE_BUILD_DIR", os.path.join(world.TOP, "build")), "shell", "vendrake"))
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--send-burst", nargs=2, metavar=("ADDRESS", "COUNT"), help=argparse.SUPPRESS)
    parser.add_argument("--probe", metavar="ADDRESS", help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    if args.send_burst:
        send_burst(args.send_burst[0], int(args.send_burst[1]))
        return 0
    if args.probe:
        probe(args.probe, PROBE_INTERVAL)
        return 0
    if not os.access(args.vendrake, os.X_OK):
        parser.error("no executable at %s (build it first: scripts/build.sh)" % args.vendrake)
    if args.searches < 10:
        parser.error("--searches must be at least 10")

    work = tempfile.mkdtemp(prefix="vendrake-growth-")
    ctx = world.Context()
    ctx.procs = world.Processes()
    ctx.vendrake = args.vendrake
    failures = []
    figures = {}

    def on_signal(signum, frame):
        raise KeyboardInterrupt

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, on_signal)
    window = None
    try:
        world.start_world(ctx, work)
        ctx.addresses = None
        world.start_workload_web(ctx, work, world.WORKLOADS[0])  # the small result pages
        _, bus = world.vendrake_world.start_session_bus(ctx.procs.start, work)
        folder = os.path.join(work, "window")
        os.makedirs(folder)
        window = Window(ctx, folder, bus)
        figures["start"] = window.memory()
        for i in range(args.searches):
            fig = window.search("red bike g%d" % i, args.timeout, args.timeout)
            if fig["pages"] < world.PAGES:
                raise world.Failed("search %d: only %d pages loaded" % (i + 1, fig["pages"]))
            if i + 1 == 10:
                figures["after 10"] = window.memory()
            print("  search %d: %.3f s, window %.1f MB" % (i + 1, fig["loaded"], window.memory()), flush=True)
        figures["after %d" % args.searches] = window.memory()
        if args.burst:
            blocked, done = window.burst(args.burst, args.timeout)
            figures.update(blocked=blocked, burst_done=done, after_burst=window.memory())
    except world.Failed as e:
        failures.append(str(e))
    except KeyboardInterrupt:
        failures.append("interrupted")
    finally:
        if window:
            window.close()
        ctx.procs.stop_all()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    print()
    print("window process, anonymous memory (RssAnon):")
    for key in dict.fromkeys(("start", "after 10", "after %d" % args.searches, "after_burst")):
        if key in figures:
            print("  %-22s %7.1f MB" % (key.replace("_", " ") + (" of %d" % args.burst if key == "after_burst" else ""),
                                        figures[key]))
    verdicts = []
    last = "after %d" % args.searches
    if "after 10" in figures and last in figures:
        growth = figures[last] - figures["after 10"]
        verdicts.append(("searches %d -> %d: %+.1f MB" % (10, args.searches, growth),
                         "within %.0f MB" % GROWTH_TARGET_MB, abs(growth) <= GROWTH_TARGET_MB))
    if "blocked" in figures:
        print("burst of %d requests: longest main-loop answer %.3f s; last request's nine pages "
              "loaded after %.1f s" % (args.burst, figures["blocked"], figures["burst_done"]))
        verdicts.append(("longest main-loop answer in the burst: %.3f s" % figures["blocked"],
                         "under %.0f s" % BLOCKED_TARGET_S, figures["blocked"] < BLOCKED_TARGET_S))
    for text, target, met in verdicts:
        print("  %-55s target %-14s %s" % (text, target, "met" if met else "NOT MET"))
    if args.keep:
        print("work folder kept: " + work)
    for f in failures:
        print("failed: " + f)
    return 1 if failures or not all(met for _, _, met in verdicts) else 0


if __name__ == "__main__":
    sys.exit(main())
