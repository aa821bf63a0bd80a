// A web process that takes a search late or never: the tabs wait for it, then end in
// error pages that Refresh retries once it runs again.

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "CWebProcessWatch.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::MainFrameTest;
using guitest::WaitUntil;

// The web processes of the window, stopped (SIGSTOP) until Resume() or the end of scope:
// a process that takes no message at all, as one that is busy or hung.
class StoppedWebProcesses {
public:
    StoppedWebProcesses()
    {
        EXPECT_TRUE(WaitUntil([&] { return !(m_pids = CWebProcessWatch::WebProcesses()).empty(); }));
        for (pid_t pid : m_pids)
            kill(pid, SIGSTOP);
    }
    ~StoppedWebProcesses() { Resume(); }
    void Resume()
    {
        for (pid_t pid : std::exchange(m_pids, {}))
            kill(pid, SIGCONT);
    }

private:
    std::vector<pid_t> m_pids;
};

// How many of the nine tabs show an error page.
size_t ErrorPages(CBrowserSheet* sheet)
{
    size_t shown = 0;
    for (size_t i = 0; i < 9; ++i)
        shown += sheet->GetResultPage(i)->Browser().ShowsErrorPage();
    return shown;
}

// This file's tests, in a suite of their own.
using WebProcessTest = MainFrameTest;

TEST_F(WebProcessTest, ASearchTheWebProcessTakesLateStillLoadsEveryTab)
{
    // A web process busy for longer than a load's resend and its second look (as with a
    // page that swells in another tab) is no reason for a tab to give up.
    Type("kettle");
    StoppedWebProcesses stopped;
    PressEnter();
    EXPECT_FALSE(WaitUntil([&] { return ErrorPages(Sheet()) > 0; }, 3 * CLoadLifecycle::kCommitTimeout))
        << "a tab gave up while its load waited for the web process";
    stopped.Resume();
    EXPECT_TRUE(WaitForPages(SearchUrls("ebay.com", "kettle")));
    for (size_t i = 0; i < 9; ++i)
        EXPECT_FALSE(Sheet()->IsPageFailed(i)) << i;
}

TEST_F(WebProcessTest, ASearchTheWebProcessNeverTakesEndsInErrorPagesThatRefreshRetries)
{
    // A web process that takes no message at all: once the stall timeout has passed,
    // every tab says the site did not answer instead of staying blank, the loads that
    // wait for their site as well as those sent.
    Type("kettle");
    StoppedWebProcesses stopped;
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "kettle");
    const bool gaveUp = WaitUntil([&] { return ErrorPages(Sheet()) == 9; }, 90s);
    stopped.Resume();
    ASSERT_TRUE(gaveUp) << "a tab was left waiting";
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(Sheet()->GetResultPage(i)->Browser().FailedAddress(), urls[i]);
        EXPECT_EQ(Sheet()->GetResultPage(i)->Browser().FailReason(), "The site did not answer.");
        EXPECT_TRUE(WaitUntil([&] { return Sheet()->IsPageFailed(i); })) << i;
    }

    // The process runs again: F5 retries the page in front, and it loads.
    wxUIActionSimulator sim;
    sim.Char(WXK_F5);
    EXPECT_TRUE(WaitUntil([&] {
        return guitest::CurrentUri(ViewOf(0)) == urls[0] && !guitest::IsLoading(ViewOf(0)) &&
            !Sheet()->GetResultPage(0)->Browser().ShowsErrorPage();
    }));
    EXPECT_FALSE(Sheet()->IsPageFailed(0));
    EXPECT_TRUE(Sheet()->IsPageFailed(1)) << "only the page in front is tried again";
}

} // namespace
