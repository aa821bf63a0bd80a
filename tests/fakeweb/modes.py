"""The fake web's modes: how a request asks for a kind of answer (a path /__fake/<mode>,
a query fake=<mode>, or a mode given to its URL or its host), the modes there are, and
parse_mode, which checks one."""

import urllib.parse

import certificates
import listingpages
import ratespages
from hostile import HOSTILE_PAGES

FAKE_PREFIX = "/__fake/"
SIMPLE_MODES = ("result", "heavy", "ebay", "hang", "reset", "redirect-loop", "short",
                "download", "loop", "setcookie")
VALUE_MODES = ("slow", "status", "huge", "drip", "redirect", "page",
               "gzipbomb", "nolength", "attachment", "listings", "items", "rates")
MAX_ITEMS = 500
MB_MODES = ("huge", "gzipbomb", "nolength", "attachment")
# Modes of a host only: they choose the certificate of its tunnels, before any request.
CERT_MODES = certificates.KINDS

MODE_HELP = """\
modes (chosen by a path /__fake/<mode>, by a query parameter fake=<mode>,
by --mode-for-url URL=MODE or by --mode-for HOST=MODE; in that order):
  result            ~60 KB listing page with 6 <img> tags to /__fake/img/N.png
  ebay              an eBay-shaped search page (ebaypage.py) for the keywords
                    of _nkw, after --search-time
  heavy             a page of the web's median make-up, resources under
                    /__fake/heavy/<page>/, every answer after --heavy-delay,
                    the heartbeat report --heavy-report after the page started
  slow:<ms>         wait <ms> milliseconds, then the default page
  status:<code>     answer <code> with a small HTML body
  hang              read the request and never answer
  reset             send the status line and part of the body, then RST
  redirect-loop     302 to the same URL with counter parameter fakeloop+1
  huge:<mb>         200 text/html body of <mb> MiB, with Content-Length
  short             Content-Length 10000 but only 1000 bytes, then close
  drip:<ms>         a page sent in small pieces every <ms> ms, <= 30 s
  download          200 application/octet-stream, attachment filename x.bin
  loop              page whose script runs while(true){} after load
  setcookie         sets vendrake_test=1; Max-Age=86400; Path=/
  redirect:<url>    302 to <url> (percent-encoded in the mode value)
  page:<name>       a hostile page: %s
  gzipbomb:<mb>     gzip-encoded page that inflates to <mb> MiB
  listings:<name>   an eBay-like result page of known listings: %s
  items:<a>-<b>     search page of items <a>..<b>, newest first, as /itm/<n>
                    with twelve-digit numbers; set with host-mode, a test
                    changes a search's listings
  rates:<name>      the European Central Bank's daily euro rates: %s;
                    the default mode of %s
  nolength:<mb>     page of <mb> MiB without Content-Length
  attachment:<mb>   attachment "big.bin" of <mb> MiB, streamed
certificate modes of a host (--mode-for HOST=MODE, or host-mode below), for
the tunnels of CONNECT; they change nothing else:
  untrusted-cert    a certificate for the host from an untrusted authority
  wrong-host-cert   a certificate from the test authority for unrelated.test
special paths:
  /__fake/host-mode?host=HOST&mode=MODE   set (or, with no mode, clear) the
                        mode for HOST while running
  /__fake/img/<N>.png   64x64 solid-colour PNG, colour depends on N
  /__fake/photo/<N>.png a 4000x3000 PNG
any other URL answers the default page: title "Result <path>", an h1 with
the absolute URL, links #next (/next?from=...) and #blank (target=_blank),
and a button #open calling window.open('/opened').
https: CONNECT host:port is answered 200, then the tunnel speaks TLS as the
host, with a certificate from the test authority (ca.pem in --tls-dir), and
its requests are served and logged as https://host/path?query.
"""


class ModeError(ValueError):
    pass


def parse_mode(text, of_host=False):
    """Validates a mode string; returns (name, argument or None).

    The text is taken as it appears in the URL (or on the command line):
    the argument is percent-decoded exactly once here, so a redirect target
    is written percent-encoded once whichever way the mode is given.  The
    separating colon may itself be written as %3A.  A certificate mode is
    taken only as a host's mode (`of_host`).
    """
    cut = len(text)
    for sep in (":", "%3a", "%3A"):
        i = text.find(sep)
        if i != -1 and i < cut:
            cut, sep_len = i, len(sep)
    name = urllib.parse.unquote(text[:cut])
    if cut == len(text):
        if name in SIMPLE_MODES:
            return name, None
        if name in CERT_MODES:
            if of_host:
                return name, None
            raise ModeError("%s is a host's mode: it chooses the certificate of the "
                            "host's tunnels" % name)
        raise ModeError("unknown mode %r" % text)
    arg = urllib.parse.unquote(text[cut + sep_len:])
    if name not in VALUE_MODES:
        raise ModeError("unknown mode %r" % text)
    if name == "redirect":
        if not arg:
            raise ModeError("redirect needs a URL")
        return name, arg
    if name == "page":
        if arg not in HOSTILE_PAGES:
            raise ModeError("unknown page %r" % arg)
        return name, arg
    if name == "items":
        first, dash, last = arg.partition("-")
        if not (dash and first.isdigit() and last.isdigit() and int(first) <= int(last)
                and int(last) - int(first) < MAX_ITEMS):
            raise ModeError("items needs FIRST-LAST, at most %d items, got %r" % (MAX_ITEMS, arg))
        return name, (int(first), int(last))
    if name == "rates":
        if arg not in ratespages.RATES_FILES:
            raise ModeError("unknown rates file %r" % arg)
        return name, arg
    if name == "listings":
        if arg not in listingpages.LISTING_PAGES:
            raise ModeError("unknown listings page %r" % arg)
        return name, arg
    try:
        value = float(arg) if name in MB_MODES else int(arg)
    except ValueError:
        raise ModeError("mode %s needs a number, got %r" % (name, arg))
    if name == "status" and not 100 <= value <= 599:
        raise ModeError("status code out of range: %r" % arg)
    if value < 0:
        raise ModeError("negative value in mode %r" % text)
    return name, value

