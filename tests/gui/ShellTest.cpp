// The main window driven as a person would: real key presses and pointer moves under
// Xvfb, the nine views on the fake web, and the settings file between runs.

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "CFindBar.h"
#include "CMainFrame.h"
#include "CStandardBar.h"
#include "CVendrakeApp.h"
#include "CVendrakeDoc.h"
#include "CVendrakeView.h"
#include "Commands.h"
#include "GuiTestSupport.h"
#include "Ids.h"
#include "Images.h"
#include "MainFrameFixture.h"
#include "ProgramInfo.h"
#include "SearchServices.h"
#include "Resources.h"
#include "Settings.h"
#include "SiteTable.h"
#include "WebContext.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tooltip.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <map>
#include <set>

using namespace std::chrono_literals;
using guitest::FakeWeb;
using guitest::MainFrameTest;
using guitest::MessageBoxAnswerer;
using guitest::WaitUntil;

namespace {

// The width GTK gave a widget on the screen.
int AllocatedWidth(wxWindow* window)
{
    return gtk_widget_get_allocated_width(window->GetHandle());
}

TEST_F(MainFrameTest, StartsWithTheCaptionTheSitesAndTheFocusInTheKeywordBox)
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

TEST_F(MainFrameTest, TypedKeywordsAreTrimmedAndSearchedInAllNineTabs)
{
    Type("  red bike  ");
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "red bike");
    ASSERT_TRUE(WaitForPages(urls));
    EXPECT_EQ(ReceivedUrls(), std::multiset<std::string>(urls.begin(), urls.end()));
    EXPECT_EQ(View()->GetKeywordBox()->GetValue(), "  red bike  ") << "the box keeps what was typed";
    EXPECT_EQ(Sheet()->GetSelection(), 0);
}

TEST_F(MainFrameTest, BlankKeywordsAreRefusedWithAMessageAndTheFocusBack)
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

TEST_F(MainFrameTest, EnterInTheSiteListSearchesTheChosenSiteReachedByTabOrByAClick)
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

TEST_F(MainFrameTest, BackAndForwardFollowTheTabInFront)
{
    Type("chair");
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "chair");
    ASSERT_TRUE(WaitForPages(urls));
    EXPECT_TRUE(ToolEnabled(ID_GO_BACK)) << "the results follow the start page ";

    guitest::RunScript(ViewOf(0), "document.getElementById('next').click(); 0");
    ASSERT_TRUE(WaitUntil([&] { return guitest::CurrentUri(ViewOf(0)) != urls[0] && !guitest::IsLoading(ViewOf(0)); }));
    EXPECT_FALSE(ToolEnabled(ID_GO_FORWARD));

    // Back through the toolbar's own command, as a click sends it.
    wxCommandEvent back(wxEVT_MENU, ID_GO_BACK);
    m_frame->GetEventHandler()->ProcessEvent(back);
    ASSERT_TRUE(WaitUntil([&] { return guitest::CurrentUri(ViewOf(0)) == urls[0] && !guitest::IsLoading(ViewOf(0)); }));
    EXPECT_TRUE(WaitUntil([&] { return ToolEnabled(ID_GO_FORWARD); }, 5s));

    // Another tab in front: its own history counts, not the first tab's.
    Sheet()->SetSelection(4);
    EXPECT_FALSE(ToolEnabled(ID_GO_FORWARD));
    EXPECT_TRUE(ToolEnabled(ID_GO_BACK));
    Sheet()->SetSelection(0);
    EXPECT_TRUE(ToolEnabled(ID_GO_FORWARD));
}

TEST_F(MainFrameTest, FileNewKeepsKeywordsAndPagesAndRefillsTheSites)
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

TEST_F(MainFrameTest, OpeningAFileNamesTheCaptionAndNeverWritesIt)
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

TEST_F(MainFrameTest, APasteLongerThanTheKeywordBoxTakesIsSaidAndNotCutSilently)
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

TEST_F(MainFrameTest, HoveringAToolShowsItsPromptInTheStatusBar)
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

TEST_F(MainFrameTest, AToolbarDockedLeftIsFoundThereAfterARestart)
{
    wxAuiPaneInfo& pane = m_frame->GetAuiManager().GetPane("Standard");
    pane.Left().Layer(0).Row(0).Position(0);
    m_frame->GetAuiManager().Update();
    m_frame->GetStatusBar()->Hide();
    CloseFrame();

    // A new run reads the file the old one wrote.
    delete wxConfigBase::Set(nullptr);
    std::string warning;
    wxConfigBase::Set(vendrake::settings::Open(warning).release());
    StartFrame();
    EXPECT_EQ(m_frame->GetAuiManager().GetPane("Standard").dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_TRUE(m_frame->GetAuiManager().GetPane("Standard").IsShown());
    EXPECT_FALSE(m_frame->GetStatusBar()->IsShown());
    // At the side it stands upright, its tools one under another.
    CStandardBar* bar = m_frame->GetStandardToolBar();
    EXPECT_TRUE(WaitUntil(
        [&] {
            const wxRect about = guitest::ToolScreenRect(bar, ID_APP_ABOUT),
                         back = guitest::ToolScreenRect(bar, ID_GO_BACK);
            return !about.IsEmpty() && about.x == back.x && about.y > back.GetBottom();
        },
        5s))
        << bar->GetSize().x << "x" << bar->GetSize().y;

    // Back to the default for the tests that follow.
    m_frame->GetAuiManager().GetPane("Standard").Top();
    m_frame->GetAuiManager().Update();
    m_frame->GetStatusBar()->Show();
}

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

} // namespace

namespace {

TEST_F(MainFrameTest, ATabShowsItsBusyMarkUntilItsSlowPageHasLoaded)
{
    CBrowserBasePg* slow = Sheet()->GetResultPage(5);
    const std::string address = FakeWeb::Get().Url("slow.example.test", "/p?fake=slow:3000");
    slow->m_browser.Navigate2(address);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->IsPageBusy(5); }, 5s));
    EXPECT_FALSE(Sheet()->IsPageBusy(0));
    EXPECT_EQ(Sheet()->GetPageText(5), "Giving Works") << "the title stays as it is";
    // The fake web has the request and drips the page for three seconds: the mark stays.
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& request : FakeWeb::Get().Requests())
                if (request.host == "slow.example.test")
                    return true;
            return false;
        },
        5s));
    EXPECT_TRUE(guitest::IsLoading(ViewOf(5)));
    EXPECT_TRUE(Sheet()->IsPageBusy(5)) << "still coming";
    ASSERT_TRUE(WaitUntil([&] { return !guitest::IsLoading(ViewOf(5)); }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return !Sheet()->IsPageBusy(5); }, 2s));
    EXPECT_EQ(guitest::CurrentUri(ViewOf(5)), address);
}

TEST_F(MainFrameTest, HoveringALinkShowsItsAddressInTheStatusBar)
{
    Type("vase");
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "vase")));
    wxPoint link;
    ASSERT_TRUE(LinkOnScreen(0, "next", link));
    wxWindow* browser = Sheet()->GetResultPage(0)->m_browser.GetWindow();
    wxUIActionSimulator sim;
    sim.MouseMove(link);
    EXPECT_TRUE(WaitUntil(
        [&] { return m_frame->GetStatusBar()->GetStatusText(0).StartsWith("http://rover.ebay.com/next?from="); }, 5s))
        << m_frame->GetStatusBar()->GetStatusText(0);
    sim.MouseMove(browser->ClientToScreen(wxPoint(600, 400)));
    EXPECT_TRUE(WaitUntil([&] { return m_frame->GetStatusBar()->GetStatusText(0) == "Ready"; }, 5s));
}

// `widget` drawn as GTK draws it on the screen, at the screen's `scale`. Cairo keeps
// its colours multiplied by their opacity.
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
Surface DrawnAtScale(GtkWidget* widget, int scale)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(widget) * scale,
                                               gtk_widget_get_allocated_height(widget) * scale),
                    &cairo_surface_destroy);
    cairo_surface_set_device_scale(surface.get(), scale, scale);
    cairo_t* cr = cairo_create(surface.get());
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

// The menu item of that label in a context menu on the screen, if one is up.
GtkWidget* FindMenuItem(const char* label)
{
    GtkWidget* found = nullptr;
    guitest::ForEachWidget([&](GtkWidget* widget) {
        if (!found && GTK_IS_MENU_ITEM(widget) && gtk_widget_get_mapped(widget)) {
            const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
            if (text && std::string(text) == label)
                found = widget;
        }
    });
    return found;
}

TEST_F(MainFrameTest, OpenLinkInBrowserHandsTheLinkToTheDefaultBrowser)
{
    Type("rug");
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "rug")));
    const std::string link = guitest::RunScript(ViewOf(0), "document.getElementById('next').href");
    const size_t opened = guitest::OpenedInBrowser().size();
    wxPoint place;
    ASSERT_TRUE(LinkOnScreen(0, "next", place));
    wxUIActionSimulator sim;
    sim.MouseMove(place);
    guitest::Pump(100ms);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    GtkWidget* item = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (item = FindMenuItem("Open Link in Browser")) != nullptr; }, 5s))
        << "the link's context menu offers it";
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto links = guitest::OpenedInBrowser();
            return links.size() > opened &&
                std::vector<std::string>(links.begin() + long(opened), links.end()) == std::vector<std::string>{link};
        },
        10s));
    EXPECT_EQ(guitest::CurrentUri(ViewOf(0)), SearchUrls("ebay.com", "rug")[0]) << "the tab stays where it was";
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

// The browser keys, pressed as a person presses them, with the focus in the keyword box
// and then in the page in front.
class BrowserKeysTest : public MainFrameTest, public testing::WithParamInterface<const char*> {
protected:
    void FocusWhereTheParamSays()
    {
        if (std::string(GetParam()) == "keywords") {
            // A click into the keyword box, as a person gives it the focus back.
            wxTextCtrl* box = View()->GetKeywordBox();
            wxUIActionSimulator sim;
            sim.MouseMove(box->ClientToScreen(wxPoint(box->GetSize().x / 2, box->GetSize().y / 2)));
            sim.MouseClick();
            ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == box; }, 3s));
            return;
        }
        ASSERT_TRUE(ClickIntoPage(0));
    }
    size_t RequestsFor(const std::string& url) const
    {
        const auto urls = ReceivedUrls();
        return urls.count(url);
    }
    bool FrontAt(const std::string& url) const
    {
        return guitest::CurrentUri(ViewOf(0)) == url && !guitest::IsLoading(ViewOf(0));
    }
};

TEST_P(BrowserKeysTest, GoBackForwardRefreshStopAndSwitchTabs)
{
    const auto urls = SearchUrls("ebay.com", "chair");
    std::string next;
    ASSERT_TRUE(SearchAndFollowNext("chair", next));
    FocusWhereTheParamSays();

    struct Step {
        const char* what;
        int key;
        int modifiers;
        std::function<bool()> done;
    };
    size_t before = 0;
    size_t opened = 0;
    const Step steps[] = {
        {"Alt+Left goes back", WXK_LEFT, wxMOD_ALT, [&] { return FrontAt(urls[0]); }},
        {"Alt+Right goes forward", WXK_RIGHT, wxMOD_ALT, [&] { return FrontAt(next); }},
        {"F5 refreshes", WXK_F5, wxMOD_NONE, [&] { return RequestsFor(next) > before && FrontAt(next); }},
        {"Ctrl+R refreshes", 'r', wxMOD_CONTROL, [&] { return RequestsFor(next) > before && FrontAt(next); }},
        {"Ctrl+Shift+O hands the page to the browser", 'o', wxMOD_CONTROL | wxMOD_SHIFT,
         [&] {
             const auto links = guitest::OpenedInBrowser();
             return links.size() > opened && links.back() == next;
         }},
        {"Ctrl+Tab shows the next tab", WXK_TAB, wxMOD_CONTROL, [&] { return Sheet()->GetSelection() == 1; }},
        {"Ctrl+Shift+Tab the one before", WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT,
         [&] { return Sheet()->GetSelection() == 0; }},
        {"Ctrl+PageDown the next", WXK_PAGEDOWN, wxMOD_CONTROL, [&] { return Sheet()->GetSelection() == 1; }},
        {"Ctrl+PageUp the one before", WXK_PAGEUP, wxMOD_CONTROL, [&] { return Sheet()->GetSelection() == 0; }},
        {"Alt+9 the ninth", '9', wxMOD_ALT, [&] { return Sheet()->GetSelection() == 8; }},
        {"Alt+1 the first", '1', wxMOD_ALT, [&] { return Sheet()->GetSelection() == 0; }},
        {"Ctrl+L the keyword box, its text selected", 'l', wxMOD_CONTROL,
         [&] {
             wxTextCtrl* box = View()->GetKeywordBox();
             return wxWindow::FindFocus() == box && box->GetStringSelection() == "chair";
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        before = RequestsFor(next);
        opened = guitest::OpenedInBrowser().size();
        wxUIActionSimulator().Char(step.key, step.modifiers);
        EXPECT_TRUE(WaitUntil(step.done, 5s));
    }
}

TEST_P(BrowserKeysTest, EscStopsTheTabInFront)
{
    Type("clock");
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "clock");
    ASSERT_TRUE(WaitForPages(urls));
    const std::string hanging = FakeWeb::Get().Url("hang.example.test", "/p?fake=hang");
    Sheet()->GetResultPage(0)->m_browser.Navigate2(hanging);
    ASSERT_TRUE(WaitUntil([&] { return RequestsFor(hanging) == 1 && guitest::IsLoading(ViewOf(0)); }));
    FocusWhereTheParamSays();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !guitest::IsLoading(ViewOf(0)); }, 5s));
}

INSTANTIATE_TEST_SUITE_P(From, BrowserKeysTest, testing::Values("keywords", "page"));

TEST_F(MainFrameTest, TheMouseBackAndForwardButtonsOverAPageGoBackAndForward)
{
    const auto urls = SearchUrls("ebay.com", "sofa");
    std::string next;
    ASSERT_TRUE(SearchAndFollowNext("sofa", next));
    wxWindow* browser = Sheet()->GetResultPage(0)->m_browser.GetWindow();
    wxUIActionSimulator sim;
    sim.MouseMove(browser->ClientToScreen(wxPoint(browser->GetSize().x - 40, browser->GetSize().y - 40)));
    guitest::Pump(50ms);
    // The toolkit's simulator has no buttons past the third; xdotool presses them
    // through the X server's test extension, as a mouse does.
    ASSERT_TRUE(g_spawn_command_line_sync("xdotool click 8", nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(
        WaitUntil([&] { return guitest::CurrentUri(ViewOf(0)) == urls[0] && !guitest::IsLoading(ViewOf(0)); }, 5s));
    ASSERT_TRUE(g_spawn_command_line_sync("xdotool click 9", nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(
        WaitUntil([&] { return guitest::CurrentUri(ViewOf(0)) == next && !guitest::IsLoading(ViewOf(0)); }, 5s));
}

TEST_F(MainFrameTest, TheEditCommandsActOnTheKeywordBoxAndThePage)
{
    wxTextCtrl* box = View()->GetKeywordBox();
    wxUIActionSimulator sim;
    auto enabled = [&](int id) { return CommandEnabled(id); };
    auto clipboard = [] { return ClipboardText(); };
    EXPECT_FALSE(enabled(ID_EDIT_UNDO)) << "nothing typed yet";
    EXPECT_FALSE(enabled(ID_EDIT_COPY)) << "nothing selected";
    Type("teapot");
    EXPECT_TRUE(enabled(ID_EDIT_UNDO));
    sim.Char('a', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return box->GetStringSelection() == "teapot"; }, 3s));
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    sim.Char('x', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return box->IsEmpty(); }, 3s));
    EXPECT_EQ(clipboard(), "teapot");
    sim.Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return box->GetValue() == "teapot"; }, 3s));
    sim.Char(WXK_INSERT, wxMOD_SHIFT);
    ASSERT_TRUE(WaitUntil([&] { return box->GetValue() == "teapotteapot"; }, 3s));
    // Undo takes back the two pastes, then the cut.
    sim.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return box->GetValue() == "teapot"; }, 3s));
    sim.Char(WXK_BACK, wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return box->IsEmpty(); }, 3s));
    sim.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return box->GetValue() == "teapot"; }, 3s));

    // In the page: Select All and Copy take the page's text.
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "teapot")));
    ASSERT_TRUE(ClickIntoPage(0));
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    EXPECT_FALSE(enabled(ID_EDIT_PASTE)) << "a page's own fields take their keys";
    sim.Char('a', wxMOD_CONTROL);
    ASSERT_TRUE(
        WaitUntil([&] { return guitest::RunScript(ViewOf(0), "String(getSelection()).length > 100") == "true"; }, 3s));
    sim.Char('c', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return clipboard().Contains("ebay.com"); }, 3s)) << clipboard();
}

TEST_F(MainFrameTest, FindSearchesThePageInFrontAsThePersonTypesAndSteps)
{
    Type("kettle");
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "kettle")));
    guitest::RunScript(ViewOf(0),
                       "document.body.insertAdjacentHTML('beforeend',"
                       " '<p>apple one</p><p>Apple two</p><p>an apple three</p>'); 0");
    wxUIActionSimulator sim;
    sim.Char('f', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetFindBar() && Sheet()->GetFindBar()->IsShown(); }, 3s));
    CFindBar* bar = Sheet()->GetFindBar();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == bar->GetFindBox(); }, 3s));
    EXPECT_EQ(bar->GetParent(), Sheet()->GetResultPage(0));

    Type("apple");
    EXPECT_TRUE(WaitUntil([&] { return bar->GetMatchText() == "1 of 3"; }, 5s)) << bar->GetMatchText();
    struct Step {
        int key;
        int modifiers;
        const char* shows;
    };
    const Step steps[] = {
        {WXK_RETURN, wxMOD_NONE, "2 of 3"}, {WXK_F3, wxMOD_NONE, "3 of 3"},      {WXK_F3, wxMOD_NONE, "1 of 3"},
        {WXK_F3, wxMOD_SHIFT, "3 of 3"},    {WXK_RETURN, wxMOD_SHIFT, "2 of 3"},
    };
    for (const Step& step : steps) {
        sim.Char(step.key, step.modifiers);
        EXPECT_TRUE(WaitUntil([&] { return bar->GetMatchText() == step.shows; }, 5s))
            << "expected " << step.shows << ", shows " << bar->GetMatchText();
    }
    Type("x");
    EXPECT_TRUE(WaitUntil([&] { return bar->GetMatchText() == CFindBar::kNoMatches; }, 5s)) << bar->GetMatchText();
    sim.Char(WXK_BACK);
    EXPECT_TRUE(WaitUntil([&] { return bar->GetMatchText() == "1 of 3"; }, 5s)) << bar->GetMatchText();

    // Esc closes it and leaves the match selected in the page.
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !bar->IsShown(); }, 3s));
    EXPECT_TRUE(
        WaitUntil([&] { return guitest::RunScript(ViewOf(0), "String(getSelection()).toLowerCase()") == "apple"; }, 3s))
        << guitest::RunScript(ViewOf(0), "String(getSelection())");
    EXPECT_EQ(guitest::CurrentUri(ViewOf(0)), SearchUrls("ebay.com", "kettle")[0]) << "Esc in the bar stops nothing";

    // Open again, the bar follows the tab in front and searches it.
    sim.Char('f', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return bar->IsShown() && bar->GetMatchText() == "1 of 3"; }, 5s))
        << bar->GetMatchText();
    sim.Char(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil(
        [&] { return bar->GetParent() == Sheet()->GetResultPage(1) && bar->GetMatchText() == CFindBar::kNoMatches; },
        5s))
        << bar->GetMatchText();
    sim.Char(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil(
        [&] { return bar->GetParent() == Sheet()->GetResultPage(0) && bar->GetMatchText() == "1 of 3"; }, 5s));
}

TEST_F(MainFrameTest, ZoomKeysAndTheWheelZoomAllNinePagesWithinLimitsAndAreKept)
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
    wxWindow* browser = Sheet()->GetResultPage(0)->m_browser.GetWindow();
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

TEST_F(MainFrameTest, PrintPrintsThePageInFrontToAFileThroughThePrintDialog)
{
    Type("lamp");
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "lamp")));
    // With no printer on the machine, the dialog prints to a file: output.pdf in the
    // documents folder or else the working folder, here the test's home.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(g_get_home_dir());
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    const std::filesystem::path pdf = std::filesystem::path(documents ? documents : g_get_home_dir()) / "output.pdf";
    std::filesystem::remove(pdf);

    // The dialog runs its own loop: a timer plays the person, who clicks the printer
    // and then Print.
    guint answer = g_timeout_add(
        200,
        +[](gpointer) -> gboolean {
            GtkWidget* dialog = nullptr;
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w; w = w->next)
                if (G_OBJECT_TYPE_NAME(w->data) == std::string("GtkPrintUnixDialog") &&
                    gtk_widget_get_mapped(GTK_WIDGET(w->data)))
                    dialog = GTK_WIDGET(w->data);
            g_list_free(windows);
            if (!dialog)
                return G_SOURCE_CONTINUE;
            GtkWidget* printers = nullptr;
            GtkWidget* print = nullptr;
            guitest::ForEachWidget([&](GtkWidget* widget) {
                if (gtk_widget_get_toplevel(widget) != dialog || !gtk_widget_is_drawable(widget))
                    return;
                if (GTK_IS_TREE_VIEW(widget))
                    printers = widget;
                if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) &&
                    std::string(gtk_button_get_label(GTK_BUTTON(widget))) == "_Print")
                    print = widget;
            });
            wxUIActionSimulator sim;
            auto click = [&](GtkWidget* widget, int x, int y) {
                int left = 0, top = 0;
                gdk_window_get_origin(gtk_widget_get_window(widget), &left, &top);
                GtkAllocation area;
                gtk_widget_get_allocation(widget, &area);
                if (!gtk_widget_get_has_window(widget)) {
                    left += area.x;
                    top += area.y;
                }
                sim.MouseMove(left + x, top + y);
                sim.MouseClick();
            };
            if (print && !gtk_widget_is_sensitive(print) && printers) {
                GdkRectangle row;
                GtkTreePath* first = gtk_tree_path_new_first();
                gtk_tree_view_get_cell_area(GTK_TREE_VIEW(printers), first, nullptr, &row);
                gtk_tree_path_free(first);
                int left = 0, top = 0;
                gdk_window_get_origin(gtk_tree_view_get_bin_window(GTK_TREE_VIEW(printers)), &left, &top);
                sim.MouseMove(left + row.x + 40, top + row.y + row.height / 2);
                sim.MouseClick();
            } else if (print && gtk_widget_is_sensitive(print)) {
                GtkAllocation area;
                gtk_widget_get_allocation(print, &area);
                click(print, area.width / 2, area.height / 2);
            }
            return G_SOURCE_CONTINUE;
        },
        nullptr);
    wxUIActionSimulator().Char('p', wxMOD_CONTROL);
    const bool printed = WaitUntil(
        [&] {
            std::error_code error;
            return std::filesystem::file_size(pdf, error) > 0 && !error;
        },
        20s);
    g_source_remove(answer);
    std::filesystem::current_path(working);
    ASSERT_TRUE(printed) << pdf;
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::ifstream in(pdf, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            return text.rfind("%PDF", 0) == 0 && text.find("/Type /Page") != std::string::npos &&
                text.find("%%EOF") != std::string::npos;
        },
        10s))
        << "a PDF with a page";
    std::filesystem::remove(pdf);
}

TEST_F(MainFrameTest, ANoticeGivesTheStatusBarBackToReady)
{
    wxUIActionSimulator().Char('s', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return m_frame->GetStatusBar()->GetStatusText(0) == "Nothing to save."; }, 3s));
    EXPECT_TRUE(WaitUntil([&] { return m_frame->GetStatusBar()->GetStatusText(0) == CStatusBar::kIdleMessage; },
                          std::chrono::milliseconds(CStatusBar::kNoticeTime) + 5s));
}

TEST_F(MainFrameTest, ScreenReadersFindTheFormControlsByTheirLabels)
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

// The window in German, from the catalogue the build compiled: its texts change, the
// addresses a search sends do not.
TEST_F(MainFrameTest, InGermanTheWindowSpeaksGermanAndSearchesTheSameAddresses)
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

TEST_F(MainFrameTest, TheKeywordBoxAndTheDescriptionsTakeTheWindowsWidth)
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

TEST_F(MainFrameTest, AWindowMadeTinyAsksTheToolkitForNoNegativeSizes)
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

TEST_F(MainFrameTest, ADisabledToolLooksDimmerThanAnEnabledOne)
{
    // How much light a picture gives: each pixel's brightness times its opacity.
    auto light = [](const wxBitmap& bitmap) {
        const wxImage image = bitmap.ConvertToImage();
        double sum = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const double alpha = image.HasAlpha() ? image.GetAlpha(x, y) / 255.0 : 1.0;
                sum += alpha * (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3.0;
            }
        return sum;
    };
    for (int id : {ID_GO_BACK, ID_GO_FORWARD, ID_GO_REFRESH, ID_GO_STOP, ID_APP_ABOUT}) {
        const wxToolBarToolBase* tool = m_frame->GetStandardToolBar()->FindById(id);
        ASSERT_NE(tool, nullptr);
        const double enabled = light(tool->GetNormalBitmapBundle().GetBitmap(wxSize(16, 16)));
        const double disabled = light(tool->GetDisabledBitmapBundle().GetBitmap(wxSize(16, 16)));
        EXPECT_GT(enabled, 0) << id;
        EXPECT_LT(disabled, enabled * 0.6) << id;
    }
}

// Run with GDK_SCALE=2 too (ctest's gui_tests_scale2): there each tool must draw the
// picture of the 32 px strip, not the 16 px one blown up. The tool's picture widget is
// drawn as GTK draws it on the screen, at the screen's scale, and its pixels compared with
// the strip's picture for that scale.
TEST_F(MainFrameTest, ToolsDrawThePictureMadeForTheScreensScale)
{
    CStandardBar* bar = m_frame->GetStandardToolBar();
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(bar->GTKGetToolbar()));
    ASSERT_TRUE(scale == 1 || scale == 2) << "pictures are made at 16 and 32 px";
    const int size = 16 * scale;
    const auto png = vendrake::res::Find(scale == 1 ? "toolbar16.png" : "toolbar32.png");
    wxMemoryInputStream stream(png.data(), png.size());
    const wxImage strip(stream, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(strip.IsOk());
    wxTheApp->ProcessIdle();
    int compared = 0;
    for (int id : vendrake::commands::ToolBar()) {
        // A disabled tool is drawn faded; the enabled ones show the strip's pictures as
        // they are.
        if (!id || !bar->GetToolEnabled(id))
            continue;
        SCOPED_TRACE(id);
        ++compared;
        const wxImage picture =
            strip.GetSubImage(wxRect(int(*vendrake::commands::Find(id)->picture) * size, 0, size, size));
        GtkWidget* image = gtk_tool_button_get_icon_widget(
            GTK_TOOL_BUTTON(gtk_toolbar_get_nth_item(bar->GTKGetToolbar(), bar->GetToolPos(id))));
        const int width = gtk_widget_get_allocated_width(image) * scale;
        const int height = gtk_widget_get_allocated_height(image) * scale;
        ASSERT_GE(width, size);
        ASSERT_GE(height, size);
        const Surface surface = DrawnAtScale(image, scale);

        // The picture stands in the middle of its widget; its colours are compared
        // multiplied by their opacity, as Cairo keeps them.
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        const int left = (width - size) / 2, top = (height - size) / 2;
        int seen = 0, same = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int alpha = picture.HasAlpha() ? picture.GetAlpha(x, y) : 255;
                if (!alpha)
                    continue;
                ++seen;
                const auto pixel = *reinterpret_cast<const uint32_t*>(data + (top + y) * stride + (left + x) * 4);
                const int drawn[] = {int(pixel >> 24), int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff),
                                     int(pixel & 0xff)};
                const int made[] = {alpha, picture.GetRed(x, y) * alpha / 255, picture.GetGreen(x, y) * alpha / 255,
                                    picture.GetBlue(x, y) * alpha / 255};
                bool close = true;
                for (int c = 0; c < 4; ++c)
                    close = close && std::abs(drawn[c] - made[c]) <= 8;
                same += close;
            }
        EXPECT_GT(seen, size * size / 8);
        EXPECT_GE(same, seen * 9 / 10) << same << " of " << seen << " pixels as made, at scale " << scale;
    }
    EXPECT_GE(compared, 3) << "Refresh, Stop and About are enabled at start";
}

// Run with GDK_SCALE=2 too (gui_tests_scale2), where wx draws menu pictures itself: the
// picture of a disabled command is drawn dimmed there as at scale 1.
TEST_F(MainFrameTest, MenuPicturesOfDisabledCommandsAreDimmedAtTheScreensScale)
{
    wxMenuItem* back = m_frame->GetMenuBar()->FindItem(ID_GO_BACK);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(back->GetMenuItem()));
    G_GNUC_END_IGNORE_DEPRECATIONS
    ASSERT_NE(image, nullptr);
    ASSERT_FALSE(CommandEnabled(ID_GO_BACK)) << "nowhere to go back to from the start page";
    wxUIActionSimulator().Char('v', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(image) && !gtk_widget_is_sensitive(image); }, 5s));

    // The light of the picture as drawn, each pixel's brightness times its opacity, against
    // that of the enabled picture made for this scale.
    const int scale = gtk_widget_get_scale_factor(image);
    const Surface surface = DrawnAtScale(image, scale);
    const int width = cairo_image_surface_get_width(surface.get()),
              height = cairo_image_surface_get_height(surface.get());
    double drawn = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Cairo keeps colours multiplied by their opacity already.
            const auto pixel =
                *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface.get()) +
                                                   y * cairo_image_surface_get_stride(surface.get()) + x * 4);
            drawn += ((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) / 3.0;
        }
    const wxImage made = vendrake::images::ToolImage(vendrake::images::Tool::Back)
                             .GetBitmap(wxSize(16 * scale, 16 * scale))
                             .ConvertToImage();
    double enabled = 0;
    for (int y = 0; y < made.GetHeight(); ++y)
        for (int x = 0; x < made.GetWidth(); ++x)
            enabled += (made.HasAlpha() ? made.GetAlpha(x, y) / 255.0 : 1.0) *
                (made.GetRed(x, y) + made.GetGreen(x, y) + made.GetBlue(x, y)) / 3.0;
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !gtk_widget_get_mapped(image); }, 5s));
    EXPECT_GT(drawn, 0) << "the picture is drawn";
    EXPECT_LT(drawn, enabled * 0.6) << "at scale " << scale;
}

// At 800 x 600 some tabs hide behind the strip's arrows; a right click on the strip lists
// all nine pages, and choosing one there, with the pointer, brings it to the front.
TEST_F(MainFrameTest, InANarrowWindowTheTabStripsMenuReachesEveryPage)
{
    m_frame->SetSize(800, 600);
    GtkNotebook* notebook = GTK_NOTEBOOK(Sheet()->GetHandle());
    GtkWidget* last = gtk_notebook_get_tab_label(notebook, Sheet()->GetPage(8)->GetHandle());
    ASSERT_TRUE(WaitUntil([&] { return !gtk_widget_get_child_visible(last); }, 5s)) << "all tabs fit at 800 x 600";

    wxUIActionSimulator sim;
    sim.MouseMove(guitest::ScreenCenter(gtk_notebook_get_tab_label(notebook, Sheet()->GetPage(0)->GetHandle())));
    guitest::Pump(50ms);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    const std::string wanted = Sheet()->GetPageText(8).utf8_string();
    GtkWidget* item = nullptr;
    std::vector<std::string> offered;
    ASSERT_TRUE(WaitUntil(
        [&] {
            offered.clear();
            item = nullptr;
            guitest::ForEachWidget([&](GtkWidget* widget) {
                GtkWidget* menu = gtk_widget_get_parent(widget);
                if (!GTK_IS_MENU_ITEM(widget) || !gtk_widget_is_drawable(widget) || !GTK_IS_MENU(menu) ||
                    gtk_menu_get_attach_widget(GTK_MENU(menu)) != GTK_WIDGET(notebook))
                    return;
                const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
                offered.push_back(label ? label : "");
                if (offered.back() == wanted)
                    item = widget;
            });
            return offered.size() == 9 && item;
        },
        5s))
        << "the strip's menu did not list the nine pages";
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(offered[i], Sheet()->GetPageText(i).utf8_string());

    sim.MouseMove(guitest::ScreenCenter(item));
    guitest::Pump(50ms);
    sim.MouseClick();
    EXPECT_TRUE(WaitUntil([&] { return Sheet()->GetSelection() == 8; }, 5s));
    EXPECT_TRUE(WaitUntil([&] { return gtk_widget_get_child_visible(last); }, 5s)) << "its tab came into view";
}
