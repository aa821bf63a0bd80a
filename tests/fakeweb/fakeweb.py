#!/usr/bin/env python3
"""Loopback fake web for Vendrake's GUI tests and benchmark.

The web views of the program under test are pointed at this server through
the ``http_proxy`` and ``https_proxy`` environment variables, so every page
load, sub-resource, redirect and form post lands here instead of on the
internet.  The server:

* listens on 127.0.0.1 only (``--port``, 0 = ephemeral) and, once it is
  listening, prints exactly one line ``PORT <n>`` to stdout;
* accepts requests in proxy (absolute) form, ``GET http://host/path HTTP/1.1``,
  and in origin form, ``GET /path HTTP/1.1`` plus a ``Host`` header;
* appends one JSON object per request to the ``--log`` file, flushed before
  the answer is sent, so a client that has seen the answer can read the line:

      {"t": <time.monotonic()>, "method": "GET",
       "url": "<absolute URL exactly as in the request line, or
                http://Host+target (https:// inside a tunnel)>",
       "host": "<host[:port] of the URL>", "path": "<path without query>",
       "query": "<raw query string>", "mode": "<applied mode or null>",
       "protocol": "<the client's HTTP version, e.g. HTTP/1.1 or HTTP/2.0>",
       "headers": {"<lower-case name>": "<value>", ...}}

  Requests with a body also get ``"body"`` (UTF-8, undecodable bytes
  replaced, at most 64 KiB);
* answers ``CONNECT host:port`` with 200 and then speaks TLS on that
  connection as the origin itself: it presents a certificate for exactly the
  host the client names in the handshake (server name indication, else the
  CONNECT's host), issued by a test certificate authority (certificates.py),
  and serves the requests in the tunnel as it serves plain ones, every mode
  alike.  Their ``url`` in the log is ``https://<Host header><target>``,
  e.g. ``https://www.ebay.de/sch/i.html?_nkw=lamp``.  The CONNECT itself is
  logged with ``"method": "CONNECT"``, the authority as ``url`` and the
  certificate mode (below) as ``mode``.  The authority's certificate is
  ``ca.pem`` in the ``--tls-dir`` folder, made there before the ``PORT`` line
  when the folder has none; host certificates are made on a host's first
  tunnel and kept there;
* with ``--front``, stands behind a front server (the direct world's nginx) that
  ends TLS and passes requests on in origin form: the ``X-Forwarded-Proto``
  header gives the scheme of the logged ``url``, and ``X-Client-Protocol`` the
  logged ``protocol``, the version the client spoke to the front server;
* never opens an outbound connection;
* stops by itself after ``--idle`` seconds without a request, when the
  ``--parent-pid`` process is gone (polled every 0.5 s), or on SIGTERM/SIGINT,
  exiting with status 0.

Every URL gets a small HTML page (the "default page") unless a mode applies.
A mode is chosen, in this order of precedence, by

1. a path starting with ``/__fake/<mode>`` (anything after the next ``/``
   is ignored), e.g. ``/__fake/status:503``;
   ``/__fake/img/<N>.png`` serves the 64x64 PNG number N;
2. a query parameter ``fake=<mode>`` on any URL;
3. ``--mode-for-url URL=MODE`` for a request whose URL is exactly URL;
4. ``--mode-for HOST=MODE`` for every request to HOST (with or without port).

In all three places a mode's argument is percent-decoded exactly once, so a
redirect target is written percent-encoded once, e.g.
``?fake=redirect:file%3A%2F%2F%2Fetc%2Fpasswd`` redirects to
``file:///etc/passwd``.

A host's mode (``--mode-for`` or host-mode below, never a path, query or
URL) can also choose the certificate its tunnels present; it changes nothing
else: the host's requests get the default page unless a path, query or
URL mode applies:

  untrusted-cert    a certificate for the host from an authority that nobody
                    trusts
  wrong-host-cert   a certificate from the test authority for another host
                    (unrelated.test)

Modes:

  result            ~60 KB listing page with 6 <img> tags (/__fake/img/1..6.png)
  ebay              an eBay-shaped search page (ebaypage.py) for the keywords of
                    the query's _nkw, after --search-time (a search backend's time)
  heavy             a page of the web's median make-up (heavypage.py): the listing,
                    24 scripts, 18 pictures, CSS, two fonts, each with its own
                    address under /__fake/heavy/<page>/; every answer after
                    --heavy-delay (20 ms unless told); the page reports its
                    heartbeat --heavy-report seconds after it started
  slow:<ms>         wait <ms> ms, then the default page
  status:<code>     that status code with a small HTML body
  hang              read the request, never answer (socket stays open)
  reset             status line, headers and part of the body, then TCP RST
  redirect-loop     302 to the same URL with the ``fakeloop`` counter bumped
  huge:<mb>         200 text/html of <mb> MiB (may be fractional), streamed
  short             Content-Length 10000, 1000 bytes sent, then close
  drip:<ms>         a page sent one small piece every <ms> ms, for <= 30 s
  download          200 application/octet-stream, attachment "x.bin"
  loop              default page whose script spins forever after load
  setcookie         Set-Cookie: vendrake_test=1; Max-Age=86400; Path=/
                    plus the default page
  redirect:<url>    302 to <url> (percent-encoded inside the mode value)
  page:<name>       one of the hostile pages in HOSTILE_PAGES (a page that
                    floods refused navigations, starts downloads, opens
                    dialogs, prints, ...)
  gzipbomb:<mb>     200 text/html, Content-Encoding gzip: a small body that
                    inflates to <mb> MiB
  nolength:<mb>     200 text/html of <mb> MiB without Content-Length, the
                    end marked by closing the connection
  attachment:<mb>   200 application/octet-stream of <mb> MiB, attachment
                    "big.bin", streamed

The path ``/__fake/host-mode?host=HOST&mode=MODE`` sets the mode for HOST
while the server runs, as ``--mode-for`` does at start (an empty mode clears
it); it answers 200 and is logged like any request.

Only the Python standard library is used.
"""

import argparse
import math
import os
import signal
import sys
import threading
import time

import heavypage
import listingpages
import ratespages
from hostile import HOSTILE_PAGES
from modes import MODE_HELP, ModeError, parse_mode
from server import HEAVY_DELAY, FakeWebServer  # noqa: F401  (HEAVY_DELAY: the benchmark's)


def _proc_start_time(pid):
    """Returns (state, start time) from /proc, or None if unavailable."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            data = f.read().decode("ascii", "replace")
    except OSError:
        return None
    fields = data[data.rfind(")") + 2:].split()
    if len(fields) < 20:
        return None
    return fields[0], fields[19]


def process_alive(pid, start_time):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    info = _proc_start_time(pid)
    if info is None:
        return True
    state, started = info
    if state in ("Z", "X"):
        return False
    # A different start time means the pid was reused by another process.
    return start_time is None or started == start_time


def _mode_items(parser, items, option, what, split):
    """(key, mode) of each WHAT=MODE item, every mode checked."""
    for item in items:
        key, sep, mode = split(item, "=")
        if not sep or not key or not mode:
            parser.error("%s wants %s=MODE, got %r" % (option, what, item))
        try:
            parse_mode(mode, of_host=what == "HOST")
        except ModeError as e:
            parser.error("%s %s: %s" % (option, item, e))
        yield key, mode


def parse_args(argv):
    parser = argparse.ArgumentParser(
        prog="fakeweb.py",
        description="Loopback fake web (HTTP proxy, and the https sites behind "
                    "CONNECT) for Vendrake's GUI tests and benchmark. Listens on "
                    "127.0.0.1 only, never connects anywhere, prints 'PORT <n>' "
                    "once listening.",
        epilog=MODE_HELP % (", ".join(sorted(HOSTILE_PAGES)), ", ".join(sorted(listingpages.LISTING_PAGES)),
                            ", ".join(sorted(ratespages.RATES_FILES)), ratespages.RATES_HOST),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0,
                        help="TCP port on 127.0.0.1 (default 0: ephemeral)")
    parser.add_argument("--log", metavar="FILE",
                        help="append one JSON line per request to FILE")
    parser.add_argument("--idle", type=float, default=120.0, metavar="SEC",
                        help="stop after SEC seconds without requests "
                             "(default 120)")
    parser.add_argument("--parent-pid", type=int, default=None, metavar="PID",
                        help="stop when process PID is gone (checked every "
                             "0.5 s; default: the parent at start)")
    parser.add_argument("--mode-for", action="append", default=[],
                        metavar="HOST=MODE",
                        help="apply MODE to every request for HOST "
                             "(repeatable)")
    parser.add_argument("--mode-for-url", action="append", default=[],
                        metavar="URL=MODE",
                        help="apply MODE to a request for exactly URL (repeatable)")
    parser.add_argument("--tls-dir", metavar="DIR",
                        help="keep the test certificate authority (DIR/ca.pem, made "
                             "when missing) and the host certificates in DIR "
                             "(default: a temporary folder removed at exit)")
    parser.add_argument("--heavy-delay", type=float, default=HEAVY_DELAY, metavar="SEC",
                        help="answer every request of a heavy page (the page and each "
                             "of its resources) after SEC seconds, as a server that far "
                             "away would (default %s)" % HEAVY_DELAY)
    parser.add_argument("--heavy-report", type=float, default=heavypage.REPORT_MS / 1000,
                        metavar="SEC",
                        help="a heavy page sends its heartbeat report SEC seconds after "
                             "it started (default %g)" % (heavypage.REPORT_MS / 1000))
    parser.add_argument("--front", action="store_true",
                        help="stand behind a front server that passes the scheme in "
                             "X-Forwarded-Proto and the client's HTTP version in "
                             "X-Client-Protocol")
    parser.add_argument("--search-time", type=float, default=0.0, metavar="SEC",
                        help="an eBay-shaped page (mode ebay) comes SEC seconds after "
                             "its request, a search backend's time (default 0)")
    parser.add_argument("--verbose", action="store_true",
                        help="log requests and handler errors to stderr")
    args = parser.parse_args(argv)
    if args.idle <= 0:
        parser.error("--idle must be positive")
    if not (math.isfinite(args.heavy_delay) and args.heavy_delay >= 0):
        parser.error("--heavy-delay must be a number of seconds, 0 or more")
    if not (math.isfinite(args.heavy_report) and args.heavy_report > 0):
        parser.error("--heavy-report must be a positive number of seconds")
    if not (math.isfinite(args.search_time) and args.search_time >= 0):
        parser.error("--search-time must be a number of seconds, 0 or more")
    if not 0 <= args.port <= 65535:
        parser.error("--port out of range")
    if args.parent_pid is not None and args.parent_pid <= 0:
        parser.error("--parent-pid must be positive")
    # A host has no "=", an address may have several: the mode follows the last one.
    args.host_modes = {host.lower(): mode for host, mode in
                       _mode_items(parser, args.mode_for, "--mode-for", "HOST", str.partition)}
    args.url_modes = dict(_mode_items(parser, args.mode_for_url, "--mode-for-url", "URL",
                                      str.rpartition))
    return args


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    parent_pid = args.parent_pid if args.parent_pid else os.getppid()
    parent_info = _proc_start_time(parent_pid)
    parent_start = parent_info[1] if parent_info else None

    log_file = None
    if args.log:
        try:
            log_file = open(args.log, "a", encoding="utf-8")
        except OSError as e:
            sys.stderr.write("fakeweb: cannot open log %s: %s\n" % (args.log, e))
            return 2
    try:
        server = FakeWebServer(args.port, log_file, args.host_modes,
                               args.verbose, args.url_modes, args.tls_dir,
                               args.heavy_delay, args.heavy_report, args.front,
                               args.search_time)
    except OSError as e:
        sys.stderr.write("fakeweb: cannot start on 127.0.0.1:%d: %s\n"
                         % (args.port, e))
        if log_file:
            log_file.close()
        return 2

    # The signal handler only assigns; taking a lock there could deadlock
    # against the main thread it interrupts.
    reason = [None]

    def on_signal(signum, frame):
        reason[0] = "signal %d" % signum

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    serve_thread = threading.Thread(target=server.serve_forever,
                                    kwargs={"poll_interval": 0.2},
                                    name="serve", daemon=True)
    serve_thread.start()
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()

    next_check = time.monotonic() + 0.5
    while reason[0] is None:
        time.sleep(0.1)
        if time.monotonic() < next_check:
            continue
        next_check += 0.5
        if not process_alive(parent_pid, parent_start):
            reason[0] = "parent gone"
        elif server.idle_for() >= args.idle:
            reason[0] = "idle"

    if args.verbose:
        sys.stderr.write("fakeweb: stopping (%s)\n" % reason[0])
    server.stopping.set()
    server.shutdown()
    server.close_connections()
    server.server_close()
    server.close_log()
    return 0


if __name__ == "__main__":
    sys.exit(main())
