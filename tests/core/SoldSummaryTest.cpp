#include "SoldSummary.h"

#include <gtest/gtest.h>

#include <optional>

namespace vendrake {
namespace {

Listing Sold(std::int64_t price, std::optional<std::int64_t> shipping, Date ended)
{
    Listing listing;
    listing.itemNumber = "123456789012";
    listing.price = Money{price, "EUR"};
    listing.shipping =
        shipping ? Shipping{*shipping ? Shipping::Kind::Amount : Shipping::Kind::Free, {*shipping, "EUR"}} : Shipping{};
    listing.ended = ended;
    return listing;
}

TEST(SoldSummaryTest, CountsPricePlusShippingOverTheDaysSold)
{
    ListingPage page;
    page.listings = {Sold(1000, 500, {2026, 10, 5}), Sold(3000, 0, {2026, 9, 30}), Sold(2000, 0, {2026, 10, 7})};
    const std::optional<SoldSummary> summary = SummariseSold(page);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->sold, 3u);
    EXPECT_EQ(summary->leftOut, 0u);
    EXPECT_EQ(summary->median, (Money{2000, "EUR"}));
    EXPECT_EQ(summary->lowest, (Money{1500, "EUR"}));
    EXPECT_EQ(summary->highest, (Money{3000, "EUR"}));
    EXPECT_EQ(summary->first, (Date{2026, 9, 30}));
    EXPECT_EQ(summary->last, (Date{2026, 10, 7}));
}

TEST(SoldSummaryTest, TheMedianOfAnEvenCountIsTheMeanOfTheMiddleTwo)
{
    ListingPage page;
    page.listings = {Sold(100, 0, {2026, 1, 1}), Sold(201, 0, {2026, 1, 1}), Sold(400, 0, {2026, 1, 1}),
                     Sold(9000, 0, {2026, 1, 1})};
    const std::optional<SoldSummary> summary = SummariseSold(page);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->median.cents, 301); // (201 + 400) / 2, rounded up
}

TEST(SoldSummaryTest, LeavesOutListingsNotReadWholly)
{
    ListingPage page;
    Listing noPrice = Sold(100, 0, {2026, 1, 1});
    noPrice.price.reset();
    Listing noDate = Sold(100, 0, {2026, 1, 1});
    noDate.ended.reset();
    page.listings = {noPrice, Sold(100, std::nullopt, {2026, 1, 1}), noDate, Sold(700, 0, {2026, 1, 2})};
    const std::optional<SoldSummary> summary = SummariseSold(page);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->sold, 1u);
    EXPECT_EQ(summary->leftOut, 3u);
    EXPECT_EQ(summary->median.cents, 700);
}

TEST(SoldSummaryTest, NoFiguresWithoutOneListingReadWholly)
{
    ListingPage page;
    EXPECT_FALSE(SummariseSold(page));
    page.listings = {Sold(100, std::nullopt, {2026, 1, 1})};
    EXPECT_FALSE(SummariseSold(page));
}

} // namespace
} // namespace vendrake
