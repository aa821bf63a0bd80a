"""The fake web's ordinary pages: the default page with its controls, the listing page
and its pictures, small notices."""

import html
import threading
import urllib.parse
import zlib

import heavypage

RESULT_PAGE_SIZE = 60 * 1024
RESULT_IMAGE_COUNT = 6


def make_png(n):
    """A valid 64x64 RGB PNG filled with a colour derived from n."""
    h = zlib.crc32(str(n).encode()) & 0xFFFFFF
    rgb = bytes(((h >> 16) & 0xFF, (h >> 8) & 0xFF, h & 0xFF))
    width = height = 64
    return heavypage.encode_png(width, height, (b"\x00" + rgb * width) * height)


_png_cache = {}
_png_lock = threading.Lock()


def png_for(n):
    with _png_lock:
        if n not in _png_cache:
            _png_cache[n] = make_png(n)
        return _png_cache[n]


# Item n of a page of numbered items has the number FIRST_ITEM_NUMBER + n: twelve digits,
# as eBay's item numbers have, which the program's one rule for item links asks for.
FIRST_ITEM_NUMBER = 110000000000


def item_number(n):
    return FIRST_ITEM_NUMBER + n


def items_page(url, path, first, last):
    """A search page whose listings are items `last` down to `first` (numbered by
    item_number), as eBay lists the newest first; other links (to a search, to the site)
    are no listings."""
    items = "".join(
        '<li class="s-item" id="item-%d"><a href="/itm/%d?hash=item%x">Listing %d</a>'
        '<span class="price">EUR %d,00</span></li>\n'
        % (item_number(n), item_number(n), n, n, n % 500 + 1)
        for n in range(last, first - 1, -1))
    return ('<!DOCTYPE html>\n<html><head><meta charset="utf-8">\n<title>Result %s</title>'
            '</head>\n<body>\n%s<p><a href="/sch/i.html?_nkw=more">More</a></p>\n'
            '<ul class="srp-results">\n%s</ul>\n</body></html>\n'
            % (html.escape(path), page_controls(url), items)).encode("utf-8")


_photo = []


def photo_png():
    """A 4000x3000 photo's size in pixels, a few kilobytes over the network."""
    with _png_lock:
        if not _photo:
            width, height = 4000, 3000
            row = b"\x00" + bytes(range(256)) * (width * 3 // 256) + bytes(width * 3 % 256)
            _photo.append(heavypage.encode_png(width, height, row * height))
        return _photo[0]


def page_controls(url):
    esc_url = html.escape(url, quote=True)
    from_param = html.escape(urllib.parse.quote(url, safe=""), quote=True)
    return (
        '<h1>%s</h1>\n'
        '<p><a id="next" href="/next?from=%s">Next</a></p>\n'
        '<p><a id="blank" href="/blank-target" target="_blank">New window</a></p>\n'
        '<p><button id="open" onclick="window.open(\'/opened\')">Open</button></p>\n'
        % (esc_url, from_param))


def default_page(url, path, extra_head=""):
    return (
        '<!DOCTYPE html>\n<html><head><meta charset="utf-8">\n'
        '<title>Result %s</title>%s</head>\n<body>\n%s</body></html>\n'
        % (html.escape(path), extra_head, page_controls(url))).encode("utf-8")


def listing_items(budget, images=RESULT_IMAGE_COUNT):
    """Listing items of about `budget` characters; the first `images` have a picture."""
    parts = []
    size = 0
    i = 0
    while size < budget:
        i += 1
        img = ""
        if i <= images:
            img = ('<img src="/__fake/img/%d.png" width="64" height="64" '
                   'alt="item %d">' % (i, i))
        item = (
            '<div class="item" id="item-%d">%s'
            '<h3 class="title"><a href="/itm/%d">Fake listing %d: vintage '
            'widget, boxed, good condition, free shipping</a></h3>'
            '<span class="price">EUR %d,%02d</span>'
            '<span class="meta">Seller fake-seller-%d &middot; %d bids &middot;'
            ' ends in %dh %dm</span></div>\n'
            % (i, img, 100000 + i, i, (i * 37) % 500 + 1, (i * 13) % 100,
               i % 17, i % 9, i % 48, (i * 7) % 60))
        parts.append(item)
        size += len(item)
    return "".join(parts)


def result_page(url, path):
    head = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8">\n'
            '<title>Result %s</title>\n'
            '<style>.grid{display:grid;grid-template-columns:repeat(4,1fr)}'
            '.item{border:1px solid #ccc;padding:4px}</style>\n'
            '</head>\n<body>\n%s<div class="grid" id="results">\n'
            % (html.escape(path), page_controls(url)))
    tail = '</div>\n</body></html>\n'
    items = listing_items(RESULT_PAGE_SIZE - len(head) - len(tail))
    return (head + items + tail).encode("utf-8")


def small_page(title, text):
    return ('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>%s'
            '</title></head><body><h1>%s</h1><p>%s</p></body></html>\n'
            % (html.escape(title), html.escape(title), html.escape(text))
            ).encode("utf-8")

