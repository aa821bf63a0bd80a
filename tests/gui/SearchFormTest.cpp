// The search form: the site list, the keyword box and the Search button as a person uses
// them, what a search takes from them and what it refuses, and how the band is laid out.

#include "CMainFrame.h"
#include "CStatusBar.h"
#include "CVendrakeView.h"
#include "Ids.h"
#include "MainFrameFixture.h"
#include "SiteTable.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::AllocatedWidth;
using guitest::FakeWeb;
using guitest::MainFrameTest;
using guitest::MessageBoxAnswerer;
using guitest::WaitUntil;

// This file's tests, in a suite of their own.
using SearchFormTest = MainFrameTest;

TEST_F(SearchFormTest, StartsWithTheCaptionTheSitesAndTheFocusInTheKeywordBox)
{
    EXPECT_EQ(m_frame->GetTitle(), "Searching eBay Made Easier! - Vendrake");
    wxChoice* sites = View()->GetSiteList();
    ASSERT_EQ(sites->GetCount(), 16u);
    EXPECT_EQ(sites->GetSelection(), 0);
    for (unsigned i = 0; i < 16; ++i) {
        EXPECT_EQ(sites->GetString(i), wxString::FromUTF8(vendrake::g_sites[i].pszCountry));
        EXPECT_EQ(View()->GetSiteItemData(int(i)), long(i));
    }
    EXPECT_EQ(wxWindow::FindFocus(), View()->GetKeywordBox());
    EXPECT_GE(View()->GetBandHeight(), CVendrakeView::kMinBandHeight);
    // The band holds its controls whole: the sheet starts below the tallest of them.
    EXPECT_GE(Sheet()->GetPosition().y, View()->GetKeywordBox()->GetRect().GetBottom());
    EXPECT_GE(Sheet()->GetPosition().y, View()->GetSearchButton()->GetRect().GetBottom());
    // The sheet ends 4 pixels inside the view.
    EXPECT_EQ(Sheet()->GetRect().GetBottom() + 1, View()->GetClientSize().y - 4);
    EXPECT_EQ(Sheet()->GetRect().GetRight() + 1, View()->GetClientSize().x - 4);
    EXPECT_FALSE(ToolEnabled(ID_GO_BACK));
    EXPECT_FALSE(ToolEnabled(ID_GO_FORWARD));
    EXPECT_TRUE(ToolEnabled(ID_GO_REFRESH));
    EXPECT_TRUE(ToolEnabled(ID_GO_STOP));
}

TEST_F(SearchFormTest, TypedKeywordsAreTrimmedAndSearchedInAllNineTabs)
{
    Type("  red bike  ");
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "red bike");
    ASSERT_TRUE(WaitForPages(urls));
    EXPECT_EQ(ReceivedUrls(), std::multiset<std::string>(urls.begin(), urls.end()));
    EXPECT_EQ(View()->GetKeywordBox()->GetValue(), "  red bike  ") << "the box keeps what was typed";
    EXPECT_EQ(Sheet()->GetSelection(), 0);
}

TEST_F(SearchFormTest, BlankKeywordsAreRefusedWithAMessageAndTheFocusBack)
{
    MessageBoxAnswerer answerer;
    Type("   ");
    // The focus leaves the keyword box by Tab, to the site list.
    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusInside(View()->GetSiteList()); }, 3s)) << FocusName();
    // The Search button, clicked with the pointer as a person would.
    wxButton* search = View()->GetSearchButton();
    sim.MouseMove(search->ClientToScreen(wxPoint(search->GetSize().x / 2, search->GetSize().y / 2)));
    guitest::Pump(50ms);
    sim.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return !answerer.Seen().empty(); }, 10s));
    EXPECT_EQ(answerer.Seen(), std::vector<std::string>{"Please enter search keywords."});
    EXPECT_EQ(answerer.Icons(), std::vector<std::string>{"dialog-warning"});
    EXPECT_TRUE(answerer.ClosedByKey());
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == View()->GetKeywordBox(); }, 5s));
    // The refusal came before any load was asked for: every view still shows its start
    // page, and none has begun another.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(guitest::CurrentUri(ViewOf(i)), vendrake::StartPageAddress()) << i;
        EXPECT_FALSE(guitest::IsLoading(ViewOf(i))) << i;
    }
    EXPECT_TRUE(FakeWeb::Get().Requests().empty());
}

TEST_F(SearchFormTest, EnterInTheSiteListSearchesTheChosenSiteReachedByTabOrByAClick)
{
    wxChoice* sites = View()->GetSiteList();
    wxUIActionSimulator sim;
    Type("lamp");
    // From the keyword box by Tab, Enter at once: the site shown is searched.
    sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusInside(sites); }, 3s)) << FocusName();
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "lamp")));

    // Down chooses the next site in the closed list; Enter searches it.
    FakeWeb::Get().Clear();
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return sites->GetSelection() == 1; }, 3s));
    PressEnter();
    const auto canada = SearchUrls(vendrake::g_sites[1].pszDomain, "lamp");
    ASSERT_TRUE(WaitForPages(canada));
    EXPECT_EQ(ReceivedUrls(), std::multiset<std::string>(canada.begin(), canada.end()));

    // A click opens the list; there Enter only chooses, and the next Enter searches.
    FakeWeb::Get().Clear();
    sim.MouseMove(sites->ClientToScreen(wxPoint(sites->GetSize().x / 2, sites->GetSize().y / 2)));
    sim.MouseClick();
    const auto listShown = [combo = sites->GetHandle()] {
        gboolean shown = FALSE;
        g_object_get(combo, "popup-shown", &shown, nullptr);
        return shown == TRUE;
    };
    ASSERT_TRUE(WaitUntil(listShown, 5s));
    sim.Char(WXK_DOWN);
    PressEnter();
    ASSERT_TRUE(WaitUntil([&] { return !listShown(); }, 5s));
    EXPECT_EQ(sites->GetSelection(), 2);
    ASSERT_TRUE(WaitUntil([&] { return FocusInside(sites); }, 3s)) << FocusName();
    EXPECT_TRUE(FakeWeb::Get().Requests().empty()) << "choosing is not searching";
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls(vendrake::g_sites[2].pszDomain, "lamp")));
}

TEST_F(SearchFormTest, APasteLongerThanTheKeywordBoxTakesIsSaidAndNotCutSilently)
{
    wxTextCtrl* box = View()->GetKeywordBox();
    const wxString refused = wxString::Format(CMainFrame::kKeywordsTooLong, CVendrakeView::kMaxKeywordLength);
    const size_t limit = CVendrakeView::kMaxKeywordLength;
    // Whatever GTK's own limit, a paste either goes in whole or not at all, and then the
    // status bar says why.
    for (const size_t length : {limit, limit + 1, size_t(100000)}) {
        SCOPED_TRACE(length);
        box->Clear();
        m_frame->SetStatusText(CStatusBar::kIdleMessage, 0);
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(wxString('k', length)));
        wxTheClipboard->Close();
        // Clicked into, and pasted with the keys a person presses.
        wxUIActionSimulator sim;
        sim.MouseMove(box->ClientToScreen(wxPoint(box->GetSize().x / 2, box->GetSize().y / 2)));
        sim.MouseClick();
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == box; }, 3s)) << FocusName();
        sim.Char('v', wxMOD_CONTROL);
        if (length <= limit) {
            EXPECT_TRUE(WaitUntil([&] { return box->GetValue().length() == length; }, 5s)) << box->GetValue().length();
            EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(0), CStatusBar::kIdleMessage);
        } else {
            EXPECT_TRUE(WaitUntil([&] { return m_frame->GetStatusBar()->GetStatusText(0) == refused; }, 5s))
                << m_frame->GetStatusBar()->GetStatusText(0);
            EXPECT_TRUE(box->IsEmpty()) << box->GetValue().length();
        }
    }
    box->Clear();
}

TEST_F(SearchFormTest, ScreenReadersFindTheFormControlsByTheirLabels)
{
    struct Control {
        wxWindow* window;
        const char* name;
    };
    const Control controls[] = {
        {View()->GetSiteList(), "eBay Site"},
        {View()->GetKeywordBox(), "Shop For"},
        {View()->GetSearchButton(), "Search"},
    };
    for (const Control& control : controls) {
        AtkObject* accessible = gtk_widget_get_accessible(control.window->GetHandle());
        const char* name = atk_object_get_name(accessible);
        EXPECT_STREQ(name ? name : "", control.name);
    }
    // The labels point at the controls they name, not at the next control in the band.
    AtkObject* box = gtk_widget_get_accessible(View()->GetKeywordBox()->GetHandle());
    AtkRelationSet* relations = atk_object_ref_relation_set(box);
    AtkRelation* labelled = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
    ASSERT_NE(labelled, nullptr);
    GPtrArray* labels = atk_relation_get_target(labelled);
    ASSERT_EQ(labels->len, 1u);
    const char* label = atk_object_get_name(ATK_OBJECT(g_ptr_array_index(labels, 0)));
    EXPECT_STREQ(label ? label : "", "Shop For");
    g_object_unref(relations);
}

TEST_F(SearchFormTest, TheKeywordBoxAndTheDescriptionsTakeTheWindowsWidth)
{
    wxWindow* siteLabel = View()->GetBandControls().front();
    wxWindow* keywords = View()->GetKeywordBox();
    wxWindow* search = View()->GetSearchButton();
    auto description = [&](size_t tab) {
        return Sheet()->GetResultPage(tab)->FindWindow(CBrowserBasePg::IDC_DESCRIPTION);
    };
    std::map<int, int> viewWidths, keywordWidths;
    std::map<int, std::set<size_t>> cut; // the tabs whose description ends in "..."
    for (const int width : {800, 1180}) {
        SCOPED_TRACE(width);
        m_frame->SetSize(wxSize(width, 600));
        // A window manager answers late; the widgets have their sizes once GTK has drawn
        // them at the new width.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return m_frame->GetSize().x == width && AllocatedWidth(View()) == View()->GetClientSize().x &&
                    AllocatedWidth(keywords) == keywords->GetSize().x;
            },
            10s));
        viewWidths[width] = View()->GetClientSize().x;
        keywordWidths[width] = AllocatedWidth(keywords);
        // The band ends as far from the right as it starts from the left.
        EXPECT_EQ(viewWidths[width] - search->GetRect().GetRight() - 1, siteLabel->GetPosition().x);
        EXPECT_LT(keywords->GetRect().GetRight(), search->GetPosition().x);
        for (size_t tab = 0; tab < Sheet()->GetPageCount(); ++tab) {
            SCOPED_TRACE(tab);
            Sheet()->SetSelection(tab);
            wxWindow* text = description(tab);
            ASSERT_TRUE(WaitUntil([&] { return AllocatedWidth(text) == text->GetSize().x; }, 5s));
            const int pageWidth = Sheet()->GetResultPage(tab)->GetClientSize().x;
            EXPECT_EQ(pageWidth - text->GetRect().GetRight() - 1, text->GetPosition().x)
                << "the same margin on either side";
            const wxString whole = static_cast<wxStaticText*>(text)->GetLabel();
            if (text->GetTextExtent(whole).x > AllocatedWidth(text)) {
                cut[width].insert(tab);
                ASSERT_NE(text->GetToolTip(), nullptr);
                EXPECT_EQ(text->GetToolTip()->GetTip(), whole);
            } else {
                EXPECT_EQ(text->GetToolTip(), nullptr);
            }
        }
    }
    EXPECT_EQ(keywordWidths[1180] - keywordWidths[800], viewWidths[1180] - viewWidths[800]);
    EXPECT_FALSE(cut[800].empty()) << "a window this narrow cuts the longer descriptions";
    EXPECT_TRUE(std::includes(cut[800].begin(), cut[800].end(), cut[1180].begin(), cut[1180].end()));
    EXPECT_LT(cut[1180].size(), cut[800].size());
}

// From each control's right edge to the next one's left edge, in pixels.
std::vector<int> Gaps(const std::vector<wxWindow*>& band)
{
    std::vector<int> gaps;
    for (size_t i = 1; i < band.size(); ++i)
        gaps.push_back(band[i]->GetPosition().x - band[i - 1]->GetRect().GetRight() - 1);
    return gaps;
}

TEST_F(SearchFormTest, TheBandKeepsItsSpacingWhenLongerTextsPushItsControlsRight)
{
    const std::vector<int> english = Gaps(View()->GetBandControls());
    const wxPoint englishShopLabel = View()->GetBandControls()[2]->GetPosition();
    auto german = RestartInGerman();
    const std::vector<wxWindow*> band = View()->GetBandControls();
    ASSERT_GT(band[2]->GetPosition().x, englishShopLabel.x) << "the German site list is wider";
    const std::vector<int> gaps = Gaps(band);
    ASSERT_EQ(gaps.size(), english.size());
    // Within a pixel: places and widths are rounded from dialog units one by one.
    for (size_t i = 0; i < gaps.size(); ++i)
        EXPECT_NEAR(gaps[i], english[i], 1) << "between band controls " << i << " and " << i + 1;
}

} // namespace
