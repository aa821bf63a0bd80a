"""Vendrake across a restart, run as a person runs it: the real executable under its own
Xvfb, keywords typed with xdotool, the window closed by a termination signal. The loopback
fake web sets a cookie on the first run; the second run must send it back."""

import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXE = os.environ.get("VENDRAKE_EXE", os.path.join(TOP, "build", "shell", "vendrake"))
FAKEWEB = os.path.join(TOP, "tests", "fakeweb", "fakeweb.py")


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


class RestartTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.procs = []
        self.addCleanup(self.stop_all)
        self.display = ":%d" % random.randint(300, 900)
        self.start([ "Xvfb", self.display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists("/tmp/.X11-unix/X" + self.display[1:]), 10, "Xvfb")
        self.log = os.path.join(self.tmp.name, "requests.jsonl")
        web = self.start([sys.executable, FAKEWEB, "--log", self.log, "--idle", "120",
                          "--mode-for", "rover.ebay.com=setcookie"], stdout=subprocess.PIPE)
        line = web.stdout.readline().decode()
        self.assertTrue(line.startswith("PORT "), line)
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.tmp.name,
                        XDG_CONFIG_HOME=os.path.join(self.tmp.name, "config"),
                        XDG_DATA_HOME=os.path.join(self.tmp.name, "data"),
                        XDG_CACHE_HOME=os.path.join(self.tmp.name, "cache"),
                        http_proxy="http://127.0.0.1:" + line.split()[1])
        self.env.pop("WAYLAND_DISPLAY", None)

    def start(self, args, **kwargs):
        proc = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.procs.append(proc)
        return proc

    def stop_all(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(timeout=10)

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [json.loads(l) for l in f if l.strip()]

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=30)

    def run_and_search(self, keywords):
        events = os.path.join(self.tmp.name, "events-%d.log" % len(self.procs))
        with open(events, "wb") as out:
            app = self.start([EXE, "--verbose"], env=self.env, stderr=out)

        def shown():
            with open(events, "rb") as f:
                return b"window shown" in f.read()
        # The keyword box has the focus at start, so typing goes straight in.
        wait_for(shown, 30, "the window")
        time.sleep(1.0)
        before = len(self.requests())
        self.xdotool("type", "--delay", "30", keywords)
        self.xdotool("key", "Return")
        wait_for(lambda: any(r["host"] == "rover.ebay.com" for r in self.requests()[before:]), 30, "the search")
        time.sleep(1.0)
        rover = [r for r in self.requests()[before:] if r["host"] == "rover.ebay.com"]
        app.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait(timeout=30), 0, "the program ends cleanly on SIGTERM")
        return rover

    def test_cookie_set_by_a_site_is_sent_again_after_a_restart(self):
        first = self.run_and_search("red bike")
        self.assertNotIn("vendrake_test=1", first[0]["headers"].get("cookie", ""))
        settings = os.path.join(self.tmp.name, "config", "Orrimax Vendrake", "Vendrake.conf")
        self.assertTrue(os.path.exists(settings), "closing the window wrote the settings")
        second = self.run_and_search("blue bike")
        self.assertIn("vendrake_test=1", second[0]["headers"].get("cookie", ""))
        self.assertFalse(os.path.exists(os.path.join(self.tmp.name, ".vendrake")))


if __name__ == "__main__":
    unittest.main()
