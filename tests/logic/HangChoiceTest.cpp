// Which pages hang the web process the views share.

#include "HangChoice.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vendrake::test::PrintTo;

using std::chrono::seconds;
using std::chrono::steady_clock;
using vendrake::LoadMark;

const steady_clock::time_point kT0{};

struct HangCase {
    const char* name;
    std::vector<LoadMark> views;
    std::vector<std::size_t> chosen;
};

class HangChoiceTest : public testing::TestWithParam<HangCase> { };

TEST_P(HangChoiceTest, ChoosesThePagesWhoseLoadNeverFinished)
{
    EXPECT_EQ(vendrake::PagesThatHang(GetParam().views), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Views, HangChoiceTest,
    testing::Values(HangCase{"OneUnfinished", {{false, kT0 + seconds(9)}, {true, kT0 + seconds(1)}, {false, kT0}}, {1}},
                    HangCase{"EveryUnfinishedOneInOrder",
                             {{true, kT0}, {false, kT0 + seconds(5)}, {true, kT0 + seconds(2)}},
                             {0, 2}},
                    HangCase{"NoneUnfinishedTheLatestLoad",
                             {{false, kT0 + seconds(3)}, {false, kT0 + seconds(7)}, {false, kT0 + seconds(5)}},
                             {1}},
                    HangCase{"NoneUnfinishedTiedTheFirst", {{false, kT0 + seconds(4)}, {false, kT0 + seconds(4)}}, {0}},
                    HangCase{"NoViews", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
