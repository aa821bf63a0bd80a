// The page in front taken elsewhere (to the default browser, to the clipboard), and the
// mark of a tab whose page failed, with its tooltip, as a person meets them; a search the
// web process never takes.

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

TEST_F(MainFrameTest, OpenPageInBrowserAndCopyPageAddressTakeThePageInFrontButNoStartPage)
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

TEST_F(MainFrameTest, ABrowserThatEndsWithAFailureAtOnceIsReportedInTheStatusBar)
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

TEST_F(MainFrameTest, ATabWhosePageFailedIsMarkedAndSaysWhyUntilItsPageLoads)
{
    HostMode deals("deals.ebay.com", "reset");
    Type("lamp");
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "lamp");
    CBrowserBasePg* failing = Sheet()->GetResultPage(1);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->IsPageFailed(1); }));
    for (size_t i = 0; i < 9; ++i) {
        if (i == 1)
            continue;
        EXPECT_TRUE(
            WaitUntil([&] { return guitest::CurrentUri(ViewOf(i)) == urls[i] && !guitest::IsLoading(ViewOf(i)); }));
        EXPECT_FALSE(Sheet()->IsPageFailed(i)) << i;
        EXPECT_EQ(Sheet()->GetTabTip(i), "") << i;
    }
    ASSERT_TRUE(failing->m_browser.ShowsErrorPage());
    const std::string tip = Sheet()->GetTabTip(1);
    EXPECT_FALSE(failing->m_browser.FailReason().empty());
    EXPECT_EQ(tip.rfind(failing->m_browser.FailReason() + "\n", 0), 0u) << tip;
    EXPECT_NE(tip.find("http://deals.ebay.com/"), std::string::npos) << tip;

    // The pointer over the tab brings the tooltip up.
    GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(Sheet()->GetHandle()), failing->GetHandle());
    ASSERT_TRUE(label);
    int x = 0, y = 0, left = 0, top = 0;
    GtkWidget* toplevel = gtk_widget_get_toplevel(label);
    gtk_widget_translate_coordinates(label, toplevel, gtk_widget_get_allocated_width(label) / 2,
                                     gtk_widget_get_allocated_height(label) / 2, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &left, &top);
    wxUIActionSimulator sim;
    sim.MouseMove(left + x, top + y);
    guitest::Pump(50ms);
    sim.MouseMove(left + x + 2, top + y);
    EXPECT_TRUE(WaitUntil([&] { return guitest::ShownTooltip() == tip; }, 5s)) << guitest::ShownTooltip();

    // The site answers again: Refresh on that tab loads the page, and the mark goes.
    deals.End();
    sim.Char('2', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetSelection() == 1; }, 3s));
    sim.Char(WXK_F5);
    EXPECT_TRUE(WaitUntil([&] {
        return guitest::CurrentUri(ViewOf(1)) == urls[1] && !guitest::IsLoading(ViewOf(1)) &&
            !failing->m_browser.ShowsErrorPage();
    }));
    EXPECT_FALSE(Sheet()->IsPageFailed(1));
    EXPECT_EQ(Sheet()->GetTabTip(1), "");
}

// The web processes of the window, stopped (SIGSTOP) until Resume() or the end of scope:
// a process that takes no message at all, as one that is busy or hung.
class StoppedWebProcesses {
public:
    StoppedWebProcesses()
    {
        EXPECT_TRUE(WaitUntil([&] { return !(m_pids = CWebProcessWatch::WebProcesses()).empty(); }));
        for (pid_t pid : m_pids)
            kill(pid, SIGSTOP);
    }
    ~StoppedWebProcesses() { Resume(); }
    void Resume()
    {
        for (pid_t pid : std::exchange(m_pids, {}))
            kill(pid, SIGCONT);
    }

private:
    std::vector<pid_t> m_pids;
};

// How many of the nine tabs show an error page.
size_t ErrorPages(CBrowserSheet* sheet)
{
    size_t shown = 0;
    for (size_t i = 0; i < 9; ++i)
        shown += sheet->GetResultPage(i)->m_browser.ShowsErrorPage();
    return shown;
}

TEST_F(MainFrameTest, ASearchTheWebProcessTakesLateStillLoadsEveryTab)
{
    // A web process busy for longer than a load's resend and its second look (as with a
    // page that swells in another tab) is no reason for a tab to give up.
    Type("kettle");
    StoppedWebProcesses stopped;
    PressEnter();
    EXPECT_FALSE(WaitUntil([&] { return ErrorPages(Sheet()) > 0; }, 3 * CLoadLifecycle::kCommitTimeout))
        << "a tab gave up while its load waited for the web process";
    stopped.Resume();
    EXPECT_TRUE(WaitForPages(SearchUrls("ebay.com", "kettle")));
    for (size_t i = 0; i < 9; ++i)
        EXPECT_FALSE(Sheet()->IsPageFailed(i)) << i;
}

TEST_F(MainFrameTest, ASearchTheWebProcessNeverTakesEndsInErrorPagesThatRefreshRetries)
{
    // A web process that takes no message at all: once the stall timeout has passed,
    // every tab says the site did not answer instead of staying blank, the loads that
    // wait for their site as well as those sent.
    Type("kettle");
    StoppedWebProcesses stopped;
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "kettle");
    const bool gaveUp = WaitUntil([&] { return ErrorPages(Sheet()) == 9; }, 90s);
    stopped.Resume();
    ASSERT_TRUE(gaveUp) << "a tab was left waiting";
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(Sheet()->GetResultPage(i)->m_browser.FailedAddress(), urls[i]);
        EXPECT_EQ(Sheet()->GetResultPage(i)->m_browser.FailReason(), "The site did not answer.");
        EXPECT_TRUE(WaitUntil([&] { return Sheet()->IsPageFailed(i); })) << i;
    }

    // The process runs again: F5 retries the page in front, and it loads.
    wxUIActionSimulator sim;
    sim.Char(WXK_F5);
    EXPECT_TRUE(WaitUntil([&] {
        return guitest::CurrentUri(ViewOf(0)) == urls[0] && !guitest::IsLoading(ViewOf(0)) &&
            !Sheet()->GetResultPage(0)->m_browser.ShowsErrorPage();
    }));
    EXPECT_FALSE(Sheet()->IsPageFailed(0));
    EXPECT_TRUE(Sheet()->IsPageFailed(1)) << "only the page in front is tried again";
}

} // namespace
