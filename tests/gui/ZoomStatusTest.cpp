// The zoom the pages are shown at, in the status bar while it is not 100%.

#include "CStatusBar.h"
#include "MainFrameFixture.h"

namespace guitest {
namespace {

TEST_F(MainFrameTest, TheStatusBarShowsTheZoomWhileItIsNotOneHundredPercent)
{
    const auto shown = [&] { return m_frame->GetStatusBar()->GetStatusText(CStatusBar::PaneZoom); };
    EXPECT_EQ(shown(), "");
    wxUIActionSimulator sim;
    sim.Char('=', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return shown() == "110%"; }, 3s)) << shown();
    sim.Char('0', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return shown() == ""; }, 3s)) << "back at 100%: " << shown();
    sim.Char('-', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return shown() == "90%"; }, 3s)) << shown();

    // A new start shows the zoom it was left at.
    CloseFrame();
    StartFrame();
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(CStatusBar::PaneZoom), "90%");
    sim.Char('0', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return shown() == ""; }, 3s)) << shown();
}

} // namespace
} // namespace guitest
