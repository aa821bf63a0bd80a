#!/usr/bin/env python3
"""Start-up against a bare view: how long the program takes to show its start picture,
against a bare GTK window with one sandboxed WebKit view showing the same page.

Everything runs on this machine, in one Xvfb of its own, without a network (neither
window asks for anything outside). The bare window is bench/bare_view.c, built here
with the system's compiler; it shows res/start.html with its picture, from files, in a
window of the program's default size. Per run, the two alternate, each with fresh
HOME and XDG folders:

  * launch -> window mapped (the X server's MapNotify, as bench.py takes it);
  * launch -> start page loaded: the program's first "start page loaded" (its nine tabs
    each load the page), the bare window's page loaded; the page's load ends once its
    picture is in.

Prints min, median and max of each, the ratio of the medians (program / bare) and the
target (<= 1.2x). Only the Python standard library is used.
"""

import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measures  # noqa: E402
import world  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = 1.2
# The picture's addresses in the start page, the files the program serves there, and the
# names they get here: a file's type is told by its name.
PICTURES = (("2/321", "start_picture.dib", "start_picture.bmp"),
            ("2/321@2x", "start_picture@2x.png", "start_picture@2x.png"))
# What the program writes into the page's one blank (browse/WebContext.cpp).
PROMPT = "To start, enter your keywords in the input box above and click the Search button"


def build_bare(work):
    exe = os.path.join(work, "bare_view")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "gtk+-3.0", "webkit2gtk-4.1"],
                           check=True, stdout=subprocess.PIPE).stdout.decode().split()
    subprocess.run(["cc", "-O2", "-o", exe, os.path.join(HERE, "bare_view.c")] + flags, check=True)
    return exe


def bitmap_file(dib):
    """The .bmp file of a 256-colour DIB resource, with the file header the program adds
    when it serves the picture (browse/WebContext.cpp)."""
    info = struct.unpack_from("<I", dib)[0]
    return b"BM" + struct.pack("<III", 14 + len(dib), 0, 14 + info + 256 * 4) + dib


def bare_page(work):
    """The program's start page and its picture, as files."""
    folder = os.path.join(work, "page")
    os.makedirs(folder)
    res = os.path.join(world.TOP, "res")
    with open(os.path.join(res, "start.html"), "rb") as f:
        text = f.read().replace(b"{prompt}", PROMPT.encode())
    # The 2x address first: the 1x one is a part of it.
    for address, name, here in reversed(PICTURES):
        with open(os.path.join(res, name), "rb") as f:
            data = f.read()
        if name.endswith(".dib"):
            data = bitmap_file(data)
        with open(os.path.join(folder, here), "wb") as f:
            f.write(data)
        text = text.replace(address.encode(), here.encode())
    with open(os.path.join(folder, "start.html"), "wb") as f:
        f.write(text)
    return "file://" + os.path.join(folder, "start.html")


class LineReader(measures.EventReader):
    """`bare: <time> <event>` lines, read as the program's event log is."""

    def _read(self, stream):
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            if line.startswith("bare: "):
                when, _, text = line[len("bare: "):].partition(" ")
                with self._cond:
                    self.events.append((float(when), text))
                    self._cond.notify_all()


def first_start_page(events):
    for t, text in events:
        if text.startswith("start page loaded: "):
            return t
    return None


def one_run(ctx, work, name, command, reader, loaded):
    home = tempfile.mkdtemp(prefix=name + "-", dir=work)
    env = world.fresh_env(ctx.env, home)
    watcher = measures.MapWatcher(ctx.procs, env)
    proc = None
    try:
        t0 = world.now()
        proc = ctx.procs.start(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               cwd=home)
        events = reader(proc)
        fig = {"loaded": events.wait(loaded, 60, "the start page", proc) - t0}
        if watcher.mapped_at is not None:
            fig["mapped"] = watcher.mapped_at - t0
        return fig
    finally:
        if proc:
            ctx.procs.stop(proc, marker=home + os.sep)
        watcher.close()


def row(title, vendrake, bare, key):
    v = [r[key] for r in vendrake if key in r]
    b = [r[key] for r in bare if key in r]
    if not v or not b:
        return "| %s | n/a | n/a | n/a |" % title
    mv, mb = statistics.median(v), statistics.median(b)
    return "| %s | %.3f s (%.3f-%.3f) | %.3f s (%.3f-%.3f) | %.2fx |" % (
        title, mv, min(v), max(v), mb, min(b), max(b), mv / mb)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=9, help="measured runs of each (default 9)")
    parser.add_argument("--vendrake", default=os.path.join(
        os.environ.get("VENDRAKE_BUILD_DIR", os.path.join(world.TOP, "build")), "shell", "vendrake"))
    args = parser.parse_args(argv)

    ctx = world.Context()
    ctx.procs = world.Processes()
    work = tempfile.mkdtemp(prefix="vendrake-startup-")
    runs = {"vendrake": [], "bare": []}
    try:
        world.start_world(ctx, work)
        exe = build_bare(work)
        page = bare_page(work)
        size = [str(n) for n in world.WINDOW_SIZE]
        programs = (
            # name, command, what reads its lines, the event of its page loaded
            ("vendrake", [os.path.abspath(args.vendrake), "--verbose"],
             lambda proc: measures.EventReader(proc.stderr), first_start_page),
            ("bare", [exe, page] + size, lambda proc: LineReader(proc.stdout), measures.first_event("page loaded")),
        )
        # One warm-up run of each (the disk cache), then the measured runs, alternating.
        for i in range(args.runs + 1):
            for name, command, reader, loaded in programs:
                fig = one_run(ctx, work, name, command, reader, loaded)
                print("  %s %-8s %s" % ("warm-up" if i == 0 else "run %d  " % i, name,
                                        ", ".join("%s %.3f" % kv for kv in sorted(fig.items()))),
                      flush=True)
                if i:
                    runs[name].append(fig)
    except world.Failed as e:
        print("failed: %s" % e, file=sys.stderr)
        return 1
    finally:
        ctx.procs.stop_all()
        shutil.rmtree(work, ignore_errors=True)

    print()
    print("load average after: %s" % world.loadavg())
    print("| figure (median, min-max) | Vendrake | bare view | Vendrake / bare |")
    print("|---|---:|---:|---:|")
    print(row("launch -> window mapped", runs["vendrake"], runs["bare"], "mapped"))
    print(row("launch -> start page with its picture loaded", runs["vendrake"], runs["bare"], "loaded"))
    v = statistics.median(r["loaded"] for r in runs["vendrake"])
    b = statistics.median(r["loaded"] for r in runs["bare"])
    print("target: start page <= %.1fx the bare view's: %.2fx, %s"
          % (TARGET, v / b, "met" if v <= TARGET * b else "not met"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
