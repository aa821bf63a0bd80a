#include "TabChoice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vendrake {
namespace {

using S = Service;

struct ChoiceCase {
    const char* name;
    const char* stored;
    ServiceOrder order;
    bool damaged; // all nine, with a warning
};

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseTabChoiceTest : public ::testing::TestWithParam<ChoiceCase> { };

TEST_P(ParseTabChoiceTest, ReadsTheChoiceOrFallsBackToAllNine)
{
    const ChoiceCase& c = GetParam();
    std::string warning;
    const ServiceOrder order = ParseTabChoice(c.stored, warning);
    if (c.damaged) {
        EXPECT_EQ(order, AllServices());
        EXPECT_NE(warning, "");
        EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
    } else {
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(warning, "");
    }
}

const ChoiceCase kChoiceCases[] = {
    {"One", "free-shipping", {S::FreeShipping}, false},
    {"FourInAChosenOrder",
     "price-trend,regular,stores,deal-finder",
     {S::PriceTrend, S::Regular, S::Stores, S::DealFinder},
     false},
    {"AllNineReversed",
     "price-trend,price-comparison,reviews,giving-works,want-it-now,stores,free-shipping,deal-finder,regular",
     {S::PriceTrend, S::PriceComparison, S::Reviews, S::GivingWorks, S::WantItNow, S::Stores, S::FreeShipping,
      S::DealFinder, S::Regular},
     false},
    {"KeysInAnyCase", "Regular,GIVING-WORKS", {S::Regular, S::GivingWorks}, false},
    {"Empty", "", {}, true},
    {"UnknownKey", "regular,auctions", {}, true},
    {"Twice", "regular,stores,regular", {}, true},
    {"EmptyItem", "regular,,stores", {}, true},
    {"TrailingComma", "regular,", {}, true},
    {"SpacesAreNotTrimmed", "regular, stores", {}, true},
    {"TitleInsteadOfKey", "Regular Search", {}, true},
};
INSTANTIATE_TEST_SUITE_P(Choices, ParseTabChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TabChoiceTest, EveryServiceHasItsOwnKeyThatReadsBack)
{
    const ServiceOrder all = AllServices();
    ASSERT_EQ(all.size(), kServiceCount);
    for (const Service service : all) {
        const auto found = FindServiceKey(GetService(service).pszKey);
        ASSERT_TRUE(found) << GetService(service).pszKey;
        EXPECT_EQ(*found, service);
    }
    std::string warning;
    EXPECT_EQ(ParseTabChoice(FormatTabChoice(all), warning), all);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(FormatTabChoice({S::Stores, S::Regular}), "stores,regular");
}

} // namespace
} // namespace vendrake
