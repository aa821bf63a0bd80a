#include "SearchServices.h"
#include "SiteTable.h"
#include "TextUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>

namespace vendrake {
namespace {

// ---------------------------------------------------------------------------------------
// The nine rules over a few sites and keyword texts, against addresses written out in full.

struct RuleCase {
    const char* name;
    Service service;
    const char* domain;
    const char* keywords;
    const char* expected;
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class SearchRuleTest : public ::testing::TestWithParam<RuleCase> { };

TEST_P(SearchRuleTest, BuildsTheFullAddress)
{
    const RuleCase& c = GetParam();
    EXPECT_EQ(GetService(c.service).rule(c.domain, c.keywords), c.expected);
}

const RuleCase kRuleCases[] = {
    // United States, plain words.
    {"Regular_US_RedBike", Service::Regular, "ebay.com", "red bike",
     "http://rover.ebay.com/rover/1/711-53200-19255-0/1?type=3&campid=5336203178"
     "&toolid=10001&customid=&satitle=red%20bike"},
    {"DealFinder_US_RedBike", Service::DealFinder, "ebay.com", "red bike",
     "http://deals.ebay.com/dlf/deals?MaxItems=16&browse=0&Query=red%20bike"
     "&CategoryId=0&MaxPrice=99999.00"},
    {"FreeShipping_US_RedBike", Service::FreeShipping, "ebay.com", "red bike",
     "http://search.ebay.com/search/search.dll?cgiurl2=http%3A%2F%2Fcgi.ebay.com%2Fws%2F"
     "&ffsh=1&from2=R8&satitle2=red%20bike&select=&submit2=Search"},
    {"Stores_US_RedBike", Service::Stores, "ebay.com", "red bike",
     "http://stores.ebay.com/stores/shopstores?MfcISAPICommand=&fp=&ht=&query=red%20bike"
     "&rd=on"},
    {"WantItNow_US_RedBike", Service::WantItNow, "ebay.com", "red bike",
     "http://wantitnow.ebay.com/ws/search/WantItNowSearch?sofocus=bs&sbrftog=1&fwts=2"
     "&satitle=red%20bike&sacat=-1%26catref%3DC6&fts=2&sargn=-1%26saslc%3D2"},
    {"GivingWorks_US_RedBike", Service::GivingWorks, "ebay.com", "red bike",
     "http://search.ebay.com/search/search.dll?cgiurl=http%3A%2F%2Fcgi.ebay.com%2Fws%2F"
     "&MfcISAPICommand=GetResult&SortProperty=MetaEndSort&ht=1&from=R4&ebaytag1=ebayreg"
     "&sacha=1&query=red%20bike"},
    {"Reviews_US_RedBike", Service::Reviews, "ebay.com", "red bike",
     "http://search.reviews.ebay.com/ws/UCSearch?satitle=red%20bike&ucc=b"},
    {"PriceComparison_US_RedBike", Service::PriceComparison, "ebay.com", "red bike",
     "http://www.shopping.com/xFS?KW=red%20bike&CLT=SCH"},
    {"PriceTrend_US_RedBike", Service::PriceTrend, "ebay.com", "red bike", "http://www.pricetrends.com/red-bike-s.htm"},

    // Germany, an ampersand that must not split the query.
    {"Regular_DE_Ampersand", Service::Regular, "ebay.de", "AT&T phone",
     "http://rover.ebay.com/rover/1/707-53477-19255-0/1?type=3&campid=5336203178"
     "&toolid=10001&customid=&satitle=AT%26T%20phone"},
    {"DealFinder_DE_Ampersand", Service::DealFinder, "ebay.de", "AT&T phone",
     "http://deals.ebay.de/dlf/deals?MaxItems=16&browse=0&Query=AT%26T%20phone"
     "&CategoryId=0&MaxPrice=99999.00"},
    {"FreeShipping_DE_Ampersand", Service::FreeShipping, "ebay.de", "AT&T phone",
     "http://search.ebay.de/search/search.dll?cgiurl2=http%3A%2F%2Fcgi.ebay.com%2Fws%2F"
     "&ffsh=1&from2=R8&satitle2=AT%26T%20phone&select=&submit2=Search"},
    {"Stores_DE_Ampersand", Service::Stores, "ebay.de", "AT&T phone",
     "http://stores.ebay.de/stores/shopstores?MfcISAPICommand=&fp=&ht=&query=AT%26T%20phone"
     "&rd=on"},
    {"WantItNow_DE_Ampersand", Service::WantItNow, "ebay.de", "AT&T phone",
     "http://wantitnow.ebay.de/ws/search/WantItNowSearch?sofocus=bs&sbrftog=1&fwts=2"
     "&satitle=AT%26T%20phone&sacat=-1%26catref%3DC6&fts=2&sargn=-1%26saslc%3D2"},
    {"GivingWorks_DE_Ampersand", Service::GivingWorks, "ebay.de", "AT&T phone",
     "http://search.ebay.de/search/search.dll?cgiurl=http%3A%2F%2Fcgi.ebay.com%2Fws%2F"
     "&MfcISAPICommand=GetResult&SortProperty=MetaEndSort&ht=1&from=R4&ebaytag1=ebayreg"
     "&sacha=1&query=AT%26T%20phone"},
    {"Reviews_DE_Ampersand", Service::Reviews, "ebay.de", "AT&T phone",
     "http://search.reviews.ebay.de/ws/UCSearch?satitle=AT%26T%20phone&ucc=b"},
    {"PriceComparison_DE_Ampersand", Service::PriceComparison, "ebay.de", "AT&T phone",
     "http://www.shopping.com/xFS?KW=AT%26T%20phone&CLT=SCH"},
    {"PriceTrend_DE_Ampersand", Service::PriceTrend, "ebay.de", "AT&T phone",
     "http://www.pricetrends.com/AT%26T-phone-s.htm"},

    // Belgium (Dutch), a letter outside ASCII and a "#".
    {"Regular_BENL_Umlaut", Service::Regular, "benl.ebay.be", "Fahrrad grün #2",
     "http://rover.ebay.com/rover/1/1553-53471-19255-0/1?type=3&campid=5336203178"
     "&toolid=10001&customid=&satitle=Fahrrad%20gr%C3%BCn%20%232"},
    {"DealFinder_BENL_Umlaut", Service::DealFinder, "benl.ebay.be", "Fahrrad grün #2",
     "http://deals.benl.ebay.be/dlf/deals?MaxItems=16&browse=0"
     "&Query=Fahrrad%20gr%C3%BCn%20%232&CategoryId=0&MaxPrice=99999.00"},
    {"FreeShipping_BENL_Umlaut", Service::FreeShipping, "benl.ebay.be", "Fahrrad grün #2",
     "http://search.benl.ebay.be/search/search.dll"
     "?cgiurl2=http%3A%2F%2Fcgi.ebay.com%2Fws%2F&ffsh=1&from2=R8"
     "&satitle2=Fahrrad%20gr%C3%BCn%20%232&select=&submit2=Search"},
    {"Stores_BENL_Umlaut", Service::Stores, "benl.ebay.be", "Fahrrad grün #2",
     "http://stores.benl.ebay.be/stores/shopstores?MfcISAPICommand=&fp=&ht="
     "&query=Fahrrad%20gr%C3%BCn%20%232&rd=on"},
    {"WantItNow_BENL_Umlaut", Service::WantItNow, "benl.ebay.be", "Fahrrad grün #2",
     "http://wantitnow.benl.ebay.be/ws/search/WantItNowSearch?sofocus=bs&sbrftog=1&fwts=2"
     "&satitle=Fahrrad%20gr%C3%BCn%20%232&sacat=-1%26catref%3DC6&fts=2"
     "&sargn=-1%26saslc%3D2"},
    {"GivingWorks_BENL_Umlaut", Service::GivingWorks, "benl.ebay.be", "Fahrrad grün #2",
     "http://search.benl.ebay.be/search/search.dll"
     "?cgiurl=http%3A%2F%2Fcgi.ebay.com%2Fws%2F&MfcISAPICommand=GetResult"
     "&SortProperty=MetaEndSort&ht=1&from=R4&ebaytag1=ebayreg&sacha=1"
     "&query=Fahrrad%20gr%C3%BCn%20%232"},
    {"Reviews_BENL_Umlaut", Service::Reviews, "benl.ebay.be", "Fahrrad grün #2",
     "http://search.reviews.benl.ebay.be/ws/UCSearch?satitle=Fahrrad%20gr%C3%BCn%20%232"
     "&ucc=b"},
    {"PriceComparison_BENL_Umlaut", Service::PriceComparison, "benl.ebay.be", "Fahrrad grün #2",
     "http://www.shopping.com/xFS?KW=Fahrrad%20gr%C3%BCn%20%232&CLT=SCH"},
    {"PriceTrend_BENL_Umlaut", Service::PriceTrend, "benl.ebay.be", "Fahrrad grün #2",
     "http://www.pricetrends.com/Fahrrad-gr%C3%BCn-%232-s.htm"},

    // United Kingdom, empty keywords: nothing where the keywords go.
    {"Regular_UK_Empty", Service::Regular, "ebay.co.uk", "",
     "http://rover.ebay.com/rover/1/710-53481-19255-0/1?type=3&campid=5336203178"
     "&toolid=10001&customid=&satitle="},
    {"DealFinder_UK_Empty", Service::DealFinder, "ebay.co.uk", "",
     "http://deals.ebay.co.uk/dlf/deals?MaxItems=16&browse=0&Query="
     "&CategoryId=0&MaxPrice=99999.00"},
    {"FreeShipping_UK_Empty", Service::FreeShipping, "ebay.co.uk", "",
     "http://search.ebay.co.uk/search/search.dll?cgiurl2=http%3A%2F%2Fcgi.ebay.com%2Fws%2F"
     "&ffsh=1&from2=R8&satitle2=&select=&submit2=Search"},
    {"Stores_UK_Empty", Service::Stores, "ebay.co.uk", "",
     "http://stores.ebay.co.uk/stores/shopstores?MfcISAPICommand=&fp=&ht=&query=&rd=on"},
    {"WantItNow_UK_Empty", Service::WantItNow, "ebay.co.uk", "",
     "http://wantitnow.ebay.co.uk/ws/search/WantItNowSearch?sofocus=bs&sbrftog=1&fwts=2"
     "&satitle=&sacat=-1%26catref%3DC6&fts=2&sargn=-1%26saslc%3D2"},
    {"GivingWorks_UK_Empty", Service::GivingWorks, "ebay.co.uk", "",
     "http://search.ebay.co.uk/search/search.dll?cgiurl=http%3A%2F%2Fcgi.ebay.com%2Fws%2F"
     "&MfcISAPICommand=GetResult&SortProperty=MetaEndSort&ht=1&from=R4&ebaytag1=ebayreg"
     "&sacha=1&query="},
    {"Reviews_UK_Empty", Service::Reviews, "ebay.co.uk", "",
     "http://search.reviews.ebay.co.uk/ws/UCSearch?satitle=&ucc=b"},
    {"PriceComparison_UK_Empty", Service::PriceComparison, "ebay.co.uk", "", "http://www.shopping.com/xFS?KW=&CLT=SCH"},
    {"PriceTrend_UK_Empty", Service::PriceTrend, "ebay.co.uk", "", "http://www.pricetrends.com/-s.htm"},

    // Typed text cannot add or override a query parameter.
    {"Regular_US_InjectedParameter", Service::Regular, "ebay.com", "x&campid=1",
     "http://rover.ebay.com/rover/1/711-53200-19255-0/1?type=3&campid=5336203178"
     "&toolid=10001&customid=&satitle=x%26campid%3D1"},
    {"Reviews_AU_PercentAndPlus", Service::Reviews, "ebay.com.au", "100% + 50%",
     "http://search.reviews.ebay.com.au/ws/UCSearch?satitle=100%25%20%2B%2050%25&ucc=b"},
    {"PriceTrend_US_PercentAndPlus", Service::PriceTrend, "ebay.com", "100% + 50%",
     "http://www.pricetrends.com/100%25-%2B-50%25-s.htm"},
};

INSTANTIATE_TEST_SUITE_P(Rules, SearchRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Titles and descriptions, in tab order.

TEST(SearchServicesTest, TitlesAndDescriptionsInTabOrder)
{
    ASSERT_EQ(g_services.size(), 9u);
    const char* const titles[] = {"Regular Search", "Deal Finder", "Free Shipping",    "eBay Stores", "Want It Now",
                                  "Giving Works",   "Reviews",     "Price Comparison", "Price Trend"};
    const char* const descriptions[] = {
        "This page shows the regular eBay search results",
        "Find items that have zero bids, less than 4 hours left, no reserve price, free or "
        "fixed rate shipping",
        "Save money by finding items that have free shipping deal",
        "Search for items that are listed in eBay stores from sellers who specialize in "
        "what you love",
        "Find out if other eBay members are looking for the same thing as you are and see "
        "how much the sellers are willing to sell it for",
        "Be a part of changing the world for the better - Final sale price for an item on "
        "this page gets donated to a nonprofit organization",
        "Get the information for your searched item - comments, ratings and shopping "
        "advice, from eBay and eBay's members",
        "Search your item and compare the prices from thousands of trusted stores from "
        "across the Web",
        "See how the average price has changed in the last month for the item you are "
        "searching for",
    };
    for (std::size_t i = 0; i < g_services.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(g_services[i].pszTitle, titles[i]);
        EXPECT_STREQ(g_services[i].pszDescription, descriptions[i]);
        EXPECT_EQ(&GetService(static_cast<Service>(i)), &g_services[i]);
    }
}

TEST(SearchServicesTest, RulesInTabOrder)
{
    const SearchUrlRule rules[] = {&RegularSearchUrl, &DealFinderUrl, &FreeShippingUrl,    &StoresUrl,    &WantItNowUrl,
                                   &GivingWorksUrl,   &ReviewsUrl,    &PriceComparisonUrl, &PriceTrendUrl};
    for (std::size_t i = 0; i < g_services.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_services[i].rule, rules[i]);
    }
}

TEST(SearchServicesTest, EveryAddressIsUnencryptedHttp)
{
    for (const SiteInfo& site : g_sites) {
        for (const SearchService& service : g_services) {
            const std::string url = service.rule(site.pszDomain, "red bike");
            EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
        }
    }
}

// ---------------------------------------------------------------------------------------
// The Regular Search placement lookup.

TEST(PlacementLookupTest, FindsEveryRowByItsOwnDomain)
{
    for (const SiteInfo& site : g_sites) {
        EXPECT_EQ(FindPlacementCode(site.pszDomain), site.pszPlacementCode) << site.pszDomain;
    }
}

TEST(PlacementLookupTest, CapitalLettersStillFindTheRow)
{
    EXPECT_EQ(FindPlacementCode("EBAY.DE"), "707-53477-19255-0");
    EXPECT_EQ(FindPlacementCode("Ebay.Co.Uk"), "710-53481-19255-0");
    EXPECT_EQ(FindPlacementCode("BEFR.eBay.BE"), "1553-53471-19255-0");
    EXPECT_EQ(RegularSearchUrl("EBAY.COM.AU", "red bike"),
              "http://rover.ebay.com/rover/1/705-53470-19255-0/1?type=3&campid=5336203178"
              "&toolid=10001&customid=&satitle=red%20bike");
}

TEST(PlacementLookupTest, UnknownDomainGivesEmptyCode)
{
    EXPECT_EQ(FindPlacementCode("ebay.xx"), "");
    EXPECT_EQ(FindPlacementCode(""), "");
    EXPECT_EQ(FindPlacementCode("ebay.be"), "");  // Belgium only with a language label
    EXPECT_EQ(FindPlacementCode("ebay.de."), ""); // no partial or prefix match
    EXPECT_EQ(FindPlacementCode("www.ebay.de"), "");
    EXPECT_EQ(FindPlacementCode("ebay.d"), "");
    EXPECT_EQ(RegularSearchUrl("ebay.xx", "red bike"),
              "http://rover.ebay.com/rover/1//1?type=3&campid=5336203178"
              "&toolid=10001&customid=&satitle=red%20bike");
}

TEST(PlacementLookupTest, OnlyAsciiLettersIgnoreCase)
{
    // "\xC4\xB0" is U+0130, a capital I with a dot; it is not taken as "i".
    EXPECT_EQ(FindPlacementCode("ebay.\xC4\xB0n"), "");
}

TEST(PlacementLookupTest, BelgianRowsShareTheCodeButNotTheHosts)
{
    EXPECT_EQ(FindPlacementCode("benl.ebay.be"), "1553-53471-19255-0");
    EXPECT_EQ(FindPlacementCode("befr.ebay.be"), "1553-53471-19255-0");
    EXPECT_EQ(RegularSearchUrl("benl.ebay.be", "x"), RegularSearchUrl("befr.ebay.be", "x"));

    const Service siteRelative[] = {Service::DealFinder, Service::FreeShipping, Service::Stores,
                                    Service::WantItNow,  Service::GivingWorks,  Service::Reviews};
    for (const Service s : siteRelative) {
        const std::string dutch = GetService(s).rule("benl.ebay.be", "x");
        const std::string french = GetService(s).rule("befr.ebay.be", "x");
        EXPECT_NE(dutch, french);
        EXPECT_NE(dutch.find(".benl.ebay.be/"), std::string::npos) << dutch;
        EXPECT_NE(french.find(".befr.ebay.be/"), std::string::npos) << french;
    }
}

TEST(SearchServicesTest, OutsideServicesIgnoreTheSite)
{
    for (const SiteInfo& site : g_sites) {
        EXPECT_EQ(PriceComparisonUrl(site.pszDomain, "red bike"), "http://www.shopping.com/xFS?KW=red%20bike&CLT=SCH");
        EXPECT_EQ(PriceTrendUrl(site.pszDomain, "red bike"), "http://www.pricetrends.com/red-bike-s.htm");
    }
}

// ---------------------------------------------------------------------------------------
// Encoding of the keywords.

struct EncodeCase {
    const char* name;
    const char* text;
    const char* expected;
};

void PrintTo(const EncodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class PercentEncodeTest : public ::testing::TestWithParam<EncodeCase> { };

TEST_P(PercentEncodeTest, EncodesEveryReservedByte)
{
    EXPECT_EQ(PercentEncode(GetParam().text), GetParam().expected);
}

const EncodeCase kEncodeCases[] = {
    {"Empty", "", ""},
    {"Unreserved", "AZaz09-._~", "AZaz09-._~"},
    {"Ampersand", "AT&T phone", "AT%26T%20phone"},
    {"Hash", "#2 pencil", "%232%20pencil"},
    {"Percent", "100%", "100%25"},
    {"PercentNotADirective", "%41%2", "%2541%252"},
    {"Plus", "a+b", "a%2Bb"},
    {"Spaces", "a  b ", "a%20%20b%20"},
    {"QueryAndPathSigns", "=?/:;,@!$'()*[]", "%3D%3F%2F%3A%3B%2C%40%21%24%27%28%29%2A%5B%5D"},
    {"Controls", "\t\n\x7F", "%09%0A%7F"},
    {"LatinLetter", "grün", "gr%C3%BCn"},
    {"Cyrillic", "велосипед", "%D0%B2%D0%B5%D0%BB%D0%BE%D1%81%D0%B8%D0%BF%D0%B5%D0%B4"},
    {"Ideographs", "自転車", "%E8%87%AA%E8%BB%A2%E8%BB%8A"},
    {"Emoji", "\xF0\x9F\x9A\xB2 bike", "%F0%9F%9A%B2%20bike"},
    {"InvalidByte", "a\xFF", "a%FF"},
};

INSTANTIATE_TEST_SUITE_P(Bytes, PercentEncodeTest, ::testing::ValuesIn(kEncodeCases),
                         [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST(KeywordEncodingTest, ReservedSignsNeverReachAnAddressRaw)
{
    // With "&", "#", "=", "?" and "%" in the keywords, every address keeps its own
    // parameters and none of its own escapes changes.
    const std::string keywords = "a&b#c=d?e%f";
    for (const SearchService& service : g_services) {
        const std::string plain = service.rule("ebay.de", "x");
        const std::string tricky = service.rule("ebay.de", keywords);
        EXPECT_EQ(std::count(plain.begin(), plain.end(), '&'), std::count(tricky.begin(), tricky.end(), '&')) << tricky;
        EXPECT_EQ(std::count(plain.begin(), plain.end(), '='), std::count(tricky.begin(), tricky.end(), '=')) << tricky;
        EXPECT_EQ(tricky.find('#'), std::string::npos) << tricky;
        EXPECT_EQ(std::count(plain.begin(), plain.end(), '?'), std::count(tricky.begin(), tricky.end(), '?')) << tricky;
    }
}

TEST(KeywordEncodingTest, WantItNowHasExactlySevenParameters)
{
    const std::string url = WantItNowUrl("ebay.com", "AT&T phone");
    const std::string query = url.substr(url.find('?') + 1);
    EXPECT_EQ(std::count(query.begin(), query.end(), '&'), 6);
}

// ---------------------------------------------------------------------------------------
// Price Trend's spaces to hyphens.

TEST(PriceTrendTest, EachSpaceBecomesItsOwnHyphen)
{
    EXPECT_EQ(PriceTrendUrl("ebay.com", "a  b"), "http://www.pricetrends.com/a--b-s.htm");
    EXPECT_EQ(PriceTrendUrl("ebay.com", " a "), "http://www.pricetrends.com/-a--s.htm");
}

TEST(PriceTrendTest, OtherWhiteSpaceIsEncodedNotHyphenated)
{
    EXPECT_EQ(PriceTrendUrl("ebay.com", "a\tb"), "http://www.pricetrends.com/a%09b-s.htm");
    EXPECT_EQ(PriceTrendUrl("ebay.com",
                            "a\xC2\xA0"
                            "b"),
              "http://www.pricetrends.com/a%C2%A0b-s.htm");
    EXPECT_EQ(PriceTrendUrl("ebay.com",
                            "a\xE3\x80\x80"
                            "b"),
              "http://www.pricetrends.com/a%E3%80%80b-s.htm");
}

TEST(PriceTrendTest, EmptyKeywordsLeaveOnlyTheSuffix)
{
    EXPECT_EQ(PriceTrendUrl("ebay.com", ""), "http://www.pricetrends.com/-s.htm");
}

TEST(PriceTrendTest, OtherRulesKeepTheSpaceAsPercent20)
{
    for (std::size_t i = 0; i + 1 < g_services.size(); ++i) {
        const std::string url = g_services[i].rule("ebay.com", "red bike");
        EXPECT_NE(url.find("red%20bike"), std::string::npos) << url;
        EXPECT_EQ(url.find("red-bike"), std::string::npos) << url;
    }
}

} // namespace
} // namespace vendrake
