#include "SiteChoice.h"
#include "TogetherList.h"

#include <gtest/gtest.h>

namespace vendrake {
namespace {

const std::size_t kUK = FindSite("UK").value();
const std::size_t kDE = FindSite("DE").value();
const std::size_t kCH = FindSite("CH").value();

Listing Offer(const char* item, std::string_view currency, std::int64_t price, std::optional<std::int64_t> shipping)
{
    Listing listing;
    listing.itemNumber = item;
    listing.title = std::string("Lamp ") + item;
    listing.price = Money{price, currency};
    if (shipping)
        listing.shipping = {*shipping ? Shipping::Kind::Amount : Shipping::Kind::Free, {*shipping, currency}};
    return listing;
}

EuroRates Rates(std::vector<std::pair<std::string, double>> perEuro)
{
    return {{2026, 12, 17}, {2026, 12, 18}, std::move(perEuro)};
}

std::vector<std::pair<std::size_t, ListingPage>> ThreeSites()
{
    ListingPage uk, de, ch;
    uk.listings = {Offer("100000000001", "GBP", 8000, 400), Offer("100000000002", "GBP", 1000, std::nullopt)};
    de.listings = {Offer("200000000001", "EUR", 9000, 0), Offer("200000000002", "EUR", 12000, 500)};
    ch.listings = {Offer("300000000001", "CHF", 9400, 0)};
    return {{kUK, uk}, {kDE, de}, {kCH, ch}};
}

std::vector<std::string> Items(const TogetherList& list)
{
    std::vector<std::string> items;
    for (const TogetherRow& row : list.rows)
        items.push_back(row.itemNumber);
    return items;
}

TEST(TogetherListTest, WithRatesSortsEverySiteByPricePlusShippingInThePersonsCurrency)
{
    const TogetherList list = ListTogether(ThreeSites(), "EUR", Rates({{"GBP", 0.84}, {"CHF", 0.94}}));
    EXPECT_EQ(list.unconverted, "");
    // GBP 84.00 = EUR 100.00, CHF 94.00 = EUR 100.00 (after it, as its page is), EUR 90.00,
    // EUR 125.00; the British listing without shipping read is left out.
    EXPECT_EQ(Items(list), (std::vector<std::string>{"200000000001", "100000000001", "300000000001", "200000000002"}));
    EXPECT_EQ(list.rows[1].total, (Money{8400, "GBP"}));
    EXPECT_EQ(list.rows[1].converted, (Money{10000, "EUR"}));
}

TEST(TogetherListTest, WithoutRatesKeepsEachSitesOwnCurrencyAndSaysWhy)
{
    const TogetherList list = ListTogether(ThreeSites(), "EUR", std::nullopt);
    EXPECT_EQ(list.unconverted, "EUR");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"100000000001", "200000000001", "200000000002", "300000000001"}));
    for (const TogetherRow& row : list.rows)
        EXPECT_FALSE(row.converted) << row.itemNumber;
}

TEST(TogetherListTest, ACurrencyWithoutARateSortsNothingAcrossCurrencies)
{
    const TogetherList list = ListTogether(ThreeSites(), "EUR", Rates({{"GBP", 0.84}}));
    EXPECT_EQ(list.unconverted, "CHF");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"100000000001", "200000000001", "200000000002", "300000000001"}));
    EXPECT_FALSE(list.rows[0].converted);
}

} // namespace
} // namespace vendrake
