// The order of a search's nine loads: the tab in front first, the others once it is ready.

#include "CLoadOrder.h"
#include "MainFrameFixture.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::FakeWeb;
using guitest::HostMode;
using guitest::MainFrameTest;
using guitest::WaitUntil;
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
    // Runs the main loop until `done` holds or `limit` has passed; whether it holds.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        const auto deadline = steady_clock::now() + limit;
        while (!done() && steady_clock::now() < deadline)
            g_main_context_iteration(nullptr, FALSE);
        return done();
    }
    // Runs what is due now, without waiting for timers.
    void RunPending()
    {
        for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) { }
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

// What a person meets: the search's loads in the real sheet.
class SearchOrderTest : public MainFrameTest {
public:
    // Which of the search's nine addresses the fake web has been asked for.
    std::vector<bool> Asked(const std::vector<std::string>& urls) const
    {
        std::vector<bool> asked(urls.size());
        for (const auto& r : FakeWeb::Get().Requests())
            for (size_t i = 0; i < urls.size(); ++i)
                asked[i] = asked[i] || r.url == urls[i];
        return asked;
    }
};

TEST_F(SearchOrderTest, TheTabInFrontLoadsAloneAndTheOthersFollowOnceItHasLoaded)
{
    const auto urls = SearchUrls("ebay.com", "lamp");
    // The front page takes a while, so that the others would be asked for meanwhile if
    // they were not held; well within CLoadOrder::kHoldLimit.
    HostMode slow(guitest::HostOf(urls[0]), "slow:400");
    FakeWeb::Get().Clear();
    struct Seen {
        SearchOrderTest* test;
        const std::vector<std::string>* urls;
        std::vector<bool> asked;
        bool finished = false;
    } seen{this, &urls, {}};
    // Connected after the sheet's own handler, so it runs before anything that handler
    // lets go.
    const gulong handler = g_signal_connect(
        ViewOf(0), "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, Seen* s) {
            if (event == WEBKIT_LOAD_FINISHED && !s->finished && guitest::CurrentUri(view) == (*s->urls)[0]) {
                s->finished = true;
                s->asked = s->test->Asked(*s->urls);
            }
        }),
        &seen);
    Type("lamp");
    PressEnter();
    ASSERT_TRUE(WaitForPages(urls)) << "every tab loads without anything more being done";
    g_signal_handler_disconnect(ViewOf(0), handler);
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(seen.asked, std::vector<bool>({true, false, false, false, false, false, false, false, false}));
    EXPECT_EQ(ReceivedUrls(), std::multiset<std::string>(urls.begin(), urls.end()));
}

TEST_F(SearchOrderTest, ATabChosenWhileTheOthersWaitLoadsAtOnce)
{
    const auto urls = SearchUrls("ebay.com", "lamp");
    // The front page never answers; the person goes to the sixth tab meanwhile.
    HostMode hang(guitest::HostOf(urls[0]), "hang");
    FakeWeb::Get().Clear();
    Type("lamp");
    PressEnter();
    ASSERT_TRUE(WaitUntil([&]() -> bool { return Asked(urls)[0]; }, 10s));
    const auto asked = Asked(urls);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), true), 1) << "the others wait for the front";
    wxUIActionSimulator().Char('6', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetSelection() == 5; }, 3s));
    ASSERT_TRUE(WaitUntil([&]() -> bool { return Asked(urls)[5]; }, 10s));
    // Asked for before the tabs it had waited with, which go once the hold runs out.
    ASSERT_TRUE(WaitUntil([&] {
        const auto now = Asked(urls);
        return std::all_of(now.begin() + 1, now.end(), [](bool a) { return a; });
    }));
    const auto requests = FakeWeb::Get().Requests();
    auto when = [&](size_t tab) {
        return std::find_if(requests.begin(), requests.end(), [&](const auto& r) { return r.url == urls[tab]; }) -
            requests.begin();
    };
    for (size_t tab : {1, 2, 3, 4, 6, 7, 8})
        EXPECT_LT(when(5), when(tab)) << tab;
    hang.End();
}

} // namespace
