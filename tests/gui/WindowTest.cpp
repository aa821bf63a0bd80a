// The main window's own size: made tiny by a window manager, it keeps its minimum and
// asks GTK for no size it cannot take.

#include "CMainFrame.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <glib.h>
#include <wx/app.h>

#include <string>
#include <vector>

namespace {

using guitest::MainFrameTest;

// This file's tests, in a suite of their own.
using WindowTest = MainFrameTest;

TEST_F(WindowTest, AWindowMadeTinyAsksTheToolkitForNoNegativeSizes)
{
    // Window managers size a new window in steps; each step reaches the view, and a size
    // GTK cannot take is a critical warning.
    std::vector<std::string> criticals;
    const guint handler = g_log_set_handler(
        "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
        +[](const gchar*, GLogLevelFlags, const gchar* message, gpointer seen) {
            static_cast<std::vector<std::string>*>(seen)->push_back(message);
        },
        &criticals);
    for (const wxSize size : {wxSize(60, 40), wxSize(1, 1), wxSize(300, 90), wxSize(1180, 760)}) {
        m_frame->SetSize(size);
        m_frame->SendSizeEvent();
        wxTheApp->ProcessIdle();
        // No smaller than its minimum, which keeps the search band and a strip of page.
        EXPECT_GE(m_frame->GetSize().x, 400) << size.x << "x" << size.y;
        EXPECT_GE(m_frame->GetSize().y, 300) << size.x << "x" << size.y;
    }
    g_log_remove_handler("Gtk", handler);
    EXPECT_EQ(criticals, std::vector<std::string>{});
}

} // namespace
