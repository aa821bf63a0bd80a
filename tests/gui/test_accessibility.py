"""Vendrake as a screen reader reads it: the real program under its own Xvfb, with a
session bus and an accessibility bus of the test's own, its windows read over AT-SPI
(python3-pyatspi); the pointer moved with xdotool."""

import signal
import subprocess
import time
import unittest
import urllib.request

from vendrake_session import SCALE, Session

# What a screen reader announces for each control: its role and its name.
ANNOUNCED = [
    ("combo box", "eBay Site"),
    ("text", "Shop For"),
    ("push button", "Search"),
    ("tool bar", "Standard"),
    ("push button", "Previous Page"),
    ("push button", "Next Page"),
    ("push button", "Refresh"),
    ("push button", "Stop"),
    ("push button", "About"),
    ("toggle button", "Compare Sites"),
    ("push button", "Watch This Search"),
    ("status bar", "Ready"),
]
TOOLS = ["Previous Page", "Next Page", "Refresh", "Stop", "About", "Watch This Search"]
ABOUT_PROMPT = "Display program information, version number and copyright"


def find(nodes, role, name):
    return [node for node in nodes if node["role"] == role and node["name"] == name]


def inside(nodes, parent):
    """The nodes below `parent` (one of `nodes`) in the tree."""
    at = nodes.index(parent)
    below = []
    for node in nodes[at + 1:]:
        if node["depth"] <= parent["depth"]:
            break
        below.append(node)
    return below


def centre(node):
    x, y, width, height = node["extents"]
    return str(x + width // 2), str(y + height // 2)


def read_until(session, ready, timeout=30):
    """The tree once `ready(tree)` holds, or as it is when `timeout` has passed. The tree
    fills in as the window is laid out and the commands' states are first worked out."""
    deadline = time.monotonic() + timeout * SCALE
    while True:
        nodes = session.accessibility_tree()
        if ready(nodes) or time.monotonic() > deadline:
            return nodes
        time.sleep(0.1)


def status_bar_says(session, text):
    nodes = read_until(session, lambda nodes: find(nodes, "status bar", text))
    return [node["name"] for node in nodes if node["role"] == "status bar"]


class AccessibilityTest(unittest.TestCase):
    def test_controls_tools_and_status_bar_are_announced_by_role_and_name(self):
        session = Session(self, accessibility=True)
        run = session.run()
        run.main_window()
        nodes = read_until(session, lambda nodes: all(find(nodes, *row) for row in ANNOUNCED))
        for role, name in ANNOUNCED:
            with self.subTest(role=role, name=name):
                self.assertEqual(len(find(nodes, role, name)), 1, [(n["role"], n["name"]) for n in nodes])

        # The tools are the toolbar's, and a screen reader says which cannot be used: on
        # the start page there is nowhere to go back or forward to, and without keywords
        # no search to watch.
        bar = find(nodes, "tool bar", "Standard")[0]
        tools = {node["name"]: node for node in inside(nodes, bar) if node["role"] == "push button"}
        self.assertEqual(sorted(tools), sorted(TOOLS))
        for name, node in tools.items():
            with self.subTest(tool=name):
                usable = "sensitive" in node["states"]
                self.assertEqual(usable, name not in ("Previous Page", "Next Page", "Watch This Search"),
                                 node["states"])

        # The status bar is read as it changes: the prompt of the tool under the pointer,
        # then "Ready" again.
        session.xdotool("mousemove", *centre(tools["About"]))
        self.assertEqual(status_bar_says(session, ABOUT_PROMPT), [ABOUT_PROMPT])
        session.xdotool("mousemove", *centre(find(nodes, "text", "Shop For")[0]))
        self.assertEqual(status_bar_says(session, "Ready"), ["Ready"])
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


class DialogBehindTest(unittest.TestCase):
    def test_a_new_search_takes_away_the_mark_and_the_message_of_a_dialog_behind(self):
        # The second tab's page says alert() while it loads, behind the first.
        session = Session(self, accessibility=True, web_args=["--mode-for", "deals.ebay.com=page:alert"])
        # The classic addresses give the Deal Finder a host of its own.
        run = session.run("--addresses", "classic")
        run.main_window()
        session.xdotool("type", "--delay", "30", "red bike")
        session.xdotool("key", "Return")
        nodes = read_until(session, lambda nodes: find(nodes, "page tab", "! Deal Finder"))
        self.assertTrue(find(nodes, "page tab", "! Deal Finder"), [n["name"] for n in nodes if n["role"] == "page tab"])

        # The next search finds a page there that asks nothing.
        port = int(session.env["http_proxy"].rsplit(":", 1)[1])
        urllib.request.urlopen("http://127.0.0.1:%d/__fake/host-mode?host=deals.ebay.com&mode=" % port,
                               timeout=10).read()
        session.xdotool("key", "ctrl+l")
        session.xdotool("type", "--delay", "30", "blue lamp")
        session.xdotool("key", "Return")
        run.wait_for_log("page loaded: Deal Finder http://deals.ebay.com/dlf/deals?MaxItems=16&browse=0&Query=blue%20lamp")
        nodes = read_until(session, lambda nodes: find(nodes, "page tab", "Deal Finder"))
        self.assertEqual([n["name"] for n in nodes if n["role"] == "page tab" and "Deal Finder" in n["name"]],
                         ["Deal Finder"])
        # Looked at now, the tab says nothing of what the page before asked.
        session.xdotool("key", "alt+2")
        nodes = read_until(session, lambda nodes: any("selected" in n["states"]
                                                      for n in find(nodes, "page tab", "Deal Finder")))
        self.assertTrue(any("selected" in n["states"] for n in find(nodes, "page tab", "Deal Finder")))
        said = [n["name"] for n in nodes if n["role"] == "status bar"]
        self.assertFalse([text for text in said if "hostile alert" in text], said)
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


class MarksAndButtonsTest(unittest.TestCase):
    def test_a_tab_whose_page_failed_says_so_and_no_button_is_nameless(self):
        session = Session(self, accessibility=True, web_args=["--mode-for", "deals.ebay.com=reset"])
        # The classic addresses give the Deal Finder a host of its own.
        run = session.run("--addresses", "classic")
        run.main_window()
        nodes = read_until(session, lambda nodes: find(nodes, "status bar", "Ready"))
        # Every button says what it does; the bars of the pages have close buttons too.
        nameless = [n for n in nodes if n["role"] in ("push button", "toggle button") and not n["name"]]
        self.assertEqual(nameless, [])
        session.xdotool("type", "--delay", "30", "red bike")
        session.xdotool("key", "Return")
        nodes = read_until(session, lambda nodes: find(nodes, "page tab", "Deal Finder (failed to load)"))
        self.assertTrue(find(nodes, "page tab", "Deal Finder (failed to load)"),
                        [n["name"] for n in nodes if n["role"] == "page tab"])
        # The others, loaded, are named by their titles alone.
        nodes = read_until(session, lambda nodes: find(nodes, "page tab", "Regular Search"))
        self.assertTrue(find(nodes, "page tab", "Regular Search"),
                        [n["name"] for n in nodes if n["role"] == "page tab"])
        self.assertEqual(run.end(signal.SIGTERM), 0, run.stderr())


class LanguageTest(unittest.TestCase):
    """The window speaks the language gettext picks, as GTK's own buttons do: LANGUAGE comes
    before the locale (de_DE.UTF-8, which the test set-up generates)."""

    # LANGUAGE, then the caption, the message of a search without keywords and its button
    # (GTK's own text).
    CASES = [
        (None, "eBay-Suche leicht gemacht! - Vendrake", "Bitte geben Sie Suchbegriffe ein.", "OK"),
        ("fr", "Chercher sur eBay en toute simplicit\u00e9\u00a0! - Vendrake", "Veuillez saisir des mots-cl\u00e9s.",
         "Valider"),
        # A language without catalogues is passed over, by GTK as by the program.
        ("xx:es", "\u00a1Buscar en eBay, m\u00e1s f\u00e1cil! - Vendrake",
         "Introduzca las palabras clave de la b\u00fasqueda.", "Aceptar"),
    ]

    def test_the_window_and_gtk_follow_language_before_the_locale(self):
        session = Session(self, accessibility=True)
        for language, caption, message, button in self.CASES:
            with self.subTest(language=language):
                run = session.run(env_changes={"LC_ALL": None, "LC_MESSAGES": None, "LANG": "de_DE.UTF-8",
                                               "LANGUAGE": language})
                # Ended also when a check fails, or the next run would hand over to it.
                try:
                    self.speaks(session, run, caption, message, button)
                finally:
                    status = run.end(signal.SIGTERM)
                self.assertEqual(status, 0, run.stderr())

    def speaks(self, session, run, caption, message, button):
        window = run.main_window()
        name = subprocess.run(["xdotool", "getwindowname", window], env=run.env, capture_output=True,
                              text=True, check=True, timeout=30).stdout.strip()
        self.assertEqual(name, caption)
        # Enter with no keywords: the program's message in GTK's message box.
        session.xdotool("key", "Return")
        nodes = read_until(session, lambda nodes: find(nodes, "label", message))
        self.assertTrue(find(nodes, "label", message), [n["name"] for n in nodes if n["role"] == "label"])
        self.assertTrue(find(nodes, "push button", button), [n["name"] for n in nodes if n["role"] == "push button"])
        session.xdotool("key", "Return")


if __name__ == "__main__":
    unittest.main()
