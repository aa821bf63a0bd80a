#include "CompareSites.h"
#include "SiteTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vendrake {
namespace {

constexpr std::size_t kUs = 0, kBefr = 4, kFrance = 6, kGermany = 7, kItaly = 9, kIreland = 10, kNl = 11, kSg = 12,
                      kSpain = 13, kSwiss = 14, kUk = 15, kAu = 1, kAt = 2, kBenl = 3, kCa = 5;

// ---------------------------------------------------------------------------------------
// A typed list of sites -> the sites, or why it is refused.

struct ListCase {
    const char* name;
    const char* list;
    std::vector<std::size_t> sites; // empty when refused
    const char* error;              // "" when sound
};

void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseCompareSitesTest : public ::testing::TestWithParam<ListCase> { };

TEST_P(ParseCompareSitesTest, ReadsTheSitesOrSaysWhy)
{
    const ListCase& c = GetParam();
    const CompareSiteList parsed = ParseCompareSites(c.list);
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(parsed.sites, c.sites);
}

const ListCase kListCases[] = {
    {"ThreeCodesInOrder", "UK,DE,FR", {kUk, kGermany, kFrance}, ""},
    {"AnyCaseAndDomains", "uk,Ebay.De,befr.ebay.be", {kUk, kGermany, kBefr}, ""},
    {"SpacesAroundNames", " US , CA ", {kUs, kCa}, ""},
    {"NineSites", "US,AU,AT,BENL,CA,FR,DE,IT,UK", {kUs, kAu, kAt, kBenl, kCa, kFrance, kGermany, kItaly, kUk}, ""},
    {"OneSite", "UK", {}, "the site list 'UK' names 1 site; compare 2 to 9"},
    {"TenSites",
     "US,AU,AT,BENL,CA,FR,DE,IT,UK,IE",
     {},
     "the site list 'US,AU,AT,BENL,CA,FR,DE,IT,UK,IE' names 10 sites; compare 2 to 9"},
    {"IndiaIsClosed", "UK,IN", {}, "eBay no longer runs the site 'IN' (ebay.in)"},
    {"IndiaByDomain", "ebay.in,UK", {}, "eBay no longer runs the site 'ebay.in' (ebay.in)"},
    {"SameSiteTwice", "UK,ebay.co.uk", {}, "the site 'ebay.co.uk' is named twice"},
    {"UnknownSite", "UK,XX,DE", {}, "unknown site 'XX'"},
    {"Empty", "", {}, "the site list '' has an empty name"},
    {"EmptyName", "UK,,DE", {}, "the site list 'UK,,DE' has an empty name"},
    {"TrailingComma", "UK,DE,", {}, "the site list 'UK,DE,' has an empty name"},
    {"OtherSeparator", "UK;DE", {}, "unknown site 'UK;DE'"},
};
INSTANTIATE_TEST_SUITE_P(Lists, ParseCompareSitesTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatCompareSitesTest, WritesCodesThatReadBackTheSameSites)
{
    const std::vector<std::size_t> sites = {kSg, kIreland, kSwiss, kNl, kSpain};
    const std::string text = FormatCompareSites(sites);
    EXPECT_EQ(text, "SG,IE,CH,NL,ES");
    const CompareSiteList back = ParseCompareSites(text);
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.sites, sites);
}

// ---------------------------------------------------------------------------------------
// Each live site's search: its own domain, lowest price + shipping first, domestic items,
// the keywords encoded as every other rule encodes them.

struct SiteCase {
    std::size_t site;
    const char* title;
    const char* url; // for "red bike"
};

void PrintTo(const SiteCase& c, std::ostream* out)
{
    *out << g_sites[c.site].pszSiteCode;
}

class CompareSiteTest : public ::testing::TestWithParam<SiteCase> { };

TEST_P(CompareSiteTest, SearchesTheSiteAndTitlesTheTabWithItsCurrency)
{
    const SiteCase& c = GetParam();
    EXPECT_EQ(CompareSearchUrl(c.site, "red bike"), c.url);
    EXPECT_EQ(CompareTabTitle(c.site), c.title);
}

const SiteCase kSiteCases[] = {
    {kUs, "United States (USD)", "https://www.ebay.com/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kAu, "Australia (AUD)", "https://www.ebay.com.au/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kAt, "Austria (EUR)", "https://www.ebay.at/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kBenl, "Belgium (Dutch) (EUR)", "https://www.benl.ebay.be/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kBefr, "Belgium (French) (EUR)", "https://www.befr.ebay.be/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kCa, "Canada (CAD)", "https://www.ebay.ca/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kFrance, "France (EUR)", "https://www.ebay.fr/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kGermany, "Germany (EUR)", "https://www.ebay.de/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kItaly, "Italy (EUR)", "https://www.ebay.it/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kIreland, "Ireland (EUR)", "https://www.ebay.ie/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kNl, "Netherlands (EUR)", "https://www.ebay.nl/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kSg, "Singapore (SGD)", "https://www.ebay.com.sg/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kSpain, "Spain (EUR)", "https://www.ebay.es/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kSwiss, "Switzerland (CHF)", "https://www.ebay.ch/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
    {kUk, "United Kingdom (GBP)", "https://www.ebay.co.uk/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"},
};
INSTANTIATE_TEST_SUITE_P(Sites, CompareSiteTest, ::testing::ValuesIn(kSiteCases),
                         [](const auto& info) { return std::string(g_sites[info.param.site].pszSiteCode); });

TEST(CompareSearchUrlTest, KeywordsThatLookLikeAddressPartsStayKeywords)
{
    EXPECT_EQ(CompareSearchUrl(kGermany, "AT&T #2/?%_sop=1 vélo"),
              "https://www.ebay.de/sch/i.html?_nkw=AT%26T%20%232%2F%3F%25_sop%3D1%20v%C3%A9lo&_sop=15&LH_PrefLoc=1");
}

TEST(CompareTabTitleTest, TranslatesTheCountryAndKeepsTheCurrencyCode)
{
    const Translate german = [](const char* text) {
        return std::string(text) == "Germany" ? std::string("Deutschland") : std::string(text);
    };
    EXPECT_EQ(CompareTabTitle(kGermany, german), "Deutschland (EUR)");
}

} // namespace
} // namespace vendrake
