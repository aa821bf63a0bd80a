"""Watched searches, run as a person runs the program: the real executable under its own
Xvfb, the fake web's search pages listing items that the test changes between checks
(its listings mode), and a stand-in for the desktop's notification service on a session
bus of the test's own (fake_notifications.py) that records each Notify call. The
settings make the checks come every 2 seconds (TestIntervalSeconds); the test waits for
the program's own --verbose lines, never for a fixed time."""

import http.client
import json
import os
import re
import signal
import subprocess
import unittest
import urllib.parse

from vendrake_session import ATSPI_PYTHON, SCALE, Session, wait_for
import vendrake_world  # noqa: E402  (on the path vendrake_session puts it on)

FAKE_SERVICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_notifications.py")
FAST_CHECKS = "[Watch]\nTestIntervalSeconds=2\n"


def seen_file(session, entry):
    """Where the program keeps the numbers seen for the settings entry `entry`: the
    FNV-1a hash of the entry names the file, so no keyword reaches a path."""
    value = 14695981039346656037
    for byte in entry.encode("utf-8"):
        value = ((value ^ byte) * 1099511628211) % (1 << 64)
    return os.path.join(session.data, vendrake_world.build_value("VENDOR_FOLDER"), "watched",
                        "%016x.seen" % value)


class WatchWorld:
    """A session with a bus and the stand-in notification service on it."""

    def __init__(self, test, web_args=()):
        self.session = Session(test, web_args=list(web_args), bus=True)
        self.notices_path = os.path.join(self.session.root, "notices.jsonl")
        self.service = self.session.start([ATSPI_PYTHON, FAKE_SERVICE, self.notices_path], env=self.session.env,
                                          stdout=subprocess.PIPE)
        vendrake_world.read_line(self.service.stdout, 30 * SCALE, "the stand-in notification service")

    def notices(self):
        if not os.path.exists(self.notices_path):
            return []
        with open(self.notices_path) as f:
            return [json.loads(line) for line in f if line.strip()]

    def set_mode(self, host, mode):
        """Sets what the fake web answers for `host` from now on."""
        proxy = urllib.parse.urlsplit(self.session.env["http_proxy"])
        connection = http.client.HTTPConnection(proxy.hostname, proxy.port, timeout=30)
        connection.request("GET", "http://control.test/__fake/host-mode?" +
                           urllib.parse.urlencode({"host": host, "mode": mode}))
        status = connection.getresponse().status
        connection.close()
        if status != 200:
            raise AssertionError("the fake web refused the mode %s for %s" % (mode, host))

    def activate(self, notice):
        """The person clicks the notification: the service invokes its default action."""
        subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                        "--object-path", "/org/freedesktop/Notifications",
                        "--method", "org.vendrake.TestControl.Invoke", str(notice["id"]), "default"],
                       env=self.session.env, check=True, capture_output=True, timeout=30)


def wait_for_lines(run, pattern, count=1, timeout=60):
    """The program's lines matching `pattern`, once there are `count` of them."""
    def found():
        if run.proc.poll() is not None:
            raise AssertionError("the program ended (status %s):\n%s" % (run.proc.returncode, run.stderr()))
        lines = [line for line in run.stderr().splitlines() if re.search(pattern, line)]
        return lines if len(lines) >= count else None
    try:
        return wait_for(found, timeout, "%d lines matching %r" % (count, pattern))
    except AssertionError as error:
        raise AssertionError("%s; the program's last lines:\n%s"
                             % (error, "\n".join([line for line in run.stderr().splitlines()
                                               if "watch: check" not in line][-40:]))) from None


class NewListingsTest(unittest.TestCase):
    def test_new_listings_are_told_once_a_check_and_kept_across_a_restart(self):
        world = WatchWorld(self, ["--mode-for", "www.ebay.de=items:100-104"])
        session = world.session
        session.write_settings(FAST_CHECKS.encode())

        run = session.run("--watch", "DE", "lego", "10497")
        run.main_window()
        wait_for_lines(run, r"watch: checked DE lego 10497: 5 listings, 0 new$")
        self.assertEqual(world.notices(), [], "the first check records and tells nothing")
        log = run.stderr()
        self.assertLess(log.index("page loaded: Regular Search https://www.ebay.de/"), log.index("watch: checking"),
                        "the person's search loads before the first check")
        self.assertIn("Search1=DE lego 10497", session.read_settings().decode())

        world.set_mode("www.ebay.de", "items:100-107")
        wait_for_lines(run, r"watch: checked DE lego 10497: 8 listings, 3 new$")
        # The next check finds the same page: nothing more is told.
        wait_for_lines(run, r"watch: checked DE lego 10497: 8 listings, 0 new$")
        notices = world.notices()
        self.assertEqual(len(notices), 1, notices)
        self.assertEqual(notices[0]["summary"], "3 new listings for \u201clego 10497\u201d on eBay Germany")
        self.assertEqual(notices[0]["app"], "Vendrake")
        self.assertEqual(notices[0]["actions"][0], "default")
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())

        # A second start on the same folders: the numbers seen are still known.
        world.set_mode("www.ebay.de", "items:100-108")
        run = session.run()
        run.main_window()
        wait_for_lines(run, r"watch: checked DE lego 10497: 9 listings, 1 new$")
        wait_for(lambda: len(world.notices()) == 2, 30, "the second notification")
        notice = world.notices()[1]
        self.assertEqual(notice["summary"], "1 new listing for \u201clego 10497\u201d on eBay Germany")

        before = len(session.requests_made())
        world.activate(notice)
        run.wait_for_log("watch: notification activated")
        wait_for(lambda: any(r["host"] == "www.ebay.de" and "_nkw=lego%2010497" in r["url"] and "_sop=10" not in r["url"]
                             for r in session.requests_made()[before:]), 30, "the search to go out in the tabs")
        # The four found since the search was last opened: three before the restart, one after.
        wait_for_lines(run, r"watch: outlined 4 new listings in https://www\.ebay\.de/sch/")
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())

    def test_a_second_start_hands_its_watch_to_the_running_window(self):
        world = WatchWorld(self, ["--mode-for", "www.ebay.co.uk=items:1-2"])
        world.session.write_settings(FAST_CHECKS.encode())
        run = world.session.run()
        run.main_window()
        second = world.session.run("--watch", "UK", "red", "bike")
        self.assertEqual(second.proc.wait(timeout=30 * SCALE), 0, second.stderr())
        run.wait_for_log("watch: watching UK red bike")
        wait_for_lines(run, r"watch: checked UK red bike: 2 listings, 0 new$")
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


class FailuresTellNothingTest(unittest.TestCase):
    def test_no_listings_an_error_page_and_damaged_files_tell_nothing(self):
        world = WatchWorld(self)
        session = world.session
        session.write_settings((FAST_CHECKS + "Search1=XX broken\nSearch2=DE lego\n").encode())
        damaged = seen_file(session, "DE lego")
        os.makedirs(os.path.dirname(damaged))
        with open(damaged, "w") as f:
            f.write("vendrake-seen 1\nDE lego\nnew 0\n100\n\x00%%%\n")

        run = session.run()
        run.main_window()
        # The fake web's plain page has no listings.
        wait_for_lines(run, r"watch: check of DE lego failed: a page with no listings$")
        world.set_mode("www.ebay.de", "status:503")
        wait_for_lines(run, r"watch: check of DE lego failed: error page \(HTTP 503\)$")
        # Four numbers it never saw, but its record was damaged: this check only records.
        world.set_mode("www.ebay.de", "items:100-104")
        wait_for_lines(run, r"watch: checked DE lego: 5 listings, 0 new$")
        self.assertEqual(world.notices(), [])
        world.set_mode("www.ebay.de", "items:100-105")
        wait_for_lines(run, r"watch: checked DE lego: 6 listings, 1 new$")
        wait_for(lambda: len(world.notices()) == 1, 30, "the one notification")

        warnings = run.warnings()
        self.assertEqual(len([w for w in warnings if "is damaged" in w]), 1, warnings)
        self.assertEqual(len([w for w in warnings if '"XX broken"' in w]), 1, warnings)
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


class StopWatchingTest(unittest.TestCase):
    def test_a_search_removed_while_its_check_runs_is_dropped(self):
        # The German page never comes; the American one does, to show the checks go on.
        world = WatchWorld(self, ["--mode-for", "www.ebay.de=hang", "--mode-for", "www.ebay.com=items:1-3"])
        session = world.session
        session.write_settings((FAST_CHECKS + "Search1=DE lego\nSearch2=US bike\n").encode())
        run = session.run()
        run.main_window()
        run.wait_for_log("watch: checking DE lego")

        # View, Watched Searches...; the first search is selected; Stop Watching.
        session.xdotool("key", "alt+v")
        session.xdotool("key", "h")
        run.wait_for_window(r"^Watched Searches$")
        session.xdotool("key", "alt+t")
        run.wait_for_log("watch: stopped watching DE lego")
        stopped = len(run.stderr())
        wait_for_lines(run, r"watch: checked US bike: 3 listings, 0 new$", count=2)
        session.xdotool("key", "Escape")

        after = run.stderr()[stopped:]
        self.assertNotIn("DE lego", after, "nothing more of the search that went")
        self.assertFalse(os.path.exists(seen_file(session, "DE lego")))
        settings = session.read_settings().decode()
        self.assertNotIn("DE lego", settings)
        self.assertIn("Search1=US bike", settings)
        self.assertEqual(world.notices(), [])
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


if __name__ == "__main__":
    unittest.main()
