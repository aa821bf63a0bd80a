// The status bar: the prompt of the tool under the pointer, the address of the link under
// it, and a notice that gives way to Ready.

#include "CMainFrame.h"
#include "CStandardBar.h"
#include "CStatusBar.h"
#include "Ids.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using guitest::MainFrameTest;
using guitest::WaitUntil;

// This file's tests, in a suite of their own.
using StatusBarTest = MainFrameTest;

TEST_F(StatusBarTest, HoveringAToolShowsItsPromptInTheStatusBar)
{
    CStandardBar* bar = m_frame->GetStandardToolBar();
    const wxRect about = guitest::ToolScreenRect(bar, ID_APP_ABOUT);
    ASSERT_FALSE(about.IsEmpty());
    wxUIActionSimulator sim;
    sim.MouseMove(about.GetPosition() + wxPoint(about.width / 2, about.height / 2));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return m_frame->GetStatusBar()->GetStatusText(0) ==
                "Display program information, version number and copyright";
        },
        5s))
        << m_frame->GetStatusBar()->GetStatusText(0);
    EXPECT_EQ(bar->GetToolShortHelp(ID_APP_ABOUT), "About");
    sim.MouseMove(m_frame->GetScreenPosition() + wxPoint(300, 400));
    EXPECT_TRUE(WaitUntil([&] { return m_frame->GetStatusBar()->GetStatusText(0) == "Ready"; }, 5s));
}

TEST_F(StatusBarTest, HoveringALinkShowsItsAddressInTheStatusBar)
{
    Type("vase");
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "vase")));
    wxPoint link;
    ASSERT_TRUE(LinkOnScreen(0, "next", link));
    wxWindow* browser = Sheet()->GetResultPage(0)->Browser().GetWindow();
    wxUIActionSimulator sim;
    sim.MouseMove(link);
    EXPECT_TRUE(WaitUntil(
        [&] { return m_frame->GetStatusBar()->GetStatusText(0).StartsWith("http://rover.ebay.com/next?from="); }, 5s))
        << m_frame->GetStatusBar()->GetStatusText(0);
    sim.MouseMove(browser->ClientToScreen(wxPoint(600, 400)));
    EXPECT_TRUE(WaitUntil([&] { return m_frame->GetStatusBar()->GetStatusText(0) == "Ready"; }, 5s));

    // On the link again, then another tab to the front with the keys: the hidden tab's
    // link is gone from the status bar (it says Ready, or a link of the tab in front).
    sim.MouseMove(link);
    ASSERT_TRUE(WaitUntil(
        [&] { return m_frame->GetStatusBar()->GetStatusText(0).StartsWith("http://rover.ebay.com/next?from="); }, 5s));
    sim.Char('5', wxMOD_ALT);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return Sheet()->GetSelection() == 4 &&
                !m_frame->GetStatusBar()->GetStatusText(0).StartsWith("http://rover.ebay.com/next?from=");
        },
        5s))
        << "tab " << Sheet()->GetSelection() + 1 << ", " << m_frame->GetStatusBar()->GetStatusText(0);
}

TEST_F(StatusBarTest, ANoticeGivesTheStatusBarBackToReady)
{
    wxUIActionSimulator().Char('s', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return m_frame->GetStatusBar()->GetStatusText(0) == "Nothing to save."; }, 3s));
    EXPECT_TRUE(WaitUntil([&] { return m_frame->GetStatusBar()->GetStatusText(0) == CStatusBar::kIdleMessage; },
                          std::chrono::milliseconds(CStatusBar::kNoticeTime) + 5s));
}

} // namespace
