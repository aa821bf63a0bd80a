"""The fake web's server: it listens on 127.0.0.1, plays the https sites inside CONNECT
tunnels (or stands behind a front server), logs every request and chooses each one's
mode; the answers themselves are the mixins' (page_answers, fault_answers,
bulk_answers)."""

import io
import json
import shutil
import socket
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import certificates
import heavypage
import ratespages
from bulk_answers import BulkAnswers
from fault_answers import FaultAnswers
from modes import CERT_MODES, FAKE_PREFIX, ModeError, parse_mode
from page_answers import PageAnswers
from pages import default_page, photo_png, small_page

MAX_LOGGED_BODY = 64 * 1024
MAX_READ_BODY = 16 * 1024 * 1024
HEAVY_DELAY = 0.020  # every answer of a heavy page, as from a server nearby (--heavy-delay)
# What a front server (--front) adds to each request it passes on; not the client's.
FRONT_HEADERS = ("x-forwarded-proto", "x-client-protocol")
HANDSHAKE_SECONDS = 10.0  # a tunnel whose client says nothing holds no thread for long


class FakeWebServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # Nine views connect at once, several times each; the default backlog of 5 makes the
    # kernel drop connections, which the client retries only a second later.
    request_queue_size = 128

    def __init__(self, port, log_file, host_modes, verbose, url_modes=None, tls_dir=None,
                 heavy_delay=HEAVY_DELAY, heavy_report=heavypage.REPORT_MS / 1000,
                 front=False, search_time=0.0):
        url_modes = url_modes or {}
        self.front = front
        self.search_time = search_time
        self.stopping = threading.Event()
        self.heavy_delay = heavy_delay
        self.heavy_report_ms = round(heavy_report * 1000)
        self.host_modes = host_modes
        self.url_modes = url_modes
        self.heavy = heavypage.Resources() if "heavy" in (
            list(host_modes.values()) + list(url_modes.values())) else None
        self._pages_served = 0
        self.verbose = verbose
        self._log_lock = threading.Lock()
        self._log = log_file
        self._state_lock = threading.Lock()
        self._last_activity = time.monotonic()
        self._busy = 0
        self._connections = set()
        self._tls_tmp = None
        super().__init__(("127.0.0.1", port), Handler)
        # Without a folder of its own, the certificates live as long as the server.
        try:
            if not tls_dir:
                self._tls_tmp = tls_dir = tempfile.mkdtemp(prefix="fakeweb-tls-")
            self.certificates = certificates.Certificates(tls_dir, self.certificate_kind)
        except OSError:
            self.server_close()
            raise

    # Activity bookkeeping for the idle timeout: a response in progress
    # (other than a deliberate hang) keeps the server alive.
    def next_page_number(self):
        with self._state_lock:
            self._pages_served += 1
            return self._pages_served

    def touch(self, busy_delta=0):
        with self._state_lock:
            self._last_activity = time.monotonic()
            self._busy += busy_delta

    def idle_for(self):
        with self._state_lock:
            if self._busy > 0:
                return 0.0
            return time.monotonic() - self._last_activity

    def add_connection(self, sock):
        with self._state_lock:
            self._connections.add(sock)

    def remove_connection(self, sock):
        with self._state_lock:
            self._connections.discard(sock)

    def close_connections(self):
        with self._state_lock:
            conns = list(self._connections)
        for sock in conns:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def write_log(self, record):
        if self._log is None:
            return
        line = json.dumps(record, ensure_ascii=False) + "\n"
        with self._log_lock:
            self._log.write(line)
            self._log.flush()

    def close_log(self):
        with self._log_lock:
            if self._log is not None:
                self._log.close()
                self._log = None

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)

    def certificate_kind(self, name):
        """The certificate mode of host `name`, or None for the usual certificate."""
        mode = self.host_modes.get(name)
        mode = urllib.parse.unquote(mode) if mode else None
        return mode if mode in CERT_MODES else None

    def server_close(self):
        super().server_close()
        if self._tls_tmp:
            shutil.rmtree(self._tls_tmp, ignore_errors=True)


class _SocketWriter(io.BufferedIOBase):
    """Writes whole to a socket, unbuffered, as the handler's wfile (the one socketserver
    makes is private to it)."""

    def __init__(self, sock):
        self._sock = sock

    def writable(self):
        return True

    def write(self, data):
        self._sock.sendall(data)
        with memoryview(data) as view:
            return view.nbytes


class Handler(PageAnswers, FaultAnswers, BulkAnswers, BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "FakeWeb/1.0"
    # The authority of the CONNECT whose tunnel this connection now carries, or None.
    tunnel = None

    def version_string(self):
        return self.server_version

    def setup(self):
        super().setup()
        self.server.add_connection(self.connection)

    def finish(self):
        try:
            super().finish()
        except OSError:
            pass
        self.server.remove_connection(self.connection)
        if self.tunnel is not None:
            # socketserver closes the socket it accepted, which the TLS one took over.
            self.connection.close()

    def log_message(self, format, *args):
        if self.server.verbose:
            sys.stderr.write("fakeweb: %s\n" % (format % args))

    # -------------------------------------------------- request handling

    def do_CONNECT(self):
        self.server.touch()
        target = self._raw_target()
        host = target.rsplit(":", 1)[0] if ":" in target else target
        name = certificates.host_name(host)
        kind = self.server.certificate_kind(name) if name else None
        self._record(target, host, "", "", kind, b"")
        if name is None or self.tunnel is not None:
            return self._respond(400, small_page("400 Bad CONNECT", target), close=True)
        self.send_response(200, "Connection established")
        self.end_headers()
        try:
            context = self.server.certificates.context_for(name)
            self.connection.settimeout(HANDSHAKE_SECONDS)
            tls = context.wrap_socket(self.connection, server_side=True)
            tls.settimeout(None)
            # An answer's head and body are TLS records of their own: without this, the
            # body waits for the client's delayed acknowledgement of the head (40 ms).
            tls.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        except (OSError, ValueError) as e:
            # Among them the client refusing the certificate, as it should an untrusted one.
            if self.server.verbose:
                sys.stderr.write("fakeweb: no TLS with %s: %s\n" % (target, e))
            self.close_connection = True
            return
        # The rest of the connection is the tunnel's: its requests are read from it and
        # answered into it, one after another, as on a plain connection.
        self.server.remove_connection(self.connection)
        self.server.add_connection(tls)
        self.rfile.close()
        self.connection = tls
        self.rfile = tls.makefile("rb")
        self.wfile = _SocketWriter(tls)
        self.tunnel = target
        self.close_connection = False

    def do_GET(self):
        self.server.touch(+1)
        try:
            self._serve()
        finally:
            self.server.touch(-1)

    do_HEAD = do_POST = do_PUT = do_DELETE = do_OPTIONS = do_PATCH = do_GET

    def _raw_target(self):
        # self.path may have been normalised; the request line is verbatim.
        words = self.requestline.split()
        target = words[1] if len(words) >= 2 else self.path
        try:
            return target.encode("latin-1").decode("utf-8")
        except UnicodeError:
            return target

    def _read_body(self):
        length = self.headers.get("Content-Length")
        if not length:
            return b""
        try:
            n = int(length)
        except ValueError:
            self.close_connection = True
            return b""
        if n < 0 or n > MAX_READ_BODY:
            self.close_connection = True
            return b""
        return self.rfile.read(n)

    def _record(self, url, host, path, query, mode, body):
        headers = {}
        for name, value in self.headers.items():
            key = name.lower()
            if self.server.front and key in FRONT_HEADERS:
                continue
            if key in headers:
                sep = "; " if key == "cookie" else ", "
                headers[key] = headers[key] + sep + value
            else:
                headers[key] = value
        protocol = self.request_version
        if self.server.front:
            protocol = self.headers.get("X-Client-Protocol", protocol)
        record = {"t": time.monotonic(), "method": self.command, "url": url,
                  "host": host, "path": path, "query": query, "mode": mode,
                  "protocol": protocol, "headers": headers}
        if body:
            record["body"] = body[:MAX_LOGGED_BODY].decode("utf-8", "replace")
        self.server.write_log(record)

    def _serve(self):
        target = self._raw_target()
        body = self._read_body()
        if target.lower().startswith(("http://", "https://")):
            url = target
            try:
                parts = urllib.parse.urlsplit(target)
                host, path, query = parts.netloc, parts.path or "/", parts.query
            except ValueError:  # e.g. a malformed IPv6 literal
                host, path, query = "", "/", ""
        else:
            if self.tunnel is not None:
                scheme = "https"
                default_host = self.tunnel[:-len(":443")] if self.tunnel.endswith(":443") else self.tunnel
            else:
                scheme, default_host = "http", ""
                if self.server.front:
                    scheme = self.headers.get("X-Forwarded-Proto", scheme)
            host = self.headers.get("Host", default_host)
            url = scheme + "://" + host + target
            path, _, query = target.partition("?")
            path = path or "/"

        if path == FAKE_PREFIX + "host-mode":
            self._record(url, host, path, query, None, body)
            return self._set_host_mode(query)

        mode_text = self._select_mode(url, host, path, query)
        self._record(url, host, path, query, mode_text, body)

        if mode_text == "img":
            return self._serve_image(path)
        if mode_text == "photo":
            return self._respond(200, photo_png(), "image/png")
        if mode_text is None:
            return self._respond(200, default_page(url, path))
        try:
            name, arg = parse_mode(mode_text)
        except ModeError as e:
            return self._respond(400, small_page("400 Bad fake mode", str(e)))
        getattr(self, "_mode_" + name.replace("-", "_"))(arg, url, path)

    def _select_mode(self, url, host, path, query):
        # Path and query values are returned undecoded; parse_mode decodes.
        if path.startswith(FAKE_PREFIX):
            return path[len(FAKE_PREFIX):].split("/", 1)[0]
        for field in query.split("&"):
            key, _, value = field.partition("=")
            if urllib.parse.unquote_plus(key) == "fake":
                return value
        if url.split("#", 1)[0] in self.server.url_modes:
            return self.server.url_modes[url.split("#", 1)[0]]
        modes = self.server.host_modes
        mode = modes.get(host.lower())
        if mode is None:
            try:
                hostname = urllib.parse.urlsplit("http://" + host).hostname or host
            except ValueError:
                hostname = host
            mode = modes.get(hostname.lower())
        # A certificate mode is the tunnel's business, not the request's.
        if mode and urllib.parse.unquote(mode) in CERT_MODES:
            mode = None
        # The bank's host answers its rates file unless a test says otherwise.
        if mode is None and host.lower().split(":")[0] == ratespages.RATES_HOST and path == ratespages.RATES_PATH:
            return "rates:daily"
        return mode

    # -------------------------------------------------- responses

    def _send_head(self, status, content_type, length, extra=(), close=False):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.send_header("Cache-Control", "no-store")
        for name, value in extra:
            self.send_header(name, value)
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()

    def _respond(self, status, body, content_type="text/html; charset=utf-8",
                 extra=(), close=False):
        # 1xx, 204 and 304 answers carry no body by definition.
        no_body = status < 200 or status in (204, 304)
        if no_body:
            length = None if status != 304 else 0
            self._send_head(status, None, length, extra, close)
        else:
            self._send_head(status, content_type, len(body), extra, close)
        if self.command != "HEAD" and not no_body:
            self.wfile.write(body)
        self.wfile.flush()

    def _set_host_mode(self, query):
        fields = urllib.parse.parse_qs(query, keep_blank_values=True)
        host = fields.get("host", [""])[0].lower()
        mode = fields.get("mode", [""])[0]
        if not host:
            return self._respond(400, small_page("400 No host", query))
        if not mode:
            self.server.host_modes.pop(host, None)
            return self._respond(200, small_page("Mode cleared", host))
        try:
            parse_mode(urllib.parse.quote(mode, safe=":"), of_host=True)
        except ModeError as e:
            return self._respond(400, small_page("400 Bad fake mode", str(e)))
        # Stored as it would appear in a URL: parse_mode decodes once.
        self.server.host_modes[host] = urllib.parse.quote(mode, safe=":")
        self._respond(200, small_page("Mode set", "%s=%s" % (host, mode)))
