// How the main window is made at start-up (CMainFrame::Start, shared by the program and
// the test fixture): with no file, with a file to open, and with a file that cannot be
// opened, which ends the start after saying why; and the toolkit's assertions, which the
// start sends to standard error.

#include "CMainFrame.h"
#include "CVendrakeApp.h"
#include "CVendrakeDoc.h"
#include "CVendrakeView.h"
#include "MainFrameFixture.h"
#include "SiteTable.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/config.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using guitest::MainFrameTest;
using guitest::MessageBoxAnswerer;

enum class Given { NoFile, ReadableFile, MissingFile, Folder };

struct StartCase {
    const char* name;
    Given file;
    const char* title;   // the caption of the window made; nullptr: none is made
    const char* message; // a part of what the box says when none is made
};

class StartTest : public MainFrameTest, public testing::WithParamInterface<StartCase> {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // One window at a time, as the program has.
        CloseFrame();
        std::ofstream(ReadableFile()) << "keep me";
    }
    void TearDown() override
    {
        std::filesystem::remove(ReadableFile());
        MainFrameTest::TearDown();
    }
    static std::string ReadableFile() { return std::filesystem::temp_directory_path() / "vendrake-start-test.txt"; }
    static std::string PathOf(Given file)
    {
        switch (file) {
        case Given::NoFile:
            return "";
        case Given::ReadableFile:
            return ReadableFile();
        case Given::MissingFile:
            return "/nonexistent/vendrake.txt";
        case Given::Folder:
            return std::filesystem::temp_directory_path();
        }
        return "";
    }
};

TEST_P(StartTest, MakesTheWindowOrSaysWhyNot)
{
    const StartCase& c = GetParam();
    CVendrakeDoc document;
    MessageBoxAnswerer answerer;
    CMainFrame* frame = CMainFrame::Start(document, *wxConfigBase::Get(), PathOf(c.file));
    if (!c.title) {
        EXPECT_EQ(frame, nullptr);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_NE(answerer.Seen()[0].find(c.message), std::string::npos) << answerer.Seen()[0];
        EXPECT_TRUE(answerer.ClosedByKey());
        guitest::Pump(std::chrono::milliseconds(50));
        return;
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(answerer.Seen().empty());
    EXPECT_EQ(frame->GetTitle(), c.title);
    // Ready for a search: the sixteen sites, the first chosen (no search is remembered).
    EXPECT_EQ(frame->GetView()->GetSiteList()->GetCount(), vendrake::kSiteCount);
    EXPECT_EQ(frame->GetView()->GetSiteItemData(frame->GetView()->GetSiteList()->GetSelection()), 0);
    // Not shown and not closed: nothing of it is saved.
    frame->Destroy();
    guitest::Pump(std::chrono::milliseconds(50));
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartTest,
    testing::Values(StartCase{"NoFile", Given::NoFile, "Searching eBay Made Easier! - Vendrake", nullptr},
                    StartCase{"ReadableFile", Given::ReadableFile, "vendrake-start-test.txt - Vendrake", nullptr},
                    StartCase{"MissingFile", Given::MissingFile, nullptr, "Cannot open \"/nonexistent/vendrake.txt\""},
                    StartCase{"Folder", Given::Folder, nullptr, "it is a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolkitAssertions, GoToStandardErrorInOneLineInsteadOfADialog)
{
    const wxAssertHandler_t before = wxSetAssertHandler(nullptr);
    vendrake::LogToolkitAssertions();
    testing::internal::CaptureStderr();
    wxFAIL_MSG("first line\nsecond line");
    const std::string written = testing::internal::GetCapturedStderr();
    wxSetAssertHandler(before);
    EXPECT_EQ(written.rfind("vendrake: toolkit assertion failed in ", 0), 0u) << written;
    EXPECT_NE(written.find("first line second line\n"), std::string::npos) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
}

} // namespace
