"""The command line of the real vendrake executable, run as processes.

Run through ctest (ctest --test-dir build -L cli), which passes the executable
($VENDRAKE_EXE, else build/shell/vendrake) and the build's names and version.

Every process runs with DISPLAY and WAYLAND_DISPLAY unset, in a fresh temporary
XDG_CONFIG_HOME, HOME and working folder, with its standard input closed and a time
limit. Nothing here starts a window: every case either ends before the toolkit starts
or is refused for want of a display.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
from vendrake_world import SETTINGS_FILE, TOP, Folders, build_value, snapshot  # noqa: E402

EXE = os.environ.get("VENDRAKE_EXE") or os.path.join(TOP, "build", "shell", "vendrake")
TIMEOUT = 30

VENDOR_FOLDER = build_value("VENDOR_FOLDER")
VERSION_TEXT = build_value("VERSION_TEXT")
SETTINGS_TEXT = b"[Workspace]\nMaximized=1\nToolbarDock=4\n"
UNREGISTER_MESSAGE = "The settings file (if there was one) has been deleted."


def setUpModule():
    if not os.access(EXE, os.X_OK):
        raise RuntimeError("no executable at %s; build first or set VENDRAKE_EXE" % EXE)


class Sandbox(Folders):
    """A temporary config folder, home folder and working folder for one or more runs."""

    def __init__(self, test):
        super().__init__(prefix="vendrake-cli-")
        test.addCleanup(self.cleanup)

    def write_settings(self, data=SETTINGS_TEXT):
        return super().write_settings(data)

    def write_file(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def state(self):
        """What the program could have changed: the config and home folders."""
        return snapshot(self.config), snapshot(self.home)

    def run(self, *args, env_changes=None):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        env["XDG_CONFIG_HOME"] = self.config
        env["HOME"] = self.home
        for key, value in (env_changes or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        try:
            return subprocess.run([EXE, *args], cwd=self.work, env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  encoding="utf-8", errors="replace", timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise AssertionError("vendrake %r did not end within %d s" % (args, TIMEOUT))


class CliTestCase(unittest.TestCase):
    maxDiff = None

    def sandbox(self):
        return Sandbox(self)

    def assertOneLine(self, text, what="standard error"):
        self.assertTrue(text.endswith("\n") and text.count("\n") == 1 and text.strip(),
                        "%s is not exactly one line: %r" % (what, text))

    def assertUsageError(self, result):
        """A command line refused as a whole: status 2, one line on stderr, no stdout."""
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertOneLine(result.stderr)
        self.assertTrue(result.stderr.startswith("vendrake: "), result.stderr)


class HelpAndVersionTest(CliTestCase):
    def test_help_prints_usage_without_a_display(self):
        for args in (["--help"], ["-HELP"], ["report.txt", "--help"]):
            with self.subTest(args=args):
                box = self.sandbox()
                before = box.state()
                result = box.run(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith("Usage: vendrake"), result.stdout)
                self.assertIn("--version", result.stdout)
                self.assertIn("--site CODE", result.stdout)
                self.assertIn("UK    United Kingdom", result.stdout)
                self.assertEqual(result.stderr, "")
                self.assertEqual(box.state(), before)

    def test_help_speaks_the_users_language_and_still_fits_a_terminal(self):
        # LANGUAGE picks the catalogue once the locale is not C; de_DE.UTF-8 is the locale
        # the test set-up generates.
        first_lines = {"": "Usage: vendrake", "de": "Aufruf: vendrake", "fr": "Usage : vendrake",
                       "es": "Uso: vendrake", "it": "Uso: vendrake"}
        for language, first in first_lines.items():
            with self.subTest(language=language or "C"):
                changes = {"LANG": "de_DE.UTF-8", "LC_ALL": None, "LANGUAGE": language} if language else \
                    {"LANG": "C.UTF-8", "LC_ALL": None, "LANGUAGE": None}
                result = self.sandbox().run("--help", env_changes=changes)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(first), result.stdout)
                # The switches and the sites' codes are the same in every language.
                for fixed in ("--site", "--new-search", "-Unregister", "UK    United Kingdom", "http_proxy"):
                    self.assertIn(fixed, result.stdout)
                for line in result.stdout.splitlines():
                    self.assertLessEqual(len(line), 80, line)

    def test_version_prints_exactly_the_version(self):
        for args in (["--version"], ["-Version"]):
            with self.subTest(args=args):
                box = self.sandbox()
                before = box.state()
                result = box.run(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, VERSION_TEXT + "\n")
                self.assertEqual(result.stderr, "")
                self.assertEqual(box.state(), before)

    def test_help_or_version_beside_unregister_deletes_nothing(self):
        for args, stdout_start in ((["-Unregister", "--help"], "Usage: vendrake"),
                                   (["--version", "-Unregister"], VERSION_TEXT + "\n")):
            with self.subTest(args=args):
                box = self.sandbox()
                box.write_settings()
                before = box.state()
                result = box.run(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(stdout_start), result.stdout)
                self.assertNotIn(UNREGISTER_MESSAGE, result.stdout)
                self.assertEqual(box.state(), before)


class RefusedCommandLineTest(CliTestCase):
    def test_unknown_switch_is_named_with_the_help_hint(self):
        cases = [
            (["--bogus"], "--bogus"),
            (["-Frobnicate"], "-Frobnicate"),
            # "dde" and "p" match only as written.
            (["-DDE"], "-DDE"),
            (["-P", "report.txt"], "-P"),
            # Refused even beside a switch that would otherwise answer or act.
            (["--help", "--nope"], "--nope"),
            (["-Register", "-x"], "-x"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                box = self.sandbox()
                result = box.run(*args)
                self.assertUsageError(result)
                self.assertIn("'%s'" % named, result.stderr)
                self.assertIn("--help", result.stderr)

    def test_malformed_line_changes_nothing(self):
        # Each of these holds an action that would delete the settings if the line were
        # carried out in part.
        cases = [
            ["-p"],
            ["-pt", "report.txt"],
            ["-Unregister", "-p"],
            ["-Unregister", "--bogus"],
            ["--unregserver", "-pt", "report.txt", "Laser"],
            ["-Unregister", "--display"],
        ]
        for args in cases:
            with self.subTest(args=args):
                box = self.sandbox()
                box.write_settings()
                before = box.state()
                result = box.run(*args)
                self.assertUsageError(result)
                self.assertEqual(box.state(), before)


class SiteTest(CliTestCase):
    # The sites' codes, in the order of the site list.
    CODES = ["US", "AU", "AT", "BENL", "BEFR", "CA", "FR", "DE", "IN", "IT", "IE", "NL", "SG", "ES",
             "CH", "UK"]

    def test_an_unknown_or_missing_site_is_refused_with_the_list_of_codes(self):
        for args, named in ((["--site", "GB", "tea"], "'GB'"), (["--SITE=atlantis"], "'atlantis'"),
                            (["lamp", "--site"], "'--site'"), (["--site", "UK", "--site", "XX"], "'XX'")):
            with self.subTest(args=args):
                box = self.sandbox()
                box.write_settings()
                before = box.state()
                result = box.run(*args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                first, *rows = result.stderr.splitlines()
                self.assertTrue(first.startswith("vendrake: "), first)
                self.assertIn(named, first)
                self.assertEqual([row.split()[0] for row in rows], self.CODES, result.stderr)
                self.assertIn("ebay.co.uk", result.stderr)
                self.assertEqual(box.state(), before)

    def test_sites_to_compare_with_control_characters_are_refused_and_shown_escaped(self):
        for args, named in ((["--compare", "U\x01K,FR", "lamp"], "'U\\x01K'"),
                            (["--compare=UK,\x1b[2J\x7f", "lamp"], "'\\x1B[2J\\x7F'")):
            with self.subTest(args=args):
                result = self.sandbox().run(*args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(named, result.stderr)
                controls = [c for c in result.stderr if (c < " " and c != "\n") or c == "\x7f"]
                self.assertEqual(controls, [], repr(result.stderr))

    def test_a_known_site_by_code_or_domain_starts_as_any_start_does(self):
        # Without a display that is the one-line refusal, not a usage error.
        expected = self.sandbox().run().stderr
        for args in (["--site", "uk", "red", "bike"], ["--site=ebay.de"], ["--new-search"]):
            with self.subTest(args=args):
                result = self.sandbox().run(*args)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, expected)


class CompareTest(CliTestCase):
    LIVE_CODES = [code for code in SiteTest.CODES if code != "IN"]
    GERMAN = {"LANG": "de_DE.UTF-8", "LC_ALL": None, "LANGUAGE": "de"}
    FRENCH = {"LANG": "de_DE.UTF-8", "LC_ALL": None, "LANGUAGE": "fr"}
    TEN = "US,AU,AT,BENL,CA,FR,DE,IT,UK,IE"

    def test_a_list_that_cannot_be_compared_gets_one_line_that_offers_only_live_sites(self):
        cases = [
            (["--compare", "UK,IN", "lamp"], None, "eBay no longer runs the site 'IN' (ebay.in)"),
            (["--compare", "UK"], None, "the site list 'UK' names 1 site; compare 2 to 9"),
            (["--compare=" + self.TEN], None, "names 10 sites; compare 2 to 9"),
            (["lamp", "--compare"], None, "option '--compare' needs 2 to 9 sites"),
            (["--compare", "UK"], self.GERMAN, "nennt 1 Website;"),
            (["--compare", self.TEN], self.GERMAN, "nennt 10 Websites;"),
            (["--compare", "UK"], self.FRENCH, "nomme 1 site\u00a0;"),
            (["--compare", self.TEN], self.FRENCH, "nomme 10 sites\u00a0;"),
        ]
        for args, env, said in cases:
            with self.subTest(args=args, env=env):
                result = self.sandbox().run(*args, env_changes=env)
                self.assertUsageError(result)
                self.assertIn(said, result.stderr)
                offered = result.stderr.strip().rsplit(": ", 1)[1].split(", ")
                self.assertEqual(offered, self.LIVE_CODES, result.stderr)


class NoDisplayTest(CliTestCase):
    def plain_start_error(self):
        return self.sandbox().run().stderr

    def test_plain_start_says_so_in_one_line(self):
        for args in ([], ["report.txt"], ["-Embedding"], ["-Automation", "report.txt"]):
            with self.subTest(args=args):
                box = self.sandbox()
                box.write_file("report.txt", b"x")
                before = box.state()
                result = box.run(*args)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(result.stdout, "")
                self.assertOneLine(result.stderr)
                self.assertIn("display", result.stderr.lower())
                self.assertEqual(box.state(), before)

    def test_empty_display_variables_count_as_none(self):
        box = self.sandbox()
        result = box.run(env_changes={"DISPLAY": "", "WAYLAND_DISPLAY": ""})
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.stderr, self.plain_start_error())

    def test_argument_that_is_not_a_switch_is_a_file_to_open(self):
        # Each of these would end at once, display or not, if it were taken for a
        # switch; as a file to open it needs a display and is refused for want of one.
        cases = [
            ["/Register"],
            ["/Unregister"],
            ["/dde"],
            ["/help"],
            ["/p", "report.txt"],
            ["--", "-Unregister"],
            ["--", "--bogus"],
            ["-"],
        ]
        expected_error = self.plain_start_error()
        for args in cases:
            with self.subTest(args=args):
                box = self.sandbox()
                box.write_settings()
                before = box.state()
                result = box.run(*args)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, expected_error)
                self.assertEqual(box.state(), before)


class RegisterTest(CliTestCase):
    VARIANTS = [
        ["-Register"],
        ["--regserver"],
        ["-RegisterPerUser"],
        ["--REGSERVERPERUSER"],
        ["-Regserver", "-Embedding", "-Automation"],
    ]

    def test_register_ends_without_writing_settings(self):
        for args in self.VARIANTS:
            with self.subTest(args=args):
                box = self.sandbox()
                result = box.run(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, "")
                # No vendor folder, no ~/.config, no dot-folder in the home folder.
                self.assertEqual(box.state(), ({}, {}))

    def test_register_leaves_existing_settings_untouched(self):
        for args in self.VARIANTS:
            with self.subTest(args=args):
                box = self.sandbox()
                path = box.write_settings()
                os.utime(path, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
                before = box.state()
                result = box.run(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(box.state(), before)
                self.assertEqual(os.stat(path).st_mtime_ns, 1_000_000_000_000_000_000)


class UnregisterTest(CliTestCase):
    def test_deletes_settings_and_empty_vendor_folder_with_message(self):
        for args in (["-Unregister"], ["--unregserver"], ["-UnregisterPerUser"],
                     ["-UNREGSERVERPERUSER", "-Automation"]):
            with self.subTest(args=args):
                box = self.sandbox()
                box.write_settings()
                # Another program's settings beside ours stay where they are.
                other = os.path.join(box.config, "Other Vendor", "other.conf")
                os.makedirs(os.path.dirname(other))
                with open(other, "wb") as f:
                    f.write(b"keep")
                result = box.run(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, UNREGISTER_MESSAGE + "\n")
                self.assertEqual(result.stderr, "")
                self.assertEqual(snapshot(box.config),
                                 {"Other Vendor": "folder",
                                  os.path.join("Other Vendor", "other.conf"): b"keep"})

    def test_the_message_speaks_the_users_language(self):
        said = {"de": "Die Einstellungsdatei wurde gelöscht", "fr": "Le fichier des réglages a été supprimé",
                "es": "Se ha borrado el archivo de ajustes", "it": "Il file delle impostazioni è stato eliminato"}
        for language, start in said.items():
            with self.subTest(language=language):
                box = self.sandbox()
                box.write_settings()
                result = box.run("-Unregister",
                                 env_changes={"LANG": "de_DE.UTF-8", "LC_ALL": None, "LANGUAGE": language})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(start), result.stdout)
                self.assertEqual(box.state(), ({}, {}))

    def test_embedding_deletes_silently(self):
        for args in (["-Unregister", "-Embedding"], ["-embedding", "--unregserver"],
                     ["-Automation", "-UnregisterPerUser", "--EMBEDDING"]):
            with self.subTest(args=args):
                box = self.sandbox()
                box.write_settings()
                result = box.run(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, "")
                self.assertEqual(box.state(), ({}, {}))

    def test_vendor_folder_with_other_files_stays(self):
        for embedding in ([], ["-Embedding"]):
            with self.subTest(embedding=embedding):
                box = self.sandbox()
                box.write_settings()
                notes = os.path.join(box.vendor_folder, "notes.txt")
                with open(notes, "wb") as f:
                    f.write(b"mine")
                result = box.run("-Unregister", *embedding)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout,
                                 "" if embedding else UNREGISTER_MESSAGE + "\n")
                self.assertEqual(snapshot(box.config),
                                 {VENDOR_FOLDER: "folder",
                                  os.path.join(VENDOR_FOLDER, "notes.txt"): b"mine"})

    def test_without_settings_creates_nothing(self):
        for prepare in ("nothing", "empty vendor folder"):
            with self.subTest(prepare=prepare):
                box = self.sandbox()
                if prepare == "empty vendor folder":
                    os.mkdir(box.vendor_folder)
                result = box.run("-Unregister")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, UNREGISTER_MESSAGE + "\n")
                self.assertEqual(box.state(), ({}, {}))

    def test_settings_that_cannot_be_removed_are_reported(self):
        # A folder in the settings file's place cannot be removed as a file; running as
        # root, this is a failure that permissions cannot give.
        box = self.sandbox()
        os.makedirs(os.path.join(box.settings_path, "inside"))
        before = box.state()
        result = box.run("-Unregister")
        self.assertNotEqual(result.returncode, 0)
        self.assertNotIn(UNREGISTER_MESSAGE, result.stdout)
        self.assertOneLine(result.stderr)
        self.assertIn(box.settings_path, result.stderr)
        self.assertEqual(box.state(), before)

    def test_settings_folder_follows_xdg_rules(self):
        # Without XDG_CONFIG_HOME, or with a relative one (invalid by the XDG rules),
        # the settings are in ~/.config.
        for xdg in (None, "", "relative/config"):
            with self.subTest(XDG_CONFIG_HOME=xdg):
                box = self.sandbox()
                home_vendor = os.path.join(box.home, ".config", VENDOR_FOLDER)
                os.makedirs(home_vendor)
                with open(os.path.join(home_vendor, SETTINGS_FILE), "wb") as f:
                    f.write(SETTINGS_TEXT)
                # Settings where a relative XDG_CONFIG_HOME would point, from the
                # working folder: they must not be touched.
                decoy = os.path.join(box.work, "relative", "config", VENDOR_FOLDER)
                os.makedirs(decoy)
                with open(os.path.join(decoy, SETTINGS_FILE), "wb") as f:
                    f.write(SETTINGS_TEXT)
                work_before = snapshot(box.work)

                result = box.run("-Unregister", env_changes={"XDG_CONFIG_HOME": xdg})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, UNREGISTER_MESSAGE + "\n")
                self.assertEqual(snapshot(box.home), {".config": "folder"})
                self.assertEqual(snapshot(box.work), work_before)


class DdeTest(CliTestCase):
    def test_dde_ends_with_a_message_without_a_display(self):
        for args in (["-dde"], ["--dde"], ["-dde", "report.txt"]):
            with self.subTest(args=args):
                box = self.sandbox()
                before = box.state()
                result = box.run(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertOneLine(result.stderr)
                self.assertIn("dde", result.stderr)
                self.assertIn("not supported", result.stderr)
                self.assertEqual(box.state(), before)


class PrintTest(CliTestCase):
    CONTENT = b"line one\nline two\n\x00\xff binary tail"

    def test_print_opens_a_readable_file_and_ends(self):
        cases = [
            ("report.txt", lambda path: ["-p", path]),
            ("report.txt", lambda path: ["--p", os.path.basename(path)]),  # relative
            ("Résumé — spring 2024.txt", lambda path: ["-p", path]),
            ("report.txt", lambda path: ["-pt", path, "Office Laser", "pcl6", "usb://1"]),
            ("-leading-dash.txt", lambda path: ["-p", "--", os.path.basename(path)]),
        ]
        for name, make_args in cases:
            box = self.sandbox()
            path = box.write_file(name, self.CONTENT)
            os.utime(path, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
            args = make_args(path)
            with self.subTest(args=args):
                result = box.run(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, "")
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), self.CONTENT)
                self.assertEqual(os.stat(path).st_mtime_ns, 1_000_000_000_000_000_000)
                self.assertEqual(sorted(os.listdir(box.work)), [name])

    def test_print_of_a_fifo_does_not_wait_for_a_writer(self):
        box = self.sandbox()
        fifo = os.path.join(box.work, "pipe")
        os.mkfifo(fifo)
        result = box.run("-p", fifo)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "")

    def test_print_of_a_file_that_cannot_be_opened_names_it(self):
        box = self.sandbox()
        cases = [
            ["-p", "/nonexistent/report.txt"],
            ["-p", "/nonexistent/Ünïcode report.txt"],
            ["-p", box.work],  # a folder
            ["-pt", "/nonexistent/report.txt", "Laser", "pcl6", "usb://1"],
        ]
        for args in cases:
            with self.subTest(args=args):
                result = box.run(*args)
                self.assertNotEqual(result.returncode, 0)
                self.assertNotEqual(result.returncode, 2,
                                    "a well-formed line must not get the usage status")
                self.assertEqual(result.stdout, "")
                self.assertOneLine(result.stderr)
                self.assertIn(args[1], result.stderr)


if __name__ == "__main__":
    unittest.main()
