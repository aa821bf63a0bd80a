#include "PriceComparison.h"

#include "SiteTable.h"
#include "TextUtil.h"

#include <array>
#include <cstring>

namespace vendrake {
namespace {

// One row a site, in the site table's order. Google Shopping stands in where a country
// has no comparison service of its own with a public search address.
// clang-format off
constexpr std::array<ComparisonService, kSiteCount> kServices = {{
    {"US",   "Google Shopping", "https://www.google.com/search?tbm=shop&q="},
    {"AU",   "StaticICE",       "https://www.staticice.com.au/cgi-bin/search.cgi?q="},
    {"AT",   "Geizhals",        "https://geizhals.at/?fs="},
    {"BENL", "Kieskeurig",      "https://www.kieskeurig.be/search?q="},
    {"BEFR", "Kieskeurig",      "https://www.kieskeurig.be/search?q="},
    {"CA",   "Google Shopping", "https://www.google.ca/search?tbm=shop&q="},
    {"FR",   "idealo",          "https://www.idealo.fr/prechcat.html?q="},
    {"DE",   "idealo",          "https://www.idealo.de/preisvergleich/MainSearchProductCategory.html?q="},
    {"IN",   "Google Shopping", "https://www.google.co.in/search?tbm=shop&q="},
    {"IT",   "idealo",          "https://www.idealo.it/prechcat.html?q="},
    {"IE",   "Google Shopping", "https://www.google.ie/search?tbm=shop&q="},
    {"NL",   "Tweakers",        "https://tweakers.net/pricewatch/zoeken/?keyword="},
    {"SG",   "Google Shopping", "https://www.google.com.sg/search?tbm=shop&q="},
    {"ES",   "idealo",          "https://www.idealo.es/prechcat.html?q="},
    {"CH",   "Toppreise",       "https://www.toppreise.ch/produktsuche?q="},
    {"UK",   "PriceSpy",        "https://pricespy.co.uk/search?search="},
}};
// clang-format on

} // namespace

const ComparisonService& FindComparisonService(std::string_view domain)
{
    for (const SiteInfo& site : g_sites) {
        if (!EqualsIgnoringAsciiCase(domain, site.pszDomain))
            continue;
        for (const ComparisonService& service : kServices)
            if (std::strcmp(service.pszSiteCode, site.pszSiteCode) == 0)
                return service;
    }
    return kServices.front();
}

std::string ComparisonSearchUrl(std::string_view domain, std::string_view keywords)
{
    return FindComparisonService(domain).pszSearchStart + PercentEncode(keywords);
}

} // namespace vendrake
