#include "AddressSets.h"

#include "PriceComparison.h"
#include "TextUtil.h"
#include "Translatable.h"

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
    {Kind::Affiliate, "", N_("The regular eBay search results for your keywords")},
    {Kind::Search, "&LH_Auction=1&_sop=1", N_("Auctions for your keywords, those ending soonest first")},
    {Kind::Search, "&LH_FS=1", N_("Items that are shipped to you for free")},
    {Kind::Search, "&_fss=1&LH_SellerWithStore=1", N_("Items from sellers who run an eBay Store")},
    {Kind::Retired, "", N_("eBay no longer runs Want It Now; this tab leads to the regular search")},
    {Kind::Search, "&LH_Charity=1", N_("Items whose sale supports a charity, through eBay for Charity")},
    {Kind::Retired, "", N_("eBay no longer runs its reviews and guides; this tab leads to the regular search")},
    {Kind::Comparison, "", N_("Shops' prices for your keywords, from a price comparison service of the site's country")},
    {Kind::Search, "&LH_Sold=1&LH_Complete=1&_sop=13", N_("What your item sold for: the site's sold listings, the most recently ended first")},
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

bool TakesFilters(Service service)
{
    const Kind kind = g_currentRules[static_cast<std::size_t>(service)].kind;
    return kind == Kind::Search || kind == Kind::Affiliate;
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

std::string CurrentSearchUrl(Service service, std::string_view domain, std::string_view keywords,
                             const SearchFilters& filters)
{
    const CurrentRule& rule = g_currentRules[static_cast<std::size_t>(service)];
    if (rule.kind == Kind::Comparison)
        return ComparisonSearchUrl(domain, keywords);
    if (rule.kind == Kind::Retired || !SiteOperates(domain))
        return {};
    std::string url = SiteSearchUrl(domain, keywords, WithFilters(rule.pszFilters, filters));
    if (rule.kind == Kind::Affiliate) {
        url.append(kClickEvent).append(FindPlacementCode(domain));
        url.append(kCampaign).append(kCampaignNumber).append(kToolAndSubId);
    }
    return url;
}

SearchTarget GetSearchTarget(AddressSet set, Service service, std::string_view domain, std::string_view keywords,
                             const SearchFilters& filters)
{
    SearchTarget target;
    const CurrentRule& rule = g_currentRules[static_cast<std::size_t>(service)];
    if (rule.kind != Kind::Comparison) {
        const bool retired = rule.kind == Kind::Retired;
        if (!SiteOperates(domain)) {
            target.gone = SearchTarget::Gone::Site;
            target.liveUrl = CurrentSearchUrl(retired ? Service::Regular : service, kStandInDomain, keywords, filters);
        } else if (retired) {
            target.gone = SearchTarget::Gone::Service;
            target.liveUrl = CurrentSearchUrl(Service::Regular, domain, keywords, filters);
        }
    }
    if (set == AddressSet::Classic)
        target.url = GetService(service).rule(domain, keywords);
    else if (target.gone == SearchTarget::Gone::No)
        target.url = CurrentSearchUrl(service, domain, keywords, filters);
    return target;
}

const char* ServiceDescription(AddressSet set, Service service)
{
    return set == AddressSet::Classic ? GetService(service).pszDescription
                                      : g_currentRules[static_cast<std::size_t>(service)].pszDescription;
}

} // namespace vendrake
