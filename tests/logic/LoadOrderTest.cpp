// The order of a search's nine loads: the tab in front first, the others once it is ready.

#include "CLoadOrder.h"
#include "MainLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using logictest::RunPending;
using logictest::RunUntil;
using std::chrono::steady_clock;

class LoadOrderTest : public testing::Test {
protected:
    // Each load records "<search>:<tab>" when it runs.
    void Begin(size_t front, int search = 1)
    {
        std::vector<std::pair<size_t, CLoadOrder::Load>> behind;
        for (size_t i = 0; i < 9; ++i)
            if (i != front)
                behind.emplace_back(i, Recorder(search, i));
        m_order.Begin(front, Recorder(search, front), std::move(behind));
    }
    CLoadOrder::Load Recorder(int search, size_t tab)
    {
        return [this, search, tab] { m_ran.push_back(std::to_string(search) + ":" + std::to_string(tab)); };
    }
    bool Ran(size_t count) const { return m_ran.size() >= count; }

    CLoadOrder m_order;
    std::vector<std::string> m_ran;
};

TEST_F(LoadOrderTest, TheFrontLoadsOnTheNextTurnAndTheOthersOnceItIsReady)
{
    Begin(3);
    EXPECT_TRUE(m_ran.empty()) << "the Search handler returns before any load starts";
    EXPECT_TRUE(m_order.IsHeld(3));
    ASSERT_TRUE(RunUntil([&] { return Ran(1); }));
    RunPending();
    EXPECT_EQ(m_ran, std::vector<std::string>{"1:3"});
    m_order.Ready(5); // not the page the others wait for
    RunPending();
    EXPECT_EQ(m_ran.size(), 1u);
    m_order.Ready(3);
    ASSERT_TRUE(RunUntil([&] { return Ran(9); }));
    EXPECT_EQ(m_ran, (std::vector<std::string>{"1:3", "1:0", "1:1", "1:2", "1:4", "1:5", "1:6", "1:7", "1:8"}));
    for (size_t i = 0; i < 9; ++i)
        EXPECT_FALSE(m_order.IsHeld(i)) << i;
}

TEST_F(LoadOrderTest, APageThatFinishesBeforeTheFrontLoadStartedReleasesNothing)
{
    Begin(0);
    m_order.Ready(0); // the page the tab showed before this search
    ASSERT_TRUE(RunUntil([&] { return Ran(1); }));
    RunPending();
    EXPECT_EQ(m_ran, std::vector<std::string>{"1:0"});
}

TEST_F(LoadOrderTest, ATabBroughtToTheFrontLoadsAtOnceAndTheOthersWaitForIt)
{
    Begin(0);
    ASSERT_TRUE(RunUntil([&] { return Ran(1); }));
    m_order.Promote(6);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"1:0", "1:6"}));
    m_order.Ready(0); // the tab left behind no longer holds the others
    RunPending();
    EXPECT_EQ(m_ran.size(), 2u);
    m_order.Ready(6);
    ASSERT_TRUE(RunUntil([&] { return Ran(9); }));
    m_order.Promote(6); // loaded already: nothing more
    m_order.Promote(2);
    RunPending();
    EXPECT_EQ(m_ran.size(), 9u);
}

TEST_F(LoadOrderTest, TheOthersGoAfterTheHoldLimitWhenTheFrontNeverFinishes)
{
    const auto began = steady_clock::now();
    Begin(0);
    ASSERT_TRUE(RunUntil([&] { return Ran(9); }, CLoadOrder::kHoldLimit * 4));
    EXPECT_GE(steady_clock::now() - began, CLoadOrder::kHoldLimit);
}

TEST_F(LoadOrderTest, ANewSearchDropsTheLoadsOfTheLastOneNotYetStarted)
{
    Begin(0, 1);
    ASSERT_TRUE(RunUntil([&] { return Ran(1); }));
    Begin(4, 2);
    ASSERT_TRUE(RunUntil([&] { return Ran(2); }));
    m_order.Ready(4);
    ASSERT_TRUE(RunUntil([&] { return Ran(10); }));
    RunPending();
    EXPECT_EQ(m_ran.size(), 10u);
    EXPECT_EQ(m_ran[0], "1:0");
    for (size_t i = 1; i < m_ran.size(); ++i)
        EXPECT_EQ(m_ran[i][0], '2') << m_ran[i];
}

TEST_F(LoadOrderTest, ClearedLoadsNeverRun)
{
    Begin(0);
    m_order.Clear();
    EXPECT_FALSE(RunUntil([&] { return Ran(1); }, CLoadOrder::kHoldLimit * 2)) << m_ran.front();
}

} // namespace
