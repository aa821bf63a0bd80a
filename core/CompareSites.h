#pragma once
// One search on several national sites side by side: the list of sites a person names
// ("UK,DE,FR"), and each site's address and tab title for a search.

#include "SearchFilters.h"
#include "Translatable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vendrake {

inline constexpr std::size_t kMinCompareSites = 2;
inline constexpr std::size_t kMaxCompareSites = 9;

// Today's eBay filters of a compared site: lowest price + shipping first (_sop=15), and
// only items in the site's own country (LH_PrefLoc=1, eBay's "domestic"; the other values
// widen it and differ between sources), so what a tab shows can be delivered at home.
inline constexpr std::string_view kCompareFilters = "&_sop=15&LH_PrefLoc=1";

struct CompareSiteList {
    std::vector<std::size_t> sites; // indexes into g_sites, in the order named
    std::string error;              // "" when the list is sound; else one line, English
};

// Sites named by code or domain (as --site takes them), any case of ASCII letters, joined
// by commas, with spaces around a name allowed. Sound when it names kMinCompareSites to
// kMaxCompareSites distinct sites that eBay still runs; else the error says why, through
// `tr`.
CompareSiteList ParseCompareSites(std::string_view list, const Translator& tr = {});

// The codes of the sites that can be compared, in the site table's order: "US, AU, ...".
std::string CompareSiteCodes();

// The codes of `sites`, joined by commas: what ParseCompareSites reads back.
std::string FormatCompareSites(const std::vector<std::size_t>& sites);

// The site's search for trimmed `keywords`, with kCompareFilters and the person's `filters`.
std::string CompareSearchUrl(std::size_t site, std::string_view keywords, const SearchFilters& filters = {});

// "<country> (<currency>)", the country through `tr`: "United Kingdom (GBP)".
std::string CompareTabTitle(std::size_t site, Translate tr = Untranslated);

} // namespace vendrake
