#pragma once
// The sixteen national marketplace sites, in the fixed order of the site list.

#include <array>
#include <cstddef>
#include <string_view>

namespace vendrake {

// One marketplace site. Every field points to static text for the whole run; a field
// without a value points to "".
struct SiteInfo {
    const char* pszCountry;      // English country name, as the site list shows it
    const char* pszSiteCode;     // eBay's short site code
    const char* pszDomain;       // marketplace domain, no service host label in front
    const char* pszSiteNumber;   // eBay's numeric site id, as decimal text
    const char* pszTitleMarker1; // short texts that mark site name and end time in titles
    const char* pszTitleMarker2;
    const char* pszTitleMarker3;
    const char* pszTitleMarker4;
    const char* pszPlacementCode; // affiliate placement code, four numbers joined by "-"
    const char* pszCurrency;      // ISO 4217 code of the money the site lists prices in
};

inline constexpr std::size_t kSiteCount = 16;
extern const std::array<SiteInfo, kSiteCount> g_sites;

} // namespace vendrake
