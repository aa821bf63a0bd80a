"""eBay-shaped search pages for the direct world, made from public facts about eBay's own
(cited in bench/README.md):

* the page from www.<site> is server-rendered HTML of about PAGE_BYTES with LISTINGS
  listings and the page's state inline as JSON in a script;
* every page loads one shared bundle from the static host (STATIC_HOST): a style sheet,
  scripts and a web font, under addresses that name their content, so a year's cache
  lifetime is safe (the server sends it);
* one thumbnail per listing from the image host (IMAGE_HOST), the first EAGER (the rows
  above the fold) loading="eager" and the rest loading="lazy", as eBay's pages do.

    search_page(url, keywords)   the page's HTML (bytes)
    write_static(folder)         the bundle and the thumbnails as files, under
                                 folder/<host>/<path>, for a static server to serve

Only the Python standard library is used.
"""

import functools
import html
import json
import os
import random

import heavypage

STATIC_HOST = "ir.ebaystatic.com"
IMAGE_HOST = "i.ebayimg.com"
LISTINGS = 60
EAGER = 21
PAGE_BYTES = 900 * 1024
# name, content type, size: the shared bundle.
BUNDLE = (
    ("rs/c/srp-a1f3.css", "text/css", 110 * 1024),
    ("rs/c/srp-runtime-9b2e.js", "application/javascript", 60 * 1024),
    ("rs/c/srp-main-4c7d.js", "application/javascript", 420 * 1024),
    ("rs/c/srp-lazy-77e0.js", "application/javascript", 90 * 1024),
    ("cr/v/c01/market-sans-regular.woff2", "font/woff2", 30 * 1024),
)
THUMB_SIDE = 64  # pixels of noise: about 12 KB of PNG, shown at 225 as eBay's s-l225
THUMB_PATH = "thumbs/images/g/%04d/s-l225.png"


def _script(name, size):
    # Real work in proportion to its size, as a framework's start does.
    rng = random.Random(name)
    numbers = ",".join(str(rng.randrange(100000)) for _ in range(size // 6))
    code = ("(function(){var d=[%s];var s=0;for(var i=0;i<d.length*4;i++)"
            "s=(Math.imul(s,31)+d[i%%d.length])|0;window.__srp=(window.__srp||0)+1;})();\n"
            % numbers)
    return code.encode()[:size] if len(code) > size else code.encode()


def _css(size):
    rules = ["@font-face{font-family:'Market Sans';font-display:swap;"
             "src:url(/cr/v/c01/market-sans-regular.woff2) format('woff2')}",
             "body{font-family:'Market Sans',sans-serif;margin:0}",
             ".srp-results{display:grid;grid-template-columns:repeat(4,1fr)}",
             ".s-item img{width:225px;height:225px;object-fit:contain}"]
    i = 0
    while sum(map(len, rules)) < size:
        rules.append(".s-item__c%d:hover{color:#%06x;margin:%dpx}\n"
                     % (i, (i * 2654435761) & 0xFFFFFF, i % 9))
        i += 1
    return "".join(rules).encode()


def _thumbnail(n):
    rng = random.Random(n)
    raw = b"".join(b"\x00" + rng.randbytes(THUMB_SIDE * 3) for _ in range(THUMB_SIDE))
    return heavypage.encode_png(THUMB_SIDE, THUMB_SIDE, raw, 6)


def bundle_files():
    """(host, path, bytes) of every static file."""
    for name, kind, size in BUNDLE:
        if kind == "text/css":
            data = _css(size)
        elif kind == "application/javascript":
            data = _script(name, size)
        else:
            data = heavypage._font(size)
        yield STATIC_HOST, name, data
    for n in range(1, LISTINGS + 1):
        yield IMAGE_HOST, THUMB_PATH % n, _thumbnail(n)


def write_static(folder):
    """Writes every static file under folder/<host>/<path>."""
    for host, path, data in bundle_files():
        target = os.path.join(folder, host, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)


def _listing(n, keywords):
    image = "https://%s/%s" % (IMAGE_HOST, THUMB_PATH % n)
    loading = "eager" if n <= EAGER else "lazy"
    return ('<li class="s-item" id="item%d"><div class="s-item__image">'
            '<a href="/itm/%d"><img src="%s" alt="%s %d" width="225" height="225" loading="%s"></a></div>'
            '<div class="s-item__info"><a class="s-item__link" href="/itm/%d">'
            '<h3 class="s-item__title">%s, listing %d, boxed, good condition</h3></a>'
            '<span class="s-item__price">EUR %d,%02d</span>'
            '<span class="s-item__shipping">Free shipping</span>'
            '<span class="s-item__bids">%d bids &middot; %dh %dm left</span></div></li>\n'
            % (n, 200000000 + n, image, html.escape(keywords), n, loading, 200000000 + n,
               html.escape(keywords), n, (n * 37) % 500 + 1, (n * 13) % 100, n % 17, n % 48,
               (n * 7) % 60))


# Made once per address: a run repeats its searches, and making one takes a while.
@functools.lru_cache(maxsize=64)
def search_page(url, keywords):
    """The search page for `keywords` at `url`, about PAGE_BYTES long."""
    static = "https://" + STATIC_HOST + "/"
    head = ['<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">\n'
            '<title>%s | eBay</title>\n' % html.escape(keywords)]
    head += ['<link rel="stylesheet" href="%s%s">\n' % (static, name)
             for name, kind, _ in BUNDLE if kind == "text/css"]
    scripts = ['<script src="%s%s" defer></script>\n' % (static, name)
               for name, kind, _ in BUNDLE if kind == "application/javascript"]
    listings = [_listing(n, keywords) for n in range(1, LISTINGS + 1)]
    body = ['</head>\n<body>\n<h1 class="srp-controls__count-heading">%d results for %s</h1>\n'
            '<ul class="srp-results">\n' % (LISTINGS, html.escape(keywords))]
    body += listings
    body.append('</ul>\n')
    tail = ['</body></html>\n']
    size = sum(map(len, head + scripts + body + tail))
    # The rest is the page's state, inline, as the server renders it for the scripts.
    state = {"url": url, "keywords": keywords,
             "items": [{"id": 200000000 + n, "title": "%s %d" % (keywords, n)}
                       for n in range(1, LISTINGS + 1)]}
    text = json.dumps(state)
    padding = max(0, PAGE_BYTES - size - len(text) - 80)
    state["tracking"] = random.Random(url).randbytes(padding // 2).hex()
    inline = ('<script type="application/json" id="srp-state">%s</script>\n'
              % json.dumps(state).replace("</", "<\\/"))
    return "".join(head + scripts + body + [inline] + tail).encode("utf-8")
