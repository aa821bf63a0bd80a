"""eBay-like result pages of known listings, for the tests of Vendrake's listing reader.

``listings:<form>-<SITE>`` is a sold-listings page in eBay's older list form
(``s-item``) or its newer cards (``s-card``), in the price, shipping and date
format of the site <SITE> (a code of SITE_TEXTS).  Every such page holds, in
this order: eBay's placeholder card ("Shop on eBay", no item number), then four
listings

  1. 12.34 with free shipping, sold on 1 October 2026
  2. 15.00 plus 5.00 shipping, sold on 3 October 2026
  3. 1,234.56 with free shipping, sold on 5 October 2026
  4. a range of prices (10.00 to 20.00), which has no one price

then eBay's "fewer words" separator and a listing after it (99.99, not of the
search).  Read right, the page sold 3: median 20.00, lowest 12.34, highest
1234.56, from 2026-10-01 to 2026-10-05, and 1 more not read.

``listings:none`` holds no listings; ``listings:junk`` holds cards whose price,
shipping and date are junk; ``listings:hostile`` holds one readable card whose
title is a megabyte, and scripts that change the page's own DOM functions and
built-ins before the reader runs.
"""

import html

# Per site: price texts (the four listings), free shipping, a shipping amount, and
# the three sale dates, as the site writes them.
SITE_TEXTS = {
    "US": (("$12.34", "$15.00", "$1,234.56", "$10.00 to $20.00"),
           "Free shipping", "+$5.00 shipping",
           ("Sold  Oct 1, 2026", "Sold  Oct 3, 2026", "Sold  Oct 5, 2026")),
    "UK": (("\u00a312.34", "\u00a315.00", "\u00a31,234.56", "\u00a310.00 to \u00a320.00"),
           "Free postage", "+\u00a35.00 postage",
           ("Sold 1 Oct 2026", "Sold 3 Oct 2026", "Sold 5 Oct 2026")),
    "DE": (("EUR 12,34", "EUR 15,00", "EUR 1.234,56", "EUR 10,00 bis EUR 20,00"),
           "Kostenloser Versand", "+EUR 5,00 Versand",
           ("Verkauft  1. Okt. 2026", "Verkauft  3. Okt. 2026", "Verkauft  5. Okt. 2026")),
    "FR": (("12,34 EUR", "15,00 EUR", "1\u202f234,56 EUR", "10,00 EUR \u00e0 20,00 EUR"),
           "Livraison gratuite", "+5,00 EUR livraison",
           ("Vendu le 1 oct. 2026", "Vendu le 3 oct. 2026", "Vendu le 5 oct. 2026")),
    "CH": (("CHF 12.34", "CHF 15.00", "CHF 1'234.56", "CHF 10.00 bis CHF 20.00"),
           "Kostenloser Versand", "+CHF 5.00 Versand",
           ("Verkauft  1. Okt. 2026", "Verkauft  3. Okt. 2026", "Verkauft  5. Okt. 2026")),
}

ITEMS = ("111111111111", "222222222222", "333333333333", "444444444444")
AFTER_SEPARATOR = "555555555555"
PLACEHOLDER = "123456"


def _s_item(item, title, price, shipping, ended):
    e = html.escape
    return ('<li class="s-item s-item__pl-on-bottom"><div class="s-item__wrapper">'
            '<div class="s-item__info">'
            '<a class="s-item__link" href="https://www.ebay.com/itm/%s?hash=item1&amp;_trkparms=x">'
            '<div class="s-item__title"><span class="LIGHT_HIGHLIGHT">New Listing</span>%s</div></a>'
            '<div class="s-item__caption--signal"><span class="POSITIVE">%s</span></div>'
            '<div class="s-item__details"><span class="s-item__price">%s</span>'
            '<span class="s-item__shipping s-item__logisticsCost">%s</span></div>'
            '</div></div></li>\n' % (item, e(title), e(ended), e(price), e(shipping)))


def _s_card(item, title, price, shipping, ended):
    e = html.escape
    return ('<li class="s-card s-card--horizontal" data-listingid="%s">'
            '<div class="su-card-container su-card-container--horizontal">'
            '<div class="su-card-container__header">'
            '<a class="su-link" href="https://www.ebay.com/itm/%s?_skw=x&amp;hash=1">'
            '<div role="heading" class="s-card__title"><span class="su-styled-text primary">%s</span>'
            '<span class="clipped">Opens in a new window or tab</span></div></a>'
            '<div class="s-card__caption"><span class="su-styled-text positive">%s</span></div></div>'
            '<div class="su-card-container__attributes__primary">'
            '<div class="s-card__attribute-row"><span class="su-styled-text strikethrough s-card__price">'
            '999,99</span><span class="su-styled-text primary bold s-card__price">%s</span></div>'
            '<div class="s-card__attribute-row"><span class="su-styled-text secondary">Buy It Now</span></div>'
            '<div class="s-card__attribute-row"><span class="su-styled-text secondary">%s</span></div>'
            '</div></div></li>\n' % (item, item, e(title), e(ended), e(price), e(shipping)))


FORMS = {"s-item": _s_item, "s-card": _s_card}


def _page(body, head=""):
    return ('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Sold listings</title>%s'
            '</head><body><ul class="srp-results srp-list">\n%s</ul></body></html>\n'
            % (head, body)).encode("utf-8")


def sold_page(form, site):
    make = FORMS[form]
    prices, free, amount, dates = SITE_TEXTS[site]
    body = make(PLACEHOLDER, "Shop on eBay", prices[0], "", "")
    body += make(ITEMS[0], "Red bike one", prices[0], free, dates[0])
    body += make(ITEMS[1], "Red bike two", prices[1], amount, dates[1])
    body += make(ITEMS[2], "Red bike three", prices[2], free, dates[2])
    body += make(ITEMS[3], "Red bike parts", prices[3], free, dates[0])
    body += '<li class="srp-river-answer srp-river-answer--REWRITE_START">Results matching fewer words</li>\n'
    body += make(AFTER_SEPARATOR, "Blue bike", prices[0], free, dates[0])
    return _page(body)


def junk_page():
    body = "".join(_s_card(item, "Junk %d" % n, price, "Shipping to be agreed", "Sold recently")
                   for n, (item, price) in enumerate(zip(ITEMS, (
                       "See price", "EUR 12.34.56", "EUR 1,2,3", "<b>12</b>"))))
    return _page(body)


# The page changes, in its own script world, what a reader in that world would call:
# none of it may reach the program's reader.
_POISON = """<script>
document.querySelectorAll = function () { return []; };
Element.prototype.querySelectorAll = function () { return []; };
Element.prototype.querySelector = function () { return null; };
Array.from = function () { return []; };
Array.prototype.push = function () { return 0; };
String.prototype.replace = function () { return 'EUR 1,00'; };
</script>"""


def hostile_page():
    prices, free, amount, dates = SITE_TEXTS["DE"]
    body = _s_card(ITEMS[0], "x" * (1024 * 1024), prices[0], free, dates[0])
    return _page(body, _POISON)


LISTING_PAGES = {"none": lambda: _page(""), "junk": junk_page, "hostile": hostile_page}
for _form in FORMS:
    for _site in SITE_TEXTS:
        LISTING_PAGES["%s-%s" % (_form, _site)] = (lambda f, s: lambda: sold_page(f, s))(_form, _site)
