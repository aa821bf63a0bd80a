#pragma once
// The nine search services: tab titles, descriptions and address rules, in tab order.
// Keywords are UTF-8; every rule percent-encodes them (see PercentEncode).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vendrake {

// Built-in hosts and labels. Changing one changes where the program sends searches.
namespace hosts {
inline constexpr std::string_view kAffiliateRedirect = "rover.ebay.com";
inline constexpr std::string_view kListingScript = "cgi.ebay.com";
inline constexpr std::string_view kDealFinderLabel = "deals";
inline constexpr std::string_view kSearchLabel = "search"; // Free Shipping, Giving Works
inline constexpr std::string_view kStoresLabel = "stores";
inline constexpr std::string_view kWantItNowLabel = "wantitnow";
inline constexpr std::string_view kReviewsLabel = "search.reviews"; // two labels
inline constexpr std::string_view kPriceComparison = "www.shopping.com";
inline constexpr std::string_view kPriceTrend = "www.pricetrends.com";
} // namespace hosts

// The affiliate campaign number, ten decimal digits, the same for every site.
inline constexpr std::string_view kCampaignNumber = "5336203178";

// Placement code of the site whose domain equals `domain` (ASCII letters compared
// without regard to case); "" when no site has that domain.
std::string_view FindPlacementCode(std::string_view domain);

// Each rule turns a site domain and trimmed keywords (UTF-8) into a result address.
using SearchUrlRule = std::string (*)(std::string_view domain, std::string_view keywords);

std::string RegularSearchUrl(std::string_view domain, std::string_view keywords);
std::string DealFinderUrl(std::string_view domain, std::string_view keywords);
std::string FreeShippingUrl(std::string_view domain, std::string_view keywords);
std::string StoresUrl(std::string_view domain, std::string_view keywords);
std::string WantItNowUrl(std::string_view domain, std::string_view keywords);
std::string GivingWorksUrl(std::string_view domain, std::string_view keywords);
std::string ReviewsUrl(std::string_view domain, std::string_view keywords);
std::string PriceComparisonUrl(std::string_view domain, std::string_view keywords);
std::string PriceTrendUrl(std::string_view domain, std::string_view keywords);

struct SearchService {
    const char* pszTitle;       // the tab's caption
    const char* pszDescription; // the one-line description above the browser
    SearchUrlRule rule;
    const char* pszKey; // the service's name in the settings: lower-case ASCII, fixed
};

inline constexpr std::size_t kServiceCount = 9;

// Tab order: Regular Search, Deal Finder, Free Shipping, eBay Stores, Want It Now,
// Giving Works, Reviews, Price Comparison, Price Trend.
enum class Service : std::size_t {
    Regular,
    DealFinder,
    FreeShipping,
    Stores,
    WantItNow,
    GivingWorks,
    Reviews,
    PriceComparison,
    PriceTrend
};
extern const std::array<SearchService, kServiceCount> g_services;
const SearchService& GetService(Service s);

} // namespace vendrake
