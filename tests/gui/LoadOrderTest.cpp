// The order of a search's nine loads in the real sheet: the tab in front first, the others
// once it is ready (the order itself: tests/logic/LoadOrderTest.cpp).

#include "AddressSets.h"
#include "CLoadOrder.h"
#include "MainFrameFixture.h"
#include "SiteTable.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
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
    // Types `keywords` and presses Enter, as a person searches; whether the front tab's
    // address of `urls` was then asked for.
    bool SearchUntilTheFrontIsAsked(const char* keywords, const std::vector<std::string>& urls)
    {
        Type(keywords);
        PressEnter();
        return WaitUntil([&]() -> bool { return Asked(urls)[0]; }, 10s);
    }
};

// Which of a search's addresses the fake web had been asked for when the front tab
// finished loading the first of them.
class FrontLoadWatch {
public:
    FrontLoadWatch(SearchOrderTest& test, WebKitWebView* view, std::vector<std::string> urls)
        : m_test(test)
        , m_view(view)
        , m_urls(std::move(urls))
    {
        // Connected after the sheet's own handler, so it runs before anything that
        // handler lets go.
        m_handler = g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    }
    ~FrontLoadWatch() { g_signal_handler_disconnect(m_view, m_handler); }

    bool finished = false;
    std::vector<bool> asked;

private:
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, FrontLoadWatch* self)
    {
        // A load cancelled by the next one also ends with "finished", and the view then
        // already names the next one's address.
        if (event == WEBKIT_LOAD_COMMITTED)
            self->m_committed = guitest::CurrentUri(view) == self->m_urls[0];
        if (event == WEBKIT_LOAD_FINISHED && !self->finished && self->m_committed) {
            self->finished = true;
            self->asked = self->m_test.Asked(self->m_urls);
        }
    }

    SearchOrderTest& m_test;
    WebKitWebView* m_view;
    std::vector<std::string> m_urls;
    gulong m_handler = 0;
    bool m_committed = false;
};

const std::vector<bool> kOnlyTheFront{true, false, false, false, false, false, false, false, false};

// The local ports of the connections established to port 443 in this network namespace,
// the direct world's: the program's to its sites, nothing else's.
std::set<std::string> ConnectionsToHttps()
{
    std::set<std::string> ports;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "01" && remote.ends_with(":01BB"))
            ports.insert(local);
    }
    return ports;
}

// Typing the keywords opens the connection of the search, before Enter: the server is asked
// for nothing, but a connection to it is there. On a site no other test searches, whose
// connection no earlier test has left open.
TEST_F(SearchOrderTest, TypingOpensTheSearchsConnectionBeforeEnter)
{
    const auto austria = std::find_if(vendrake::g_sites.begin(), vendrake::g_sites.end(),
                                      [](const auto& site) { return std::string(site.pszSiteCode) == "AT"; });
    ASSERT_NE(austria, vendrake::g_sites.end());
    View()->SelectSite(std::size_t(austria - vendrake::g_sites.begin()));
    Sheet()->SetAddressSet(vendrake::AddressSet::Current);
    const std::string host = guitest::HostOf(SearchUrls(austria->pszDomain, "kettle")[0]);
    const std::set<std::string> before = ConnectionsToHttps();
    FakeWeb::Get().Clear();
    Type("kettle");
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::set<std::string> now = ConnectionsToHttps();
            return std::any_of(now.begin(), now.end(), [&](const std::string& c) { return !before.contains(c); });
        },
        10s));
    for (const auto& r : FakeWeb::Get().Requests())
        EXPECT_NE(guitest::HostOf(r.url), host) << "asked for before Enter: " << r.url;
}

TEST_F(SearchOrderTest, TheTabInFrontLoadsAloneAndTheOthersFollowOnceItHasLoaded)
{
    const auto urls = SearchUrls("ebay.com", "lamp");
    // The front page takes a while, so that the others would be asked for meanwhile if
    // they were not held; well within CLoadOrder::kHoldLimit.
    HostMode slow(guitest::HostOf(urls[0]), "slow:400");
    FakeWeb::Get().Clear();
    FrontLoadWatch watch(*this, ViewOf(0), urls);
    Type("lamp");
    PressEnter();
    ASSERT_TRUE(WaitForPages(urls)) << "every tab loads without anything more being done";
    ASSERT_TRUE(watch.finished);
    EXPECT_EQ(watch.asked, kOnlyTheFront);
    EXPECT_EQ(ReceivedUrls(), std::multiset<std::string>(urls.begin(), urls.end()));
}

// The first search's front load, cancelled by the second's, is no reason to let the
// second search's other loads go.
TEST_F(SearchOrderTest, ASearchAgainWhileTheFrontLoadsStillHoldsTheOthers)
{
    const auto first = SearchUrls("ebay.com", "lamp");
    const auto urls = SearchUrls("ebay.com", "desk");
    // The first front page never answers; the second takes a while.
    HostMode host(guitest::HostOf(urls[0]), "hang");
    FakeWeb::Get().Clear();
    ASSERT_TRUE(SearchUntilTheFrontIsAsked("lamp", first));
    FakeWeb::Get().SetHostMode(guitest::HostOf(urls[0]), "slow:400");
    FrontLoadWatch watch(*this, ViewOf(0), urls);
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("desk"));
    ASSERT_TRUE(WaitForPages(urls));
    ASSERT_TRUE(watch.finished);
    EXPECT_EQ(watch.asked, kOnlyTheFront);
    const auto firstAsked = Asked(first);
    EXPECT_EQ(std::count(firstAsked.begin(), firstAsked.end(), true), 1) << "the first search's others were dropped";
}

TEST_F(SearchOrderTest, ATabChosenWhileTheOthersWaitLoadsAtOnce)
{
    const auto urls = SearchUrls("ebay.com", "lamp");
    // The front page never answers; the person goes to the sixth tab meanwhile.
    HostMode hang(guitest::HostOf(urls[0]), "hang");
    FakeWeb::Get().Clear();
    ASSERT_TRUE(SearchUntilTheFrontIsAsked("lamp", urls));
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
