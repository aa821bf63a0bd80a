"""Chromium's DevTools protocol: a minimal WebSocket client (Python's standard library
has none) and the protocol's commands and events over one browser connection."""

import base64
import hashlib
import json
import os
import socket
import struct
import time

from world import Failed, now


class WebSocket:
    """A minimal RFC 6455 client: text frames out (masked), text frames in."""

    GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"

    def __init__(self, host, port, path, timeout):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n"
                           % (path, host, port, key)).encode())
        self.buf = b""
        while b"\r\n\r\n" not in self.buf:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise Failed("DevTools closed the connection during the handshake")
            self.buf += chunk
        head, self.buf = self.buf.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if " 101 " not in lines[0] + " ":
            raise Failed("DevTools refused the WebSocket: %s" % lines[0])
        accept = base64.b64encode(hashlib.sha1((key + self.GUID).encode()).digest()).decode()
        if not any(l.lower().startswith("sec-websocket-accept:") and l.split(":", 1)[1].strip()
                   == accept for l in lines[1:]):
            raise Failed("DevTools answered a wrong Sec-WebSocket-Accept")

    def send_text(self, text):
        payload = text.encode("utf-8")
        n = len(payload)
        if n < 126:
            head = struct.pack("!BB", 0x81, 0x80 | n)
        elif n < 65536:
            head = struct.pack("!BBH", 0x81, 0x80 | 126, n)
        else:
            head = struct.pack("!BBQ", 0x81, 0x80 | 127, n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def _read(self, n, deadline):
        while len(self.buf) < n:
            left = deadline - now()
            if left <= 0:
                raise TimeoutError
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                raise TimeoutError
            if not chunk:
                raise Failed("DevTools connection closed")
            self.buf += chunk
        data, self.buf = self.buf[:n], self.buf[n:]
        return data

    def recv_text(self, deadline):
        """The next text message, or TimeoutError at the deadline."""
        message = b""
        while True:
            b0, b1 = self._read(2, deadline)
            opcode, n = b0 & 0x0F, b1 & 0x7F
            if n == 126:
                n = struct.unpack("!H", self._read(2, deadline))[0]
            elif n == 127:
                n = struct.unpack("!Q", self._read(8, deadline))[0]
            mask = self._read(4, deadline) if b1 & 0x80 else None
            payload = self._read(n, deadline)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 0x8:
                raise Failed("DevTools closed the WebSocket")
            if opcode == 0x9:  # ping: answer with a masked pong
                m = os.urandom(4)
                self.sock.sendall(struct.pack("!BB", 0x8A, 0x80 | len(payload)) + m +
                                  bytes(b ^ m[i % 4] for i, b in enumerate(payload)))
                continue
            if opcode in (0x1, 0x2, 0x0):
                message += payload
                if b0 & 0x80:
                    return message.decode("utf-8")

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Cdp:
    """Chromium's DevTools protocol over one browser connection, flat sessions."""

    def __init__(self, ws):
        self.ws = ws
        self._next = 1
        self._answers = {}
        self.events = []  # (receive time, message)

    def send(self, method, params=None, session=None):
        msg = {"id": self._next, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self._next += 1
        self.ws.send_text(json.dumps(msg))
        return msg["id"]

    def pump(self, deadline):
        try:
            text = self.ws.recv_text(deadline)
        except TimeoutError:
            return False
        msg = json.loads(text)
        if "id" in msg:
            self._answers[msg["id"]] = msg
        else:
            self.events.append((now(), msg))
        return True

    def wait_answer(self, ident, timeout):
        deadline = now() + timeout
        while ident not in self._answers:
            if not self.pump(deadline) and now() >= deadline:
                raise Failed("DevTools did not answer command %d within %.0f s"
                             % (ident, timeout))
        msg = self._answers.pop(ident)
        if "error" in msg:
            raise Failed("DevTools error: %s" % msg["error"])
        return msg.get("result", {})

    def call(self, method, params=None, session=None, timeout=20):
        return self.wait_answer(self.send(method, params, session), timeout)


def wait_devtools_port(profile, proc, timeout):
    path = os.path.join(profile, "DevToolsActivePort")
    deadline = now() + timeout
    while now() < deadline:
        if proc.poll() is not None:
            raise Failed("chromium ended (status %s) before DevTools was up" % proc.returncode)
        try:
            with open(path) as f:
                lines = f.read().split("\n")
            if len(lines) >= 2 and lines[0].strip().isdigit() and lines[1].strip():
                return int(lines[0]), lines[1].strip()
        except FileNotFoundError:
            pass
        time.sleep(0.01)
    raise Failed("no DevToolsActivePort within %.0f s" % timeout)


def evaluate_all(cdp, sessions, expression, timeout):
    ids = [cdp.send("Runtime.evaluate", {"expression": expression, "returnByValue": True}, s)
           for s in sessions]
    return [cdp.wait_answer(i, timeout).get("result", {}).get("value") for i in ids]
