#include "AddressSets.h"

#include "TextUtil.h"

#include <algorithm>

namespace vendrake {
namespace {

// eBay's search on a site: https://www.<domain>/sch/i.html?_nkw=<keywords>.
constexpr std::string_view kSearchPrefix = "https://www.";
constexpr std::string_view kSearchPath = "/sch/i.html?_nkw=";

// The affiliate link format: the target address, then these with the site's placement
// code as the rotation id and the campaign number.
constexpr std::string_view kClickEvent = "&mkevt=1&mkcid=1&mkrid=";
constexpr std::string_view kCampaign = "&campid=";
constexpr std::string_view kToolAndSubId = "&toolid=10001&customid=";

// Sites that eBay no longer runs as a marketplace.
constexpr std::string_view kClosedSites[] = {"ebay.in"};

using Kind = CurrentRule::Kind;

} // namespace

// The sources of each rule are listed in the README's address table.
// clang-format off
const std::array<CurrentRule, kServiceCount> g_currentRules = {{
    {Kind::Affiliate, ""},                    // Regular Search
    {Kind::Search, "&LH_Auction=1&_sop=1"},   // Deal Finder: auctions, ending soonest
    {Kind::Search, "&LH_FS=1"},               // Free Shipping
    {Kind::Search, "&_fss=1&LH_SellerWithStore=1"}, // eBay Stores
    {Kind::Retired, ""},                      // Want It Now
    {Kind::Search, "&LH_Charity=1"},          // Giving Works: eBay for Charity
    {Kind::Retired, ""},                      // Reviews
    {Kind::Outside, ""},                      // Price Comparison
    {Kind::Outside, ""},                      // Price Trend
}};
// clang-format on

std::string_view AddressSetName(AddressSet set)
{
    return set == AddressSet::Classic ? "classic" : "current";
}

std::optional<AddressSet> ParseAddressSet(std::string_view name)
{
    for (const AddressSet set : {AddressSet::Current, AddressSet::Classic})
        if (EqualsIgnoringAsciiCase(name, AddressSetName(set)))
            return set;
    return std::nullopt;
}

bool SiteOperates(std::string_view domain)
{
    return std::none_of(std::begin(kClosedSites), std::end(kClosedSites),
                        [domain](std::string_view closed) { return EqualsIgnoringAsciiCase(domain, closed); });
}

std::string SiteSearchUrl(std::string_view domain, std::string_view keywords, std::string_view filters)
{
    std::string url;
    url.append(kSearchPrefix).append(domain).append(kSearchPath).append(PercentEncode(keywords));
    url.append(filters);
    return url;
}

std::string CurrentSearchUrl(Service service, std::string_view domain, std::string_view keywords)
{
    const CurrentRule& rule = g_currentRules[static_cast<std::size_t>(service)];
    if (rule.kind == Kind::Outside)
        return GetService(service).rule(domain, keywords);
    if (rule.kind == Kind::Retired || !SiteOperates(domain))
        return {};
    std::string url = SiteSearchUrl(domain, keywords, rule.pszFilters);
    if (rule.kind == Kind::Affiliate) {
        url.append(kClickEvent).append(FindPlacementCode(domain));
        url.append(kCampaign).append(kCampaignNumber).append(kToolAndSubId);
    }
    return url;
}

SearchTarget GetSearchTarget(AddressSet set, Service service, std::string_view domain, std::string_view keywords)
{
    SearchTarget target;
    const CurrentRule& rule = g_currentRules[static_cast<std::size_t>(service)];
    if (rule.kind != Kind::Outside) {
        const bool retired = rule.kind == Kind::Retired;
        if (!SiteOperates(domain)) {
            target.gone = SearchTarget::Gone::Site;
            target.liveUrl = CurrentSearchUrl(retired ? Service::Regular : service, kStandInDomain, keywords);
        } else if (retired) {
            target.gone = SearchTarget::Gone::Service;
            target.liveUrl = CurrentSearchUrl(Service::Regular, domain, keywords);
        }
    }
    if (set == AddressSet::Classic)
        target.url = GetService(service).rule(domain, keywords);
    else if (target.gone == SearchTarget::Gone::No)
        target.url = CurrentSearchUrl(service, domain, keywords);
    return target;
}

} // namespace vendrake
