"""Answers that fail as networks and servers do: late, never, cut short, reset, or in
drips. A mixin of the fake web's request handler."""

import html
import socket
import struct

from pages import default_page, page_controls

DRIP_MAX_SECONDS = 30.0


class FaultAnswers:
    def _mode_slow(self, ms, url, path):
        if self.server.stopping.wait(ms / 1000.0):
            self.close_connection = True
            return
        self._respond(200, default_page(url, path))

    def _mode_hang(self, arg, url, path):
        # Not counted as busy: a hung request must not keep the server up.
        self.server.touch(-1)
        try:
            self.server.stopping.wait()
        finally:
            self.server.touch(+1)
        self.close_connection = True

    def _mode_reset(self, arg, url, path):
        body = default_page(url, path).ljust(10000, b" ")
        self._send_head(200, "text/html; charset=utf-8", len(body))
        self.wfile.write(body[:1000])
        self.wfile.flush()
        # Give the client a moment to read what was sent before the RST.
        self.server.stopping.wait(0.2)
        self.close_connection = True
        sock = self.connection
        try:
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                            struct.pack("ii", 1, 0))
            # The read file holds a reference to the socket; drop it so that
            # close() really closes the descriptor, which sends the RST.
            self.rfile.close()
            sock.close()
        except OSError:
            pass

    def _mode_short(self, arg, url, path):
        body = default_page(url, path).ljust(1000, b" ")[:1000]
        self._send_head(200, "text/html; charset=utf-8", 10000)
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def _mode_drip(self, ms, url, path):
        interval = max(ms, 1) / 1000.0
        count = max(1, min(int(DRIP_MAX_SECONDS / interval), 10000))
        head = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8">'
                '<title>Result %s</title></head><body>\n%s'
                % (html.escape(path), page_controls(url))).encode("utf-8")
        pieces = [head]
        pieces += [b'<p class="drip">piece %d</p>\n' % i for i in range(count)]
        pieces.append(b"</body></html>\n")
        self._send_head(200, "text/html; charset=utf-8",
                        sum(len(p) for p in pieces))
        if self.command == "HEAD":
            return
        for i, piece in enumerate(pieces):
            if i and self.server.stopping.wait(interval if i <= count else 0):
                self.close_connection = True
                return
            self.wfile.write(piece)
            self.wfile.flush()
            self.server.touch()
