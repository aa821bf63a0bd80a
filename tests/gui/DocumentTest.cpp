// The document: File New starts over with the keywords and pages kept, a file opened
// names the caption and is never written.

#include "CMainFrame.h"
#include "CVendrakeView.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace std::chrono_literals;
using guitest::MainFrameTest;
using guitest::MessageBoxAnswerer;
using guitest::WaitUntil;

// This file's tests, in a suite of their own.
using DocumentTest = MainFrameTest;

TEST_F(DocumentTest, FileNewKeepsKeywordsAndPagesAndRefillsTheSites)
{
    Type("desk");
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "desk");
    ASSERT_TRUE(WaitForPages(urls));
    View()->GetSiteList()->SetSelection(5);

    wxUIActionSimulator().Char('n', wxMOD_CONTROL);
    // The site list refilled, its first site chosen, is the sign that File New has run.
    ASSERT_TRUE(WaitUntil([&] { return View()->GetSiteList()->GetSelection() == 0; }, 5s));
    EXPECT_EQ(m_frame->GetTitle(), "Searching eBay Made Easier! - Vendrake");
    EXPECT_EQ(View()->GetSiteList()->GetCount(), 16u);
    EXPECT_EQ(View()->GetKeywordBox()->GetValue(), "desk");
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(guitest::CurrentUri(ViewOf(i)), urls[i]);
}

TEST_F(DocumentTest, OpeningAFileNamesTheCaptionAndNeverWritesIt)
{
    const std::string path = std::filesystem::temp_directory_path() / "vendrake-open-test.txt";
    {
        std::ofstream(path) << "keep me";
    }
    ASSERT_TRUE(m_frame->OpenDocument(wxString::FromUTF8(path)));
    EXPECT_EQ(m_frame->GetTitle(), "vendrake-open-test.txt - Vendrake");
    wxUIActionSimulator().Char('s', wxMOD_CONTROL);
    // Keys arrive in order: once a letter typed after Ctrl+S is in the keyword box, Ctrl+S
    // has been handled.
    Type("z");
    ASSERT_TRUE(WaitUntil([&] { return View()->GetKeywordBox()->GetValue().EndsWith("z"); }, 5s));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");

    MessageBoxAnswerer answerer;
    EXPECT_FALSE(m_frame->OpenDocument("/nonexistent/vendrake.txt"));
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(m_frame->GetTitle(), "vendrake-open-test.txt - Vendrake") << "a failed open changes nothing";
    std::filesystem::remove(path);
}

} // namespace
