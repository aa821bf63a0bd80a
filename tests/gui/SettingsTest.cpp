// The settings file itself: a damaged one still gives a window of the default layout, and
// saving replaces it whole. tests/gui/test_settings_file.py runs the real program with it.

#include "CMainFrame.h"
#include "CVendrakeDoc.h"
#include "CVendrakeView.h"
#include "Commands.h"
#include "GuiTestSupport.h"
#include "Settings.h"

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/config.h>
#include <wx/fileconf.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using guitest::WaitUntil;

TEST(Settings, ADamagedSettingsFileStartsWithTheDefaultLayout)
{
    std::filesystem::create_directories(vendrake::settings::VendorFolder());
    // Whatever the file holds, the program starts with its view and its toolbar; where
    // nothing of a layout can be read, the toolbar stands in its default place.
    // Made for the toolbar as it is, so the layout itself is read.
    const std::string workspace = "[Workspace]\nLayoutTools=" + vendrake::commands::ToolBarSignature() + "\n";
    const std::string damaged[] = {
        workspace + "Layout=layout2|name=Standard;caption=;state=\x01\x02|dock_size(\n",
        std::string("\xff\xfe\x00garbage[[[\n=\n[\n", 18), // with its NUL byte
        workspace + "Layout=layout2|name=View;state=0;dir=5|\nX=-99999\nY=99999\nWidth=5\n",
        workspace + "Layout=not a layout\nMaximized=maybe\n",
        workspace + "Layout=layout2|name=Standard;caption=Standard;state=2",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        {
            std::ofstream(vendrake::settings::FilePath(), std::ios::binary) << text;
        }
        std::string warning;
        wxConfigBase::Set(vendrake::settings::Open(warning).release());
        CVendrakeDoc doc;
        auto* frame = new CMainFrame(doc);
        frame->LoadWorkspace(*wxConfigBase::Get());
        frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return frame->IsShownOnScreen(); }, 5s));
        const wxAuiPaneInfo& bar = frame->GetAuiManager().GetPane("Standard");
        EXPECT_TRUE(bar.IsOk());
        if (text.find("name=Standard") == std::string::npos) {
            EXPECT_TRUE(bar.IsShown() && bar.dock_direction == wxAUI_DOCK_TOP);
        }
        EXPECT_TRUE(frame->GetAuiManager().GetPane("View").IsShown());
        EXPECT_TRUE(frame->GetView()->IsShownOnScreen());
        EXPECT_GE(frame->GetSize().x, 200);
        frame->Destroy();
        guitest::Pump(100ms);
        delete wxConfigBase::Set(nullptr);
    }
    std::filesystem::remove(vendrake::settings::FilePath());
}

TEST(Settings, SavingReplacesTheFileWholeAndNeverRewritesItInPlace)
{
    std::filesystem::create_directories(vendrake::settings::VendorFolder());
    const std::string path = vendrake::settings::FilePath();
    {
        std::ofstream(path) << "[Workspace]\nLayoutVersion=1\nStatusBar=1\n";
    }
    // A reader holding the old file sees it whole while and after the new one is written.
    std::ifstream old(path);
    std::string warning;
    std::unique_ptr<wxFileConfig> config = vendrake::settings::Open(warning);
    EXPECT_TRUE(warning.empty()) << warning;
    config->Write("/Workspace/StatusBar", false);
    config->Write("/Workspace/Layout", wxString('x', 100000));
    ASSERT_TRUE(config->Flush());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "[Workspace]\nLayoutVersion=1\nStatusBar=1\n");
    std::ifstream now(path);
    const std::string written(std::istreambuf_iterator<char>(now), {});
    EXPECT_NE(written.find("StatusBar=0"), std::string::npos);
    // No temporary file is left beside it.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(vendrake::settings::VendorFolder()))
        ++files;
    EXPECT_EQ(files, 1u);
    std::filesystem::remove(path);
}

} // namespace
