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
import json
import os
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium_run import run_chromium  # noqa: E402
from report import (UNITS, fmt, machine_description, metrics_of, slowdown, table,  # noqa: E402
                    targets)
from vendrake_run import run_vendrake  # noqa: E402
from world import (ADDRESS_SETS, FAR_DELAY_MS, TOP, WORKLOADS, Context, Failed,  # noqa: E402
                   Processes, enter_direct_world, listen_drops, loadavg, now,
                   start_workload_web, start_world)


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

    if any(w.direct for w in workloads):
        # The direct world's names, trust and server live in namespaces of their own, which
        # the benchmark enters before it starts anything.
        try:
            enter_direct_world()
        except Failed as e:
            parser.error(str(e))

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
            web = start_workload_web(ctx, work, workload)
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
            for proc in reversed(web):
                ctx.procs.stop(proc, term_timeout=3.0)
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
                    metrics_of(workload)))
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
