#include "SoldDate.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vendrake {
namespace {

using vendrake::test::PrintTo;

struct DateRow {
    const char* name;
    const char* text;
    std::optional<Date> date;
};

class SoldDateTableTest : public testing::TestWithParam<DateRow> { };

TEST_P(SoldDateTableTest, ReadsTheDayInTheSitesLanguages)
{
    const DateRow& row = GetParam();
    const std::optional<Date> date = ReadSoldDate(row.text);
    ASSERT_EQ(date.has_value(), row.date.has_value()) << (date ? FormatDate(*date) : "none");
    if (date) {
        EXPECT_EQ(FormatDate(*date), FormatDate(*row.date));
    }
}

// clang-format off
const DateRow kDateRows[] = {
    {"English_US",   "Sold  Oct 5, 2026",                 Date{2026, 10, 5}},
    {"English_UK",   "Sold 5 Oct 2026",                   Date{2026, 10, 5}},
    {"German",       "Verkauft  5. Okt. 2026",            Date{2026, 10, 5}},
    {"German_March", "Verkauft 31. M\xC3\xA4r. 2025",     Date{2025, 3, 31}},
    {"German_Dec",   "Verkauft 24. Dez 2025",             Date{2025, 12, 24}},
    {"French",       "Vendu le 5 oct. 2026",              Date{2026, 10, 5}},
    {"French_June",  "Vendu le 14 juin 2026",             Date{2026, 6, 14}},
    {"French_July",  "Vendu le 14 juil. 2026",            Date{2026, 7, 14}},
    {"French_Feb",   "Vendu le 1 f\xC3\xA9vr. 2024",      Date{2024, 2, 1}},
    {"French_Aug",   "Vendu le 3 ao\xC3\xBBt 2025",       Date{2025, 8, 3}},
    {"Italian",      "Venduto 5 ott 2026",                Date{2026, 10, 5}},
    {"Italian_Jan",  "Venduto 2 gen 2026",                Date{2026, 1, 2}},
    {"Spanish",      "Vendido 5 oct 2026",                Date{2026, 10, 5}},
    {"Spanish_Jan",  "Vendido el 2 ene 2026",             Date{2026, 1, 2}},
    {"Dutch",        "Verkocht 5 okt 2026",               Date{2026, 10, 5}},
    {"Dutch_March",  "Verkocht 5 mrt 2026",               Date{2026, 3, 5}},
    {"LeapDay",      "Sold Feb 29, 2024",                 Date{2024, 2, 29}},
    // Not a day that was, or not one day.
    {"NotLeap",      "Sold Feb 29, 2025",                 std::nullopt},
    {"Day32",        "Sold Jan 32, 2025",                 std::nullopt},
    {"NoYear",       "Sold Oct 5",                        std::nullopt},
    {"NoMonth",      "Sold 5 2026",                       std::nullopt},
    {"TwoDays",      "Sold Oct 5 - 7, 2026",              std::nullopt},
    {"TwoMonths",    "Sold Oct 5, Nov 2026",              std::nullopt},
    {"Relative",     "Sold 3 days ago",                   std::nullopt},
    {"Empty",        "",                                  std::nullopt},
    {"FarYear",      "Sold Oct 5, 9999",                  std::nullopt},
    {"LongNumber",   "Sold Oct 123456, 2026",             std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Languages, SoldDateTableTest, testing::ValuesIn(kDateRows),
                         [](const testing::TestParamInfo<DateRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vendrake
