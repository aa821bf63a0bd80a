"""One run of Vendrake: launch, nine start pages, a typed search, its figures."""

import os
import subprocess
import time

from measures import (EventReader, MapWatcher, cpu_seconds, direct_figures, first_event,
                      heavy_figures, ninth_start_page, pss_mb, requested, result_pages)
from world import KEYWORDS, TAB_TITLES, find_window, fresh_env, now, xdotool


def vendrake_command(ctx):
    """The program with its event log and the address set, in the namespace that trusts the
    fake web's test authority (the prefix keeps the pid: it execs the program)."""
    # On the direct world the whole benchmark trusts the authority already.
    trusting = [] if ctx.world else ctx.trusting
    return trusting + [ctx.vendrake, "--verbose", "--addresses", ctx.address_set]


def run_vendrake(ctx, workdir, workload):
    """One Vendrake run; returns its figures and the nine result addresses."""
    env = fresh_env(ctx.env, workdir)
    if not workload.direct:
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
        t_front, front_url = loaded[TAB_TITLES[0]]
        if workload.heavy:
            fig.update(heavy_figures(ctx, workload, t_enter, t_front,
                                     t_enter + fig["search_loaded"], front_url))
        if workload.direct:
            fig.update(direct_figures(ctx, t_enter, t_front, front_url,
                                      [uri for _, uri in loaded.values()]))
        # The handler's two lines come before the pages load, so they are there by now
        # if the program writes them at all; without them the figure is left out.
        begun = first_event("search begun", t_enter)(reader.events)
        returned = first_event("search returned", begun or t_enter)(reader.events)
        if begun is not None and returned is not None:
            fig["handler_ms"] = (returned - begun) * 1000
        else:
            ctx.notes.add("Vendrake wrote no 'search begun' / 'search returned' after Enter: "
                          "the Search handler was not measured")
        if not workload.direct:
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
