#include "SearchServices.h"
#include "SiteTable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vendrake {
namespace {

struct SiteRow {
    const char* country;
    const char* siteCode;
    const char* domain;
    const char* siteNumber;
    const char* placementCode;
};

const SiteRow kExpectedRows[] = {
    {"United States", "US", "ebay.com", "0", "711-53200-19255-0"},
    {"Australia", "AU", "ebay.com.au", "15", "705-53470-19255-0"},
    {"Austria", "AT", "ebay.at", "16", "5221-53469-19255-0"},
    {"Belgium (Dutch)", "BENL", "benl.ebay.be", "123", "1553-53471-19255-0"},
    {"Belgium (French)", "BEFR", "befr.ebay.be", "23", "1553-53471-19255-0"},
    {"Canada", "CA", "ebay.ca", "2", "706-53473-19255-0"},
    {"France", "FR", "ebay.fr", "71", "709-53476-19255-0"},
    {"Germany", "DE", "ebay.de", "77", "707-53477-19255-0"},
    {"India", "IN", "ebay.in", "203", "4686-53472-19255-0"},
    {"Italy", "IT", "ebay.it", "101", "724-53478-19255-0"},
    {"Ireland", "IE", "ebay.ie", "205", "5282-53468-19255-0"},
    {"Netherlands", "NL", "ebay.nl", "146", "1346-53482-19255-0"},
    {"Singapore", "SG", "ebay.com.sg", "216", "3423-53474-19255-0"},
    {"Spain", "ES", "ebay.es", "186", "1185-53479-19255-0"},
    {"Switzerland", "CH", "ebay.ch", "193", "5222-53480-19255-0"},
    {"United Kingdom", "UK", "ebay.co.uk", "3", "710-53481-19255-0"},
};

TEST(SiteTableTest, HoldsSixteenRowsInListOrder)
{
    ASSERT_EQ(g_sites.size(), 16u);
    ASSERT_EQ(std::size(kExpectedRows), g_sites.size());
    for (std::size_t i = 0; i < g_sites.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(g_sites[i].pszCountry, kExpectedRows[i].country);
        EXPECT_STREQ(g_sites[i].pszSiteCode, kExpectedRows[i].siteCode);
        EXPECT_STREQ(g_sites[i].pszDomain, kExpectedRows[i].domain);
        EXPECT_STREQ(g_sites[i].pszSiteNumber, kExpectedRows[i].siteNumber);
        EXPECT_STREQ(g_sites[i].pszPlacementCode, kExpectedRows[i].placementCode);
    }
}

TEST(SiteTableTest, FirstAndLastAndTheItalyIrelandExchange)
{
    EXPECT_STREQ(g_sites[0].pszCountry, "United States");
    EXPECT_STREQ(g_sites[9].pszCountry, "Italy");
    EXPECT_STREQ(g_sites[10].pszCountry, "Ireland");
    EXPECT_STREQ(g_sites[15].pszCountry, "United Kingdom");
    EXPECT_STREQ(g_sites[15].pszSiteCode, "UK");
}

TEST(SiteTableTest, NoFieldIsNull)
{
    for (const SiteInfo& site : g_sites) {
        const char* const fields[] = {site.pszCountry,      site.pszSiteCode,     site.pszDomain,
                                      site.pszSiteNumber,   site.pszTitleMarker1, site.pszTitleMarker2,
                                      site.pszTitleMarker3, site.pszTitleMarker4, site.pszPlacementCode};
        for (const char* field : fields) {
            EXPECT_NE(field, nullptr) << site.pszCountry;
        }
    }
}

TEST(SiteTableTest, SiteCodesAreTwoToFourCapitals)
{
    for (const SiteInfo& site : g_sites) {
        const std::string_view code = site.pszSiteCode;
        EXPECT_GE(code.size(), 2u) << code;
        EXPECT_LE(code.size(), 4u) << code;
        for (const char c : code) {
            EXPECT_TRUE(c >= 'A' && c <= 'Z') << code;
        }
    }
}

TEST(SiteTableTest, PlacementCodesAreFourNumbersEndingInTheSharedPart)
{
    for (const SiteInfo& site : g_sites) {
        const std::string_view code = site.pszPlacementCode;
        EXPECT_TRUE(code.ends_with("-19255-0")) << code;
        int dashes = 0;
        for (const char c : code) {
            if (c == '-') {
                ++dashes;
            } else {
                EXPECT_TRUE(c >= '0' && c <= '9') << code;
            }
        }
        EXPECT_EQ(dashes, 3) << code;
    }
}

TEST(SiteTableTest, DomainsDifferAndHaveNoServiceLabel)
{
    for (std::size_t i = 0; i < g_sites.size(); ++i) {
        const std::string_view domain = g_sites[i].pszDomain;
        EXPECT_FALSE(domain.starts_with("www.")) << domain;
        EXPECT_FALSE(domain.starts_with("search.")) << domain;
        EXPECT_NE(domain.find("ebay."), std::string_view::npos) << domain;
        for (std::size_t j = i + 1; j < g_sites.size(); ++j) {
            EXPECT_NE(domain, std::string_view(g_sites[j].pszDomain));
        }
    }
}

TEST(SiteTableTest, BelgianRowsDifferInDomainOnly)
{
    EXPECT_STRNE(g_sites[3].pszDomain, g_sites[4].pszDomain);
    EXPECT_STREQ(g_sites[3].pszPlacementCode, g_sites[4].pszPlacementCode);
}

TEST(SiteTableTest, SearchByDomainFindsOnlyThatRow)
{
    // The placement lookup stops at the first match; each row's code must be its own, so
    // no earlier row may share its domain, with letters compared without regard to case.
    for (std::size_t i = 0; i < g_sites.size(); ++i) {
        std::string upper = g_sites[i].pszDomain;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        EXPECT_EQ(FindPlacementCode(upper), g_sites[i].pszPlacementCode) << upper;
    }
}

} // namespace
} // namespace vendrake
