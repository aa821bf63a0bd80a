"""The real program against faults from the person's own side: a print dialog open while a
later start replaces the tabs, and a key held down."""

import glob
import os
import re
import signal
import unittest

from vendrake_session import Session, crash_marks, vendrake_world, wait_for

SEARCH_BEGUN = "search begun"
TABS = ("Regular Search", "Deal Finder", "Free Shipping", "eBay Stores", "Want It Now", "Giving Works", "Reviews",
        "Price Comparison", "Price Trend")


def searched(session, host, keywords):
    return any(r["host"] == host and keywords in r["url"] for r in session.requests_made())


class PrintWhileTheTabsAreReplacedTest(unittest.TestCase):
    def test_print_pressed_after_a_later_start_changed_the_tabs_prints_and_the_request_follows(self):
        # Each later start asks for something that would take the printed page away: other
        # tabs in its place (compared sites), or another address for it.
        cases = [
            ("sites compared", ["--compare", "UK,FR", "vase"],
             lambda s: searched(s, "www.ebay.co.uk", "vase") and searched(s, "www.ebay.fr", "vase")),
            ("the classic addresses", ["--addresses", "classic", "--site", "US", "vase"],
             lambda s: searched(s, "deals.ebay.com", "Query=vase")),
        ]
        for name, args, carried_out in cases:
            with self.subTest(name):
                session = Session(self, bus=True)
                first = session.run()
                first.main_window()
                session.xdotool("type", "--delay", "30", "lamp")
                session.xdotool("key", "Return")
                first.wait_for_log("page loaded: Regular Search")
                session.xdotool("key", "ctrl+p")
                dialog = first.wait_for_window(r"^Print$")
                second = session.run(*args)
                self.assertEqual(second.proc.wait(timeout=30), 0, second.stderr())
                wait_for(lambda: "request from another start" in first.stderr(), 10, "the request taken")
                # The person goes to the list of printers, picks the first (the only one
                # here writes a file) and presses Print.
                session.xdotool("windowfocus", "--sync", dialog)
                session.xdotool("key", "Tab", "Down", "alt+p")

                def printed():
                    self.assertIsNone(first.proc.poll(), "ended:\n" + first.stderr())
                    return [p for p in glob.glob(os.path.join(session.root, "**", "*.pdf"), recursive=True)
                            if os.path.getsize(p) > 0]
                pdfs = wait_for(printed, 30, "the page printed to a file")
                with open(pdfs[0], "rb") as f:
                    self.assertTrue(f.read().startswith(b"%PDF"))
                # What the later start asked for is carried out once the dialog has gone.
                wait_for(lambda: carried_out(session), 30, "the later start's request carried out")
                self.assertEqual(first.end(signal.SIGTERM), 0, first.stderr())
                self.assertEqual(crash_marks(first.stderr()), [], first.stderr())
                self.assertIn(b"vase", session.read_settings(), "the search history saved")


class KeysInTheKeywordBoxTest(unittest.TestCase):
    def test_enter_held_down_searches_once(self):
        session = Session(self)
        run = session.run()
        run.main_window()
        session.xdotool("type", "--delay", "30", "lamp")
        session.xdotool("keydown", "Return")
        try:
            # Until the key has repeated, or a second search shows that it did.
            wait_for(lambda: run.stderr().count(SEARCH_BEGUN) > 1 or run.stderr().count("key repeat ignored") >= 10,
                     30, "Enter repeated")
        finally:
            session.xdotool("keyup", "Return")
        self.assertEqual(run.stderr().count(SEARCH_BEGUN), 1)
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())

    def test_enter_searches_while_the_page_in_front_keeps_asking(self):
        # The first tab, on a host of its own with the classic addresses, asks a question
        # every half second once answered.
        session = Session(self, web_args=["--mode-for", "rover.ebay.com=page:prompt-loop"])
        run = session.run("--addresses", "classic")
        run.main_window()
        session.xdotool("type", "--delay", "30", "lamp")
        session.xdotool("key", "Return")
        run.wait_for_log("a page in front asks")
        # The person goes back to the keyword box and searches again.
        session.xdotool("key", "ctrl+l")
        session.xdotool("type", "--delay", "30", "vase")
        session.xdotool("key", "Return")
        wait_for(lambda: run.stderr().count(SEARCH_BEGUN) == 2 and searched(session, "rover.ebay.com", "vase"),
                 30, "the second search")
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


def web_process_memory(run):
    """What the program's web processes hold of their own (RssAnon), in MB."""
    held = 0
    for pid in vendrake_world.descendants(run.program_pid()):
        if vendrake_world.process_name(pid) != "WebKitWebProces":
            continue
        try:
            with open("/proc/%d/status" % pid) as f:
                held += sum(int(line.split()[1]) for line in f if line.startswith("RssAnon:")) // 1024
        except OSError:
            pass
    return held


class PhotosInFrontTest(unittest.TestCase):
    def test_tabs_of_large_photos_brought_to_the_front_in_turn_keep_their_pages(self):
        # Five tabs, each with sixteen 4000x3000 photos shown small: the engine decodes a
        # tab's photos when it comes to the front: 135 to 165 MB each in this window, measured.
        session = Session(self, web_args=["--mode-for", "www.ebay.com=page:photos"])
        run = session.run()
        run.main_window()
        session.xdotool("type", "--delay", "30", "lamp")
        session.xdotool("key", "Return")
        wait_for(lambda: run.stderr().count("page loaded: ") - run.stderr().count("start page loaded: ") >= len(TABS),
                 60, "the results")
        loaded = run.stderr().count("page loaded: ")
        # Each tab's photos are decoded as it comes to the front, over several seconds.
        for tab in TABS[1:4]:
            held = web_process_memory(run)
            session.xdotool("key", "ctrl+Tab")
            wait_for(lambda: web_process_memory(run) > held + 100, 60, "the photos of %s decoding" % tab)
        readings = []

        def still():
            readings.append(web_process_memory(run))
            return len(readings) > 40 and max(readings[-40:]) - min(readings[-40:]) < 16
        wait_for(still, 90, "the web process done decoding")
        self.assertNotIn("MB: ending it", run.stderr(), "ended for memory")
        self.assertEqual(run.stderr().count("page loaded: "), loaded, "a tab loaded again")
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


class NetworkProcessEndedTest(unittest.TestCase):
    def test_loads_lost_with_the_network_process_are_sent_once_more(self):
        # The sites answer after a while, so the loads are under way when it ends.
        slow = [arg for host in ("www.ebay.com", "www.shopping.com", "www.pricetrends.com")
                for arg in ("--mode-for", host + "=slow:1500")]
        session = Session(self, web_args=slow)
        run = session.run()
        run.main_window()
        session.xdotool("type", "--delay", "30", "lamp")
        session.xdotool("key", "Return")
        # Once the first page has been asked for, and is on its way.
        wait_for(lambda: searched(session, "www.ebay.com", "lamp"), 30, "the first request")
        network = wait_for(lambda: [pid for pid in vendrake_world.descendants(run.program_pid())
                                    if vendrake_world.process_name(pid) == "WebKitNetworkPr"], 30,
                           "the network process")
        os.kill(network[0], signal.SIGKILL)
        # Every tab shows its results: the seven web pages and the two of the program's own.
        def results():
            return {title for title in TABS if re.search(r"\bpage loaded: %s (https?|res):" % title, run.stderr())}
        wait_for(lambda: len(results()) == len(TABS), 60, "every tab's results")
        self.assertNotIn("error page shown", run.stderr())
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


if __name__ == "__main__":
    unittest.main()
