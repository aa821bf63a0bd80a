#!/usr/bin/env python3
"""Photos: what the shared web process holds for decoded pictures, in front and behind.

One run under its own Xvfb and the loopback fake web (tests/gui/vendrake_session.py),
with the five tabs of www.ebay.com each showing sixteen 4000x3000 photos at 200x150.
After the search the tabs come to the front one after another (Ctrl+Tab), --dwell
seconds each, then a tab without photos stays in front for --behind seconds. The web
process's RssAnon is read four times a second; printed: what it held once the pages had
loaded, the most it held while each tab was in front, the most it grew within 60 s (the
growth rule's window), what it held once every photo tab had been behind for --behind
seconds, and whether the program ended the process for memory.

Run through ctest's environment (VENDRAKE_EXE and the build's names), e.g.
  VENDRAKE_EXE=build/shell/vendrake python3 bench/photos.py
"""

import argparse
import os
import sys
import threading
import time
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "gui"))
from vendrake_session import Session, vendrake_world, wait_for  # noqa: E402

PHOTO_TABS = 5  # the tabs of www.ebay.com
RESULTS = 9


def rss_anon_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("RssAnon:"):
                    return int(line.split()[1]) // 1024
    except OSError:
        pass
    return 0


class Photos(unittest.TestCase):
    args = None

    def test_photos(self):
        session = Session(self, web_args=["--mode-for", "www.ebay.com=page:photos"])
        run = session.run()
        run.main_window()
        samples = []
        stop = threading.Event()

        def web_processes():
            return [p for p in vendrake_world.descendants(run.program_pid())
                    if vendrake_world.process_name(p) == "WebKitWebProces"]

        def sample():
            while not stop.is_set():
                samples.append((time.monotonic(), sum(rss_anon_mb(p) for p in web_processes())))
                time.sleep(0.25)

        session.xdotool("type", "--delay", "30", "lamp")
        session.xdotool("key", "Return")
        wait_for(lambda: run.stderr().count("page loaded: ") - run.stderr().count("start page loaded: ") >= RESULTS,
                 120, "the nine results")
        watcher = threading.Thread(target=sample, daemon=True)
        watcher.start()
        time.sleep(2)
        marks = [("loaded", time.monotonic())]
        for n in range(1, PHOTO_TABS + 1):
            if n > 1:
                session.xdotool("key", "ctrl+Tab")
            time.sleep(self.args.dwell)
            marks.append(("tab %d in front" % n, time.monotonic()))
        # Want It Now, a page of the program's own, comes next.
        session.xdotool("key", "ctrl+Tab")
        time.sleep(self.args.behind)
        marks.append(("photo tabs behind %d s" % self.args.behind, time.monotonic()))
        stop.set()
        watcher.join()
        start = 0.0
        for name, at in marks:
            held = [mb for t, mb in samples if start <= t <= at]
            print("%-24s most %5d MB, last %5d MB" % (name, max(held or [0]), held[-1] if held else 0))
            start = at
        growth = max((mb - min(m for t2, m in samples if t - 60 <= t2 <= t)) for t, mb in samples)
        print("most growth within 60 s: %d MB" % growth)
        print("ended for memory: %s" % ("MB: ending it" in run.stderr()))
        run.end()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dwell", type=float, default=8, help="seconds each photo tab stays in front")
    parser.add_argument("--behind", type=float, default=60, help="seconds the photo tabs stay behind")
    Photos.args = parser.parse_args()
    unittest.main(argv=[sys.argv[0]], verbosity=0)


if __name__ == "__main__":
    main()
