#include "AddressSets.h"
#include "CompareSites.h"
#include "SearchFilters.h"
#include "SiteChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vendrake {
namespace {

// ---------------------------------------------------------------------------------------
// A typed price -> the amount the address carries.

TEST(SearchFiltersTest, PricesReadAsAPersonTypesThem)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"12", "12"},
        {"12.5", "12.5"},
        {"12,50", "12.50"},
        {" 1000 ", "1000"},
        {"", ""},
        {"   ", ""},
        {"0", "0"},
        {"9999999.99", "9999999.99"},
        {"-5", std::nullopt},
        {"1e3", std::nullopt},
        {"12.345", std::nullopt},
        {"12.", std::nullopt},
        {".5", std::nullopt},
        {"12345678", std::nullopt},
        {"1.000,00", std::nullopt},
        {"abc", std::nullopt},
        {"12 50", std::nullopt},
        {"\xd9\xa3", std::nullopt},
        {"12&_udhi=1", std::nullopt},
        {"+3", std::nullopt},
    };
    for (const auto& [typed, amount] : cases)
        EXPECT_EQ(ParseFilterPrice(typed), amount) << "\"" << typed << "\"";
}

TEST(SearchFiltersTest, ARangeTheSitesCannotSearchIsRefused)
{
    SearchFilters filters;
    EXPECT_FALSE(CheckFilters(filters));
    filters.priceFrom = "50";
    filters.priceTo = "10,5";
    EXPECT_TRUE(CheckFilters(filters));
    filters.priceTo = "50.00";
    EXPECT_FALSE(CheckFilters(filters)) << "equal bounds are a price";
    filters.priceTo = "50,01";
    EXPECT_FALSE(CheckFilters(filters));
    filters.priceFrom = "50.1";
    filters.priceTo = "50.09";
    EXPECT_TRUE(CheckFilters(filters));
    filters.priceFrom = "ten";
    EXPECT_TRUE(CheckFilters(filters));
}

// ---------------------------------------------------------------------------------------
// (filters, site, tab) -> what the tab requests.

struct FilterCase {
    const char* name;
    SearchFilters filters;
    AddressSet set;
    Service service;
    const char* domain;
    const char* url; // for the keywords "lego"
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

const SearchFilters kAll{"10", "50,5", SearchFilters::Condition::Used, true, true};
const SearchFilters kNewFrom{"25", "", SearchFilters::Condition::New, false, false};
const SearchFilters kInCountry{"", "", SearchFilters::Condition::Any, false, true};

constexpr const char* kAllParams = "&_udlo=10&_udhi=50.5&LH_ItemCondition=3000&LH_BIN=1&LH_PrefLoc=1";

const FilterCase kFilterCases[] = {
    {"None_DE_FreeShipping",
     {},
     AddressSet::Current,
     Service::FreeShipping,
     "ebay.de",
     "https://www.ebay.de/sch/i.html?_nkw=lego&LH_FS=1"},
    {"All_DE_Regular", kAll, AddressSet::Current, Service::Regular, "ebay.de",
     "https://www.ebay.de/sch/i.html?_nkw=lego&_udlo=10&_udhi=50.5&LH_ItemCondition=3000&LH_BIN=1&LH_PrefLoc=1"
     "&mkevt=1&mkcid=1&mkrid=707-53477-19255-0&campid=5336203178&toolid=10001&customid="},
    // Buy It Now only takes the place of the tab's auctions-only format.
    {"All_UK_DealFinder", kAll, AddressSet::Current, Service::DealFinder, "ebay.co.uk",
     "https://www.ebay.co.uk/sch/i.html?_nkw=lego&_sop=1&_udlo=10&_udhi=50.5&LH_ItemCondition=3000&LH_BIN=1"
     "&LH_PrefLoc=1"},
    {"NewFrom_UK_DealFinder", kNewFrom, AddressSet::Current, Service::DealFinder, "ebay.co.uk",
     "https://www.ebay.co.uk/sch/i.html?_nkw=lego&LH_Auction=1&_sop=1&_udlo=25&LH_ItemCondition=1000"},
    {"All_FR_Stores", kAll, AddressSet::Current, Service::Stores, "ebay.fr",
     "https://www.ebay.fr/sch/i.html?_nkw=lego&_fss=1&LH_SellerWithStore=1&_udlo=10&_udhi=50.5"
     "&LH_ItemCondition=3000&LH_BIN=1&LH_PrefLoc=1"},
    {"InCountry_AU_GivingWorks", kInCountry, AddressSet::Current, Service::GivingWorks, "ebay.com.au",
     "https://www.ebay.com.au/sch/i.html?_nkw=lego&LH_Charity=1&LH_PrefLoc=1"},
    {"NewFrom_CH_PriceTrend", kNewFrom, AddressSet::Current, Service::PriceTrend, "ebay.ch",
     "https://www.ebay.ch/sch/i.html?_nkw=lego&LH_Sold=1&LH_Complete=1&_sop=13&_udlo=25&LH_ItemCondition=1000"},
    // Not eBay's, or nothing to request: the filters do not apply.
    {"All_DE_PriceComparison", kAll, AddressSet::Current, Service::PriceComparison, "ebay.de",
     "https://www.idealo.de/preisvergleich/MainSearchProductCategory.html?q=lego"},
    {"All_DE_WantItNow", kAll, AddressSet::Current, Service::WantItNow, "ebay.de", ""},
    // The classic addresses take no filters.
    {"All_DE_ClassicFreeShipping", kAll, AddressSet::Classic, Service::FreeShipping, "ebay.de",
     "http://search.ebay.de/search/search.dll?cgiurl2=http%3A%2F%2Fcgi.ebay.com%2Fws%2F&ffsh=1&from2=R8"
     "&satitle2=lego&select=&submit2=Search"},
};

class FilterTargetTest : public ::testing::TestWithParam<FilterCase> { };

TEST_P(FilterTargetTest, EachTabCarriesTheFiltersThatApplyToIt)
{
    const FilterCase& c = GetParam();
    EXPECT_EQ(GetSearchTarget(c.set, c.service, c.domain, "lego", c.filters).url, c.url);
}

INSTANTIATE_TEST_SUITE_P(Table, FilterTargetTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchFiltersTest, AStandInSearchKeepsTheFilters)
{
    const SearchTarget gone = GetSearchTarget(AddressSet::Current, Service::Reviews, "ebay.de", "lego", kInCountry);
    EXPECT_EQ(gone.liveUrl,
              "https://www.ebay.de/sch/i.html?_nkw=lego&LH_PrefLoc=1&mkevt=1&mkcid=1"
              "&mkrid=707-53477-19255-0&campid=5336203178&toolid=10001&customid=");
}

TEST(SearchFiltersTest, ComparedSitesTakeTheFiltersWithoutRepeatingTheirOwn)
{
    const std::size_t uk = *FindSite("UK");
    EXPECT_EQ(CompareSearchUrl(uk, "lego", kAll),
              "https://www.ebay.co.uk/sch/i.html?_nkw=lego&_sop=15&LH_PrefLoc=1&_udlo=10&_udhi=50.5"
              "&LH_ItemCondition=3000&LH_BIN=1");
    EXPECT_EQ(CompareSearchUrl(uk, "lego"), "https://www.ebay.co.uk/sch/i.html?_nkw=lego&_sop=15&LH_PrefLoc=1");
}

TEST(SearchFiltersTest, ConditionNamesReadBack)
{
    for (const auto condition :
         {SearchFilters::Condition::Any, SearchFilters::Condition::New, SearchFilters::Condition::Used})
        EXPECT_EQ(ParseCondition(ConditionName(condition)), condition);
    EXPECT_EQ(ParseCondition("USED"), SearchFilters::Condition::Used);
    EXPECT_FALSE(ParseCondition("refurbished"));
    EXPECT_FALSE(ParseCondition(""));
}

} // namespace
} // namespace vendrake
