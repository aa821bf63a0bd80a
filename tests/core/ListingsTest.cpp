#include "Listings.h"
#include "SiteTable.h"
#include "SiteChoice.h"
#include "TextUtil.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vendrake {
namespace {

using vendrake::test::PrintTo;

struct LinkRow {
    const char* name;
    const char* link;
    std::optional<std::string> item;
};

class ItemNumberTest : public testing::TestWithParam<LinkRow> { };

TEST_P(ItemNumberTest, ReadsTheNumberOfAnItemLinkOnly)
{
    EXPECT_EQ(ItemNumberFromLink(GetParam().link), GetParam().item);
}

// clang-format off
const LinkRow kLinkRows[] = {
    {"Today",        "https://www.ebay.de/itm/123456789012?hash=item1c&_skw=lamp", "123456789012"},
    {"Relative",     "/itm/123456789012",                                          "123456789012"},
    {"Fragment",     "https://www.ebay.com/itm/123456789012#tab",                  "123456789012"},
    {"TrailingSlash","https://www.ebay.com/itm/123456789012/",                     "123456789012"},
    {"WithTitle",    "https://www.ebay.co.uk/itm/Red-Bike-26-inch/123456789012?x", "123456789012"},
    {"NineDigits",   "https://www.ebay.com/itm/123456789",                         "123456789"},
    // eBay's placeholder card ("Shop on eBay") links to a number no item has.
    {"Placeholder",  "https://ebay.com/itm/123456",                                std::nullopt},
    {"TwentyDigits", "https://www.ebay.com/itm/12345678901234567890",              std::nullopt},
    {"NotAnItem",    "https://www.ebay.com/sch/i.html?_nkw=123456789012",           std::nullopt},
    {"DigitsThenText","https://www.ebay.com/itm/123456789012abc",                  std::nullopt},
    {"TitleOnly",    "https://www.ebay.com/itm/Red-Bike",                           std::nullopt},
    {"Empty",        "",                                                            std::nullopt},
    // The watch reads its pages' links by this rule too: a link's path must begin with
    // /itm/, whatever its host or query says.
    {"ItmInTheQuery", "https://www.ebay.com/sch/i.html?_nkw=itm/123456789012",      std::nullopt},
    {"HostNamedItm", "https://itm/123456789012",                                    std::nullopt},
    {"ItmDeeper",    "https://www.ebay.com/x/itm/123456789012",                     std::nullopt},
    {"ThreeLevels",  "/itm/a/b/123456789012",                                       std::nullopt},
    {"NoNumber",     "/itm/",                                                       std::nullopt},
    {"LettersInside","/itm/1234a6789012",                                           std::nullopt},
    {"ShortNumber",  "/itm/100001",                                                 std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Links, ItemNumberTest, testing::ValuesIn(kLinkRows),
                         [](const testing::TestParamInfo<LinkRow>& info) { return std::string(info.param.name); });

TEST(ItemAddressTest, IsTheItemsPageOnItsSiteAndReadsBackToItsNumber)
{
    EXPECT_EQ(ItemAddress(7, "123456789012"), "https://www.ebay.de/itm/123456789012");
    EXPECT_EQ(ItemAddress(15, "123456789012"), "https://www.ebay.co.uk/itm/123456789012");
    EXPECT_EQ(ItemNumberFromLink(ItemAddress(13, "123456789012")), "123456789012");
    EXPECT_EQ(ItemAddress(g_sites.size(), "123456789012"), "");
}

TEST(ItemNumberTest, ALinkLongerThanTheLimitIsNotRead)
{
    const std::string link = "https://www.ebay.com/itm/123456789012?" + std::string(kMaxLinkLength, 'x');
    EXPECT_EQ(ItemNumberFromLink(link), std::nullopt);
}

const std::size_t kGermany = FindSite("DE").value();

RawListing Raw(const std::string& item, const std::string& price = "EUR 12,34")
{
    return {"https://www.ebay.de/itm/" + item, "Lamp " + item, price, "+EUR 4,99 Versand", "Verkauft 5. Okt. 2026"};
}

TEST(ReadListingsTest, ReadsEachFieldOfAListing)
{
    const ListingPage page = ReadListings({"s-item", 1, {Raw("123456789012")}}, kGermany);
    ASSERT_EQ(page.listings.size(), 1u);
    const Listing& listing = page.listings[0];
    EXPECT_EQ(listing.itemNumber, "123456789012");
    EXPECT_EQ(listing.title, "Lamp 123456789012");
    EXPECT_EQ(listing.price, (Money{1234, "EUR"}));
    EXPECT_EQ(listing.shipping, (Shipping{Shipping::Kind::Amount, {499, "EUR"}}));
    EXPECT_EQ(listing.ended, (Date{2026, 10, 5}));
}

TEST(ReadListingsTest, LeavesOutWhatCannotBeRead)
{
    RawListing noLink = Raw("123456789012");
    noLink.link = "https://www.ebay.de/sch/i.html";
    RawListing junk = Raw("223456789012", "EUR 12,34 oder Preisvorschlag");
    junk.shipping = "Versand nach Vereinbarung";
    junk.ended = "Verkauft gestern";
    const ListingPage page = ReadListings({"s-card", 2, {noLink, junk}}, kGermany);
    ASSERT_EQ(page.listings.size(), 1u);
    EXPECT_EQ(page.listings[0].itemNumber, "223456789012");
    EXPECT_EQ(page.listings[0].price, std::nullopt);
    EXPECT_EQ(page.listings[0].shipping.kind, Shipping::Kind::Unknown);
    EXPECT_EQ(page.listings[0].ended, std::nullopt);
    EXPECT_EQ(page.containers, 2u);
}

TEST(ReadListingsTest, BoundsWhatAPageCanHandOver)
{
    ScriptResult result{"s-item", 600, {}};
    for (int i = 0; i < 600; ++i)
        result.listings.push_back(Raw(std::to_string(100000000000 + i)));
    // A megabyte in a title, and a price text padded to hide a second number far out.
    result.listings[0].title = std::string(1 << 20, 'x');
    result.listings[1].price = "EUR 12,34" + std::string(1 << 20, ' ') + "5";
    const ListingPage page = ReadListings(result, kGermany);
    ASSERT_EQ(page.listings.size(), kMaxListings);
    EXPECT_EQ(page.listings[0].title, ShownText(result.listings[0].title));
    EXPECT_LE(page.listings[0].title.size(), kShownText);
    EXPECT_EQ(page.listings[1].price, std::nullopt);
    EXPECT_EQ(page.listings[499].itemNumber, "100000000499");
}

} // namespace
} // namespace vendrake
