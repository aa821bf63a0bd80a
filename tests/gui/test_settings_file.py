"""The real program with its settings file damaged, in the way, or out of reach: it starts,
says so in one line, ends on SIGTERM with status 0, and saves only what is sound, whole
and synced, or says in one line why it could not."""

import os
import re
import shutil
import signal
import subprocess
import unittest

from vendrake_session import Session, crash_marks, snapshot, vendrake_world

SOUND = b"[Workspace]\nStatusBar=0\nNote=kept\n"  # 3 lines
AFTER_DAMAGE = b"Dropped=yes\n"


def start_and_end(test, session, **run_args):
    """Runs the program until its window is up, then ends it with SIGTERM; gives the run."""
    run = session.run(**run_args)
    run.main_window()
    status = run.end(signal.SIGTERM)
    test.assertEqual(status, 0, "status %s\n%s" % (status, run.stderr()))
    test.assertEqual(crash_marks(run.stderr()), [], run.stderr())
    return run


class DamagedSettingsTest(unittest.TestCase):
    DAMAGE = [
        ("an entry without a name", b"=x\n"),
        ("a group given twice", b"[Workspace]\n"),
        ("a key given twice", b"statusbar=1\n"),
        ("a line without '='", b"Layout\n"),
        ("a group path through '..'", b"[a/../b]\n"),
        ("an unchangeable key", b"!Locked=1\n"),
        ("a value ending in a backslash", b"Folder=C:\\\n"),
        ("invalid UTF-8", b"Name=\xff\xfe\n"),
        ("a NUL byte", b"Name=a\x00b\n"),
        ("text after a group header", b"[Other] junk\n"),
    ]

    def test_the_sound_part_is_read_and_saved_and_the_rest_dropped_with_one_warning(self):
        session = Session(self)
        for name, damage in self.DAMAGE:
            with self.subTest(damage=name):
                session.write_settings(SOUND + damage + AFTER_DAMAGE)
                # No toolkit dialog holds the start up: the window comes.
                run = start_and_end(self, session)
                warnings = run.warnings()
                self.assertEqual(len(warnings), 1, warnings)
                self.assertIn(session.settings_path, warnings[0])
                self.assertIn("line 4", warnings[0])
                saved = session.read_settings()
                # The sound lines were read: the status bar stayed hidden, the note kept.
                self.assertIn(b"StatusBar=0\n", saved)
                self.assertIn(b"Note=kept\n", saved)
                self.assertNotIn(b"Dropped", saved)
                self.assertLessEqual(saved.count(damage), SOUND.count(damage), saved)

    def test_a_sound_file_gives_no_warning_and_keeps_what_the_program_does_not_write(self):
        session = Session(self)
        session.write_settings(b"; a comment\r\n[Other/Sub]\r\nName = \"  spaced\\tvalue\"\r\n" + SOUND)
        run = start_and_end(self, session)
        self.assertEqual(run.warnings(), [])
        saved = session.read_settings()
        self.assertIn(b"[Other/Sub]\n", saved)
        self.assertIn(b"Note=kept\n", saved)


def saved_workspace(session):
    """The [Workspace] entries of the saved settings: key -> value."""
    text = session.read_settings().decode()
    group = re.search(r"^\[Workspace\]\n((?:[^[].*\n?)*)", text, re.M).group(1)
    return dict(line.split("=", 1) for line in group.splitlines() if "=" in line)


class OutOfRangeSettingsTest(unittest.TestCase):
    WIDTH, HEIGHT = Session.SCREEN
    # What a hand-edited or damaged file may hold, the values saved back, and the
    # settings standard error names, one line each.
    CASES = [
        ("a flag above 1", b"StatusBar=2\n", {"StatusBar": "1"}, ["StatusBar"]),
        ("a flag below 0", b"StatusBar=-1\n", {"StatusBar": "0"}, ["StatusBar"]),
        ("a flag far above 1", b"Maximized=7\n", {}, ["Maximized"]),
        ("a zoom below the 32-bit range", b"Zoom=-2147483649\n", {"Zoom": "30"}, ["Zoom"]),
        ("a zoom longer than any integer", b"Zoom=" + b"9" * 30 + b"\n", {"Zoom": "300"}, ["Zoom"]),
        ("a zoom that is no number", b"Zoom=12abc\n", {"Zoom": "100"}, ["Zoom"]),
        ("a window larger than any screen", b"X=0\nY=0\nWidth=2147483647\nHeight=2147483647\n",
         {"Width": str(WIDTH), "Height": str(HEIGHT)}, ["Width", "Height"]),
    ]

    def test_each_value_is_brought_into_range_with_one_line_and_no_dialog(self):
        session = Session(self)
        for name, lines, saved, named in self.CASES:
            with self.subTest(case=name):
                session.write_settings(b"[Workspace]\n" + lines)
                run = session.run()
                window = run.main_window()
                left, top, width, height = run.window_geometry(window)
                self.assertTrue(width <= self.WIDTH and height <= self.HEIGHT, "a window of %dx%d" % (width, height))
                # The toolkit's "Vendrake Warning" box never comes.
                self.assertEqual(subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Warning"],
                                                env=session.env, capture_output=True, text=True).stdout, "")
                self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())
                self.assertEqual(crash_marks(run.stderr()), [], run.stderr())
                warnings = run.warnings()
                self.assertEqual(len(warnings), len(named), warnings)
                for key, line in zip(named, warnings):
                    self.assertIn("Workspace/" + key + "=", line)
                workspace = saved_workspace(session)
                for key, value in saved.items():
                    self.assertEqual(workspace.get(key), value, key)


class SavingTest(unittest.TestCase):
    @unittest.skipUnless(shutil.which("strace"), "needs strace")
    def test_the_new_file_is_synced_renamed_over_the_old_and_the_folder_synced(self):
        session = Session(self)
        session.write_settings(SOUND)
        trace = os.path.join(session.root, "trace")
        # The main thread only: that is where the window saves its settings.
        start_and_end(self, session, wrapper=["strace", "-qq", "-s", "512", "-o", trace, "-e",
                                              "trace=openat,fsync,fdatasync,close,rename,renameat,"
                                              "renameat2,unlink,unlinkat"])
        with open(trace) as f:
            calls = f.read().splitlines()
        folder, path = session.vendor_folder, session.settings_path

        def first(pattern, after=-1):
            """The first call after `after` that matches, and its match."""
            for i in range(after + 1, len(calls)):
                match = re.match(pattern, calls[i])
                if match:
                    return i, match
            self.fail("no %s after call %d in\n%s" % (pattern, after, "\n".join(calls[-60:])))

        created, match = first(r'openat\(AT_FDCWD, "(%s/\.Vendrake\.conf\.\w+)", [^)]*O_CREAT[^)]*\) = (\d+)'
                               % re.escape(folder))
        temporary, fd = match.group(1), match.group(2)
        # Each step after the one before, and the file's data on disk before its rename.
        synced, _ = first(r"fsync\(%s\) += 0" % fd, created)
        closed, _ = first(r"close\(%s\) += 0" % fd, created)
        renamed, _ = first(r'rename\("%s", "%s"\) += 0' % (re.escape(temporary), re.escape(path)), created)
        opened, match = first(r'openat\(AT_FDCWD, "%s", [^)]*O_DIRECTORY[^)]*\) = (\d+)' % re.escape(folder),
                              renamed)
        first(r"fsync\(%s\) += 0" % match.group(1), opened)
        self.assertLess(synced, closed)
        self.assertLess(closed, renamed)
        # The old file is never removed first: it is there until the new one takes its place.
        self.assertFalse([c for c in calls if c.startswith("unlink") and path in c], calls)
        self.assertEqual(os.listdir(folder), ["Vendrake.conf"])
        self.assertIn(b"[Workspace]", session.read_settings())

    def test_a_link_in_place_of_the_file_is_replaced_itself_and_the_file_it_names_left_as_it_was(self):
        # Whatever the link names, a settings file or another program's, it is never written.
        cases = [
            ("a settings file", SOUND),
            ("a shell's start file", b"export PATH=$HOME/bin:$PATH\nalias ll='ls -l'\n"),
        ]
        for name, content in cases:
            with self.subTest(target=name):
                session = Session(self)
                elsewhere = os.path.join(session.root, "dotfiles")
                os.mkdir(elsewhere)
                target = os.path.join(elsewhere, "named")
                with open(target, "wb") as f:
                    f.write(content)
                os.chmod(target, 0o644)
                os.makedirs(session.vendor_folder)
                os.symlink(target, session.settings_path)
                run = start_and_end(self, session)
                said = [w for w in run.warnings() if "was a link to " + target in w]
                self.assertEqual(len(said), 1, run.warnings())
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), content)
                self.assertEqual(os.stat(target).st_mode & 0o777, 0o644)
                self.assertFalse(os.path.islink(session.settings_path))
                self.assertIn(b"LayoutTools=", session.read_settings())
                if content == SOUND:
                    self.assertIn(b"StatusBar=0\n", session.read_settings(), "read through the link")
                self.assertEqual(sorted(os.listdir(elsewhere)), ["named"])
                # A second run finds a file of its own and says nothing of links.
                again = start_and_end(self, session)
                self.assertFalse([w for w in again.warnings() if "link" in w], again.warnings())

    def test_whatever_stands_in_the_way_the_start_goes_on_and_a_failed_save_is_one_line(self):
        cases = [
            ("a FIFO in place of the file", lambda s: (os.makedirs(s.vendor_folder),
                                                       os.mkfifo(s.settings_path))),
            ("a folder in place of the file", lambda s: os.makedirs(os.path.join(s.settings_path, "inside"))),
            ("a file in place of the folder", lambda s: open(s.vendor_folder, "wb").close()),
        ]
        for name, put_in_the_way in cases:
            with self.subTest(case=name):
                session = Session(self)
                put_in_the_way(session)
                before = snapshot(session.config)
                run = start_and_end(self, session)
                warnings = run.warnings()
                # One line when the settings could not be read, one when they were not saved.
                self.assertEqual(len(warnings), 2, warnings)
                self.assertIn("not saved", warnings[1])
                self.assertEqual(snapshot(session.config), before, "left as it was, no file behind")

    def test_when_the_settings_cannot_be_saved_the_searches_are_kept_nowhere(self):
        session = Session(self)
        os.makedirs(os.path.join(session.settings_path, "inside"))
        run = session.run()
        run.main_window()
        session.xdotool("type", "--delay", "30", "secret lamp")
        session.xdotool("key", "Return")
        run.wait_for_log("page loaded: Regular Search")
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())
        self.assertIn("not saved", run.warnings()[-1])
        for folder in ("home", "config", "work"):
            for name, content in (snapshot(os.path.join(session.root, folder)) or {}).items():
                self.assertNotIn(b"secret lamp", content if isinstance(content, bytes) else b"", name)


class NoHomeTest(unittest.TestCase):
    def test_without_a_home_nothing_is_read_or_written_anywhere(self):
        shared = os.path.join("/tmp", vendrake_world.build_value("VENDOR_FOLDER"))
        for env in ({"HOME": None, "XDG_CONFIG_HOME": None},
                    {"HOME": None, "XDG_CONFIG_HOME": "relative/config"},
                    {"HOME": "relative/home", "XDG_CONFIG_HOME": ""}):
            with self.subTest(**env):
                session = Session(self)
                before = snapshot(shared), snapshot(session.root)
                run = start_and_end(self, session, env_changes=env)
                self.assertEqual(snapshot(shared), before[0], "nothing in a shared folder")
                warnings = run.warnings()
                self.assertEqual(len(warnings), 1, warnings)
                self.assertIn("HOME", warnings[0])
                # Nor in the home, config or working folder (where a relative path would go).
                def mine(tree):
                    return {k: v for k, v in tree.items() if k.split(os.sep)[0] in ("home", "config", "work")}
                self.assertEqual(mine(snapshot(session.root)), mine(before[1]))


class WebDataWithoutAHomeTest(unittest.TestCase):
    # The environment, and the folder (in the test's) where the cookies are then kept;
    # None: for the run only, which standard error says in one line.
    CASES = [
        ("a relative HOME", {"HOME": "relhomedir", "XDG_DATA_HOME": None, "XDG_CACHE_HOME": None}, None),
        ("no HOME", {"HOME": None, "XDG_DATA_HOME": None, "XDG_CACHE_HOME": None}, None),
        ("relative data and cache folders", {"XDG_DATA_HOME": "reldata", "XDG_CACHE_HOME": "relcache"},
         "home/.local/share"),
    ]

    def test_cookies_and_cache_go_to_the_home_or_nowhere_never_to_the_working_folder(self):
        for name, env, kept in self.CASES:
            with self.subTest(case=name):
                # The first page sets a cookie, which the engine writes where it keeps them.
                session = Session(self, web_args=["--mode-for", "www.ebay.com=setcookie"])
                run = session.run(env_changes=env)
                run.main_window()
                session.xdotool("type", "--delay", "30", "red bike")
                session.xdotool("key", "Return")
                run.wait_for_log("page loaded: Regular Search https://www.ebay.com/")
                self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())
                self.assertEqual(snapshot(session.work), {}, "nothing in the working folder")
                cookies = [path for path in snapshot(session.root) if path.endswith("cookies.sqlite")]
                said = [line for line in run.warnings() if "cookies" in line]
                if kept:
                    self.assertEqual(cookies, [os.path.join(kept, vendrake_world.build_value("VENDOR_FOLDER"),
                                                            "cookies.sqlite")])
                    self.assertEqual(said, [])
                else:
                    self.assertEqual(cookies, [])
                    self.assertEqual(len(said), 1, run.warnings())


class FloatingToolbarTest(unittest.TestCase):
    def with_the_toolbar_floating_at(self, settings, x, y):
        text = settings.decode()
        layout = re.search(r"^Layout=(.*)$", text, re.M).group(1)

        def float_pane(match):
            fields = dict(field.split("=", 1) for field in match.group(0).split(";"))
            fields["state"] = str(int(fields["state"]) | 1)  # wxAuiPaneInfo::optionFloating
            fields.update(floatx=str(x), floaty=str(y), floatw=fields["bestw"], floath=fields["besth"])
            return ";".join("%s=%s" % item for item in fields.items())
        changed = re.sub(r"name=Standard;[^|]*", float_pane, layout)
        self.assertNotEqual(changed, layout)
        return text.replace(layout, changed).encode()

    def test_a_toolbar_stored_floating_off_screen_is_placed_on_the_screen(self):
        session = Session(self)
        start_and_end(self, session)  # writes the default layout
        default = session.read_settings()
        width, height = Session.SCREEN
        for x, y in ((50000, 50000), (-50000, -50000), (width - 20, height - 20)):
            with self.subTest(x=x, y=y):
                session.write_settings(self.with_the_toolbar_floating_at(default, x, y))
                run = session.run()
                run.main_window()
                left, top, w, h = run.window_geometry(run.wait_for_window(r"^Standard$"))
                self.assertTrue(0 <= left and left + w <= width and 0 <= top and top + h <= height,
                                "the floating toolbar at %d,%d %dx%d" % (left, top, w, h))
                self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())



class UnregisterBoxTest(unittest.TestCase):
    def test_the_box_that_says_the_settings_are_gone_is_dark_as_the_others_and_ends_on_enter(self):
        session = Session(self)
        session.write_settings(b"[Workspace]\nStatusBar=0\n")
        run = session.run("-Unregister")
        box = run.wait_for_window(r"^Vendrake$")
        # The dark theme's boxes are near black, the light theme's near white.
        mean = float(subprocess.run(["import", "-window", box, "-format", "%[fx:mean]", "info:"],
                                    env=session.env, capture_output=True, text=True, check=True,
                                    timeout=60).stdout)
        self.assertLess(mean, 0.5, "the box is light: mean brightness %.2f" % mean)
        session.xdotool("windowfocus", "--sync", box)
        session.xdotool("key", "Return")
        self.assertEqual(run.proc.wait(timeout=30), 0, run.stderr())
        self.assertFalse(os.path.exists(session.settings_path))

if __name__ == "__main__":
    unittest.main()
