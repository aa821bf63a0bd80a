// Zoom: the keys and Ctrl with the wheel zoom all nine pages together, within limits, the
// zoom is kept across a restart, and the status bar shows it while it is not 100%.

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "CStatusBar.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <glib.h>
#include <webkit2/webkit2.h>
#include <wx/uiaction.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using guitest::MainFrameTest;
using guitest::WaitUntil;

// This file's tests, in a suite of their own.
using ZoomTest = MainFrameTest;

TEST_F(ZoomTest, ZoomKeysAndTheWheelZoomAllNinePagesWithinLimitsAndAreKept)
{
    auto allAt = [&](int percent) {
        for (size_t i = 0; i < 9; ++i)
            if (std::abs(webkit_web_view_get_zoom_level(ViewOf(i)) - percent / 100.0) > 0.001)
                return false;
        return true;
    };
    wxUIActionSimulator sim;
    struct Step {
        int key;
        int percent;
    };
    const Step steps[] = {{'=', 110}, {WXK_NUMPAD_ADD, 125}, {'-', 110}, {WXK_NUMPAD_SUBTRACT, 100}, {'-', 90},
                          {'0', 100}};
    for (const Step& step : steps) {
        sim.Char(step.key, wxMOD_CONTROL);
        EXPECT_TRUE(WaitUntil([&] { return allAt(step.percent); }, 3s)) << step.percent;
    }
    for (int i = 0; i < 12; ++i)
        sim.Char('-', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return allAt(30); }, 3s)) << "no smaller than 30%";
    for (int i = 0; i < 16; ++i)
        sim.Char('=', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return allAt(300); }, 3s)) << "no larger than 300%";
    sim.Char('0', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return allAt(100); }, 3s));

    // Ctrl and the wheel over the page, pressed through the X server.
    wxWindow* browser = Sheet()->GetResultPage(0)->Browser().GetWindow();
    sim.MouseMove(browser->ClientToScreen(wxPoint(200, 200)));
    guitest::Pump(50ms);
    ASSERT_TRUE(
        g_spawn_command_line_sync("xdotool keydown ctrl click 4 keyup ctrl", nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(WaitUntil([&] { return allAt(110); }, 3s)) << "Ctrl+wheel up zooms in";

    // Kept across a restart.
    CloseFrame();
    StartFrame();
    EXPECT_TRUE(allAt(110));
    sim.Char('0', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return allAt(100); }, 3s));
}

TEST_F(ZoomTest, TheStatusBarShowsTheZoomWhileItIsNotOneHundredPercent)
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
