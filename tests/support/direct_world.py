"""The direct world: the web as a desktop reaches it. The program resolves the sites' names
itself and speaks to them over TLS and HTTP/2, with no proxy, to a real server (nginx)
on this machine, in a network namespace where nothing can leave it.

    enter()                  moves the calling process, and so everything it starts later,
                             into a network and mount namespace of its own: lo up, with
                             127.0.0.2/32 beside 127.0.0.1 (the web engine resolves with
                             AI_ADDRCONFIG, and with 127.0.0.1 alone every name fails),
                             and /tmp/.X11-unix a folder of its own, so that an Xvfb
                             started there is reached only there.
                             Call it before the process starts any thread. Raises
                             Unavailable, saying why, where it cannot be made (not root).
    start(start, folder, rtt=0.0, search_time=0.0, ebay_pages=False, extra_hosts=(),
          web_args=())       starts the world inside those namespaces; `start` starts a
                             process (Popen's arguments, as Processes.start); returns a
                             World. Everything it writes lives in `folder`.
    World                    .log         the request log: the fake web's JSON lines, one per
                                          request to the sites and services, written when
                                          the request comes, with "protocol" the version
                                          the program spoke to the server (HTTP/2.0)
                             .access_log  nginx's JSON lines, one per answer it finished,
                                          static files and pictures among them
                             .port        the fake web's own port on 127.0.0.1: its modes
                                          are set there (/__fake/host-mode)
                             .hosts       every name the hosts file gives loopback
                             .tls         the folder of the test authority (ca.pem)
                             .env(base)   `base` without proxy settings, for the program

What start() puts together:

* the hosts file, bound over /etc/hosts: every name of world_hosts.hosts(extra_hosts)
  (the sixteen sites' hosts, the static and image hosts, the outside services) and
  localhost, on 127.0.0.1;
* the trust file, bound over the system's: its authorities and the fake web's test
  authority (vendrake_world.trust_file), which issued the server's one certificate for
  every name;
* nginx (`nginx -p FOLDER -c FILE`, one process), on 443 and 80: TLS 1.3, HTTP/2; the
  static host and the image host from files (ebaypage.write_static) with a year's cache
  lifetime; every other request passed on to the fake web (fakeweb.py --front), which
  logs it and answers as the proxy world's does, every mode alike; with `ebay_pages`
  the sites' www hosts answer eBay-shaped search pages after `search_time` seconds;
* with `rtt` > 0, the relay (relay.py) in front of nginx on 443 and 80: a round trip
  before each connection, half of one each way on every chunk.
"""

import ctypes
import json
import os
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import vendrake_world  # noqa: E402
import world_hosts  # noqa: E402

sys.path.insert(0, os.path.dirname(vendrake_world.FAKEWEB))
import certificates  # noqa: E402
import ebaypage  # noqa: E402

RELAY = os.path.join(HERE, "relay.py")
SECOND_LOOPBACK = "127.0.0.2/32"
SYSTEM_HOSTS = "/etc/hosts"
X11_SOCKETS = "/tmp/.X11-unix"
PORTS = (443, 80)  # where the program connects: https and http
NGINX_PORTS = (8443, 8080)  # nginx's, when the relay stands on PORTS
_CLONE_NEWNS = 0x00020000
_CLONE_NEWNET = 0x40000000

# One line per finished answer, for the benchmark.
_ACCESS_FORMAT = ('{"t": $msec, "host": "$host", "uri": "$request_uri", '
                  '"protocol": "$server_protocol", "status": $status, '
                  '"bytes": $body_bytes_sent, "connection": $connection, '
                  '"time": $request_time}')

_NGINX_CONF = """\
daemon off;
master_process off;
worker_processes 1;
pid nginx.pid;
error_log error.log warn;
events { worker_connections 4096; }
http {
  log_format world escape=json '%(access_format)s';
  access_log access.jsonl world;
  client_body_temp_path tmp/body;
  proxy_temp_path tmp/proxy;
  fastcgi_temp_path tmp/fastcgi;
  uwsgi_temp_path tmp/uwsgi;
  scgi_temp_path tmp/scgi;
  types {
    text/html html; text/css css; application/javascript js; font/woff2 woff2;
    image/png png; image/jpeg jpg; image/webp webp;
  }
  ssl_certificate %(certificate)s;
  ssl_certificate_key %(key)s;
  ssl_protocols TLSv1.3;
  client_max_body_size 32m;
  large_client_header_buffers 8 64k;
  keepalive_timeout 300s;
  upstream fakeweb { server 127.0.0.1:%(backend)d; keepalive 64; }
  server {
    listen 127.0.0.1:%(https)d ssl http2 default_server;
    listen 127.0.0.1:%(http)d default_server;
    server_name _;
    location / {
      proxy_pass http://fakeweb;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header Host $host;
      proxy_set_header X-Forwarded-Proto $scheme;
      proxy_set_header X-Client-Protocol $server_protocol;
      # Pages that come slowly, in pieces or never come pass on as they come.
      proxy_buffering off;
      proxy_request_buffering off;
      proxy_read_timeout 1h;
      proxy_send_timeout 1h;
    }
  }
  server {
    listen 127.0.0.1:%(https)d ssl http2;
    listen 127.0.0.1:%(http)d;
    server_name %(static_hosts)s;
    root static/$host;
    # Their addresses name their content, as eBay's do: kept for a year.
    add_header Cache-Control "public, max-age=31536000, immutable";
  }
}
"""


class Unavailable(RuntimeError):
    """The direct world cannot be made on this machine; the message says why."""


def _run(*args):
    result = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if result.returncode != 0:
        raise Unavailable("%s: %s" % (" ".join(args),
                                      result.stderr.strip() or "status %d" % result.returncode))


def enter():
    """Moves this process into a network and mount namespace of its own (see the module)."""
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    if libc.unshare(_CLONE_NEWNS | _CLONE_NEWNET) != 0:
        error = ctypes.get_errno()
        raise Unavailable("unshare(CLONE_NEWNET | CLONE_NEWNS) failed: %s; the direct world "
                          "needs root, as CI runs" % os.strerror(error))
    # Mounts made here stay here.
    _run("mount", "--make-rprivate", "/")
    # The display's socket file of its own. Xvfb picks a free number by its abstract
    # socket, which in this network namespace no other server has; the sandboxed web
    # process reaches the display through the file, which a server outside may own.
    _run("mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", X11_SOCKETS)
    _run("ip", "link", "set", "lo", "up")
    _run("ip", "addr", "add", SECOND_LOOPBACK, "dev", "lo")


def _bind(source, target):
    _run("mount", "--bind", source, target)


def _wait_for_port(port, proc, what, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError("%s ended with status %d" % (what, proc.returncode))
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.02)
    raise RuntimeError("%s did not listen on %d within %d s" % (what, port, timeout))


class World:
    def __init__(self, folder, log, port, hosts, tls):
        self.folder = folder
        self.log = log
        self.access_log = os.path.join(folder, "access.jsonl")
        self.port = port
        self.hosts = hosts
        self.tls = tls

    def env(self, base):
        """`base` without the proxy settings that would send the program elsewhere."""
        return {k: v for k, v in base.items() if k not in vendrake_world.PROXY_VARIABLES}

    def requests(self):
        """The request log's records so far, in order."""
        with open(self.log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]


def _write_hosts(folder, names):
    path = os.path.join(folder, "hosts")
    with open(path, "w") as f:
        f.write("127.0.0.1 localhost\n")
        f.writelines("127.0.0.1 %s\n" % name for name in names)
    return path


def start(start, folder, rtt=0.0, search_time=0.0, ebay_pages=False, extra_hosts=(),
          web_args=()):
    """Starts the world in `folder` through `start`; see the module. Call enter() first."""
    names = world_hosts.hosts(extra_hosts)
    tls = os.path.join(folder, "tls")
    shared = certificates.Certificates(tls)
    certificate, key = shared.certificate_for("world", names)
    _bind(_write_hosts(folder, names), SYSTEM_HOSTS)
    _bind(vendrake_world.trust_file(folder, tls), vendrake_world.SYSTEM_TRUST)

    log = os.path.join(folder, "requests.jsonl")
    args = ["--front", "--search-time", str(search_time), *web_args]
    if ebay_pages:
        for domain in world_hosts.site_domains():
            args += ["--mode-for", "www.%s=ebay" % domain]
    _, port = vendrake_world.start_fakeweb(start, log, args=args, tls=tls)

    server = os.path.join(folder, "server")
    for sub in ("tmp", "static"):
        os.makedirs(os.path.join(server, sub), exist_ok=True)
    ebaypage.write_static(os.path.join(server, "static"))
    https, http = NGINX_PORTS if rtt > 0 else PORTS
    conf = os.path.join(server, "nginx.conf")
    with open(conf, "w") as f:
        f.write(_NGINX_CONF % {
            "access_format": _ACCESS_FORMAT, "certificate": certificate, "key": key,
            "backend": port, "https": https, "http": http,
            "static_hosts": " ".join((ebaypage.STATIC_HOST, ebaypage.IMAGE_HOST))})
    nginx = start(["nginx", "-p", server + "/", "-c", conf, "-e", "error.log"],
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        _wait_for_port(https, nginx, "nginx")
    except RuntimeError as e:
        with open(os.path.join(server, "error.log"), errors="replace") as f:
            raise RuntimeError("%s: %s" % (e, f.read().strip())) from None
    if rtt > 0:
        relay = start([sys.executable, RELAY, "--rtt", str(rtt), "--parent-pid", str(os.getpid()),
                       *("--pass=%d:%d" % pair for pair in zip(PORTS, NGINX_PORTS))],
                      stdout=subprocess.PIPE)
        line = vendrake_world.read_line(relay.stdout, 20, "the relay")
        if line != "READY":
            raise RuntimeError("the relay did not start: %r" % line)
    world = World(server, log, port, names, tls)
    return world
