"""A package update replaces the program's file while the program runs. The running
program still serves its own start page: after the web process ends, the nine tabs
load their start page again, as before the update."""

import os
import shutil
import signal
import unittest

from vendrake_session import EXE, Session, crash_marks, vendrake_world, wait_for

START_PAGE_LOADED = "start page loaded: "
TABS = 9


def web_processes(parent):
    """The engine's web processes below `parent` (children, or grandchildren through
    the sandbox)."""
    return [pid for pid in vendrake_world.descendants(parent) - {parent}
            if vendrake_world.process_name(pid) == "WebKitWebProces"]


class UpdateWhileRunningTest(unittest.TestCase):
    def test_start_pages_load_again_after_the_file_was_replaced(self):
        session = Session(self)
        folder = os.path.join(session.root, "bin")
        os.mkdir(folder)
        exe = os.path.join(folder, "vendrake")
        shutil.copy2(EXE, exe)
        run = session.run(exe=exe)
        run.main_window()
        wait_for(lambda: run.stderr().count(START_PAGE_LOADED) >= TABS, 60,
                 "the nine start pages")

        # As dpkg does: the new file is written beside the old one and renamed over it.
        shutil.copy2(EXE, exe + ".new")
        os.replace(exe + ".new", exe)
        self.assertTrue(os.readlink("/proc/%d/exe" % run.program_pid()).endswith(" (deleted)"))

        pids = wait_for(lambda: web_processes(run.program_pid()), 30, "a web process")
        for pid in pids:
            os.kill(pid, signal.SIGKILL)
        run.wait_for_log("web process ended")
        wait_for(lambda: run.stderr().count(START_PAGE_LOADED) >= 2 * TABS, 60,
                 "the nine start pages once more")
        self.assertNotIn("refused navigation: res:", run.stderr())
        # Every view hears of the ending; it is the group's to log, once.
        self.assertEqual(run.stderr().count("web process ended"), 1, run.stderr())
        self.assertEqual(run.end(), 0)
        self.assertEqual(crash_marks(run.stderr()), [], run.stderr())


if __name__ == "__main__":
    unittest.main()
