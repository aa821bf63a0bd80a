"""A result page as heavy as the web's median desktop page, for the benchmark.

The make-up follows the HTTP Archive's Web Almanac 2024 (median desktop page: images
1,054 KB in 18 requests, JavaScript 613 KB in 24 files, CSS 78 KB, fonts 131 KB):

* the listing HTML (about 60 KB, as the small result page);
* 24 scripts of about 25 KB each, each doing a few milliseconds of real work (integer
  arithmetic over its own data, then a read of the layout, as real scripts do);
* 18 PNG pictures of about 58 KB each (noise, so they neither compress nor decode for free);
* one style sheet of about 78 KB;
* two web fonts of about 65 KB each.

Every resource has its own address per page served (``/__fake/heavy/<page>/<name>``),
so nothing is shared between the nine pages of a search or between searches.

An inline script at the top of the page keeps a heartbeat (a 10 ms timer) and, REPORT_MS
(or the time asked for) after the page started, sends one report (``/__fake/heavy/<page>/report?...``): the
page's address, its time origin, its first contentful paint where the engine reports one,
and every heartbeat gap longer than GAP_MS with the wall-clock time it ended. The
benchmark reads the report from the fake web's log.

Only the Python standard library is used.
"""

import random
import struct
import zlib

SCRIPTS = 24
SCRIPT_BYTES = 25 * 1024
SCRIPT_LOOPS = 100000  # a few ms in a JavaScript engine's first tiers
HEAD_SCRIPTS = 6  # the rest come at the end of the body
IMAGES = 18
IMAGE_SIDE = 140  # 140 x 140 RGB noise: about 58 KB of PNG
CSS_BYTES = 78 * 1024
FONTS = 2
FONT_BYTES = 65 * 1024
PREFIX = "/__fake/heavy/"
HEARTBEAT_MS = 10
GAP_MS = 30
REPORT_MS = 6000

_FONT_SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def encode_png(width, height, raw, level=9):
    """A PNG of 8-bit RGB rows `raw` (each row led by its filter byte)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(raw, level)) + chunk(b"IEND", b""))


def _png(seed):
    rng = random.Random(seed)
    raw = b"".join(b"\x00" + rng.randbytes(IMAGE_SIDE * 3) for _ in range(IMAGE_SIDE))
    return encode_png(IMAGE_SIDE, IMAGE_SIDE, raw, 6)


def _script(i):
    rng = random.Random(1000 + i)
    data = []
    size = 0
    while size < SCRIPT_BYTES - 400:
        n = str(rng.randrange(100000))
        data.append(n)
        size += len(n) + 1
    return ("(function(){var d=[%s];var s=%d,n=d.length;"
            "for(var k=0;k<%d;k++){s=(Math.imul(s,31)+d[k%%n]+k)|0;}"
            "var el=document.getElementById('item-%d');"
            "if(el){el.setAttribute('data-sum',s);void el.offsetHeight;}"
            "window.__sums=(window.__sums||0)+1;})();\n"
            % (",".join(data), i, SCRIPT_LOOPS, i + 1)).encode()


def _css():
    rules = ["@font-face{font-family:'Fake Sans %d';src:url(font%d.ttf)}" % (f, f)
             for f in range(FONTS)]
    rules.append("body{font-family:'Fake Sans 0',sans-serif}"
                 ".title{font-family:'Fake Sans 1',serif}"
                 ".grid{display:grid;grid-template-columns:repeat(4,1fr)}"
                 ".item{border:1px solid #ccc;padding:4px}"
                 ".item img{width:140px;height:140px}")
    size = sum(len(r) for r in rules)
    i = 0
    while size < CSS_BYTES:
        rule = (".c%d .item:nth-child(%dn+1) .price,.c%d a:hover{color:#%06x;"
                "margin:%dpx %dpx;border-radius:%dpx}\n"
                % (i, i % 7 + 2, i, (i * 2654435761) & 0xFFFFFF, i % 9, i % 5, i % 4))
        rules.append(rule)
        size += len(rule)
        i += 1
    return "".join(rules).encode()


def _font(f):
    # A font file of the median's size; the system's DejaVu Sans cut to that size is
    # not a valid font, so the engine downloads it, rejects it and keeps its own font.
    try:
        with open(_FONT_SOURCE, "rb") as src:
            data = src.read(FONT_BYTES)
    except OSError:
        data = b""
    return (data + random.Random(f).randbytes(FONT_BYTES))[:FONT_BYTES]


class Resources:
    """Every resource of the heavy page, made once; each page gets its own addresses."""

    def __init__(self):
        self.files = {}
        for i in range(SCRIPTS):
            self.files["s%d.js" % i] = (_script(i), "application/javascript")
        for i in range(IMAGES):
            self.files["i%d.png" % i] = (_png(i), "image/png")
        self.files["style.css"] = (_css(), "text/css")
        for f in range(FONTS):
            self.files["font%d.ttf" % f] = (_font(f), "font/ttf")

    def get(self, name):
        """(body, content type) of a resource name, or None."""
        return self.files.get(name)


HEARTBEAT = """<script>
(function(){
var gaps=[],last=performance.now(),origin=performance.timeOrigin||Date.now();
var beat=setInterval(function(){
 var t=performance.now();
 if(t-last>%(gap)d)gaps.push(Math.round(t-last)+'@'+Math.round(origin+t));
 last=t;
 if(t<%(report)d)return;
 clearInterval(beat);
 var fcp='';
 try{performance.getEntriesByType('paint').forEach(function(e){
  if(e.name=='first-contentful-paint')fcp=Math.round(origin+e.startTime);});}catch(e){}
 new Image().src='%(prefix)s%(page)d/report?origin='+Math.round(origin)+
  '&fcp='+fcp+'&gaps='+gaps.join(',')+'&href='+encodeURIComponent(location.href);
},%(beat)d);
})();
</script>
"""


def page(number, url, listing, report_ms=REPORT_MS):
    """The heavy page served as page `number`; `listing` is the listing HTML's items; its
    heartbeat report goes out `report_ms` after it started."""
    base = "%s%d/" % (PREFIX, number)
    head = ['<!DOCTYPE html>\n<html><head><meta charset="utf-8">\n'
            '<title>Result %d</title>\n' % number,
            HEARTBEAT % {"gap": GAP_MS, "report": report_ms, "prefix": PREFIX,
                         "page": number, "beat": HEARTBEAT_MS},
            '<link rel="stylesheet" href="%sstyle.css">\n' % base]
    head += ['<script src="%ss%d.js"></script>\n' % (base, i) for i in range(HEAD_SCRIPTS)]
    body = ['</head>\n<body>\n<div class="grid" id="results">\n']
    for i in range(IMAGES):
        body.append('<img src="%si%d.png" width="140" height="140" alt="item %d">\n'
                    % (base, i, i + 1))
    body.append(listing)
    body.append('</div>\n')
    body += ['<script src="%ss%d.js"></script>\n' % (base, i)
             for i in range(HEAD_SCRIPTS, SCRIPTS)]
    body.append('</body></html>\n')
    return "".join(head + body).encode("utf-8")
