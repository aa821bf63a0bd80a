// The window in another language, from the catalogue the build compiled.

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "CMainFrame.h"
#include "CVendrakeView.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tooltip.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::AllocatedWidth;
using guitest::MainFrameTest;
using guitest::MessageBoxAnswerer;
using guitest::WaitUntil;

// This file's tests, in a suite of their own.
using LanguageTest = MainFrameTest;

// A site that breaks the connection, in German: the error page says why in German. The
// network's own message comes untranslated from the engine's network process.
TEST_F(LanguageTest, InGermanAnErrorPageSaysWhyInGerman)
{
    auto german = RestartInGerman();
    const auto urls = SearchUrls("ebay.com", "lampe");
    guitest::HostMode broken(guitest::HostOf(urls[0]), "reset");
    Type("lampe");
    PressEnter();
    std::string text;
    EXPECT_TRUE(WaitUntil([&] {
        text = Sheet()->GetResultPage(0)->Browser().ShowsErrorPage() && !guitest::IsLoading(ViewOf(0))
            ? guitest::RunScript(ViewOf(0), "document.body.innerText")
            : "";
        return !text.empty();
    })) << "no error page";
    EXPECT_NE(text.find("Die Verbindung zur Website wurde unterbrochen."), std::string::npos) << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    broken.End();
    CloseFrame();
    german.reset();
}

// The window in German, from the catalogue the build compiled: its texts change, the
// addresses a search sends do not.
TEST_F(LanguageTest, InGermanTheWindowSpeaksGermanAndSearchesTheSameAddresses)
{
    auto german = RestartInGerman();

    EXPECT_EQ(m_frame->GetMenuBar()->GetMenuLabel(0), "&Datei");
    EXPECT_EQ(View()->GetSiteList()->GetString(0), "Vereinigte Staaten");
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(0), "Bereit");
    // The caption, its document title and the way the two are put together.
    EXPECT_EQ(m_frame->GetTitle(), "eBay-Suche leicht gemacht! - Vendrake");
    // The Deal Finder's description, which the designed width cut in German, is whole in
    // a window of the usual width.
    Sheet()->SetSelection(1);
    wxWindow* dealFinder = Sheet()->GetResultPage(1)->FindWindow(CBrowserBasePg::IDC_DESCRIPTION);
    ASSERT_TRUE(WaitUntil([&] { return AllocatedWidth(dealFinder) == dealFinder->GetSize().x; }, 5s));
    EXPECT_LE(dealFinder->GetTextExtent(static_cast<wxStaticText*>(dealFinder)->GetLabel()).x,
              AllocatedWidth(dealFinder));
    EXPECT_EQ(dealFinder->GetToolTip(), nullptr);
    Sheet()->SetSelection(0);
    EXPECT_NE(guitest::RunScript(ViewOf(0), "document.body.innerText").find("Geben Sie zum Start"), std::string::npos);
    // The longer labels are whole, and push the controls after them to the right.
    const std::vector<wxWindow*> band = View()->GetBandControls();
    for (size_t i = 0; i + 1 < band.size(); ++i) {
        EXPECT_GE(band[i]->GetSize().x, band[i]->GetBestSize().x) << i;
        EXPECT_LT(band[i]->GetRect().GetRight(), band[i + 1]->GetRect().GetLeft()) << i;
    }
    {
        MessageBoxAnswerer answerer;
        PressEnter();
        ASSERT_TRUE(WaitUntil([&] { return !answerer.Seen().empty(); }, 10s));
        EXPECT_EQ(answerer.Seen(), std::vector<std::string>{"Bitte geben Sie Suchbegriffe ein."});
    }
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == View()->GetKeywordBox(); }, 5s));
    Type("lampe");
    // Keywords but no site chosen: asked for in German, and the site list gets the focus.
    View()->GetSiteList()->SetSelection(wxNOT_FOUND);
    {
        MessageBoxAnswerer answerer;
        PressEnter();
        ASSERT_TRUE(WaitUntil([&] { return !answerer.Seen().empty(); }, 10s));
        EXPECT_EQ(answerer.Seen(), std::vector<std::string>{"Bitte wählen Sie eine eBay-Website."});
    }
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == View()->GetSiteList(); }, 5s));
    View()->GetSiteList()->SetSelection(0);
    // Enter in the closed site list searches.
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "lampe");
    EXPECT_TRUE(WaitForPages(urls));
    EXPECT_EQ(ReceivedUrls(), std::multiset<std::string>(urls.begin(), urls.end()));

    CloseFrame();
    german.reset();
    StartFrame();
    EXPECT_EQ(m_frame->GetMenuBar()->GetMenuLabel(0), "&File");
}

} // namespace
