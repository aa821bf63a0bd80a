// Moving about the pages: Back and Forward on the tab in front, from the toolbar, the keys
// and the mouse's side buttons, and every tab reached through the strip's menu.

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "CMainFrame.h"
#include "CVendrakeView.h"
#include "Ids.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::FakeWeb;
using guitest::MainFrameTest;
using guitest::WaitUntil;

// This file's tests, in a suite of their own.
using NavigationTest = MainFrameTest;

TEST_F(NavigationTest, BackAndForwardFollowTheTabInFront)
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

TEST_F(NavigationTest, TheMouseBackAndForwardButtonsOverAPageGoBackAndForward)
{
    const auto urls = SearchUrls("ebay.com", "sofa");
    std::string next;
    ASSERT_TRUE(SearchAndFollowNext("sofa", next));
    wxWindow* browser = Sheet()->GetResultPage(0)->Browser().GetWindow();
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

// At 800 x 600 some tabs hide behind the strip's arrows; a right click on the strip lists
// all nine pages, and choosing one there, with the pointer, brings it to the front.
TEST_F(NavigationTest, InANarrowWindowTheTabStripsMenuReachesEveryPage)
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
    Sheet()->GetResultPage(0)->Browser().Navigate2(hanging);
    ASSERT_TRUE(WaitUntil([&] { return RequestsFor(hanging) == 1 && guitest::IsLoading(ViewOf(0)); }));
    FocusWhereTheParamSays();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !guitest::IsLoading(ViewOf(0)); }, 5s));
}

INSTANTIATE_TEST_SUITE_P(From, BrowserKeysTest, testing::Values("keywords", "page"));
