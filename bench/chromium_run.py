"""One run of Chromium driven over DevTools: nine blank tabs, the same nine addresses
navigated at once, the same figures."""

import html
import os
import subprocess
import time
import urllib.parse

from devtools import Cdp, WebSocket, evaluate_all, wait_devtools_port
from measures import MapWatcher, cpu_seconds, direct_figures, heavy_figures, pss_mb, requested
from world import (GONE_TEMPLATE, LOCAL_SCHEME, PAGES, TAB_TITLES, WINDOW_SIZE, Failed,
                   fresh_env, now)


def chromium_args(ctx, profile):
    args = [ctx.chromium,
            "--user-data-dir=" + profile,
            "--remote-debugging-port=0",
            "--no-first-run", "--no-default-browser-check", "--disable-default-apps",
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--disable-domain-reliability",
            "--disable-client-side-phishing-detection", "--password-store=basic",
            # An http address stays http, as in the program: else Chromium tries https
            # first (the fake web serves it for any host) and loads other pages.
            "--disable-features=HttpsUpgrades",
            "--window-position=0,0", "--window-size=%d,%d" % WINDOW_SIZE]
    if not ctx.world:
        args += ["--proxy-server=http://127.0.0.1:%d" % ctx.port,
                 # Belt and braces: a name that is not looked up through the proxy fails.
                 "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"]
    # On the direct world it resolves names as the program does, through the world's
    # hosts file, in a network namespace where nothing else answers.
    if ctx.chromium_disable_gpu:
        args.append("--disable-gpu")
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    return args + ["about:blank"] * PAGES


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
        if workload.direct:
            fig.update(direct_figures(ctx, t_nav, loads[tabs[0]], addresses[0], addresses))
        else:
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
