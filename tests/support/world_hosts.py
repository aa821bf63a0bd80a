"""The names the direct world answers for, in one table: every site's hosts, eBay's static
and image hosts, and the outside services. The sites' domains come from the program's own
table (core/SiteTable.cpp), so a site added there is in the world too.

    hosts(extra=())   every name, in a stable order, `extra` (a test's own) at the end

To add a service: a label that every site has (label.<domain>) goes into SITE_LABELS; a
host of its own per site (a comparison site per country, say) into PER_SITE; a host the
same for every site into SHARED_HOSTS.
"""

import os
import re

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE_TABLE = os.path.join(TOP, "core", "SiteTable.cpp")
# Each country's price comparison service, whose hosts come from the program's table too.
COMPARISON_TABLE = os.path.join(TOP, "core", "PriceComparison.cpp")

# The labels under each site's domain that the services use, in both address sets
# (core/SearchServices.h, core/AddressSets.cpp).
SITE_LABELS = ("www", "rover", "cgi", "deals", "search", "stores", "wantitnow", "search.reviews")
# eBay's own hosts that every site's pages load from: the static bundle and the pictures.
STATIC_HOST = "ir.ebaystatic.com"
IMAGE_HOST = "i.ebayimg.com"
# The outside services' hosts, the same whichever site is chosen.
# The European Central Bank's host serves the euro rates of Compare Sites' "Together" view.
SHARED_HOSTS = (STATIC_HOST, IMAGE_HOST, "rover.ebay.com", "www.shopping.com",
                "www.pricetrends.com", "www.ecb.europa.eu")
# domain -> hosts that only that site's services use (none yet).
PER_SITE = {}

_SERVICE_ADDRESS = re.compile(r'"https://([a-z0-9.-]+)/')

# A row of the site table: {N_("Germany"), "DE", "ebay.de", ...
_SITE_ROW = re.compile(r'\{N_\("[^"]*"\),\s*"[A-Z]+",\s*"([a-z0-9.-]+)"')


def site_domains():
    """The sixteen sites' domains, in the program's order."""
    with open(SITE_TABLE, encoding="utf-8") as f:
        domains = _SITE_ROW.findall(f.read())
    if not domains:
        raise RuntimeError("no site rows found in %s" % SITE_TABLE)
    return domains


def comparison_hosts():
    """The hosts of the price comparison services of today's addresses."""
    with open(COMPARISON_TABLE, encoding="utf-8") as f:
        found = _SERVICE_ADDRESS.findall(f.read())
    if not found:
        raise RuntimeError("no service addresses found in %s" % COMPARISON_TABLE)
    return found


def hosts(extra=()):
    """Every name of the world, each once."""
    names = []
    for domain in site_domains():
        names += ["%s.%s" % (label, domain) for label in SITE_LABELS]
        names += PER_SITE.get(domain, [])
    names += [*SHARED_HOSTS, *comparison_hosts(), *extra]
    return list(dict.fromkeys(name.lower() for name in names))
