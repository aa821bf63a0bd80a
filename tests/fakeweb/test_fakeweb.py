"""Tests for the loopback fake web used by the GUI tests and the benchmark.

Run from the repository root:  python3 -m unittest tests/fakeweb/test_fakeweb.py
Every server started here listens on 127.0.0.1 and is stopped by the test;
every socket operation has a timeout.
"""

import http.client
import json
import os
import re
import select
import signal
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

FAKEWEB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fakeweb.py")
TIMEOUT = 5.0


def start_fakeweb(*args):
    """Starts the server; returns (process, port)."""
    proc = subprocess.Popen([sys.executable, FAKEWEB, *args],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    ready, _, _ = select.select([proc.stdout], [], [], TIMEOUT)
    if not ready:
        proc.kill()
        proc.wait(TIMEOUT)
        raise AssertionError("fake web printed no PORT line")
    line = proc.stdout.readline().decode()
    m = re.fullmatch(r"PORT (\d+)\n", line)
    if not m:
        proc.kill()
        proc.wait(TIMEOUT)
        raise AssertionError("unexpected first line %r, stderr %r"
                             % (line, proc.stderr.read()))
    return proc, int(m.group(1))


def stop_fakeweb(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(TIMEOUT)
    proc.stdout.close()
    proc.stderr.close()


def wait_exit(proc, limit):
    """Returns the exit status, or None if still running after limit s."""
    try:
        return proc.wait(limit)
    except subprocess.TimeoutExpired:
        return None


def report_after_ms(page):
    """When the heavy page's heartbeat script sends its report, in ms after the page
    started: the time its timer waits for before reporting."""
    (ms,) = re.findall(r"if\(t<(\d+)\)return;", page)
    return int(ms)


def parse_png(data):
    """Checks the chunk structure and CRCs; returns (w, h, type, pixels)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "bad PNG signature"
    pos, chunks = 8, {}
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF, "bad CRC in %r" % kind
        chunks[kind] = chunks.get(kind, b"") + body
        pos += 12 + length
    assert b"IEND" in chunks
    w, h, depth, ctype = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert depth == 8
    return w, h, ctype, zlib.decompress(chunks[b"IDAT"])


class ProxyBehaviourTest(unittest.TestCase):
    """One server shared by the request-level tests."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.log_path = os.path.join(cls.tmp.name, "requests.jsonl")
        cls.proc, cls.port = start_fakeweb(
            "--idle", "10", "--log", cls.log_path,
            "--mode-for", "broken.test=status:500",
            "--mode-for", "shop.test:8080=result",
            "--mode-for", "heavy.test=heavy",
            "--mode-for-url", "http://shop.test:8080/only?this=heavy")

    @classmethod
    def tearDownClass(cls):
        stop_fakeweb(cls.proc)
        cls.tmp.cleanup()

    def connect(self, timeout=TIMEOUT):
        return http.client.HTTPConnection("127.0.0.1", self.port,
                                          timeout=timeout)

    def get(self, url, headers=None, method="GET", body=None):
        conn = self.connect()
        try:
            conn.request(method, url, body=body, headers=headers or {})
            resp = conn.getresponse()
            return resp, resp.read()
        finally:
            conn.close()

    def log_records(self):
        with open(self.log_path, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def records_for(self, url):
        return [r for r in self.log_records() if r["url"] == url]

    def raw_exchange(self, request, timeout=TIMEOUT):
        sock = socket.create_connection(("127.0.0.1", self.port),
                                        timeout=timeout)
        sock.sendall(request)
        return sock

    # ------------------------------------------------------------------

    def test_default_page_and_keep_alive(self):
        url = "http://deals.ebay.de/dlf/deals?x=1&y=<b>"
        conn = self.connect()
        try:
            conn.request("GET", url)
            resp = conn.getresponse()
            body = resp.read()
            self.assertEqual(resp.status, 200)
            self.assertEqual(resp.getheader("Content-Type"),
                             "text/html; charset=utf-8")
            self.assertEqual(int(resp.getheader("Content-Length")), len(body))
            page = body.decode()
            self.assertIn("<title>Result /dlf/deals</title>", page)
            self.assertIn("<h1>http://deals.ebay.de/dlf/deals?x=1&amp;y=&lt;b&gt;"
                          "</h1>", page)
            self.assertIn('<a id="next" href="/next?from=http%3A%2F%2Fdeals.ebay.de'
                          '%2Fdlf%2Fdeals%3Fx%3D1%26y%3D%3Cb%3E">Next</a>', page)
            self.assertIn('<a id="blank" href="/blank-target" target="_blank">'
                          'New window</a>', page)
            self.assertIn('<button id="open" onclick="window.open(\'/opened\')">'
                          'Open</button>', page)
            # The follow-up pages come over the same kept-alive connection.
            for path in ("/next?from=x", "/blank-target", "/opened"):
                conn.request("GET", "http://deals.ebay.de" + path)
                resp = conn.getresponse()
                page = resp.read().decode()
                self.assertEqual(resp.status, 200, path)
                self.assertIn("<title>Result %s</title>" % path.split("?")[0],
                              page)
                self.assertIn('id="next"', page)
        finally:
            conn.close()

    def test_result_page_and_images(self):
        for url in ("http://www.ebay.de/sch/i.html?_nkw=lamp&fake=result",
                    "http://any.test/__fake/result",
                    "http://shop.test:8080/s?q=lamp"):
            with self.subTest(url=url):
                resp, body = self.get(url)
                self.assertEqual(resp.status, 200)
                self.assertTrue(55_000 <= len(body) <= 70_000, len(body))
                page = body.decode()
                self.assertEqual(re.findall(r'<img src="([^"]+)"', page),
                                 ["/__fake/img/%d.png" % n for n in range(1, 7)])
                self.assertGreaterEqual(page.count('class="price"'), 50)
        colours = set()
        for n in (1, 2):
            resp, png = self.get("http://www.ebay.de/__fake/img/%d.png" % n)
            self.assertEqual(resp.status, 200)
            self.assertEqual(resp.getheader("Content-Type"), "image/png")
            w, h, ctype, pixels = parse_png(png)
            self.assertEqual((w, h, ctype), (64, 64, 2))
            row = pixels[:1 + 64 * 3]
            self.assertEqual(pixels, row * 64)
            self.assertEqual(row[1:], row[1:4] * 64)
            colours.add(row[1:4])
        self.assertEqual(len(colours), 2, "images 1 and 2 share a colour")
        resp, _ = self.get("http://www.ebay.de/__fake/img/x.png")
        self.assertEqual(resp.status, 404)

    def test_heavy_page_has_the_median_make_up_at_addresses_of_its_own(self):
        pages = []
        for url in ("http://heavy.test/sch?q=lamp", "http://heavy.test/sch?q=lamp",
                    "http://shop.test:8080/only?this"):
            began = time.monotonic()
            resp, body = self.get(url)
            self.assertGreaterEqual(time.monotonic() - began, 0.020, url)
            self.assertEqual(resp.status, 200, url)
            pages.append(body.decode())
        self.assertEqual([report_after_ms(p) for p in pages], [6000] * 3)
        scripts = [re.findall(r'<script src="([^"]+)"', p) for p in pages]
        images = [re.findall(r'<img src="([^"]+)"', p) for p in pages]
        self.assertEqual([len(s) for s in scripts], [24] * 3)
        self.assertEqual([len(i) for i in images], [18] * 3)
        # The same address asked twice is two pages, and no resource is shared.
        self.assertFalse(set(scripts[0] + images[0]) & set(scripts[1] + images[1]))
        css = re.findall(r'<link rel="stylesheet" href="([^"]+)"', pages[0])
        self.assertEqual(len(css), 1)
        sizes = {"js": 0, "png": 0, "css": 0, "ttf": 0}
        _, sheet = self.get("http://heavy.test" + css[0])
        fonts = [css[0].rsplit("/", 1)[0] + "/" + f
                 for f in re.findall(r"url\(([^)]+)\)", sheet.decode())]
        self.assertEqual(len(fonts), 2)
        for path in scripts[0] + images[0] + css + fonts:
            resp, body = self.get("http://heavy.test" + path)
            self.assertEqual(resp.status, 200, path)
            sizes[path.rsplit(".", 1)[1]] += len(body)
            if path.endswith(".png"):
                w, h, _, pixels = parse_png(body)
                self.assertEqual(len(pixels), h * (1 + 3 * w))
        # Web Almanac 2024, median desktop page: JS 613 KB, images 1,054 KB,
        # CSS 78 KB, fonts 131 KB.
        for kind, median in (("js", 613), ("png", 1054), ("css", 78), ("ttf", 131)):
            self.assertAlmostEqual(sizes[kind] / 1024, median, delta=median * 0.1, msg=kind)
        resp, _ = self.get("http://heavy.test/__fake/heavy/1/nothing.js")
        self.assertEqual(resp.status, 404)
        # Only the one address on shop.test is heavy; the host's mode holds elsewhere.
        resp, body = self.get("http://shop.test:8080/only?that")
        self.assertNotIn(b"<script src=", body)

    def test_mode_selection_and_simple_modes(self):
        # (url, status, header name, expected header value)
        cases = [
            ("http://a.test/x?fake=status:503", 503, None, None),
            ("http://a.test/x?fake=status%3A404", 404, None, None),
            ("http://a.test/__fake/status:500/deeper?q=1", 500, None, None),
            ("http://broken.test/anything", 500, None, None),
            ("http://broken.test:80/anything", 500, None, None),
            # The path prefix wins over the host's mode: images still load.
            ("http://broken.test/__fake/img/3.png", 200,
             "Content-Type", "image/png"),
            ("http://broken.test/?fake=status:404", 404, None, None),
            ("http://a.test/?fake=redirect:file%3A%2F%2F%2Fetc%2Fpasswd", 302,
             "Location", "file:///etc/passwd"),
            ("http://a.test/__fake/redirect:res%3Asome%2Fthing", 302,
             "Location", "res:some/thing"),
            ("http://a.test/?fake=redirect:http%3A%2F%2Fb.test%2F%3Fq%3Da%2520b",
             302, "Location", "http://b.test/?q=a%20b"),
            ("http://a.test/get?fake=download", 200,
             "Content-Disposition", 'attachment; filename="x.bin"'),
            ("http://a.test/?fake=no-such-mode", 400, None, None),
            ("http://a.test/?fake=slow:abc", 400, None, None),
        ]
        for url, status, header, value in cases:
            with self.subTest(url=url):
                resp, body = self.get(url)
                self.assertEqual(resp.status, status)
                self.assertEqual(int(resp.getheader("Content-Length")),
                                 len(body))
                if header:
                    self.assertEqual(resp.getheader(header), value)
        resp, body = self.get("http://a.test/get?fake=download")
        self.assertEqual(resp.getheader("Content-Type"),
                         "application/octet-stream")
        self.assertTrue(body)

        resp, body = self.get("http://a.test/?fake=loop")
        page = body.decode()
        self.assertRegex(page, r"<script>[^<]*addEventListener\('load'"
                               r"[^<]*while \(true\) \{\}")
        self.assertIn('id="next"', page)

    def test_host_mode_set_while_running(self):
        resp, _ = self.get("http://control.test/__fake/host-mode?host=Late.test"
                           "&mode=redirect:file:///etc/passwd")
        self.assertEqual(resp.status, 200)
        resp, _ = self.get("http://late.test/any")
        self.assertEqual(resp.status, 302)
        self.assertEqual(resp.getheader("Location"), "file:///etc/passwd")
        resp, _ = self.get("http://control.test/__fake/host-mode?host=late.test&mode=")
        self.assertEqual(resp.status, 200)
        resp, body = self.get("http://late.test/any")
        self.assertEqual(resp.status, 200)
        self.assertIn(b"<title>Result /any</title>", body)
        for bad in ("host=&mode=status:500", "host=x.test&mode=no-such-mode"):
            resp, _ = self.get("http://control.test/__fake/host-mode?" + bad)
            self.assertEqual(resp.status, 400, bad)

    def test_listings_change_when_the_host_mode_does(self):
        for listed in ((100, 102), (100, 104)):
            resp, _ = self.get("http://control.test/__fake/host-mode?host=www.ebay.de"
                               "&mode=items:%d-%d" % listed)
            self.assertEqual(resp.status, 200)
            resp, body = self.get("http://www.ebay.de/sch/i.html?_nkw=lego&_sop=10")
            self.assertEqual(resp.status, 200)
            numbers = re.findall(rb'href="/itm/(\d+)\?', body)
            sys.path.insert(0, os.path.dirname(FAKEWEB))
            import pages
            self.assertEqual([int(n) for n in numbers],
                             [pages.item_number(n) for n in range(listed[1], listed[0] - 1, -1)])
            self.assertTrue(all(len(n) == 12 for n in numbers), numbers)
        for bad in ("items:5", "items:9-3", "items:1-100000", "items:a-b"):
            resp, _ = self.get("http://any.test/x?fake=" + bad)
            self.assertEqual(resp.status, 400, bad)

    def test_the_banks_host_answers_its_rates_file_unless_told_to_fail(self):
        sys.path.insert(0, os.path.dirname(FAKEWEB))
        import ratespages
        address = "http://%s%s" % (ratespages.RATES_HOST, ratespages.RATES_PATH)
        resp, body = self.get(address)
        self.assertEqual(resp.status, 200)
        self.assertIn(b"<Cube time='%s'>" % ratespages.RATES_DAY.encode(), body)
        self.assertTrue(body.rstrip().endswith(b"</gesmes:Envelope>"))
        resp, body = self.get("http://%s/other" % ratespages.RATES_HOST)
        self.assertNotIn(b"Cube", body, "only the rates' address answers rates")
        for mode, status in (("status:503", 503), ("rates:damaged", 200)):
            resp, _ = self.get("http://control.test/__fake/host-mode?host=%s&mode=%s"
                               % (ratespages.RATES_HOST, mode))
            self.assertEqual(resp.status, 200)
            resp, body = self.get(address)
            self.assertEqual(resp.status, status, mode)
            self.assertNotIn(b"</gesmes:Envelope>", body, mode)

    def test_hostile_pages(self):
        # (page, a piece of its markup or script that makes it hostile)
        cases = [
            ("scheme-flood", "'unknown-scheme:' + 'x'.repeat(size)"),
            ("iframe-attachment", 'style="display:none" src="/big.bin?fake=attachment:150"'),
            ("script-download", "document.getElementById('dl').click()"),
            ("download-link", 'href="/file.bin?fake=download"'),
            ("alert", "alert('hostile alert')"),
            ("confirm", "confirm('hostile confirm')"),
            ("prompt", "prompt('hostile prompt', 'default')"),
            ("long-alert", "'x'.repeat(1048576)"),
            ("beforeunload", "addEventListener('beforeunload'"),
            ("print-loop", "window.print()"),
            ("slow-loop", 'src="/__fake/slow:5000/pic.png"'),
            ("content-frames", '<iframe srcdoc="&lt;p&gt;an ad&lt;/p&gt;">'),
            ("frame-redirect-file", '<iframe src="/frame?fake=redirect:file%3A%2F%2F%2Fetc%2Fpasswd">'),
            ("late-frame-redirect-file", "f.src = '/frame?fake=redirect:file%3A"),
            ("long-tooltip", "'tip '.repeat(262144)"),
            ("long-link", "'x'.repeat(2097152)"),
            ("prompt-loop", "prompt('hostile prompt '"),
            ("top-srcdoc", "location.href = 'about:srcdoc'"),
            ("long-option", "'choice '.repeat(149797)"),
        ]
        for name, piece in cases:
            with self.subTest(page=name):
                resp, body = self.get("http://evil.test/p?fake=page:" + name)
                self.assertEqual(resp.status, 200)
                self.assertIn(piece, body.decode())
                self.assertIn("<title>Result /p</title>", body.decode())
        resp, _ = self.get("http://evil.test/p?fake=page:no-such-page")
        self.assertEqual(resp.status, 400)

    def test_listings_pages(self):
        # Each site's page holds its prices as the site writes them, in its markup.
        cases = [
            ("s-item-UK", 'class="s-item__price">\u00a31,234.56<'),
            ("s-card-DE", 'bold s-card__price">EUR 1.234,56<'),
            ("s-item-FR", "1\u202f234,56 EUR"),
            ("s-card-CH", "CHF 1&#x27;234.56"),
            ("hostile", "x" * 1048576),
            ("junk", "EUR 12.34.56"),
        ]
        for name, piece in cases:
            with self.subTest(page=name):
                resp, body = self.get("http://www.ebay.de/sch/i.html?fake=listings:" + name)
                self.assertEqual(resp.status, 200)
                self.assertIn(piece, body.decode())
        resp, _ = self.get("http://www.ebay.de/sch/i.html?fake=listings:no-such-page")
        self.assertEqual(resp.status, 400)

    def test_bodies_that_lie_about_their_size(self):
        # A small gzip body that inflates to 8 MiB.
        resp, body = self.get("http://bomb.test/__fake/gzipbomb:8",
                              headers={"Accept-Encoding": "gzip"})
        self.assertEqual(resp.getheader("Content-Encoding"), "gzip")
        self.assertEqual(int(resp.getheader("Content-Length")), len(body))
        self.assertLess(len(body), 100_000)
        page = zlib.decompress(body, 31)
        self.assertEqual(len(page), 8 * 1024 * 1024)
        self.assertTrue(page.startswith(b"<!DOCTYPE html>"))

        # 2 MiB with no length: the close of the connection ends it.
        resp, body = self.get("http://big.test/__fake/nolength:2")
        self.assertIsNone(resp.getheader("Content-Length"))
        self.assertIsNone(resp.getheader("Transfer-Encoding"))
        self.assertEqual(len(body), 2 * 1024 * 1024)
        self.assertIn(b"unannounced filler", body)

        resp, body = self.get("http://big.test/f?fake=attachment:1.5")
        self.assertEqual(resp.getheader("Content-Disposition"),
                         'attachment; filename="big.bin"')
        self.assertEqual(len(body), int(1.5 * 1024 * 1024))
        self.assertEqual(int(resp.getheader("Content-Length")), len(body))

    def test_redirect_loop_counts_up(self):
        url = "http://loop.test/p?a=1&fake=redirect-loop"
        seen = []
        for _ in range(3):
            resp, _ = self.get(url)
            self.assertEqual(resp.status, 302)
            url = resp.getheader("Location")
            seen.append(url)
        self.assertEqual(seen, [
            "http://loop.test/p?a=1&fake=redirect-loop&fakeloop=1",
            "http://loop.test/p?a=1&fake=redirect-loop&fakeloop=2",
            "http://loop.test/p?a=1&fake=redirect-loop&fakeloop=3"])

    def test_setcookie_and_cookie_logging(self):
        resp, body = self.get("http://cookie.test/login?fake=setcookie")
        self.assertEqual(resp.status, 200)
        self.assertEqual(resp.getheader("Set-Cookie"),
                         "vendrake_test=1; Max-Age=86400; Path=/")
        self.assertIn("<h1>http://cookie.test/login?fake=setcookie</h1>",
                      body.decode())
        url = "http://cookie.test/after"
        self.get(url, headers={"Cookie": "vendrake_test=1; other=2"})
        (rec,) = self.records_for(url)
        self.assertEqual(rec["headers"]["cookie"], "vendrake_test=1; other=2")

    def test_log_records_requests_exactly(self):
        before = time.monotonic()
        url = ("http://www.ebay.de/sch/i.html?_nkw=caf%C3%A9+%26+cr%C3%A8me"
               "&_sacat=0&x=%2F%3F%25")
        self.get(url, headers={"X-Probe": "Mixed Case", "Accept-Language": "de"})
        (rec,) = self.records_for(url)
        self.assertEqual(rec["method"], "GET")
        self.assertEqual(rec["host"], "www.ebay.de")
        self.assertEqual(rec["path"], "/sch/i.html")
        self.assertEqual(rec["query"],
                         "_nkw=caf%C3%A9+%26+cr%C3%A8me&_sacat=0&x=%2F%3F%25")
        self.assertEqual(rec["headers"]["x-probe"], "Mixed Case")
        self.assertEqual(rec["headers"]["accept-language"], "de")
        self.assertEqual(rec["headers"]["host"], "www.ebay.de")
        self.assertTrue(all(k == k.lower() for k in rec["headers"]))
        self.assertTrue(before <= rec["t"] <= time.monotonic())

        # Origin form: the Host header supplies the host.
        sock = self.raw_exchange(b"GET /plain/p%20q?a=1 HTTP/1.1\r\n"
                                 b"Host: origin.test:8000\r\n"
                                 b"Connection: close\r\n\r\n")
        with sock:
            while sock.recv(65536):
                pass
        (rec,) = self.records_for("http://origin.test:8000/plain/p%20q?a=1")
        self.assertEqual((rec["host"], rec["path"], rec["query"]),
                         ("origin.test:8000", "/plain/p%20q", "a=1"))

        # A posted form is logged with its body, and the connection stays
        # usable (the body was consumed).
        conn = self.connect()
        try:
            conn.request("POST", "http://form.test/submit", body=b"a=1&b=%C3%A9",
                         headers={"Content-Type":
                                  "application/x-www-form-urlencoded"})
            first = conn.getresponse()
            first.read()
            conn.request("GET", "http://form.test/again")
            second = conn.getresponse()
            second.read()
            self.assertEqual((first.status, second.status), (200, 200))
        finally:
            conn.close()
        (rec,) = self.records_for("http://form.test/submit")
        self.assertEqual((rec["method"], rec["body"]), ("POST", "a=1&b=%C3%A9"))

        # A CONNECT is logged with its authority (what goes through the tunnel:
        # HttpsTunnelTest).
        sock = self.raw_exchange(b"CONNECT secure.test:443 HTTP/1.1\r\n"
                                 b"Host: secure.test:443\r\n\r\n")
        with sock:
            head = sock.recv(65536)
        self.assertTrue(head.startswith(b"HTTP/1.1 200 "), head[:40])
        (rec,) = self.records_for("secure.test:443")
        self.assertEqual((rec["method"], rec["host"]), ("CONNECT", "secure.test"))

    def test_timing_modes(self):
        start = time.monotonic()
        resp, body = self.get("http://t.test/?fake=slow:300")
        elapsed = time.monotonic() - start
        self.assertEqual(resp.status, 200)
        self.assertIn('id="next"', body.decode())
        self.assertTrue(0.3 <= elapsed < 2.0, elapsed)

        # hang: the request is read (and logged) but never answered.
        conn = self.connect(timeout=0.5)
        try:
            conn.request("GET", "http://t.test/__fake/hang")
            with self.assertRaises(socket.timeout):
                conn.getresponse()
        finally:
            conn.close()
        self.assertEqual(len(self.records_for("http://t.test/__fake/hang")), 1)

        # drip: pieces keep arriving spread over time, not all at once.
        sock = self.raw_exchange(b"GET http://t.test/?fake=drip:50 HTTP/1.1\r\n"
                                 b"Host: t.test\r\n\r\n", timeout=0.2)
        data = b""
        arrivals = 0
        deadline = time.monotonic() + 0.6
        with sock:
            while time.monotonic() < deadline:
                try:
                    chunk = sock.recv(65536)
                except socket.timeout:
                    continue
                if not chunk:
                    break
                data += chunk
                arrivals += 1
        pieces = data.count(b'class="drip"')
        self.assertTrue(data.startswith(b"HTTP/1.1 200 "))
        self.assertNotIn(b"</html>", data)
        self.assertTrue(4 <= pieces <= 16, pieces)
        self.assertGreaterEqual(arrivals, 4)

    def test_huge_body(self):
        resp, body = self.get("http://h.test/__fake/huge:1")
        self.assertEqual(resp.status, 200)
        self.assertEqual(len(body), 1024 * 1024)
        self.assertEqual(int(resp.getheader("Content-Length")), len(body))
        self.assertTrue(body.startswith(b"<!DOCTYPE html>"))
        self.assertTrue(body.endswith(b"</body></html>\n"))

    def test_broken_connections(self):
        # short: fewer bytes than announced, then an orderly close.
        conn = self.connect()
        try:
            conn.request("GET", "http://b.test/?fake=short")
            resp = conn.getresponse()
            self.assertEqual(resp.getheader("Content-Length"), "10000")
            with self.assertRaises(http.client.IncompleteRead) as cm:
                resp.read()
            self.assertEqual(len(cm.exception.partial), 1000)
        finally:
            conn.close()

        # reset: status line and part of the body, then RST.
        sock = self.raw_exchange(b"GET http://b.test/__fake/reset HTTP/1.1\r\n"
                                 b"Host: b.test\r\n\r\n")
        data = b""
        with sock, self.assertRaises(ConnectionResetError):
            while True:
                chunk = sock.recv(65536)
                if not chunk:
                    break
                data += chunk
        self.assertTrue(data.startswith(b"HTTP/1.1 200 "), data[:40])
        self.assertIn(b"Content-Length: 10000", data)


class FarHeavyPageTest(unittest.TestCase):
    """--heavy-delay holds back every answer of a heavy page, as a far server would, and
    --heavy-report makes the page report later, after a longer load."""

    DELAY = 0.25  # well above what a heavy answer takes without any delay

    def test_every_answer_comes_after_the_delay_and_the_report_when_asked(self):
        proc, port = start_fakeweb("--idle", "10", "--mode-for", "far.test=heavy",
                                   "--heavy-delay", str(self.DELAY), "--heavy-report", "9.5")

        def timed_get(path):
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)
            try:
                began = time.monotonic()
                conn.request("GET", "http://far.test" + path)
                resp = conn.getresponse()
                body = resp.read()
                return time.monotonic() - began, resp.status, body
            finally:
                conn.close()

        try:
            elapsed, status, page = timed_get("/sch?q=lamp")
            self.assertEqual(status, 200)
            self.assertGreaterEqual(elapsed, self.DELAY, "the page")
            page = page.decode()
            self.assertEqual(report_after_ms(page), 9500)
            css = re.findall(r'<link rel="stylesheet" href="([^"]+)"', page)[0]
            folder = css.rsplit("/", 1)[0] + "/"  # the page's own resources
            _, _, sheet = timed_get(css)
            font = folder + re.findall(r"url\(([^)]+)\)", sheet.decode())[0]
            cases = ((re.findall(r'<script src="([^"]+)"', page)[0], 200),
                     (re.findall(r'<img src="([^"]+)"', page)[0], 200),
                     (css, 200), (font, 200), (folder + "report?gaps=", 204))
            for path, expected in cases:
                with self.subTest(path=path):
                    elapsed, status, _ = timed_get(path)
                    self.assertEqual(status, expected)
                    self.assertGreaterEqual(elapsed, self.DELAY)
        finally:
            stop_fakeweb(proc)


class HttpsTunnelTest(unittest.TestCase):
    """CONNECT, then TLS as the origin, with certificates from the test authority, and
    the requests in the tunnel served and logged as plain ones are."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.tls = os.path.join(cls.tmp.name, "tls")
        cls.log_path = os.path.join(cls.tmp.name, "requests.jsonl")
        cls.proc, cls.port = start_fakeweb(
            "--idle", "10", "--log", cls.log_path, "--tls-dir", cls.tls,
            "--mode-for", "shop.test=result",
            "--mode-for", "www.befr.ebay.be=untrusted-cert",
            "--mode-for", "wrong.test=wrong-host-cert")
        # Only the authority made at start trusts, as in the tests' world.
        cls.trusting = ssl.create_default_context(cafile=os.path.join(cls.tls, "ca.pem"))

    @classmethod
    def tearDownClass(cls):
        stop_fakeweb(cls.proc)
        cls.tmp.cleanup()

    def tunnel(self, host, port=443, context=None):
        """An https connection to host:port through the fake web."""
        conn = http.client.HTTPSConnection("127.0.0.1", self.port, timeout=TIMEOUT,
                                           context=context or self.trusting)
        conn.set_tunnel(host, port)
        return conn

    def fetch(self, conn, target):
        conn.request("GET", target)
        resp = conn.getresponse()
        return resp, resp.read()

    def records_for(self, url):
        with open(self.log_path, encoding="utf-8") as f:
            return [r for r in map(json.loads, f) if r["url"] == url]

    def raw_tunnel(self, authority):
        """A socket on which the fake web has answered CONNECT `authority` with 200."""
        sock = socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT)
        sock.sendall(b"CONNECT %s HTTP/1.1\r\nHost: %s\r\n\r\n"
                     % (authority.encode(), authority.encode()))
        head = b""
        while not head.endswith(b"\r\n\r\n"):
            chunk = sock.recv(1)
            self.assertTrue(chunk, "closed after %r" % head)
            head += chunk
        self.assertTrue(head.startswith(b"HTTP/1.1 200 "), head)
        return sock

    def peer_names(self, sock):
        return [value for kind, value in sock.getpeercert()["subjectAltName"]]

    # ------------------------------------------------------------------

    def test_a_tunnel_serves_every_mode_as_plain_requests_are_served(self):
        address = "https://www.ebay.de/sch/i.html?_nkw=red%20bike&LH_FS=1"
        conn = self.tunnel("www.ebay.de")
        try:
            resp, body = self.fetch(conn, "/sch/i.html?_nkw=red%20bike&LH_FS=1")
            self.assertEqual(resp.status, 200)
            self.assertIn("<h1>%s</h1>" % address.replace("&", "&amp;"), body.decode())
            self.assertEqual(self.peer_names(conn.sock), ["www.ebay.de"])
            # More requests in the same tunnel, each in its own mode.
            for target, status, header, value in (
                    ("/x?fake=status:503", 503, None, None),
                    ("/__fake/redirect:https%3A%2F%2Fwww.ebay.de%2Fnext", 302,
                     "Location", "https://www.ebay.de/next"),
                    ("/__fake/img/2.png", 200, "Content-Type", "image/png"),
                    ("/f?fake=attachment:0.5", 200, "Content-Disposition",
                     'attachment; filename="big.bin"')):
                with self.subTest(target=target):
                    resp, body = self.fetch(conn, target)
                    self.assertEqual(resp.status, status)
                    self.assertEqual(int(resp.getheader("Content-Length")), len(body))
                    if header:
                        self.assertEqual(resp.getheader(header), value)
        finally:
            conn.close()
        # A host's mode holds in its tunnels too.
        conn = self.tunnel("shop.test")
        try:
            resp, body = self.fetch(conn, "/s?q=lamp")
            self.assertEqual(body.decode().count("<img src="), 6)
        finally:
            conn.close()

        # Logged as the address the client asked for, byte for byte.
        (rec,) = self.records_for(address)
        self.assertEqual((rec["method"], rec["host"], rec["path"], rec["query"]),
                         ("GET", "www.ebay.de", "/sch/i.html", "_nkw=red%20bike&LH_FS=1"))
        self.assertEqual(len(self.records_for("https://www.ebay.de/x?fake=status:503")), 1)
        (rec,) = self.records_for("https://shop.test/s?q=lamp")
        self.assertEqual(rec["mode"], "result")
        self.assertTrue(self.records_for("www.ebay.de:443"))
        self.assertEqual({r["method"] for r in self.records_for("www.ebay.de:443")}, {"CONNECT"})

    def test_a_port_other_than_443_is_in_the_logged_address(self):
        conn = self.tunnel("shop.test", 8443)
        try:
            resp, _ = self.fetch(conn, "/p?a=1")
            self.assertEqual(resp.status, 200)
        finally:
            conn.close()
        self.assertEqual(len(self.records_for("https://shop.test:8443/p?a=1")), 1)

    def test_the_certificate_names_the_host_the_client_names(self):
        # (CONNECT authority, server name in the handshake, the name the certificate has)
        cases = [("www.ebay.co.uk:443", "www.ebay.co.uk", "www.ebay.co.uk"),
                 ("www.ebay.co.uk:443", None, "www.ebay.co.uk"),
                 ("www.ebay.co.uk:443", "www.ebay.ie", "www.ebay.ie"),
                 ("127.0.0.1:443", None, "127.0.0.1")]
        presented = {}
        for authority, server_name, named in cases:
            with self.subTest(authority=authority, server_name=server_name):
                context = ssl.create_default_context(cafile=os.path.join(self.tls, "ca.pem"))
                context.check_hostname = False  # the name is checked below, whatever was sent
                with context.wrap_socket(self.raw_tunnel(authority),
                                         server_hostname=server_name) as tls:
                    self.assertEqual(self.peer_names(tls), [named])
                    presented[named] = tls.getpeercert(binary_form=True)
        # Made once per host and kept: the next tunnel presents the same certificate.
        with self.trusting.wrap_socket(self.raw_tunnel("www.ebay.ie:443"),
                                       server_hostname="www.ebay.ie") as tls:
            self.assertEqual(tls.getpeercert(binary_form=True), presented["www.ebay.ie"])
        self.assertTrue(os.path.exists(os.path.join(self.tls, "hosts", "www.ebay.ie.pem")))

    def test_nobody_but_the_test_world_trusts_the_certificates(self):
        # The machine's own authorities do not know the test authority.
        conn = self.tunnel("www.ebay.de", context=ssl.create_default_context())
        with self.assertRaises(ssl.SSLCertVerificationError) as refused:
            conn.connect()
        conn.close()
        self.assertEqual(refused.exception.verify_code, 20)  # unable to get local issuer

    def test_a_host_can_present_a_certificate_a_client_refuses(self):
        # A mode set while the server runs applies from the next handshake on.
        resp = urlopen_plain(self.port, "http://control.test/__fake/host-mode?host=late.test"
                                        "&mode=untrusted-cert")
        self.assertEqual(resp, 200)
        # (host, what OpenSSL finds wrong: 20 unknown issuer, 62 another host's name)
        for host, code in (("www.befr.ebay.be", 20), ("late.test", 20), ("wrong.test", 62)):
            with self.subTest(host=host):
                conn = self.tunnel(host)
                with self.assertRaises(ssl.SSLCertVerificationError) as refused:
                    conn.request("GET", "/")
                conn.close()
                self.assertEqual(refused.exception.verify_code, code)
                (rec,) = self.records_for(host + ":443")
                self.assertEqual((rec["method"], rec["mode"]),
                                 ("CONNECT", "untrusted-cert" if code == 20 else "wrong-host-cert"))
        # Nothing was asked in the refused tunnels; plain http to such a host is as ever.
        with open(self.log_path, encoding="utf-8") as f:
            self.assertFalse([r for r in map(json.loads, f)
                              if r["method"] != "CONNECT" and r["host"] == "wrong.test"])
        self.assertEqual(urlopen_plain(self.port, "http://wrong.test/"), 200)
        # A certificate mode belongs to a host, not to an address.
        self.assertEqual(urlopen_plain(self.port, "http://a.test/?fake=untrusted-cert"), 400)

    def test_a_connect_to_no_host_name_is_refused(self):
        for authority in (b"bad_host!:443", b":443", b"a..b:443"):
            with self.subTest(authority=authority):
                sock = socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT)
                with sock:
                    sock.sendall(b"CONNECT %s HTTP/1.1\r\nHost: x\r\n\r\n" % authority)
                    self.assertTrue(sock.recv(65536).startswith(b"HTTP/1.1 400 "))


def urlopen_plain(port, url):
    """The status of a plain GET of `url` through the fake web."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)
    try:
        conn.request("GET", url)
        resp = conn.getresponse()
        resp.read()
        return resp.status
    finally:
        conn.close()


class FrontServerTest(unittest.TestCase):
    """Behind the direct world's front server (--front): the scheme and the client's HTTP
    version come in headers, and the sites answer eBay-shaped search pages."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.log_path = os.path.join(cls.tmp.name, "requests.jsonl")
        cls.proc, cls.port = start_fakeweb("--idle", "10", "--log", cls.log_path, "--front",
                                           "--mode-for", "www.ebay.de=ebay")

    @classmethod
    def tearDownClass(cls):
        stop_fakeweb(cls.proc)
        cls.tmp.cleanup()

    def get(self, host, target, proto, protocol):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=TIMEOUT)
        try:
            conn.request("GET", target, headers={"Host": host, "X-Forwarded-Proto": proto,
                                                 "X-Client-Protocol": protocol})
            resp = conn.getresponse()
            return resp.status, resp.read().decode("utf-8")
        finally:
            conn.close()

    def test_the_log_has_the_clients_scheme_and_protocol_not_the_front_servers_headers(self):
        for host, proto, protocol in (("www.ebay.de", "https", "HTTP/2.0"),
                                      ("rover.ebay.com", "http", "HTTP/1.1")):
            with self.subTest(host=host):
                status, _ = self.get(host, "/sch/i.html?_nkw=lamp", proto, protocol)
                self.assertEqual(status, 200)
                with open(self.log_path, encoding="utf-8") as f:
                    record = [json.loads(line) for line in f][-1]
                self.assertEqual(record["url"], "%s://%s/sch/i.html?_nkw=lamp" % (proto, host))
                self.assertEqual(record["protocol"], protocol)
                self.assertNotIn("x-forwarded-proto", record["headers"])
                self.assertNotIn("x-client-protocol", record["headers"])

    def test_an_ebay_page_lists_sixty_items_whose_pictures_and_bundle_the_static_files_hold(self):
        sys.path.insert(0, os.path.dirname(FAKEWEB))
        import ebaypage
        status, page = self.get("www.ebay.de", "/sch/i.html?_nkw=rotes+Fahrrad", "https",
                                "HTTP/2.0")
        self.assertEqual(status, 200)
        self.assertEqual(page.count('class="s-item"'), 60)
        self.assertIn("rotes Fahrrad", page)
        loading = re.findall(r'<img src="([^"]+)"[^>]* loading="(eager|lazy)"', page)
        self.assertEqual([kind for _, kind in loading], ["eager"] * 21 + ["lazy"] * 39)
        files = {"https://%s/%s" % (host, path) for host, path, _ in ebaypage.bundle_files()}
        linked = ([src for src, _ in loading] + re.findall(r'<link rel="stylesheet" href="([^"]+)"', page)
                  + re.findall(r'<script src="([^"]+)"', page))
        self.assertEqual(sorted(set(linked) - files), [])
        self.assertGreater(len(page), 500 * 1024)


class LifetimeTest(unittest.TestCase):

    def test_exits_when_parent_is_gone(self):
        for reap in (True, False):
            with self.subTest(reaped=reap):
                parent = subprocess.Popen(["sleep", "30"])
                proc, port = start_fakeweb("--idle", "10",
                                           "--parent-pid", str(parent.pid))
                try:
                    if reap:
                        # At least one liveness check passes with the parent up.
                        time.sleep(0.6)
                        self.assertIsNone(proc.poll(), "stopped too early")
                    parent.kill()
                    if reap:
                        parent.wait(TIMEOUT)
                    # An unreaped (zombie) parent counts as gone as well.
                    self.assertEqual(wait_exit(proc, 3.0), 0)
                finally:
                    parent.kill()
                    parent.wait(TIMEOUT)
                    stop_fakeweb(proc)

    def test_default_parent_is_the_starting_process(self):
        # An intermediate process starts the server and exits at once; the
        # server's stdout then reaches end of file when the server is gone.
        launcher = ("import subprocess, sys\n"
                    "subprocess.Popen([sys.executable, %r, '--idle', '10'])\n"
                    "import time; time.sleep(0.8)\n" % FAKEWEB)
        proc = subprocess.Popen([sys.executable, "-c", launcher],
                                stdout=subprocess.PIPE)
        try:
            out = b""
            deadline = time.monotonic() + 4.0
            while time.monotonic() < deadline:
                ready, _, _ = select.select([proc.stdout], [], [], 0.2)
                if ready:
                    chunk = os.read(proc.stdout.fileno(), 4096)
                    if not chunk:
                        break
                    out += chunk
            else:
                self.fail("server outlived its parent")
            self.assertRegex(out.decode(), r"^PORT \d+\n$")
        finally:
            proc.kill()
            proc.wait(TIMEOUT)
            proc.stdout.close()

    def test_sigterm_with_open_connections(self):
        proc, port = start_fakeweb("--idle", "10")
        socks = []
        try:
            for request in (b"GET http://x.test/__fake/hang HTTP/1.1\r\n"
                            b"Host: x.test\r\n\r\n",
                            b"GET http://x.test/?fake=drip:100 HTTP/1.1\r\n"
                            b"Host: x.test\r\n\r\n"):
                sock = socket.create_connection(("127.0.0.1", port),
                                                timeout=TIMEOUT)
                socks.append(sock)
                sock.sendall(request)
            # An idle kept-alive connection too.
            keep = http.client.HTTPConnection("127.0.0.1", port,
                                              timeout=TIMEOUT)
            keep.request("GET", "http://x.test/")
            keep.getresponse().read()
            # And a request hanging in an https tunnel.
            tunnel = http.client.HTTPSConnection(
                "127.0.0.1", port, timeout=TIMEOUT,
                context=ssl._create_unverified_context())
            tunnel.set_tunnel("x.test")
            tunnel.connect()
            socks.append(tunnel.sock)
            tunnel.sock.sendall(b"GET /__fake/hang HTTP/1.1\r\nHost: x.test\r\n\r\n")
            time.sleep(0.3)
            proc.send_signal(signal.SIGTERM)
            self.assertEqual(wait_exit(proc, 3.0), 0)
            # The hanging requests' sockets are closed without an answer.
            self.assertEqual(socks[0].recv(65536), b"")
            try:
                self.assertEqual(tunnel.sock.recv(65536), b"")
            except ssl.SSLEOFError:
                pass  # closed without TLS's own goodbye: closed all the same
            keep.close()
        finally:
            for sock in socks:
                sock.close()
            stop_fakeweb(proc)

    def test_idle_timeout_counts_from_last_request(self):
        proc, port = start_fakeweb("--idle", "0.7")
        try:
            for _ in range(4):
                conn = http.client.HTTPConnection("127.0.0.1", port,
                                                  timeout=TIMEOUT)
                conn.request("GET", "http://idle.test/")
                self.assertEqual(conn.getresponse().status, 200)
                conn.close()
                time.sleep(0.3)
            self.assertIsNone(proc.poll(), "stopped although requests came in")
            self.assertEqual(wait_exit(proc, 2.5), 0)
        finally:
            stop_fakeweb(proc)

    def test_rejects_bad_arguments(self):
        cases = (["--mode-for", "a.test=bogus"], ["--mode-for", "a.test"],
                 ["--mode-for", "a.test=status:42"], ["--idle", "0"],
                 ["--heavy-delay", "-0.1"], ["--heavy-delay", "nan"],
                 ["--heavy-report", "0"])
        procs = [subprocess.Popen([sys.executable, FAKEWEB, *args],
                                  stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE) for args in cases]
        for args, proc in zip(cases, procs):
            with self.subTest(args=args):
                try:
                    out, err = proc.communicate(timeout=TIMEOUT)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.communicate()
                    self.fail("server started despite bad arguments")
                self.assertEqual(proc.returncode, 2)
                self.assertEqual(out, b"")
                self.assertIn(b"error", err)


if __name__ == "__main__":
    unittest.main()
