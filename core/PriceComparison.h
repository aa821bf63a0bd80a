#pragma once
// The price comparison each site's country gets in today's addresses: a live service that
// compares shops' prices, has a public search address, needs no sign-in and serves that
// country; where a country has none of its own, the nearest that serves it. Why each was
// chosen, and the sources, are in the README's address table.

#include <string>
#include <string_view>

namespace vendrake {

struct ComparisonService {
    const char* pszSiteCode;    // the site it serves, as in g_sites
    const char* pszName;        // the service's own name
    const char* pszSearchStart; // an https address that ends where the keywords go
};

// The service for the site `domain` (ASCII case ignored). A domain of no site gets the
// first row's, which serves the stand-in site.
const ComparisonService& FindComparisonService(std::string_view domain);

// The service's search for `keywords` (percent-encoded) on the site `domain`.
std::string ComparisonSearchUrl(std::string_view domain, std::string_view keywords);

} // namespace vendrake
