// The page in front and its links taken elsewhere, as a person does it: to the default
// browser (Open Page in Browser, Open Link in Browser) and to the clipboard.

#include "CMainFrame.h"
#include "CWebProcessWatch.h"
#include "Ids.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <csignal>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::FakeWeb;
using guitest::HostMode;
using guitest::MainFrameTest;
using guitest::WaitUntil;

// The addresses handed to the browser since `from` were handed over.
std::vector<std::string> OpenedSince(size_t from)
{
    const auto links = guitest::OpenedInBrowser();
    return from < links.size() ? std::vector<std::string>(links.begin() + long(from), links.end())
                               : std::vector<std::string>{};
}

// This file's tests, in a suite of their own.
using PageAddressTest = MainFrameTest;

TEST_F(PageAddressTest, OpenPageInBrowserAndCopyPageAddressTakeThePageInFrontButNoStartPage)
{
    for (int id : {ID_VIEW_OPEN_IN_BROWSER, ID_EDIT_COPY_ADDRESS})
        EXPECT_FALSE(CommandEnabled(id)) << "the start page's address is the program's own";
    Type("rug");
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "rug");
    ASSERT_TRUE(WaitForPages(urls));
    for (int id : {ID_VIEW_OPEN_IN_BROWSER, ID_EDIT_COPY_ADDRESS})
        EXPECT_TRUE(CommandEnabled(id));

    const size_t opened = guitest::OpenedInBrowser().size();
    wxUIActionSimulator sim;
    sim.Char('o', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return OpenedSince(opened) == std::vector<std::string>{urls[0]}; }, 10s));

    // The second tab in front, then from the menus by their letters.
    sim.Char('2', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetSelection() == 1; }, 3s));
    sim.Char('e', wxMOD_ALT);
    sim.Char('d');
    EXPECT_TRUE(
        WaitUntil([&] { return m_frame->GetStatusBar()->GetStatusText(0) == CFrameCommands::kAddressCopied; }, 5s))
        << m_frame->GetStatusBar()->GetStatusText(0);
    EXPECT_EQ(ClipboardText(), urls[1]);
    sim.Char('v', wxMOD_ALT);
    sim.Char('b');
    EXPECT_TRUE(WaitUntil([&] { return OpenedSince(opened) == std::vector<std::string>{urls[0], urls[1]}; }, 10s));

    // Back on its start page, the tab has nothing to hand over.
    sim.Char(WXK_LEFT, wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return guitest::CurrentUri(ViewOf(1)) == vendrake::StartPageAddress(); }, 5s));
    for (int id : {ID_VIEW_OPEN_IN_BROWSER, ID_EDIT_COPY_ADDRESS})
        EXPECT_FALSE(CommandEnabled(id));
}

TEST_F(PageAddressTest, ABrowserThatEndsWithAFailureAtOnceIsReportedInTheStatusBar)
{
    // A browser that cannot open a window ends at once with a failure; its launcher
    // started it without a word.
    const std::string id = "vendrake-failing-browser.desktop";
    std::ofstream(std::string(g_get_user_data_dir()) + "/applications/" + id)
        << "[Desktop Entry]\nType=Application\nName=Failing Browser\nExec=sh -c 'exit 3' browser %u\n"
        << "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
    guitest::SetDefaultBrowser(id);
    struct Restore {
        ~Restore() { guitest::SetDefaultBrowser("vendrake-test-browser.desktop"); }
    } restore;
    const auto isDefault = [](const std::string& wanted) {
        GAppInfo* app = g_app_info_get_default_for_uri_scheme("https");
        const bool is = app && wanted == g_app_info_get_id(app);
        if (app)
            g_object_unref(app);
        return is;
    };
    // GLib reads the desktop's files again as they change.
    ASSERT_TRUE(WaitUntil([&] { return isDefault(id); }, 10s));

    Type("rug");
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "rug")));
    wxUIActionSimulator sim;
    sim.Char('o', wxMOD_CONTROL | wxMOD_SHIFT);
    const auto notice = [&] { return m_frame->GetStatusBar()->GetStatusText(0).utf8_string(); };
    EXPECT_TRUE(WaitUntil([&] { return notice().rfind("Cannot open the browser: ", 0) == 0; }, 10s)) << notice();
    EXPECT_NE(notice().find('3'), std::string::npos) << "says how it ended: " << notice();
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

TEST_F(PageAddressTest, OpenLinkInBrowserHandsTheLinkToTheDefaultBrowser)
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

} // namespace
