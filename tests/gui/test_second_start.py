"""Vendrake started while it runs: the real executable twice on one session bus of the
test's own, under one Xvfb. The second start hands its request (a search, a file, or
nothing but itself) to the running window and ends; the window carries it out and comes
to the front. Without a session bus, a start with a site and keywords searches at once."""

import os
import re
import subprocess
import signal
import unittest

from vendrake_session import Session, crash_marks, vendrake_world, wait_for
from test_settings_file import FloatingToolbarTest, start_and_end

HANDED_OVER = "request handed to the running window"
MAX_KEYWORDS = 10000  # characters the keyword box takes
APP_ID = vendrake_world.build_value("APP_ID")
APP_PATH = "/" + APP_ID.replace(".", "/")
TAKEN = "request from another start"


def searched(session, host, keywords):
    """Whether the fake web has had a request for `host` with `keywords` in it."""
    return any(r["host"] == host and keywords in r["url"] for r in session.requests_made())


class SecondStartTest(unittest.TestCase):
    def test_a_second_start_hands_its_request_to_the_running_window_which_comes_to_the_front(self):
        session = Session(self, bus=True)
        first = session.run()
        window = first.main_window()
        # Another program's window over Vendrake's, as a person's desktop has them.
        session.start(["xmessage", "-geometry", "%dx%d+0+0" % Session.SCREEN, "in front"], env=session.env,
                      stderr=subprocess.DEVNULL)
        cover = first.wait_for_window(r"^xmessage$")
        elsewhere = os.path.join(session.root, "elsewhere")
        os.mkdir(elsewhere)
        with open(os.path.join(elsewhere, "notes.txt"), "w") as f:
            f.write("notes")

        steps = [
            ("a search", ["--site", "UK", "red", "bike"], {},
             lambda: searched(session, "www.ebay.co.uk", "red%20bike")),
            ("a search with the classic addresses", ["--addresses", "classic", "--site", "UK", "tea"], {},
             lambda: searched(session, "deals.ebay.co.uk", "Query=tea&")),
            ("a file named from another folder", ["notes.txt"], {"cwd": elsewhere},
             lambda: first.wait_for_window(r"^notes\.txt - Vendrake$")),
            ("a new search", ["--new-search"], {}, lambda: True),
            ("a plain start", [], {}, lambda: True),
            ("three sites compared", ["--compare", "UK,DE,FR", "red", "bike"], {},
             lambda: all(searched(session, host, "_nkw=red%20bike&_sop=15&LH_PrefLoc=1")
                         for host in ("www.ebay.co.uk", "www.ebay.de", "www.ebay.fr"))),
            # A site asks for its services, also while sites are compared.
            ("a site's search after the comparison", ["--site", "DE", "zweite", "Suche"], {},
             lambda: searched(session, "deals.ebay.de", "Query=zweite%20Suche&")),
        ]
        for taken, (name, args, run_args, done) in enumerate(steps, start=1):
            with self.subTest(name):
                session.xdotool("windowraise", cover)
                wait_for(lambda: session.stacking()[0] == cover, 10, "the other window in front")
                second = session.run(*args, **run_args)
                self.assertEqual(second.proc.wait(timeout=30), 0, second.stderr())
                self.assertIn(HANDED_OVER, second.stderr())
                self.assertNotIn("window shown", second.stderr())
                wait_for(lambda: first.stderr().count(TAKEN) == taken, 10, "the request taken")
                wait_for(done, 30, "the request carried out")
                wait_for(lambda: session.stacking()[0] == window, 10, "Vendrake's window in front")
        self.assertEqual([r["url"] for r in session.requests_made()
                          if "zweite" in r["url"] and "_sop=15" in r["url"]], [],
                         "the compared sites searched the site's keywords")
        self.assertEqual(first.end(signal.SIGTERM), 0, first.stderr())
        self.assertEqual(crash_marks(first.stderr()), [], first.stderr())
        # The set a later start chose is kept, as the View menu's choice is.
        self.assertIn(b"Addresses=classic", session.read_settings())
        # So are the sites compared, and that the services came back in front.
        self.assertIn(b"Sites=UK,DE,FR", session.read_settings())
        self.assertIn(b"Showing=0", session.read_settings())

    def test_a_later_start_that_cannot_be_carried_out_says_so_itself_and_raises_nothing(self):
        session = Session(self, bus=True)
        first = session.run()
        first.main_window()
        session.start(["xmessage", "-geometry", "%dx%d+0+0" % Session.SCREEN, "in front"], env=session.env,
                      stderr=subprocess.DEVNULL)
        cover = first.wait_for_window(r"^xmessage$")
        session.xdotool("windowraise", cover)
        wait_for(lambda: session.stacking()[0] == cover, 10, "the other window in front")
        too_long = "k" * (MAX_KEYWORDS + 1)
        cases = [
            ("keywords longer than the box takes", ["--site", "US", too_long], 2, "at most %d" % MAX_KEYWORDS),
            ("keywords of 10,000 two-byte letters and one more", ["--site", "DE", "\u00e9" * (MAX_KEYWORDS + 1)], 2,
             "at most %d" % MAX_KEYWORDS),
            ("a file that is not there", ["/nonexistent/file"], 1, "Cannot open"),
            ("a folder", [session.root], 1, "it is a folder"),
            ("one site to compare", ["--compare", "UK", "lamp"], 2, "names 1 site; compare 2 to 9"),
            ("India to compare", ["--compare=UK,IN", "lamp"], 2, "eBay no longer runs the site 'IN'"),
        ]
        for name, args, status, said in cases:
            with self.subTest(name):
                second = session.run(*args)
                self.assertEqual(second.proc.wait(timeout=30), status, second.stderr())
                self.assertIn(said, second.stderr())
                self.assertNotIn(HANDED_OVER, second.stderr())
        # Thirty at once, as a script or a file manager may start them.
        starts = [session.run("/nonexistent/file%d" % i) for i in range(30)]
        self.assertEqual([s.proc.wait(timeout=60) for s in starts], [1] * 30)
        # A caller on the bus skips those checks: the window refuses such requests itself.
        for request in ("{'keywords': <b'%s'>}" % too_long, "{'path': <b'/nonexistent/file'>}"):
            subprocess.run(["gdbus", "call", "--session", "--dest", APP_ID, "--object-path", APP_PATH,
                            "--method", "org.gtk.Actions.Activate", "request", "[<%s>]" % request, "{}"],
                           env=session.env, check=True, capture_output=True, timeout=30)
        wait_for(lambda: first.stderr().count("a request from another start was refused") == 2, 10,
                 "both requests refused")
        # Nothing came up, nothing came to the front, and a sound request still goes through.
        self.assertEqual(session.stacking()[0], cover)
        self.assertEqual(subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vendrake$"],
                                        env=session.env, capture_output=True, text=True).stdout, "")
        self.assertEqual(session.run("--site", "UK", "red", "bike").proc.wait(timeout=30), 0)
        wait_for(lambda: searched(session, "www.ebay.co.uk", "red%20bike"), 30, "the search on ebay.co.uk")
        self.assertEqual(first.end(signal.SIGTERM), 0, first.stderr())
        self.assertEqual(crash_marks(first.stderr()), [], first.stderr())

    def test_a_first_start_with_keywords_longer_than_the_box_takes_ends_at_once(self):
        session = Session(self)
        run = session.run("--site", "US", "k" * (MAX_KEYWORDS + 1))
        self.assertEqual(run.proc.wait(timeout=30), 2, run.stderr())
        self.assertIn("at most %d" % MAX_KEYWORDS, run.stderr())
        self.assertNotIn("window shown", run.stderr())

    def test_with_no_copy_running_a_start_with_a_site_and_keywords_searches_at_once(self):
        # Without a session bus, too: there is no other copy to find.
        session = Session(self)
        run = session.run("--site", "de", "desk", "lamp")
        run.main_window()
        wait_for(lambda: searched(session, "www.ebay.de", "desk%20lamp"), 30, "the search on ebay.de")
        self.assertNotIn(HANDED_OVER, run.stderr())
        # The search replaces start pages still on their way, which is nothing refused.
        self.assertNotIn("refused navigation", run.stderr())
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())
        self.assertIn(b"Site=DE", session.read_settings())



class FloatingToolbarAfterASecondStartTest(unittest.TestCase):
    def stacked(self, session):
        """The client windows, the top one first, as the window manager stacks them."""
        out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=session.env,
                             capture_output=True, text=True, check=True, timeout=30).stdout
        return [str(int(window, 16)) for window in reversed(re.findall(r"0x[0-9a-f]+", out))]

    def start_with_a_floating_toolbar(self, session):
        """The program started with its toolbar floating, once it is in front of the window:
        the run, the window and the toolbar, and whether the toolbar is in front now."""
        start_and_end(self, session)  # writes the default layout
        session.write_settings(FloatingToolbarTest.with_the_toolbar_floating_at(self, session.read_settings(), 300, 300))
        run = session.run()
        run.wait_for_log("window shown")
        window = run.wait_for_window(r" - Vendrake$")
        bar = run.wait_for_window(r"^Standard$")

        def in_front():
            stacked = self.stacked(session)
            return stacked.index(bar) < stacked.index(window)
        wait_for(in_front, 10, "the toolbar in front of the window")
        return run, window, in_front

    def test_a_floating_toolbar_stays_in_front_of_the_window_a_second_start_brings_forward(self):
        session = Session(self, bus=True, window_manager=True)
        first, _, in_front = self.start_with_a_floating_toolbar(session)
        second = session.run("--site", "UK", "green", "cup")
        self.assertEqual(second.proc.wait(timeout=30), 0, second.stderr())
        wait_for(lambda: searched(session, "www.ebay.co.uk", "green%20cup"), 30, "the search carried out")
        first.wait_for_log("page loaded: Regular Search https://www.ebay.co.uk/")
        self.assertTrue(in_front(), "the toolbar went behind the window")
        self.assertEqual(first.end(signal.SIGTERM), 0, first.stderr())

    def test_a_click_on_the_window_brings_its_floating_toolbar_back_in_front(self):
        session = Session(self, window_manager=True)
        run, window, in_front = self.start_with_a_floating_toolbar(session)
        # The form under the menu bar, and the page in front (the engine's own view, whose
        # clicks wx hears through the native window it wraps).
        for place, x, y in (("the form", 600, 70), ("the page", 600, 500)):
            with self.subTest(place):
                # Something stacks the window over its toolbar (here a raise from outside,
                # as a pager or a script may do); the window stays the active one.
                session.xdotool("windowraise", window)
                wait_for(lambda: not in_front(), 10, "the window over the toolbar")
                session.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")
                wait_for(in_front, 10, f"the toolbar back in front after a click on {place}")
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


if __name__ == "__main__":
    unittest.main()
