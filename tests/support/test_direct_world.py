"""Tests of the direct world (direct_world.py), each run through vendrake_world.py --direct
as the GUI tests are: names, trust, TLS 1.3 and HTTP/2, the static host's cache lifetime,
the request log, the relay's round trips, and a test's own host names.

Run from the repository root:  python3 -m unittest -v tests/support/test_direct_world.py
Where the world cannot be made (not root) every test is skipped, with the helper's reason.
"""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
WORLD = os.path.join(HERE, "vendrake_world.py")
SKIPPED = 77

# Runs inside the world; prints what it found, one "key value" a line.
PROBE = r'''
import json, os, socket, ssl, sys, time
rtt = float(sys.argv[1])

def fetch(host, path, tls=True):
    """(ALPN protocol, TLS version, seconds from connect to the TLS session, answer head)."""
    started = time.monotonic()
    sock = socket.create_connection((host, 443 if tls else 80), timeout=10)
    alpn = version = None
    if tls:
        context = ssl.create_default_context()  # the system's trust file: the world's
        context.set_alpn_protocols(["h2", "http/1.1"])
        sock = context.wrap_socket(sock, server_hostname=host)
        alpn, version = sock.selected_alpn_protocol(), sock.version()
    handshake = time.monotonic() - started
    if alpn == "h2":
        return alpn, version, handshake, ""
    sock.sendall(("GET %s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n" % (path, host)).encode())
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            break
        data += chunk
    return alpn, version, handshake, data.split(b"\r\n\r\n")[0].decode("latin-1")

alpn, version, handshake, _ = fetch("www.ebay.de", "/")
print("alpn", alpn)
print("version", version)
print("handshake", handshake)
_, _, _, head = fetch("rover.ebay.com", "/rover/1/x?y=1", tls=False)
print("plain", head.split("\r\n")[0])
context = ssl.create_default_context()
with context.wrap_socket(socket.create_connection(("ir.ebaystatic.com", 443), timeout=10),
                         server_hostname="ir.ebaystatic.com") as s:
    s.sendall(b"GET /rs/c/srp-a1f3.css HTTP/1.1\r\nHost: ir.ebaystatic.com\r\nConnection: close\r\n\r\n")
    data = b""
    while b"\r\n\r\n" not in data:
        data += s.recv(65536)
    for line in data.split(b"\r\n\r\n")[0].decode().split("\r\n"):
        if line.lower().startswith("cache-control:"):
            print("static-cache", line.split(":", 1)[1].strip())
try:
    socket.getaddrinfo("shop.example.test", 443)
    print("extra-host resolves")
except OSError as e:
    print("extra-host", e)
try:
    socket.getaddrinfo("example.org", 443)
    print("outside resolves")
except OSError:
    print("outside unknown")
with open(os.environ["VENDRAKE_FAKEWEB_LOG"]) as f:
    for line in f:
        r = json.loads(line)
        print("logged", r["url"], r["protocol"])
print("world", os.environ["VENDRAKE_WORLD"], "proxy", os.environ.get("https_proxy", "-"))
'''


def run_in_world(*world_args, rtt=0.0):
    result = subprocess.run([sys.executable, WORLD, "--direct", *world_args, "--",
                             sys.executable, "-c", PROBE, str(rtt)],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    if result.returncode == SKIPPED:
        raise unittest.SkipTest(result.stderr.strip())
    if result.returncode != 0:
        raise AssertionError("the probe failed (%d): %s" % (result.returncode, result.stderr))
    found = {}
    for line in result.stdout.splitlines():
        key, _, value = line.partition(" ")
        found.setdefault(key, []).append(value)
    return found


class DirectWorldTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.found = run_in_world("--host", "shop.example.test")

    def test_the_sites_answer_by_name_over_tls13_and_http2_with_the_test_authority(self):
        self.assertEqual(self.found["alpn"], ["h2"])
        self.assertEqual(self.found["version"], ["TLSv1.3"])

    def test_plain_http_reaches_the_fake_web_which_logs_the_protocol(self):
        self.assertEqual(self.found["plain"], ["HTTP/1.1 200 OK"])
        self.assertIn("http://rover.ebay.com/rover/1/x?y=1 HTTP/1.1", self.found["logged"])

    def test_the_static_host_keeps_its_files_a_year(self):
        self.assertEqual(self.found["static-cache"], ["public, max-age=31536000, immutable"])

    def test_a_tests_own_host_resolves_and_nothing_outside_does(self):
        self.assertEqual(self.found["extra-host"], ["resolves"])
        self.assertEqual(self.found["outside"], ["unknown"])

    def test_the_program_gets_no_proxy(self):
        self.assertEqual(self.found["world"], ["direct proxy -"])


class RelayTest(unittest.TestCase):
    def test_a_new_connection_pays_a_round_trip_before_tls_and_one_for_the_handshake(self):
        rtt = 0.2
        found = run_in_world("--rtt", str(rtt), rtt=rtt)
        self.assertEqual(found["alpn"], ["h2"])
        # The relay's wait before it connects onwards, then TLS 1.3's one round trip; a
        # loaded machine only adds to it.
        self.assertGreaterEqual(float(found["handshake"][0]), 2 * rtt)


if __name__ == "__main__":
    unittest.main()
