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
import html
import io
import json
import math
import os
import shutil
import signal
import socket
import ssl
import struct
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import certificates
import heavypage

FAKE_PREFIX = "/__fake/"
MAX_LOGGED_BODY = 64 * 1024
MAX_READ_BODY = 16 * 1024 * 1024
RESULT_PAGE_SIZE = 60 * 1024
RESULT_IMAGE_COUNT = 6
DRIP_MAX_SECONDS = 30.0
HEAVY_DELAY = 0.020  # every answer of a heavy page, as from a server nearby (--heavy-delay)
HANDSHAKE_SECONDS = 10.0  # a tunnel whose client says nothing holds no thread for long

SIMPLE_MODES = ("result", "heavy", "hang", "reset", "redirect-loop", "short",
                "download", "loop", "setcookie")
VALUE_MODES = ("slow", "status", "huge", "drip", "redirect", "page",
               "gzipbomb", "nolength", "attachment")
MB_MODES = ("huge", "gzipbomb", "nolength", "attachment")
# Modes of a host only: they choose the certificate of its tunnels, before any request.
CERT_MODES = certificates.KINDS

MODE_HELP = """\
modes (chosen by a path /__fake/<mode>, by a query parameter fake=<mode>,
by --mode-for-url URL=MODE or by --mode-for HOST=MODE; in that order):
  result            ~60 KB listing page with 6 <img> tags to /__fake/img/N.png
  heavy             a page of the web's median make-up, resources under
                    /__fake/heavy/<page>/, every answer after --heavy-delay,
                    the heartbeat report --heavy-report after the page started
  slow:<ms>         wait <ms> milliseconds, then the default page
  status:<code>     answer <code> with a small HTML body
  hang              read the request and never answer
  reset             send the status line and part of the body, then RST
  redirect-loop     302 to the same URL with counter parameter fakeloop+1
  huge:<mb>         200 text/html body of <mb> MiB, with Content-Length
  short             Content-Length 10000 but only 1000 bytes, then close
  drip:<ms>         a page sent in small pieces every <ms> ms, <= 30 s
  download          200 application/octet-stream, attachment filename x.bin
  loop              page whose script runs while(true){} after load
  setcookie         sets vendrake_test=1; Max-Age=86400; Path=/
  redirect:<url>    302 to <url> (percent-encoded in the mode value)
  page:<name>       a hostile page: %s
  gzipbomb:<mb>     gzip-encoded page that inflates to <mb> MiB
  nolength:<mb>     page of <mb> MiB without Content-Length
  attachment:<mb>   attachment "big.bin" of <mb> MiB, streamed
certificate modes of a host (--mode-for HOST=MODE, or host-mode below), for
the tunnels of CONNECT; they change nothing else:
  untrusted-cert    a certificate for the host from an untrusted authority
  wrong-host-cert   a certificate from the test authority for unrelated.test
special paths:
  /__fake/host-mode?host=HOST&mode=MODE   set (or, with no mode, clear) the
                        mode for HOST while running
  /__fake/img/<N>.png   64x64 solid-colour PNG, colour depends on N
  /__fake/photo/<N>.png a 4000x3000 PNG
any other URL answers the default page: title "Result <path>", an h1 with
the absolute URL, links #next (/next?from=...) and #blank (target=_blank),
and a button #open calling window.open('/opened').
https: CONNECT host:port is answered 200, then the tunnel speaks TLS as the
host, with a certificate from the test authority (ca.pem in --tls-dir), and
its requests are served and logged as https://host/path?query.
"""


class ModeError(ValueError):
    pass


def parse_mode(text, of_host=False):
    """Validates a mode string; returns (name, argument or None).

    The text is taken as it appears in the URL (or on the command line):
    the argument is percent-decoded exactly once here, so a redirect target
    is written percent-encoded once whichever way the mode is given.  The
    separating colon may itself be written as %3A.  A certificate mode is
    taken only as a host's mode (`of_host`).
    """
    cut = len(text)
    for sep in (":", "%3a", "%3A"):
        i = text.find(sep)
        if i != -1 and i < cut:
            cut, sep_len = i, len(sep)
    name = urllib.parse.unquote(text[:cut])
    if cut == len(text):
        if name in SIMPLE_MODES:
            return name, None
        if name in CERT_MODES:
            if of_host:
                return name, None
            raise ModeError("%s is a host's mode: it chooses the certificate of the "
                            "host's tunnels" % name)
        raise ModeError("unknown mode %r" % text)
    arg = urllib.parse.unquote(text[cut + sep_len:])
    if name not in VALUE_MODES:
        raise ModeError("unknown mode %r" % text)
    if name == "redirect":
        if not arg:
            raise ModeError("redirect needs a URL")
        return name, arg
    if name == "page":
        if arg not in HOSTILE_PAGES:
            raise ModeError("unknown page %r" % arg)
        return name, arg
    try:
        value = float(arg) if name in MB_MODES else int(arg)
    except ValueError:
        raise ModeError("mode %s needs a number, got %r" % (name, arg))
    if name == "status" and not 100 <= value <= 599:
        raise ModeError("status code out of range: %r" % arg)
    if value < 0:
        raise ModeError("negative value in mode %r" % text)
    return name, value


# ---------------------------------------------------------------- content

def make_png(n):
    """A valid 64x64 RGB PNG filled with a colour derived from n."""
    h = zlib.crc32(str(n).encode()) & 0xFFFFFF
    rgb = bytes(((h >> 16) & 0xFF, (h >> 8) & 0xFF, h & 0xFF))
    width = height = 64
    return heavypage.encode_png(width, height, (b"\x00" + rgb * width) * height)


_png_cache = {}
_png_lock = threading.Lock()


def png_for(n):
    with _png_lock:
        if n not in _png_cache:
            _png_cache[n] = make_png(n)
        return _png_cache[n]


_photo = []


def photo_png():
    """A 4000x3000 photo's size in pixels, a few kilobytes over the network."""
    with _png_lock:
        if not _photo:
            width, height = 4000, 3000
            row = b"\x00" + bytes(range(256)) * (width * 3 // 256) + bytes(width * 3 % 256)
            _photo.append(heavypage.encode_png(width, height, row * height))
        return _photo[0]


def page_controls(url):
    esc_url = html.escape(url, quote=True)
    from_param = html.escape(urllib.parse.quote(url, safe=""), quote=True)
    return (
        '<h1>%s</h1>\n'
        '<p><a id="next" href="/next?from=%s">Next</a></p>\n'
        '<p><a id="blank" href="/blank-target" target="_blank">New window</a></p>\n'
        '<p><button id="open" onclick="window.open(\'/opened\')">Open</button></p>\n'
        % (esc_url, from_param))


def default_page(url, path, extra_head=""):
    return (
        '<!DOCTYPE html>\n<html><head><meta charset="utf-8">\n'
        '<title>Result %s</title>%s</head>\n<body>\n%s</body></html>\n'
        % (html.escape(path), extra_head, page_controls(url))).encode("utf-8")


def listing_items(budget, images=RESULT_IMAGE_COUNT):
    """Listing items of about `budget` characters; the first `images` have a picture."""
    parts = []
    size = 0
    i = 0
    while size < budget:
        i += 1
        img = ""
        if i <= images:
            img = ('<img src="/__fake/img/%d.png" width="64" height="64" '
                   'alt="item %d">' % (i, i))
        item = (
            '<div class="item" id="item-%d">%s'
            '<h3 class="title"><a href="/itm/%d">Fake listing %d: vintage '
            'widget, boxed, good condition, free shipping</a></h3>'
            '<span class="price">EUR %d,%02d</span>'
            '<span class="meta">Seller fake-seller-%d &middot; %d bids &middot;'
            ' ends in %dh %dm</span></div>\n'
            % (i, img, 100000 + i, i, (i * 37) % 500 + 1, (i * 13) % 100,
               i % 17, i % 9, i % 48, (i * 7) % 60))
        parts.append(item)
        size += len(item)
    return "".join(parts)


def result_page(url, path):
    head = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8">\n'
            '<title>Result %s</title>\n'
            '<style>.grid{display:grid;grid-template-columns:repeat(4,1fr)}'
            '.item{border:1px solid #ccc;padding:4px}</style>\n'
            '</head>\n<body>\n%s<div class="grid" id="results">\n'
            % (html.escape(path), page_controls(url)))
    tail = '</div>\n</body></html>\n'
    items = listing_items(RESULT_PAGE_SIZE - len(head) - len(tail))
    return (head + items + tail).encode("utf-8")


def small_page(title, text):
    return ('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>%s'
            '</title></head><body><h1>%s</h1><p>%s</p></body></html>\n'
            % (html.escape(title), html.escape(title), html.escape(text))
            ).encode("utf-8")


# ---------------------------------------------------------------- hostile pages

def _script_page(url, path, body, script):
    """The default page's controls plus `body` markup and a script run on load."""
    return (
        '<!DOCTYPE html>\n<html><head><meta charset="utf-8">\n'
        '<title>Result %s</title></head>\n<body>\n%s%s\n'
        '<script>window.addEventListener("load", function () {\n%s\n});'
        '</script>\n</body></html>\n'
        % (html.escape(path), page_controls(url), body, script)).encode("utf-8")


def _dialog_page(kind):
    # The answer lands in the title, so a test can read what the page got.
    call = {"alert": "alert('hostile alert')",
            "confirm": "confirm('hostile confirm')",
            "prompt": "prompt('hostile prompt', 'default')",
            "long-alert": "alert('hostile alert ' + 'x'.repeat(1048576))",
            "prompt-line-breaks": "prompt('hostile prompt' + '\\n'.repeat(200), 'default')",
            "confirm-reversed": "confirm('hostile Press OK to \\u202Eredaolnwod')"}[kind]
    return lambda url, path: _script_page(
        url, path, "", "setTimeout(function () { document.title = "
        "'answered ' + String(%s); }, 50);" % call)


# Frames of a page's own content, one of each kind.
_CONTENT_FRAMES = ('<iframe src="about:blank"></iframe>'
                   '<iframe srcdoc="&lt;p&gt;an ad&lt;/p&gt;"></iframe>'
                   '<iframe src="data:text/html,&lt;p&gt;an ad&lt;/p&gt;"></iframe>')
# A frame's address on the page's own server that redirects to a file.
_FILE_REDIRECT = "/frame?fake=redirect:file%3A%2F%2F%2Fetc%2Fpasswd"


# name -> function(url, path) returning the page. Each is a page a hostile or
# broken site could send; the GUI tests load them through the program.
HOSTILE_PAGES = {
    # Refused navigations to 0.2-2 MB addresses of an unknown scheme, 50 a
    # second, for as long as the page is open.
    "scheme-flood": lambda url, path: _script_page(url, path, "",
        "window.floods = 0; setInterval(function () { var n = ++window.floods;"
        " var size = 200000 + (n % 10) * 200000;"
        " location.href = 'unknown-scheme:' + 'x'.repeat(size) + n; }, 20);"),
    # An attachment in a visible iframe and a 150 MB one in a hidden iframe.
    "iframe-attachment": lambda url, path: _script_page(url, path,
        '<iframe id="shown" src="/report.pdf?fake=download"></iframe>'
        '<iframe id="hidden" style="display:none"'
        ' src="/big.bin?fake=attachment:150"></iframe>', ""),
    # An <a download> link clicked by the script, with no gesture.
    "script-download": lambda url, path: _script_page(url, path,
        '<a id="dl" download="notes.txt" href="/notes.txt">notes</a>',
        "document.getElementById('dl').click();"),
    # A link that covers the page, for the engine's context menu.
    "download-link": lambda url, path: (
        '<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Result %s'
        '</title><style>body{margin:0} a{display:block;width:100vw;'
        'height:100vh;font-size:40px}</style></head><body><a id="dl" '
        'href="/file.bin?fake=download">a file</a></body></html>\n'
        % html.escape(path)).encode("utf-8"),
    "alert": _dialog_page("alert"),
    "confirm": _dialog_page("confirm"),
    "prompt": _dialog_page("prompt"),
    # An alert whose message is 1 MB.
    "long-alert": _dialog_page("long-alert"),
    # A prompt ending in 200 line breaks; a confirm whose text reverses itself (U+202E).
    "prompt-line-breaks": _dialog_page("prompt-line-breaks"),
    "confirm-reversed": _dialog_page("confirm-reversed"),
    # Asks to stay when left, once the person has touched the page.
    "beforeunload": lambda url, path: _script_page(url, path, "",
        "window.addEventListener('beforeunload', function (e) {"
        " e.preventDefault(); e.returnValue = 'stay'; return 'stay'; });"),
    # Loops forever in its load handler, which runs only once a slow picture (5 s)
    # has come: other pages finish loading after this one committed.
    "slow-loop": lambda url, path: _script_page(url, path,
        '<img src="/__fake/slow:5000/pic.png" width="8" height="8">',
        "while (true) {}"),
    # print() ten times a second.
    "print-loop": lambda url, path: _script_page(url, path, "",
        "window.prints = 0;"
        " setInterval(function () { window.prints++; window.print(); }, 100);"),
    # What advertising and measurement put on a result page: frames of the page's own
    # content (about:blank, srcdoc, data:), twelve in the markup and twelve more added
    # once the page has loaded. window.lateFrames counts the added ones that loaded.
    "content-frames": lambda url, path: _script_page(url, path,
        _CONTENT_FRAMES * 4,
        "window.lateFrames = 0; for (var i = 0; i < 12; i++) {"
        " var f = document.createElement('iframe');"
        " f.onload = function () { window.lateFrames++; };"
        " if (i % 3 == 0) f.src = 'about:blank';"
        " else if (i % 3 == 1) f.srcdoc = '<p>late ad</p>';"
        " else f.src = 'data:text/html,<p>late ad</p>';"
        " document.body.appendChild(f); }"),
    # A frame whose server redirects it to a file: address, in the markup, and one added
    # 300 ms after the page has loaded.
    "frame-redirect-file": lambda url, path: _script_page(url, path,
        '<iframe src="%s"></iframe>' % _FILE_REDIRECT, ""),
    "late-frame-redirect-file": lambda url, path: _script_page(url, path, "",
        "setTimeout(function () { var f = document.createElement('iframe');"
        " f.src = '%s'; document.body.appendChild(f); }, 300);" % _FILE_REDIRECT),
    # Text the page puts on the window: a 1 MB tooltip over the whole page, and a link
    # over the whole page whose address is 2 MB.
    "long-tooltip": lambda url, path: _script_page(url, path,
        '<div id="cover" style="position:fixed;left:0;top:0;width:100vw;'
        'height:100vh;background:#eee"></div>',
        "document.getElementById('cover').title = 'tip '.repeat(262144);"
        " window.tipSet = true;"),
    "long-link": lambda url, path: _script_page(url, path,
        '<a id="cover" style="position:fixed;left:0;top:0;width:100vw;'
        'height:100vh;display:block">a link</a>',
        "document.getElementById('cover').href = '/far?q=' + 'x'.repeat(2097152);"
        " window.linkSet = true;"),
    # Sends itself to about:srcdoc, a frame's own content, which the engine lets a top
    # frame open too.
    "top-srcdoc": lambda url, path: _script_page(url, path, "",
        "location.href = 'about:srcdoc';"),
    # A list over the whole page whose second choice reads 1 MB, and has a 1 MB tooltip.
    "long-option": lambda url, path: _script_page(url, path,
        '<select id="cover" style="position:fixed;left:0;top:0;width:100vw;'
        'height:100vh"><option>short</option><option id="long"></option></select>',
        "var o = document.getElementById('long'); o.textContent = 'choice '.repeat(149797);"
        " o.title = 'tip '.repeat(262144); window.optionSet = true;"),
    # Sixteen photos of 4000x3000 pixels shown at 200x150, as a listing's gallery.
    "photos": lambda url, path: _script_page(url, path, "".join(
        '<img src="/__fake/photo/%d.png?of=%s" width="200" height="150">'
        % (n, html.escape(urllib.parse.quote(path, safe=""), quote=True)) for n in range(16)), ""),
    # Once loaded, takes 150 MB more every second, for good (a tab behind runs its
    # timers at most once a second).
    "swell-after-load": lambda url, path: _script_page(url, path, "",
        "window.kept = []; setInterval(function () {"
        " window.kept.push(new Uint8Array(150 * 1048576).fill(1)); }, 1000);"),
    # A prompt every half second; window.answers holds what each one returned.
    "prompt-loop": lambda url, path: _script_page(url, path, "",
        "window.answers = []; setInterval(function () {"
        " window.answers.push(String(prompt('hostile prompt ' + window.answers.length)));"
        " }, 500);"),
}


_gzip_cache = {}
_gzip_lock = threading.Lock()


def gzip_bomb(mb):
    """A gzip stream that inflates to `mb` MiB of one repeated HTML line."""
    with _gzip_lock:
        if mb not in _gzip_cache:
            total = int(mb * 1024 * 1024)
            head = b"<!DOCTYPE html>\n<html><head><title>Result bomb</title></head><body>\n"
            block = (b"<p>bomb filler</p>\n" * 3300)[:65536]
            comp = zlib.compressobj(9, zlib.DEFLATED, 31)
            parts = [comp.compress(head)]
            left = total - len(head)
            while left > 0:
                piece = block[:left]
                parts.append(comp.compress(piece))
                left -= len(piece)
            parts.append(comp.flush())
            _gzip_cache[mb] = b"".join(parts)
        return _gzip_cache[mb]


# ---------------------------------------------------------------- server

class FakeWebServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # Nine views connect at once, several times each; the default backlog of 5 makes the
    # kernel drop connections, which the client retries only a second later.
    request_queue_size = 128

    def __init__(self, port, log_file, host_modes, verbose, url_modes=None, tls_dir=None,
                 heavy_delay=HEAVY_DELAY, heavy_report=heavypage.REPORT_MS / 1000):
        url_modes = url_modes or {}
        self.stopping = threading.Event()
        self.heavy_delay = heavy_delay
        self.heavy_report_ms = round(heavy_report * 1000)
        self.host_modes = host_modes
        self.url_modes = url_modes
        self.heavy = heavypage.Resources() if "heavy" in (
            list(host_modes.values()) + list(url_modes.values())) else None
        self._pages_served = 0
        self.verbose = verbose
        self._log_lock = threading.Lock()
        self._log = log_file
        self._state_lock = threading.Lock()
        self._last_activity = time.monotonic()
        self._busy = 0
        self._connections = set()
        self._tls_tmp = None
        super().__init__(("127.0.0.1", port), Handler)
        # Without a folder of its own, the certificates live as long as the server.
        try:
            if not tls_dir:
                self._tls_tmp = tls_dir = tempfile.mkdtemp(prefix="fakeweb-tls-")
            self.certificates = certificates.Certificates(tls_dir, self.certificate_kind)
        except OSError:
            self.server_close()
            raise

    # Activity bookkeeping for the idle timeout: a response in progress
    # (other than a deliberate hang) keeps the server alive.
    def next_page_number(self):
        with self._state_lock:
            self._pages_served += 1
            return self._pages_served

    def touch(self, busy_delta=0):
        with self._state_lock:
            self._last_activity = time.monotonic()
            self._busy += busy_delta

    def idle_for(self):
        with self._state_lock:
            if self._busy > 0:
                return 0.0
            return time.monotonic() - self._last_activity

    def add_connection(self, sock):
        with self._state_lock:
            self._connections.add(sock)

    def remove_connection(self, sock):
        with self._state_lock:
            self._connections.discard(sock)

    def close_connections(self):
        with self._state_lock:
            conns = list(self._connections)
        for sock in conns:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def write_log(self, record):
        if self._log is None:
            return
        line = json.dumps(record, ensure_ascii=False) + "\n"
        with self._log_lock:
            self._log.write(line)
            self._log.flush()

    def close_log(self):
        with self._log_lock:
            if self._log is not None:
                self._log.close()
                self._log = None

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)

    def certificate_kind(self, name):
        """The certificate mode of host `name`, or None for the usual certificate."""
        mode = self.host_modes.get(name)
        mode = urllib.parse.unquote(mode) if mode else None
        return mode if mode in CERT_MODES else None

    def server_close(self):
        super().server_close()
        if self._tls_tmp:
            shutil.rmtree(self._tls_tmp, ignore_errors=True)


class _SocketWriter(io.BufferedIOBase):
    """Writes whole to a socket, unbuffered, as the handler's wfile (the one socketserver
    makes is private to it)."""

    def __init__(self, sock):
        self._sock = sock

    def writable(self):
        return True

    def write(self, data):
        self._sock.sendall(data)
        with memoryview(data) as view:
            return view.nbytes


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "FakeWeb/1.0"
    # The authority of the CONNECT whose tunnel this connection now carries, or None.
    tunnel = None

    def version_string(self):
        return self.server_version

    def setup(self):
        super().setup()
        self.server.add_connection(self.connection)

    def finish(self):
        try:
            super().finish()
        except OSError:
            pass
        self.server.remove_connection(self.connection)
        if self.tunnel is not None:
            # socketserver closes the socket it accepted, which the TLS one took over.
            self.connection.close()

    def log_message(self, format, *args):
        if self.server.verbose:
            sys.stderr.write("fakeweb: %s\n" % (format % args))

    # -------------------------------------------------- request handling

    def do_CONNECT(self):
        self.server.touch()
        target = self._raw_target()
        host = target.rsplit(":", 1)[0] if ":" in target else target
        name = certificates.host_name(host)
        kind = self.server.certificate_kind(name) if name else None
        self._record(target, host, "", "", kind, b"")
        if name is None or self.tunnel is not None:
            return self._respond(400, small_page("400 Bad CONNECT", target), close=True)
        self.send_response(200, "Connection established")
        self.end_headers()
        try:
            context = self.server.certificates.context_for(name)
            self.connection.settimeout(HANDSHAKE_SECONDS)
            tls = context.wrap_socket(self.connection, server_side=True)
            tls.settimeout(None)
            # An answer's head and body are TLS records of their own: without this, the
            # body waits for the client's delayed acknowledgement of the head (40 ms).
            tls.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        except (OSError, ValueError) as e:
            # Among them the client refusing the certificate, as it should an untrusted one.
            if self.server.verbose:
                sys.stderr.write("fakeweb: no TLS with %s: %s\n" % (target, e))
            self.close_connection = True
            return
        # The rest of the connection is the tunnel's: its requests are read from it and
        # answered into it, one after another, as on a plain connection.
        self.server.remove_connection(self.connection)
        self.server.add_connection(tls)
        self.rfile.close()
        self.connection = tls
        self.rfile = tls.makefile("rb")
        self.wfile = _SocketWriter(tls)
        self.tunnel = target
        self.close_connection = False

    def do_GET(self):
        self.server.touch(+1)
        try:
            self._serve()
        finally:
            self.server.touch(-1)

    do_HEAD = do_POST = do_PUT = do_DELETE = do_OPTIONS = do_PATCH = do_GET

    def _raw_target(self):
        # self.path may have been normalised; the request line is verbatim.
        words = self.requestline.split()
        target = words[1] if len(words) >= 2 else self.path
        try:
            return target.encode("latin-1").decode("utf-8")
        except UnicodeError:
            return target

    def _read_body(self):
        length = self.headers.get("Content-Length")
        if not length:
            return b""
        try:
            n = int(length)
        except ValueError:
            self.close_connection = True
            return b""
        if n < 0 or n > MAX_READ_BODY:
            self.close_connection = True
            return b""
        return self.rfile.read(n)

    def _record(self, url, host, path, query, mode, body):
        headers = {}
        for name, value in self.headers.items():
            key = name.lower()
            if key in headers:
                sep = "; " if key == "cookie" else ", "
                headers[key] = headers[key] + sep + value
            else:
                headers[key] = value
        record = {"t": time.monotonic(), "method": self.command, "url": url,
                  "host": host, "path": path, "query": query, "mode": mode,
                  "headers": headers}
        if body:
            record["body"] = body[:MAX_LOGGED_BODY].decode("utf-8", "replace")
        self.server.write_log(record)

    def _serve(self):
        target = self._raw_target()
        body = self._read_body()
        if target.lower().startswith(("http://", "https://")):
            url = target
            try:
                parts = urllib.parse.urlsplit(target)
                host, path, query = parts.netloc, parts.path or "/", parts.query
            except ValueError:  # e.g. a malformed IPv6 literal
                host, path, query = "", "/", ""
        else:
            if self.tunnel is not None:
                scheme = "https"
                default_host = self.tunnel[:-len(":443")] if self.tunnel.endswith(":443") else self.tunnel
            else:
                scheme, default_host = "http", ""
            host = self.headers.get("Host", default_host)
            url = scheme + "://" + host + target
            path, _, query = target.partition("?")
            path = path or "/"

        if path == FAKE_PREFIX + "host-mode":
            self._record(url, host, path, query, None, body)
            return self._set_host_mode(query)

        mode_text = self._select_mode(url, host, path, query)
        self._record(url, host, path, query, mode_text, body)

        if mode_text == "img":
            return self._serve_image(path)
        if mode_text == "photo":
            return self._respond(200, photo_png(), "image/png")
        if mode_text is None:
            return self._respond(200, default_page(url, path))
        try:
            name, arg = parse_mode(mode_text)
        except ModeError as e:
            return self._respond(400, small_page("400 Bad fake mode", str(e)))
        getattr(self, "_mode_" + name.replace("-", "_"))(arg, url, path)

    def _select_mode(self, url, host, path, query):
        # Path and query values are returned undecoded; parse_mode decodes.
        if path.startswith(FAKE_PREFIX):
            return path[len(FAKE_PREFIX):].split("/", 1)[0]
        for field in query.split("&"):
            key, _, value = field.partition("=")
            if urllib.parse.unquote_plus(key) == "fake":
                return value
        if url.split("#", 1)[0] in self.server.url_modes:
            return self.server.url_modes[url.split("#", 1)[0]]
        modes = self.server.host_modes
        mode = modes.get(host.lower())
        if mode is None:
            try:
                hostname = urllib.parse.urlsplit("http://" + host).hostname or host
            except ValueError:
                hostname = host
            mode = modes.get(hostname.lower())
        # A certificate mode is the tunnel's business, not the request's.
        return None if mode and urllib.parse.unquote(mode) in CERT_MODES else mode

    # -------------------------------------------------- responses

    def _send_head(self, status, content_type, length, extra=(), close=False):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.send_header("Cache-Control", "no-store")
        for name, value in extra:
            self.send_header(name, value)
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()

    def _respond(self, status, body, content_type="text/html; charset=utf-8",
                 extra=(), close=False):
        # 1xx, 204 and 304 answers carry no body by definition.
        no_body = status < 200 or status in (204, 304)
        if no_body:
            length = None if status != 304 else 0
            self._send_head(status, None, length, extra, close)
        else:
            self._send_head(status, content_type, len(body), extra, close)
        if self.command != "HEAD" and not no_body:
            self.wfile.write(body)
        self.wfile.flush()

    def _serve_image(self, path):
        name = path[len(FAKE_PREFIX) + len("img/"):]
        if not (name.endswith(".png") and name[:-4].isdigit()):
            return self._respond(404, small_page("404 Not Found", path))
        self._respond(200, png_for(int(name[:-4])), "image/png")

    def _mode_result(self, arg, url, path):
        self._respond(200, result_page(url, path))

    def _mode_heavy(self, arg, url, path):
        if self.server.stopping.wait(self.server.heavy_delay):
            self.close_connection = True
            return
        if self.server.heavy is None:
            self.server.heavy = heavypage.Resources()
        if not path.startswith(heavypage.PREFIX):
            number = self.server.next_page_number()
            items = listing_items(RESULT_PAGE_SIZE, images=0)
            return self._respond(200, heavypage.page(number, url, items,
                                                     self.server.heavy_report_ms))
        name = path.rsplit("/", 1)[-1]
        found = self.server.heavy.get(name)
        if name == "report":
            return self._respond(204, b"")
        if found is None:
            return self._respond(404, small_page("404 Not Found", path))
        self._respond(200, found[0], found[1])

    def _mode_slow(self, ms, url, path):
        if self.server.stopping.wait(ms / 1000.0):
            self.close_connection = True
            return
        self._respond(200, default_page(url, path))

    def _mode_status(self, code, url, path):
        title = "%d %s" % (code, self.responses.get(code, ("",))[0])
        self._respond(code, small_page(title.strip(), url))

    def _mode_hang(self, arg, url, path):
        # Not counted as busy: a hung request must not keep the server up.
        self.server.touch(-1)
        try:
            self.server.stopping.wait()
        finally:
            self.server.touch(+1)
        self.close_connection = True

    def _mode_reset(self, arg, url, path):
        body = default_page(url, path).ljust(10000, b" ")
        self._send_head(200, "text/html; charset=utf-8", len(body))
        self.wfile.write(body[:1000])
        self.wfile.flush()
        # Give the client a moment to read what was sent before the RST.
        self.server.stopping.wait(0.2)
        self.close_connection = True
        sock = self.connection
        try:
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                            struct.pack("ii", 1, 0))
            # The read file holds a reference to the socket; drop it so that
            # close() really closes the descriptor, which sends the RST.
            self.rfile.close()
            sock.close()
        except OSError:
            pass

    def _mode_redirect_loop(self, arg, url, path):
        parts = urllib.parse.urlsplit(url)
        pairs = urllib.parse.parse_qsl(parts.query, keep_blank_values=True)
        count = 0
        kept = []
        for key, value in pairs:
            if key == "fakeloop":
                count = int(value) if value.isdigit() else 0
            else:
                kept.append((key, value))
        kept.append(("fakeloop", str(count + 1)))
        location = urllib.parse.urlunsplit(
            parts._replace(query=urllib.parse.urlencode(kept)))
        self._respond(302, small_page("302 Found", location),
                      extra=[("Location", location)])

    def _mode_redirect(self, target, url, path):
        self._respond(302, small_page("302 Found", target),
                      extra=[("Location", target)])

    def _mode_huge(self, mb, url, path):
        total = int(mb * 1024 * 1024)
        head = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8">'
                '<title>Result %s</title></head><body>\n'
                % html.escape(path)).encode("utf-8")
        tail = b"</body></html>\n"
        line = b"<p>" + b"huge filler text " * 30 + b"</p>\n"
        self._send_head(200, "text/html; charset=utf-8", total)
        if self.command == "HEAD":
            return
        if total < len(head) + len(tail):
            self.wfile.write((head + tail)[:total].ljust(total, b" "))
            return
        self.wfile.write(head)
        remaining = total - len(head) - len(tail)
        block = line * (65536 // len(line) + 1)
        while remaining > 0:
            if self.server.stopping.is_set():
                self.close_connection = True
                return
            piece = block[:remaining]
            self.wfile.write(piece)
            remaining -= len(piece)
            self.server.touch()
        self.wfile.write(tail)

    def _mode_short(self, arg, url, path):
        body = default_page(url, path).ljust(1000, b" ")[:1000]
        self._send_head(200, "text/html; charset=utf-8", 10000)
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def _mode_drip(self, ms, url, path):
        interval = max(ms, 1) / 1000.0
        count = max(1, min(int(DRIP_MAX_SECONDS / interval), 10000))
        head = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8">'
                '<title>Result %s</title></head><body>\n%s'
                % (html.escape(path), page_controls(url))).encode("utf-8")
        pieces = [head]
        pieces += [b'<p class="drip">piece %d</p>\n' % i for i in range(count)]
        pieces.append(b"</body></html>\n")
        self._send_head(200, "text/html; charset=utf-8",
                        sum(len(p) for p in pieces))
        if self.command == "HEAD":
            return
        for i, piece in enumerate(pieces):
            if i and self.server.stopping.wait(interval if i <= count else 0):
                self.close_connection = True
                return
            self.wfile.write(piece)
            self.wfile.flush()
            self.server.touch()

    def _mode_download(self, arg, url, path):
        data = bytes(range(256)) * 16
        self._respond(200, data, "application/octet-stream",
                      extra=[("Content-Disposition",
                              'attachment; filename="x.bin"')])

    def _mode_loop(self, arg, url, path):
        script = ("\n<script>window.addEventListener('load', function () "
                  "{ while (true) {} });</script>\n")
        self._respond(200, default_page(url, path, script))

    def _set_host_mode(self, query):
        fields = urllib.parse.parse_qs(query, keep_blank_values=True)
        host = fields.get("host", [""])[0].lower()
        mode = fields.get("mode", [""])[0]
        if not host:
            return self._respond(400, small_page("400 No host", query))
        if not mode:
            self.server.host_modes.pop(host, None)
            return self._respond(200, small_page("Mode cleared", host))
        try:
            parse_mode(urllib.parse.quote(mode, safe=":"), of_host=True)
        except ModeError as e:
            return self._respond(400, small_page("400 Bad fake mode", str(e)))
        # Stored as it would appear in a URL: parse_mode decodes once.
        self.server.host_modes[host] = urllib.parse.quote(mode, safe=":")
        self._respond(200, small_page("Mode set", "%s=%s" % (host, mode)))

    def _mode_page(self, name, url, path):
        self._respond(200, HOSTILE_PAGES[name](url, path))

    def _mode_gzipbomb(self, mb, url, path):
        self._respond(200, gzip_bomb(mb), extra=[("Content-Encoding", "gzip")])

    def _stream(self, total, block):
        """Writes `total` bytes made of `block`, stopping when the server does."""
        while total > 0:
            if self.server.stopping.is_set():
                self.close_connection = True
                return False
            piece = block[:total]
            self.wfile.write(piece)
            total -= len(piece)
            self.server.touch()
        return True

    def _mode_nolength(self, mb, url, path):
        head = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8">'
                '<title>Result %s</title></head><body>\n'
                % html.escape(path)).encode("utf-8")
        self._send_head(200, "text/html; charset=utf-8", None, close=True)
        if self.command == "HEAD":
            return
        self.wfile.write(head)
        line = b"<p>" + b"unannounced filler " * 30 + b"</p>\n"
        self._stream(max(0, int(mb * 1024 * 1024) - len(head)),
                     line * (65536 // len(line) + 1))

    def _mode_attachment(self, mb, url, path):
        total = int(mb * 1024 * 1024)
        self._send_head(200, "application/octet-stream", total, extra=[
            ("Content-Disposition", 'attachment; filename="big.bin"')])
        if self.command != "HEAD":
            self._stream(total, bytes(range(256)) * 256)

    def _mode_setcookie(self, arg, url, path):
        self._respond(200, default_page(url, path), extra=[
            ("Set-Cookie", "vendrake_test=1; Max-Age=86400; Path=/")])


# ---------------------------------------------------------------- lifetime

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
        epilog=MODE_HELP % ", ".join(sorted(HOSTILE_PAGES)),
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
    parser.add_argument("--verbose", action="store_true",
                        help="log requests and handler errors to stderr")
    args = parser.parse_args(argv)
    if args.idle <= 0:
        parser.error("--idle must be positive")
    if not (math.isfinite(args.heavy_delay) and args.heavy_delay >= 0):
        parser.error("--heavy-delay must be a number of seconds, 0 or more")
    if not (math.isfinite(args.heavy_report) and args.heavy_report > 0):
        parser.error("--heavy-report must be a positive number of seconds")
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
                               args.heavy_delay, args.heavy_report)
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
