#include "SearchServices.h"

#include "Translatable.h"

#include "SiteTable.h"
#include "TextUtil.h"

#include <initializer_list>

namespace vendrake {
namespace {

constexpr std::string_view kScheme = "http://";

// The marketplace's listing-script directory, percent-encoded as a query value. Only ":"
// and "/" are encoded; the dots of the host stay as they are.
constexpr std::string_view kEncodedScheme = "http%3A%2F%2F";
constexpr std::string_view kEncodedListingPath = "%2Fws%2F";

std::string Concat(std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string result;
    result.reserve(size);
    for (const std::string_view part : parts) {
        result += part;
    }
    return result;
}

std::string EncodedListingAddress()
{
    return Concat({kEncodedScheme, hosts::kListingScript, kEncodedListingPath});
}

} // namespace

std::string_view FindPlacementCode(std::string_view domain)
{
    for (const SiteInfo& site : g_sites) {
        if (EqualsIgnoringAsciiCase(domain, site.pszDomain)) {
            return site.pszPlacementCode;
        }
    }
    return {};
}

std::string RegularSearchUrl(std::string_view domain, std::string_view keywords)
{
    return Concat({kScheme, hosts::kAffiliateRedirect, "/rover/1/", FindPlacementCode(domain),
                   "/1?type=3&campid=", kCampaignNumber, "&toolid=10001&customid=&satitle=", PercentEncode(keywords)});
}

std::string DealFinderUrl(std::string_view domain, std::string_view keywords)
{
    return Concat({kScheme, hosts::kDealFinderLabel, ".", domain, "/dlf/deals?MaxItems=16&browse=0&Query=",
                   PercentEncode(keywords), "&CategoryId=0&MaxPrice=99999.00"});
}

std::string FreeShippingUrl(std::string_view domain, std::string_view keywords)
{
    return Concat({kScheme, hosts::kSearchLabel, ".", domain, "/search/search.dll?cgiurl2=", EncodedListingAddress(),
                   "&ffsh=1&from2=R8&satitle2=", PercentEncode(keywords), "&select=&submit2=Search"});
}

std::string StoresUrl(std::string_view domain, std::string_view keywords)
{
    return Concat({kScheme, hosts::kStoresLabel, ".", domain,
                   "/stores/shopstores?MfcISAPICommand=&fp=&ht=&query=", PercentEncode(keywords), "&rd=on"});
}

std::string WantItNowUrl(std::string_view domain, std::string_view keywords)
{
    return Concat({kScheme, hosts::kWantItNowLabel, ".", domain,
                   "/ws/search/WantItNowSearch?sofocus=bs&sbrftog=1&fwts=2&satitle=", PercentEncode(keywords),
                   "&sacat=-1%26catref%3DC6&fts=2&sargn=-1%26saslc%3D2"});
}

std::string GivingWorksUrl(std::string_view domain, std::string_view keywords)
{
    return Concat({kScheme, hosts::kSearchLabel, ".", domain, "/search/search.dll?cgiurl=", EncodedListingAddress(),
                   "&MfcISAPICommand=GetResult&SortProperty=MetaEndSort&ht=1&from=R4"
                   "&ebaytag1=ebayreg&sacha=1&query=",
                   PercentEncode(keywords)});
}

std::string ReviewsUrl(std::string_view domain, std::string_view keywords)
{
    return Concat(
        {kScheme, hosts::kReviewsLabel, ".", domain, "/ws/UCSearch?satitle=", PercentEncode(keywords), "&ucc=b"});
}

std::string PriceComparisonUrl(std::string_view /*domain*/, std::string_view keywords)
{
    return Concat({kScheme, hosts::kPriceComparison, "/xFS?KW=", PercentEncode(keywords), "&CLT=SCH"});
}

std::string PriceTrendUrl(std::string_view /*domain*/, std::string_view keywords)
{
    // Only U+0020 becomes "-"; other white space is encoded like any other byte.
    std::string segment(keywords);
    for (char& ch : segment) {
        if (ch == ' ') {
            ch = '-';
        }
    }
    return Concat({kScheme, hosts::kPriceTrend, "/", PercentEncode(segment), "-s.htm"});
}

const std::array<SearchService, kServiceCount> g_services = {{
    {N_("Regular Search"), N_("This page shows the regular eBay search results"), &RegularSearchUrl, "regular"},
    {N_("Deal Finder"),
     N_("Find items that have zero bids, less than 4 hours left, no reserve price, free or "
        "fixed rate shipping"),
     &DealFinderUrl, "deal-finder"},
    {N_("Free Shipping"), N_("Save money by finding items that have free shipping deal"), &FreeShippingUrl,
     "free-shipping"},
    {N_("eBay Stores"),
     N_("Search for items that are listed in eBay stores from sellers who specialize in what "
        "you love"),
     &StoresUrl, "stores"},
    {N_("Want It Now"),
     N_("Find out if other eBay members are looking for the same thing as you are and see how "
        "much the sellers are willing to sell it for"),
     &WantItNowUrl, "want-it-now"},
    {N_("Giving Works"),
     N_("Be a part of changing the world for the better - Final sale price for an item on this "
        "page gets donated to a nonprofit organization"),
     &GivingWorksUrl, "giving-works"},
    {N_("Reviews"),
     N_("Get the information for your searched item - comments, ratings and shopping advice, "
        "from eBay and eBay's members"),
     &ReviewsUrl, "reviews"},
    {N_("Price Comparison"),
     N_("Search your item and compare the prices from thousands of trusted stores from across "
        "the Web"),
     &PriceComparisonUrl, "price-comparison"},
    {N_("Price Trend"),
     N_("See how the average price has changed in the last month for the item you are "
        "searching for"),
     &PriceTrendUrl, "price-trend"},
}};

const SearchService& GetService(Service s)
{
    return g_services[static_cast<std::size_t>(s)];
}

} // namespace vendrake
