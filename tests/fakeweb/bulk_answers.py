"""Answers of bulk: huge pages with and without a length, a gzip bomb, downloads and
attachments. A mixin of the fake web's request handler."""

import html
import threading
import zlib


_gzip_cache = {}
_gzip_lock = threading.Lock()


def gzip_bomb(mb):
    """A gzip stream that inflates to `mb` MiB of one repeated HTML line."""
    with _gzip_lock:
        if mb not in _gzip_cache:
            total = int(mb * 1024 * 1024)
            head = b"<!DOCTYPE html>\n<html><head><title>Result bomb</title></head><body>\n"
            block = (b"<p>bomb filler</p>\n" * 3300)[:65536]
            comp = zlib.compressobj(9, zlib.DEFLATED, 31)
            parts = [comp.compress(head)]
            left = total - len(head)
            while left > 0:
                piece = block[:left]
                parts.append(comp.compress(piece))
                left -= len(piece)
            parts.append(comp.flush())
            _gzip_cache[mb] = b"".join(parts)
        return _gzip_cache[mb]


class BulkAnswers:
    def _mode_huge(self, mb, url, path):
        total = int(mb * 1024 * 1024)
        head = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8">'
                '<title>Result %s</title></head><body>\n'
                % html.escape(path)).encode("utf-8")
        tail = b"</body></html>\n"
        line = b"<p>" + b"huge filler text " * 30 + b"</p>\n"
        self._send_head(200, "text/html; charset=utf-8", total)
        if self.command == "HEAD":
            return
        if total < len(head) + len(tail):
            self.wfile.write((head + tail)[:total].ljust(total, b" "))
            return
        self.wfile.write(head)
        remaining = total - len(head) - len(tail)
        block = line * (65536 // len(line) + 1)
        while remaining > 0:
            if self.server.stopping.is_set():
                self.close_connection = True
                return
            piece = block[:remaining]
            self.wfile.write(piece)
            remaining -= len(piece)
            self.server.touch()
        self.wfile.write(tail)

    def _mode_download(self, arg, url, path):
        data = bytes(range(256)) * 16
        self._respond(200, data, "application/octet-stream",
                      extra=[("Content-Disposition",
                              'attachment; filename="x.bin"')])

    def _mode_gzipbomb(self, mb, url, path):
        self._respond(200, gzip_bomb(mb), extra=[("Content-Encoding", "gzip")])

    def _stream(self, total, block):
        """Writes `total` bytes made of `block`, stopping when the server does."""
        while total > 0:
            if self.server.stopping.is_set():
                self.close_connection = True
                return False
            piece = block[:total]
            self.wfile.write(piece)
            total -= len(piece)
            self.server.touch()
        return True

    def _mode_nolength(self, mb, url, path):
        head = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8">'
                '<title>Result %s</title></head><body>\n'
                % html.escape(path)).encode("utf-8")
        self._send_head(200, "text/html; charset=utf-8", None, close=True)
        if self.command == "HEAD":
            return
        self.wfile.write(head)
        line = b"<p>" + b"unannounced filler " * 30 + b"</p>\n"
        self._stream(max(0, int(mb * 1024 * 1024) - len(head)),
                     line * (65536 // len(line) + 1))

    def _mode_attachment(self, mb, url, path):
        total = int(mb * 1024 * 1024)
        self._send_head(200, "application/octet-stream", total, extra=[
            ("Content-Disposition", 'attachment; filename="big.bin"')])
        if self.command != "HEAD":
            self._stream(total, bytes(range(256)) * 256)
