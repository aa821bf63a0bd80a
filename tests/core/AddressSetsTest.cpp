#include "AddressSets.h"
#include "SiteTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string_view>
#include <string>

namespace vendrake {
namespace {

using Gone = SearchTarget::Gone;

// ---------------------------------------------------------------------------------------
// site x service x set -> what the tab requests, and what stands in when nothing is live.

struct TargetCase {
    const char* name;
    AddressSet set;
    Service service;
    const char* domain;
    const char* keywords;
    const char* url; // requested; "" for nothing
    Gone gone;
    const char* liveUrl; // the stand-in; "" when the service is live
};

void PrintTo(const TargetCase& c, std::ostream* out)
{
    *out << c.name;
}

class SearchTargetTest : public ::testing::TestWithParam<TargetCase> { };

TEST_P(SearchTargetTest, RequestsTheAddressOfItsSet)
{
    const TargetCase& c = GetParam();
    const SearchTarget target = GetSearchTarget(c.set, c.service, c.domain, c.keywords);
    EXPECT_EQ(target.url, c.url);
    EXPECT_EQ(target.gone, c.gone);
    EXPECT_EQ(target.liveUrl, c.liveUrl);
}

constexpr const char* kUsRegular = "https://www.ebay.com/sch/i.html?_nkw=red%20bike&mkevt=1&mkcid=1"
                                   "&mkrid=711-53200-19255-0&campid=5336203178&toolid=10001&customid=";
constexpr const char* kDeRegular = "https://www.ebay.de/sch/i.html?_nkw=rotes%20Fahrrad&mkevt=1&mkcid=1"
                                   "&mkrid=707-53477-19255-0&campid=5336203178&toolid=10001&customid=";

const TargetCase kTargetCases[] = {
    // Today's eBay, live services.
    {"Current_US_Regular", AddressSet::Current, Service::Regular, "ebay.com", "red bike", kUsRegular, Gone::No, ""},
    {"Current_DE_Regular", AddressSet::Current, Service::Regular, "ebay.de", "rotes Fahrrad", kDeRegular, Gone::No, ""},
    {"Current_UK_DealFinder", AddressSet::Current, Service::DealFinder, "ebay.co.uk", "red bike",
     "https://www.ebay.co.uk/sch/i.html?_nkw=red%20bike&LH_Auction=1&_sop=1", Gone::No, ""},
    {"Current_AU_FreeShipping", AddressSet::Current, Service::FreeShipping, "ebay.com.au", "red bike",
     "https://www.ebay.com.au/sch/i.html?_nkw=red%20bike&LH_FS=1", Gone::No, ""},
    {"Current_FR_Stores", AddressSet::Current, Service::Stores, "ebay.fr", "vélo",
     "https://www.ebay.fr/sch/i.html?_nkw=v%C3%A9lo&_fss=1&LH_SellerWithStore=1", Gone::No, ""},
    {"Current_BEFR_GivingWorks", AddressSet::Current, Service::GivingWorks, "befr.ebay.be", "vélo",
     "https://www.befr.ebay.be/sch/i.html?_nkw=v%C3%A9lo&LH_Charity=1", Gone::No, ""},
    {"Current_BENL_Regular", AddressSet::Current, Service::Regular, "benl.ebay.be", "fiets",
     "https://www.benl.ebay.be/sch/i.html?_nkw=fiets&mkevt=1&mkcid=1&mkrid=1553-53471-19255-0"
     "&campid=5336203178&toolid=10001&customid=",
     Gone::No, ""},
    // Keywords stay text: they cannot add a filter or end the query.
    {"Current_US_KeywordsThatLookLikeAQuery", AddressSet::Current, Service::FreeShipping, "ebay.com", "a&LH_FS=0#b",
     "https://www.ebay.com/sch/i.html?_nkw=a%26LH_FS%3D0%23b&LH_FS=1", Gone::No, ""},
    // Price Trend is the site's sold listings; on a site eBay no longer runs, eBay.com's.
    {"Current_DE_PriceTrend", AddressSet::Current, Service::PriceTrend, "ebay.de", "rotes Fahrrad",
     "https://www.ebay.de/sch/i.html?_nkw=rotes%20Fahrrad&LH_Sold=1&LH_Complete=1&_sop=13", Gone::No, ""},
    {"Current_IN_PriceTrend", AddressSet::Current, Service::PriceTrend, "ebay.in", "red bike", "", Gone::Site,
     "https://www.ebay.com/sch/i.html?_nkw=red%20bike&LH_Sold=1&LH_Complete=1&_sop=13"},
    // Price Comparison is not eBay's: it stays live where eBay's site is gone.
    {"Current_IN_PriceComparison", AddressSet::Current, Service::PriceComparison, "ebay.in", "red bike",
     "https://www.google.co.in/search?tbm=shop&q=red%20bike", Gone::No, ""},
    {"Classic_DE_PriceComparison", AddressSet::Classic, Service::PriceComparison, "ebay.de", "red bike",
     "http://www.shopping.com/xFS?KW=red%20bike&CLT=SCH", Gone::No, ""},
    {"Classic_IN_PriceTrend", AddressSet::Classic, Service::PriceTrend, "ebay.in", "red bike",
     "http://www.pricetrends.com/red-bike-s.htm", Gone::Site,
     "https://www.ebay.com/sch/i.html?_nkw=red%20bike&LH_Sold=1&LH_Complete=1&_sop=13"},
    // Retired services request nothing and point to the site's regular search.
    {"Current_US_WantItNow", AddressSet::Current, Service::WantItNow, "ebay.com", "red bike", "", Gone::Service,
     kUsRegular},
    {"Current_DE_Reviews", AddressSet::Current, Service::Reviews, "ebay.de", "rotes Fahrrad", "", Gone::Service,
     kDeRegular},
    // A site eBay no longer runs requests nothing of eBay's and points to the stand-in site.
    {"Current_IN_FreeShipping", AddressSet::Current, Service::FreeShipping, "ebay.in", "red bike", "", Gone::Site,
     "https://www.ebay.com/sch/i.html?_nkw=red%20bike&LH_FS=1"},
    {"Current_IN_WantItNow", AddressSet::Current, Service::WantItNow, "EBAY.IN", "red bike", "", Gone::Site,
     kUsRegular},
    // The classic set requests its own address everywhere; a gone service names its stand-in.
    {"Classic_US_Regular", AddressSet::Classic, Service::Regular, "ebay.com", "red bike",
     "http://rover.ebay.com/rover/1/711-53200-19255-0/1?type=3&campid=5336203178&toolid=10001&customid="
     "&satitle=red%20bike",
     Gone::No, ""},
    {"Classic_US_WantItNow", AddressSet::Classic, Service::WantItNow, "ebay.com", "red bike",
     "http://wantitnow.ebay.com/ws/search/WantItNowSearch?sofocus=bs&sbrftog=1&fwts=2&satitle=red%20bike"
     "&sacat=-1%26catref%3DC6&fts=2&sargn=-1%26saslc%3D2",
     Gone::Service, kUsRegular},
    {"Classic_IN_DealFinder", AddressSet::Classic, Service::DealFinder, "ebay.in", "red bike",
     "http://deals.ebay.in/dlf/deals?MaxItems=16&browse=0&Query=red%20bike&CategoryId=0&MaxPrice=99999.00", Gone::Site,
     "https://www.ebay.com/sch/i.html?_nkw=red%20bike&LH_Auction=1&_sop=1"},
};

INSTANTIATE_TEST_SUITE_P(Table, SearchTargetTest, ::testing::ValuesIn(kTargetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The two tabs whose services changed most, on every site and in both sets.

struct SiteTabsCase {
    const char* code;
    const char* comparison; // today's Price Comparison for "red bike"
};

// Each country's own comparison service where it has one with a public search address;
// else Google Shopping of that country.
const SiteTabsCase kSiteTabsCases[] = {
    {"US", "https://www.google.com/search?tbm=shop&q=red%20bike"},
    {"AU", "https://www.staticice.com.au/cgi-bin/search.cgi?q=red%20bike"},
    {"AT", "https://geizhals.at/?fs=red%20bike"},
    {"BENL", "https://www.kieskeurig.be/search?q=red%20bike"},
    {"BEFR", "https://www.kieskeurig.be/search?q=red%20bike"},
    {"CA", "https://www.google.ca/search?tbm=shop&q=red%20bike"},
    {"FR", "https://www.idealo.fr/prechcat.html?q=red%20bike"},
    {"DE", "https://www.idealo.de/preisvergleich/MainSearchProductCategory.html?q=red%20bike"},
    {"IN", "https://www.google.co.in/search?tbm=shop&q=red%20bike"},
    {"IT", "https://www.idealo.it/prechcat.html?q=red%20bike"},
    {"IE", "https://www.google.ie/search?tbm=shop&q=red%20bike"},
    {"NL", "https://tweakers.net/pricewatch/zoeken/?keyword=red%20bike"},
    {"SG", "https://www.google.com.sg/search?tbm=shop&q=red%20bike"},
    {"ES", "https://www.idealo.es/prechcat.html?q=red%20bike"},
    {"CH", "https://www.toppreise.ch/produktsuche?q=red%20bike"},
    {"UK", "https://pricespy.co.uk/search?search=red%20bike"},
};

TEST(AddressSetsTest, ComparisonAndSoldListingsOnEverySite)
{
    ASSERT_EQ(std::size(kSiteTabsCases), g_sites.size());
    for (std::size_t i = 0; i < g_sites.size(); ++i) {
        const SiteInfo& site = g_sites[i];
        const SiteTabsCase& c = kSiteTabsCases[i];
        ASSERT_STREQ(c.code, site.pszSiteCode);
        const std::string domain = site.pszDomain;
        EXPECT_EQ(GetSearchTarget(AddressSet::Current, Service::PriceComparison, domain, "red bike").url, c.comparison);
        const std::string sold = "https://www." + std::string(SiteOperates(domain) ? domain : kStandInDomain) +
            "/sch/i.html?_nkw=red%20bike&LH_Sold=1&LH_Complete=1&_sop=13";
        const SearchTarget trend = GetSearchTarget(AddressSet::Current, Service::PriceTrend, domain, "red bike");
        EXPECT_EQ(SiteOperates(domain) ? trend.url : trend.liveUrl, sold) << c.code;
        // The classic set keeps the 2008 services, the same on every site.
        EXPECT_EQ(GetSearchTarget(AddressSet::Classic, Service::PriceComparison, domain, "red bike").url,
                  "http://www.shopping.com/xFS?KW=red%20bike&CLT=SCH");
        EXPECT_EQ(GetSearchTarget(AddressSet::Classic, Service::PriceTrend, domain, "red bike").url,
                  "http://www.pricetrends.com/red-bike-s.htm");
    }
}

TEST(AddressSetsTest, TodaysSetAsksNoGoneServiceAndNothingOverPlainHttp)
{
    for (const SiteInfo& site : g_sites)
        for (std::size_t i = 0; i < kServiceCount; ++i) {
            const SearchTarget target =
                GetSearchTarget(AddressSet::Current, static_cast<Service>(i), site.pszDomain, "red bike");
            for (const std::string& url : {target.url, target.liveUrl}) {
                if (url.empty())
                    continue;
                EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
                EXPECT_EQ(url.find("shopping.com"), std::string::npos) << url;
                EXPECT_EQ(url.find("pricetrends.com"), std::string::npos) << url;
            }
        }
}

// ---------------------------------------------------------------------------------------
// Over every site and service.

TEST(AddressSetsTest, ClassicIsTheClassicRuleEverywhere)
{
    for (const SiteInfo& site : g_sites)
        for (std::size_t i = 0; i < kServiceCount; ++i) {
            const auto service = static_cast<Service>(i);
            EXPECT_EQ(GetSearchTarget(AddressSet::Classic, service, site.pszDomain, "x y").url,
                      GetService(service).rule(site.pszDomain, "x y"))
                << site.pszDomain << " " << i;
        }
}

TEST(AddressSetsTest, CurrentEbayAddressesAreHttpsOnTheSitesOwnHost)
{
    for (const SiteInfo& site : g_sites)
        for (std::size_t i = 0; i < kServiceCount; ++i) {
            const auto service = static_cast<Service>(i);
            const SearchTarget target = GetSearchTarget(AddressSet::Current, service, site.pszDomain, "x");
            if (g_currentRules[i].kind == CurrentRule::Kind::Comparison || target.url.empty())
                continue;
            EXPECT_EQ(target.url.rfind("https://www." + std::string(site.pszDomain) + "/sch/i.html?_nkw=x", 0), 0u)
                << target.url;
            EXPECT_EQ(target.gone, Gone::No);
        }
}

// The keyword value of a current address, decoded; the whole address holds only the
// bytes an address may hold unencoded, so nothing the keywords hold can end the query,
// add a parameter or a fragment.
std::string DecodedKeywords(const std::string& url, const std::string& prefix, const std::string& rest)
{
    EXPECT_EQ(url.rfind(prefix, 0), 0u) << url.substr(0, 200);
    EXPECT_GE(url.size(), prefix.size() + rest.size());
    EXPECT_EQ(url.compare(url.size() - rest.size(), rest.size(), rest), 0) << url.substr(0, 200);
    for (const char ch : url)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) ||
                    std::string_view("-._~:/?&=%").find(ch) != std::string_view::npos)
            << int(static_cast<unsigned char>(ch));
    const std::string value = url.substr(prefix.size(), url.size() - prefix.size() - rest.size());
    std::string bytes;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            bytes += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += value[i];
        }
    }
    return bytes;
}

TEST(AddressSetsTest, HostileKeywordsStayTheKeywordValue)
{
    const std::string keywords[] = {
        std::string(100000, 'x'),
        std::string("a\0b", 3),
        "\x01\x1f\x7f tab\there\nline",
        "\xff\xfe not UTF-8 \xc3",
        "&LH_FS=0&_nkw=other#frag ?x=y",
        "\u202e\u05e9\u05dc\u05d5\u05dd \U0001F6B2",
        "%41%2 %%",
    };
    for (const std::string& k : keywords) {
        const std::string prefix = "https://www.ebay.co.uk/sch/i.html?_nkw=";
        EXPECT_EQ(DecodedKeywords(CurrentSearchUrl(Service::FreeShipping, "ebay.co.uk", k), prefix, "&LH_FS=1"), k);
        EXPECT_EQ(DecodedKeywords(CurrentSearchUrl(Service::Regular, "ebay.co.uk", k), prefix,
                                  "&mkevt=1&mkcid=1&mkrid=710-53481-19255-0&campid=5336203178&toolid=10001&customid="),
                  k);
    }
}

TEST(AddressSetsTest, FifteenSitesAreLiveAndIndiaIsNot)
{
    int live = 0;
    for (const SiteInfo& site : g_sites)
        live += SiteOperates(site.pszDomain) ? 1 : 0;
    EXPECT_EQ(live, 15);
    EXPECT_FALSE(SiteOperates("ebay.in"));
    EXPECT_FALSE(SiteOperates("eBay.IN"));
    EXPECT_TRUE(SiteOperates("ebay.co.uk"));
}

TEST(AddressSetsTest, NamesReadBackInAnyCase)
{
    EXPECT_EQ(ParseAddressSet("classic"), AddressSet::Classic);
    EXPECT_EQ(ParseAddressSet("CURRENT"), AddressSet::Current);
    EXPECT_EQ(ParseAddressSet(AddressSetName(AddressSet::Classic)), AddressSet::Classic);
    EXPECT_EQ(ParseAddressSet(AddressSetName(AddressSet::Current)), AddressSet::Current);
    for (const char* bad : {"", "classic ", "2008", "old", "currentx"})
        EXPECT_FALSE(ParseAddressSet(bad).has_value()) << bad;
    EXPECT_EQ(kDefaultAddressSet, AddressSet::Current);
}

} // namespace
} // namespace vendrake
