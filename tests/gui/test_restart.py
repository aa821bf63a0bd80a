"""Vendrake across a restart, run as a person runs it: the real executable under its own
Xvfb, keywords typed with xdotool, the window closed by a termination signal. The loopback
fake web sets a cookie on the first run; the second run must send it back."""

import os
import signal
import unittest

from vendrake_session import Session


class RestartTest(unittest.TestCase):
    def run_and_search(self, session, keywords):
        run = session.run()
        # The keyword box has the focus at start, so typing goes straight in.
        run.main_window()
        before = len(session.requests_made())
        session.xdotool("type", "--delay", "30", keywords)
        session.xdotool("key", "Return")
        # Loaded, so the cookie it set is in the engine's jar.
        run.wait_for_log("page loaded: Regular Search http://rover.ebay.com/")
        rover = [r for r in session.requests_made()[before:] if r["host"] == "rover.ebay.com"]
        self.assertEqual(run.end(signal.SIGTERM), 0, "the program ends cleanly on SIGTERM")
        return rover

    def test_cookie_set_by_a_site_is_sent_again_after_a_restart(self):
        session = Session(self, web_args=["--mode-for", "rover.ebay.com=setcookie"])
        first = self.run_and_search(session, "red bike")
        self.assertNotIn("vendrake_test=1", first[0]["headers"].get("cookie", ""))
        self.assertTrue(os.path.exists(session.settings_path), "closing the window wrote the settings")
        second = self.run_and_search(session, "blue bike")
        self.assertIn("vendrake_test=1", second[0]["headers"].get("cookie", ""))
        self.assertFalse(os.path.exists(os.path.join(session.home, ".vendrake")))


if __name__ == "__main__":
    unittest.main()
