#pragma once
// The two sets of addresses a search can request. "classic" is the program's first set of
// nine rules (SearchServices.h), kept byte for byte; "current" is today's eBay search,
// https://www.<domain>/sch/i.html?_nkw=<keywords> with each service's filters. Where eBay
// has retired a service or a site, there is nothing to request: the tab shows a page of
// the program's own that says so and points to the nearest live search.

#include "SearchFilters.h"
#include "SearchServices.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vendrake {

enum class AddressSet { Current, Classic };
inline constexpr AddressSet kDefaultAddressSet = AddressSet::Current;

// "current" or "classic", as the settings file and the command line write them.
std::string_view AddressSetName(AddressSet set);
// The set named `name`, in any case of ASCII letters; none for any other text.
std::optional<AddressSet> ParseAddressSet(std::string_view name);

// How today's eBay serves one service.
struct CurrentRule {
    enum class Kind {
        Search,     // eBay's search on the site's own domain, with `pszFilters`
        Affiliate,  // the same, carrying the affiliate campaign in today's link format
        Retired,    // eBay no longer runs it: nothing to request
        Comparison, // not eBay's: the price comparison of the site's country
    };
    Kind kind;
    const char* pszFilters;     // query parameters after the keywords, each "&key=value"
    const char* pszDescription; // what the tab shows, above its page (English)
};

// In tab order, like g_services.
extern const std::array<CurrentRule, kServiceCount> g_currentRules;

// Whether the service's tab searches eBay, so that the search filters apply to it.
bool TakesFilters(Service service);

// Whether eBay still runs a marketplace on the site `domain` (ASCII case ignored). The
// outside services do not depend on the site and stay live everywhere.
bool SiteOperates(std::string_view domain);

// The site whose search stands in for a site eBay no longer runs.
inline constexpr std::string_view kStandInDomain = "ebay.com";

// eBay's search for `keywords` on the site `domain`, then `filters` ("&key=value"...).
std::string SiteSearchUrl(std::string_view domain, std::string_view keywords, std::string_view filters);

// Today's address of a live service: eBay's search on the site, with the person's
// `filters`, or the outside service's address. "" for a retired service or on a site eBay
// no longer runs.
std::string CurrentSearchUrl(Service service, std::string_view domain, std::string_view keywords,
                             const SearchFilters& filters = {});

// What one tab does for one search.
struct SearchTarget {
    enum class Gone { No, Service, Site };
    std::string url;      // the address to request; "" when there is nothing to request
    Gone gone = Gone::No; // why the service has no live page here
    std::string liveUrl;  // when gone: the nearest live search for the same keywords
};

// In the classic set every service requests its classic address; a gone one also names
// its stand-in, for when that address fails. In the current set a gone one requests
// nothing. The stand-in of a retired service is the site's regular search; on a site eBay
// no longer runs it is the same service (or, retired, the regular search) on kStandInDomain.
// The classic set takes no filters.
SearchTarget GetSearchTarget(AddressSet set, Service service, std::string_view domain, std::string_view keywords,
                             const SearchFilters& filters = {});

// The tab's description in `set`, English.
const char* ServiceDescription(AddressSet set, Service service);

} // namespace vendrake
