// The order of a search's nine loads in the real sheet: the tab in front first, the others
// once it is ready (the order itself: tests/logic/LoadOrderTest.cpp).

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
