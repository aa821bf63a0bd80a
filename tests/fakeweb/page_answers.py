"""Answers that are pages: listings, eBay-shaped and heavy pages, the hostile pages,
status codes, redirects and cookies. A mixin of the fake web's request handler: each
_mode_<name>(arg, url, path) answers one mode."""

import listingpages
import ratespages
import urllib.parse

import ebaypage
import heavypage
from hostile import HOSTILE_PAGES
from modes import FAKE_PREFIX
from pages import (items_page, RESULT_PAGE_SIZE, default_page, listing_items, png_for, result_page,
                   small_page)


class PageAnswers:
    def _serve_image(self, path):
        name = path[len(FAKE_PREFIX) + len("img/"):]
        if not (name.endswith(".png") and name[:-4].isdigit()):
            return self._respond(404, small_page("404 Not Found", path))
        self._respond(200, png_for(int(name[:-4])), "image/png")

    def _mode_result(self, arg, url, path):
        self._respond(200, result_page(url, path))

    def _mode_ebay(self, arg, url, path):
        if self.server.stopping.wait(self.server.search_time):
            self.close_connection = True
            return
        query = urllib.parse.urlsplit(url).query
        keywords = urllib.parse.parse_qs(query).get("_nkw", [""])[0]
        self._respond(200, ebaypage.search_page(url, keywords))

    def _mode_heavy(self, arg, url, path):
        if self.server.stopping.wait(self.server.heavy_delay):
            self.close_connection = True
            return
        if self.server.heavy is None:
            self.server.heavy = heavypage.Resources()
        if not path.startswith(heavypage.PREFIX):
            number = self.server.next_page_number()
            items = listing_items(RESULT_PAGE_SIZE, images=0)
            return self._respond(200, heavypage.page(number, url, items,
                                                     self.server.heavy_report_ms))
        name = path.rsplit("/", 1)[-1]
        found = self.server.heavy.get(name)
        if name == "report":
            return self._respond(204, b"")
        if found is None:
            return self._respond(404, small_page("404 Not Found", path))
        self._respond(200, found[0], found[1])

    def _mode_status(self, code, url, path):
        title = "%d %s" % (code, self.responses.get(code, ("",))[0])
        self._respond(code, small_page(title.strip(), url))

    def _mode_redirect_loop(self, arg, url, path):
        parts = urllib.parse.urlsplit(url)
        pairs = urllib.parse.parse_qsl(parts.query, keep_blank_values=True)
        count = 0
        kept = []
        for key, value in pairs:
            if key == "fakeloop":
                count = int(value) if value.isdigit() else 0
            else:
                kept.append((key, value))
        kept.append(("fakeloop", str(count + 1)))
        location = urllib.parse.urlunsplit(
            parts._replace(query=urllib.parse.urlencode(kept)))
        self._respond(302, small_page("302 Found", location),
                      extra=[("Location", location)])

    def _mode_redirect(self, target, url, path):
        self._respond(302, small_page("302 Found", target),
                      extra=[("Location", target)])

    def _mode_loop(self, arg, url, path):
        script = ("\n<script>window.addEventListener('load', function () "
                  "{ while (true) {} });</script>\n")
        self._respond(200, default_page(url, path, script))

    def _mode_page(self, name, url, path):
        self._respond(200, HOSTILE_PAGES[name](url, path))

    def _mode_items(self, bounds, url, path):
        self._respond(200, items_page(url, path, *bounds))

    def _mode_rates(self, name, url, path):
        self._respond(200, ratespages.RATES_FILES[name](), "text/xml")

    def _mode_listings(self, name, url, path):
        self._respond(200, listingpages.LISTING_PAGES[name]())

    def _mode_setcookie(self, arg, url, path):
        self._respond(200, default_page(url, path), extra=[
            ("Set-Cookie", "vendrake_test=1; Max-Age=86400; Path=/")])
