"""The world the program runs in for the tests, the scripts and the benchmark, all on this
machine: an Xvfb of its own, the loopback fake web as its network, and private folders.

As a module: start_xvfb, start_fakeweb, result_args, trust_file, trusting,
start_session_bus, start_accessibility_bus, Processes, Folders, program_env, snapshot. The
direct world's own pieces are direct_world.py's (enter, start).

As a command it runs one command in such a world and removes the world afterwards:

    python3 tests/support/vendrake_world.py [--screen WxHxD] [--results] [--web-arg ARG]...
        [--window-manager] [--direct [--rtt SECONDS] [--host NAME]...] -- COMMAND [ARG...]

COMMAND gets DISPLAY and XAUTHORITY; http_proxy and https_proxy name the fake web, whose
port and request log are also in VENDRAKE_FAKEWEB_PORT and VENDRAKE_FAKEWEB_LOG, and
VENDRAKE_WORLD is "proxy". With --direct it runs in the direct world instead
(direct_world.py): no proxy, the sites' names resolve to a real server on this machine
that passes requests to the fake web, VENDRAKE_FAKEWEB_PORT and VENDRAKE_FAKEWEB_LOG name
that fake web alike, and VENDRAKE_WORLD is "direct"; where the direct world cannot be made
(not root), it says why and exits 77 without running COMMAND. HOME, TMPDIR
and the XDG config, data and cache folders are in a temporary folder; the session bus is out
of reach. It runs in a mount namespace of its own, where the system's trust file also holds
the fake web's test certificate authority (see trusting): https pages come from the fake
web as from the real sites, with every certificate check in place. Its exit status is
passed on.
"""

import argparse
import ctypes
import os
import secrets
import select
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FAKEWEB = os.path.join(TOP, "tests", "fakeweb", "fakeweb.py")
SETTINGS_FILE = "Vendrake.conf"
# The authorities GnuTLS trusts, and so glib-networking and the web engine's network process.
SYSTEM_TRUST = "/etc/ssl/certs/ca-certificates.crt"

sys.path.insert(0, os.path.dirname(FAKEWEB))
import certificates  # noqa: E402  (the fake web's: where its test authority is)

# The hosts the nine services use for the site ebay.com, in both address sets: the current
# set asks www.ebay.com for every live eBay service; the classic set asks the others
# (search.ebay.com serves two); both ask the two outside services.
RESULT_HOSTS = (
    "www.ebay.com",
    "rover.ebay.com", "deals.ebay.com", "search.ebay.com", "stores.ebay.com",
    "wantitnow.ebay.com", "search.reviews.ebay.com", "www.shopping.com",
    "www.pricetrends.com",
)

# Proxy settings of the caller's that would send the program past the fake web.
PROXY_VARIABLES = ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                    "ALL_PROXY", "no_proxy", "NO_PROXY")


def build_value(name):
    """A name or number the build sets once (CMakeLists.txt) and ctest passes to the
    tests as VENDRAKE_<name>: VERSION, VERSION_TEXT, APP_ID, VENDOR_FOLDER."""
    try:
        return os.environ["VENDRAKE_" + name]
    except KeyError:
        raise RuntimeError("VENDRAKE_%s is not set: run the tests through ctest, which passes "
                           "the build's names to them" % name) from None


def read_line(stream, timeout, what):
    """One line from `stream` (a pipe), or RuntimeError when none comes within `timeout`."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise RuntimeError("timed out after %.0f s waiting for %s" % (timeout, what))
        chunk = os.read(stream.fileno(), 1)
        if not chunk:
            raise RuntimeError("%s: the stream closed" % what)
        data += chunk
    return data.decode("utf-8", "replace").strip()


def _die_with_parent():
    # PR_SET_PDEATHSIG: the child gets SIGKILL when the process that started it goes.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)


class Processes:
    """The processes one test or run starts, each in a session (so a process group) of its
    own; stop_all() ends each with whatever it started in turn. With die_with_parent they
    also die when the starting process does, so a killed test leaves no server behind."""

    die_with_parent = True

    def __init__(self):
        self.procs = []

    def start(self, args, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        if self.die_with_parent:
            kwargs["preexec_fn"] = _die_with_parent
        proc = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.procs.append(proc)
        return proc

    def stop_all(self):
        for proc in reversed(self.procs):
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            proc.wait(timeout=10)
            for stream in (proc.stdout, proc.stderr):
                if stream:
                    stream.close()
        self.procs.clear()


def _write_xauthority(path):
    """An authority file with one cookie for any display of this machine (FamilyWild, no
    display number): Xvfb picks its number only once it runs."""
    def counted(data):
        return struct.pack(">H", len(data)) + data
    entry = (struct.pack(">H", 0xFFFF) + counted(b"") + counted(b"")
             + counted(b"MIT-MAGIC-COOKIE-1") + counted(secrets.token_bytes(16)))
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "wb") as f:
        f.write(entry)


def start_xvfb(start, folder, screen="1280x1024x24", timeout=20):
    """Starts an Xvfb through `start` (Popen's arguments). The server picks a free display
    number itself (-displayfd) and admits only clients with the cookie in its authority
    file, kept in `folder`. Returns (process, display, authority file)."""
    xauthority = os.path.join(folder, "Xauthority")
    _write_xauthority(xauthority)
    read_fd, write_fd = os.pipe()
    try:
        proc = start(["Xvfb", "-displayfd", str(write_fd), "-auth", xauthority, "-screen", "0",
                      screen, "-nolisten", "tcp", "-noreset"],
                     pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.close(write_fd)
    with os.fdopen(read_fd, "rb", buffering=0) as pipe:
        number = read_line(pipe, timeout, "Xvfb's display number")
    if not number.isdigit():
        raise RuntimeError("Xvfb gave %r for its display number" % number)
    return proc, ":" + number, xauthority


def start_window_manager(start, display, xauthority, home, timeout=20):
    """Starts openbox on `display` through `start` and returns it once it manages the
    screen: once it has set the root window's _NET_SUPPORTING_WM_CHECK, as a window
    manager does when it is ready. It keeps its files in `home`."""
    env = dict(os.environ, DISPLAY=display, XAUTHORITY=xauthority, HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, ".config"))
    proc = start(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                 stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError("openbox ended with status %d" % proc.returncode)
        check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                               capture_output=True, text=True)
        if "window id #" in check.stdout:
            return proc
        time.sleep(0.05)
    raise RuntimeError("openbox did not take the screen within %d s" % timeout)


# A session bus of the test's own: it listens only on a socket in the test's folder, lets
# every client own any name, and starts no services (no .service files are read).
_SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_session_bus(start, folder, timeout=20):
    """Starts a D-Bus session bus (dbus-daemon) through `start`, with its socket and
    configuration in `folder`. Returns (process, address)."""
    config = os.path.join(folder, "session-bus.conf")
    with open(config, "w") as f:
        f.write(_SESSION_BUS_CONFIG % folder)
    read_fd, write_fd = os.pipe()
    try:
        proc = start(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                      "--print-address=%d" % write_fd],
                     pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.close(write_fd)
    with os.fdopen(read_fd, "rb", buffering=0) as pipe:
        address = read_line(pipe, timeout, "the session bus's address")
    if not address.startswith("unix:"):
        raise RuntimeError("dbus-daemon gave %r for its address" % address)
    return proc, address


def start_accessibility_bus(start, env, timeout=20):
    """Starts the accessibility bus (at-spi2-core's at-spi-bus-launcher) through `start`
    for the session bus and X display named in `env`, whose XDG_RUNTIME_DIR holds its
    socket; the registry daemon is started on it when a client first asks. Returns the
    launcher's process once it has taken its name on the session bus."""
    launcher = next((path for path in ("/usr/libexec/at-spi-bus-launcher",
                                       "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                     if os.path.exists(path)), None)
    if not launcher:
        raise RuntimeError("at-spi-bus-launcher is not installed (package at-spi2-core)")
    proc = start([launcher, "--launch-immediately"], env=env, stdout=subprocess.DEVNULL,
                 stderr=subprocess.DEVNULL)
    subprocess.run(["gdbus", "wait", "--session", "--timeout", str(timeout), "org.a11y.Bus"],
                   env=env, check=True, timeout=timeout + 10, stdout=subprocess.DEVNULL)
    return proc


def result_args():
    """The fake web's arguments that give the nine services' hosts result pages."""
    return [word for host in RESULT_HOSTS for word in ("--mode-for", host + "=result")]


def start_fakeweb(start, log, idle=3600, args=(), results=False, timeout=20, tls=None):
    """Starts the fake web (tests/fakeweb/fakeweb.py) on 127.0.0.1 through `start`,
    recording every request in `log`; it stops by itself when the process that started
    it goes or after `idle` seconds without a request. The idle bound is only a backstop,
    longer than any test binary runs: one test that waits minutes in vain must not take
    the fake web away from the tests after it. With `results`, the nine services' hosts
    in either address set (RESULT_HOSTS) get result pages. Its test certificate authority
    and the certificates of the hosts it plays over https are kept in the folder `tls` (by
    default `tls` beside the log), the authority there before this returns (see
    trust_file). Returns (process, port)."""
    command = [sys.executable, FAKEWEB, "--log", log, "--idle", str(idle),
               "--parent-pid", str(os.getpid()),
               "--tls-dir", tls or os.path.join(os.path.dirname(log), "tls"), *args]
    if results:
        command += result_args()
    proc = start(command, stdout=subprocess.PIPE)
    line = read_line(proc.stdout, timeout, "the fake web's port")
    if not line.startswith("PORT "):
        raise RuntimeError("the fake web did not start: %r" % line)
    return proc, int(line.split()[1])


def trust_file(folder, tls):
    """Writes `folder`/trust.crt, the system's trusted authorities and the test authority
    of the fake web that keeps its certificates in `tls`, and returns its path."""
    path = os.path.join(folder, "trust.crt")
    with open(SYSTEM_TRUST, "rb") as system, open(os.path.join(tls, certificates.AUTHORITY),
                                                   "rb") as authority:
        trusted = system.read()
        if trusted and not trusted.endswith(b"\n"):
            trusted += b"\n"
        trusted += authority.read()
    with open(path, "wb") as f:
        f.write(trusted)
    return path


# Run as `unshare ... sh -c SCRIPT TRUST COMMAND...`: the bind mount is the namespace's
# own, and exec leaves the command the pid the caller started.
_TRUST_SCRIPT = 'mount --bind "$0" %s && exec "$@"' % SYSTEM_TRUST
# As root, a mount namespace; otherwise a user namespace too, where the caller may mount.
_NAMESPACES = (["unshare", "--mount", "--propagation", "private"],
               ["unshare", "--map-root-user", "--mount", "--propagation", "private"])


def trusting(trust):
    """The words to put before a command so that it runs in a mount namespace of its own in
    which SYSTEM_TRUST is the file `trust` (see trust_file): the command and everything it
    starts, the web engine's network process among them, trust the fake web's test
    authority as they trust the system's, and nothing else on the machine does. The
    command keeps the pid it was started with. RuntimeError says why when the machine
    cannot make such a namespace (neither as root nor with a user namespace)."""
    if not os.path.exists(SYSTEM_TRUST):
        raise RuntimeError("there is no %s to add the test authority to (package "
                           "ca-certificates)" % SYSTEM_TRUST)
    failures = []
    for namespace in _NAMESPACES:
        prefix = [*namespace, "sh", "-c", _TRUST_SCRIPT, trust]
        probe = subprocess.run([*prefix, "cmp", "-s", trust, SYSTEM_TRUST],
                               stdin=subprocess.DEVNULL, capture_output=True, text=True)
        if probe.returncode == 0:
            return prefix
        failures.append("%s: %s" % (" ".join(namespace[:-2]),
                                    probe.stderr.strip() or "status %d" % probe.returncode))
    raise RuntimeError("cannot give the test authority a trust file of its own: " +
                       "; ".join(failures))


class Folders:
    """A temporary folder with a home, an XDG config folder and a working folder in it,
    and the paths of the data and cache folders (made by the program when it needs them);
    removed by cleanup()."""

    def __init__(self, prefix="vendrake-"):
        self._tmp = tempfile.TemporaryDirectory(prefix=prefix)
        self.root = self._tmp.name
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.root, "config")
        self.work = os.path.join(self.root, "work")
        self.data = os.path.join(self.root, "data")
        self.cache = os.path.join(self.root, "cache")
        for folder in (self.home, self.config, self.work):
            os.mkdir(folder)

    def cleanup(self):
        self._tmp.cleanup()

    def folder_env(self):
        return {"HOME": self.home, "XDG_CONFIG_HOME": self.config,
                "XDG_DATA_HOME": self.data, "XDG_CACHE_HOME": self.cache}

    @property
    def vendor_folder(self):
        return os.path.join(self.config, build_value("VENDOR_FOLDER"))

    @property
    def settings_path(self):
        return os.path.join(self.vendor_folder, SETTINGS_FILE)

    def write_settings(self, data):
        os.makedirs(self.vendor_folder, exist_ok=True)
        with open(self.settings_path, "wb") as f:
            f.write(data)
        return self.settings_path

    def read_settings(self):
        with open(self.settings_path, "rb") as f:
            return f.read()


def program_env(base, display, xauthority, port=None):
    """`base` with the X display and, with a `port`, the fake web there as the program's
    only network, its proxy; without one, no proxy (the direct world)."""
    env = {k: v for k, v in base.items() if k not in PROXY_VARIABLES and k != "WAYLAND_DISPLAY"}
    if port is not None:
        env.update(http_proxy="http://127.0.0.1:%d" % port,
                   https_proxy="http://127.0.0.1:%d" % port)
    env.update(DISPLAY=display, XAUTHORITY=xauthority, GDK_BACKEND="x11",
               # GTK keeps its settings in memory, not in a dconf it cannot reach.
               GSETTINGS_BACKEND="memory",
               # An address no client connects to: the program never reaches the session
               # bus of the person running the tests (where a Vendrake of theirs would take
               # its requests), and GLib does not start a bus of its own either.
               DBUS_SESSION_BUS_ADDRESS="disabled:")
    return env


def descendants(root):
    """`root` and every process below it, from the kernel's lists of children."""
    pids = {root}
    stack = [root]
    while stack:
        pid = stack.pop()
        try:
            tasks = os.listdir("/proc/%d/task" % pid)
        except OSError:
            continue
        for task in tasks:
            try:
                with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                    children = [int(c) for c in f.read().split()]
            except OSError:
                continue
            for child in children:
                if child not in pids:
                    pids.add(child)
                    stack.append(child)
    return pids


def process_name(pid):
    """The kernel's name of a process (cut to 15 characters); "" once it has gone."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            data = f.read().decode("utf-8", "replace")
    except OSError:
        return ""
    return data[data.find("(") + 1:data.rfind(")")]


def snapshot(root):
    """Everything under root: relative path -> file bytes, "folder", or the kind of file;
    None when root is not there."""
    if not os.path.lexists(root):
        return None
    tree = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs:
            tree[os.path.relpath(os.path.join(folder, name), root)] = "folder"
        for name in files:
            path = os.path.join(folder, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISREG(mode):
                with open(path, "rb") as f:
                    tree[os.path.relpath(path, root)] = f.read()
            else:
                tree[os.path.relpath(path, root)] = stat.filemode(mode)
    return tree


# ctest's mark of a skipped test (SKIP_RETURN_CODE): the direct world cannot be made here.
SKIPPED = 77


def main(argv=None):
    parser = argparse.ArgumentParser(description="Runs a command with its own Xvfb, the "
                                                 "loopback fake web and private folders.")
    parser.add_argument("--screen", default="1280x1024x24", help="Xvfb's screen, WxHxD")
    parser.add_argument("--results", action="store_true",
                        help="the nine services' hosts (both address sets) answer with "
                             "result pages")
    parser.add_argument("--web-arg", action="append", default=[], metavar="ARG",
                        help="an argument for the fake web (repeatable)")
    parser.add_argument("--window-manager", action="store_true",
                        help="run openbox on the display, as a desktop would")
    parser.add_argument("--direct", action="store_true",
                        help="the direct world (direct_world.py): names resolve to a real "
                             "server on this machine, in namespaces of the world's own; "
                             "exits %d, saying why, where it cannot be made" % SKIPPED)
    parser.add_argument("--host", action="append", default=[], metavar="NAME",
                        help="with --direct, one more name for the hosts file (repeatable)")
    parser.add_argument("--rtt", type=float, default=0.0, metavar="SECONDS",
                        help="with --direct, the round trip between the program and the "
                             "server (default 0)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    if (args.host or args.rtt) and not args.direct:
        parser.error("--host and --rtt are for --direct")

    if args.direct:
        import direct_world
        # Before anything starts a thread: the namespaces are this process's own.
        try:
            direct_world.enter()
        except direct_world.Unavailable as e:
            sys.stderr.write("vendrake_world: SKIPPED: no direct world on this machine: %s\n" % e)
            return SKIPPED
    # A termination signal (ctest's time limit) still removes the world.
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, lambda signum, frame: sys.exit(128 + signum))
    folders = Folders()
    procs = Processes()
    try:
        _, display, xauthority = start_xvfb(procs.start, folders.root, args.screen)
        if args.window_manager:
            # Its own home, so nothing it writes lands among the program's files.
            wm_home = os.path.join(folders.root, "window-manager")
            os.mkdir(wm_home)
            start_window_manager(procs.start, display, xauthority, wm_home)
        web_args = args.web_arg + (result_args() if args.results else [])
        if args.direct:
            world = direct_world.start(procs.start, folders.root, rtt=args.rtt,
                                       extra_hosts=args.host, web_args=web_args)
            port, log = world.port, world.log
            env = program_env(os.environ, display, xauthority)
        else:
            log = os.path.join(folders.root, "requests.jsonl")
            tls = os.path.join(folders.root, "tls")
            _, port = start_fakeweb(procs.start, log, args=web_args, tls=tls)
            try:
                command = trusting(trust_file(folders.root, tls)) + command
            except RuntimeError as e:
                sys.stderr.write("vendrake_world: %s. Pages over https will fail their "
                                 "certificate check, and the tests that load them fail.\n" % e)
            env = program_env(os.environ, display, xauthority, port)
        tmp = os.path.join(folders.root, "tmp")
        os.mkdir(tmp)
        env.update(folders.folder_env(), TMPDIR=tmp, VENDRAKE_FAKEWEB_PORT=str(port),
                   VENDRAKE_FAKEWEB_LOG=log, VENDRAKE_WORLD="direct" if args.direct else "proxy")
        return procs.start(command, env=env, stdin=None).wait()
    finally:
        procs.stop_all()
        folders.cleanup()


if __name__ == "__main__":
    sys.exit(main())
