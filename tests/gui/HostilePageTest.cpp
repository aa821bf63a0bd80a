// Hostile pages, served by the fake web for a search service's own address: one row per
// page, with what the program must make of it. Each row searches as a person does and
// checks the tab the page lands in, the other eight tabs and the status bar.

#include "BrowseEvents.h"
#include "CWebProcessWatch.h"
#include "CrashTriage.h"
#include "SearchServices.h"
#include "SheetFixture.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using namespace guitest;

enum class Outcome {
    // The page ends the web process the tabs share: its tab shows an error page saying
    // so (`expect`) and is not reloaded; the other tabs show their results.
    EndsTheProcess,
    // Nothing is saved: one line in the status bar names the file (`expect`), never its
    // address; no file appears in the home folder; the page stays.
    DownloadRefused,
    // A right-click on the page's link offers no download.
    NoDownloadInMenu,
    // A flood of refused navigations gives few, short notices, and the page is stopped.
    FewShortNotices,
    // A script dialog in a tab behind is answered at once as dismissed (the page gets
    // `expect`), the tab is marked, and the next search reaches every tab.
    DialogDismissedBehind,
    // A script dialog in the tab in front is shown and waits for the person.
    DialogShownInFront,
    // A page that asks to stay when left does not hold up the next search.
    SearchLeavesIt,
    // A page that hangs the shared web process is the one stopped when the person asks;
    // the other tabs come back.
    HangIsStopped,
    // A page that prints in a loop gets `expect` print dialogs ("1" in front, "0" behind).
    PrintDialogs,
    // A page too large to show is refused: its tab says so on an error page, the other
    // tabs show their results and the next search reaches every tab.
    RefusedAsTooLarge,
};

struct HostilePage {
    const char* name;
    size_t tab;       // the service whose host answers with the page (a host of its own)
    const char* mode; // the fake web's answer for that host
    Outcome outcome;
    const char* expect = ""; // what the outcome looks for (alternatives between "|")
    // The memory, in MB, that the web process may hold during the row (0: as always).
    // Lowered so that a page swelling past it does so in seconds, not in minutes.
    unsigned long memoryLimit = 0;
};

// Every file under `folder`, recursively.
std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file())
            files.push_back(it->path().string());
    return files;
}

// The labels of the context menu items on the screen, underscores of mnemonics removed.
std::vector<std::string> MenuLabelsOnScreen()
{
    std::vector<std::string> labels;
    guitest::ForEachWidget([&](GtkWidget* widget) {
        const char* text = GTK_IS_MENU_ITEM(widget) && gtk_widget_get_mapped(widget)
            ? gtk_menu_item_get_label(GTK_MENU_ITEM(widget))
            : nullptr;
        if (text) {
            std::string label = text;
            std::erase(label, '_');
            labels.push_back(label);
        }
    });
    return labels;
}

class HostilePageTest : public SheetTest, public testing::WithParamInterface<HostilePage> {
protected:
    static constexpr const char* kKeywords = "hostile kettle";

    void SetUp() override
    {
        SheetTest::SetUp();
        for (const auto& service : vendrake::g_services)
            m_urls.push_back(service.rule("ebay.com", kKeywords));
        m_host = HostOf(m_urls[GetParam().tab]);
        if (GetParam().memoryLimit)
            CWebProcessWatch::SetLimit(GetParam().memoryLimit);
        FakeWeb::Get().SetHostMode(m_host, GetParam().mode);
        m_frame->Bind(EVT_VENDRAKE_STATUS,
                      [this](wxCommandEvent& e) { m_notices.push_back(e.GetString().utf8_string()); });
    }
    void TearDown() override
    {
        FakeWeb::Get().SetHostMode(m_host, "");
        CWebProcessWatch::SetLimit(m_memoryLimit);
        SheetTest::TearDown();
    }

    // The tab at `i` shows its service's result page (the fake web's default page).
    bool ShowsResults(size_t i)
    {
        return LoadedAt(Page(i), m_urls[i]) && !Page(i)->m_browser.ShowsErrorPage() &&
            RunScript(ViewOf(Page(i)), "document.title").rfind("Result ", 0) == 0;
    }
    bool OthersShowResults(size_t except)
    {
        for (size_t i = 0; i < 9; ++i)
            if (i != except && !ShowsResults(i))
                return false;
        return true;
    }
    // Each tab's state, for a failure message.
    std::string Tabs()
    {
        std::string out;
        for (size_t i = 0; i < 9; ++i)
            out += "\n  tab " + std::to_string(i) + (Page(i)->m_browser.ShowsErrorPage() ? " error" : "") +
                (IsLoading(ViewOf(Page(i))) ? " loading " : " ") + CurrentUri(ViewOf(Page(i))).substr(0, 60) + " \"" +
                RunScript(ViewOf(Page(i)), "document.title") + "\"";
        return out;
    }
    std::string Text(size_t i) { return RunScript(ViewOf(Page(i)), "document.body ? document.body.innerText : ''"); }
    size_t RequestsFor(const std::string& url)
    {
        const auto requests = FakeWeb::Get().Requests();
        return size_t(std::count_if(requests.begin(), requests.end(), [&](const Request& r) { return r.url == url; }));
    }

    void ExpectEndsTheProcess();
    void ExpectDownloadRefused();
    void ExpectNoDownloadInMenu();
    void ExpectFewShortNotices();
    void ExpectDialogDismissedBehind();
    void ExpectDialogShownInFront();
    void ExpectSearchLeavesIt();
    void ExpectHangIsStopped();
    void ExpectPrintDialogs();
    void ExpectRefusedAsTooLarge();
    // Searches again for other keywords and waits until every tab shows its results.
    bool SearchAgainReachesEveryTab()
    {
        m_urls.clear();
        for (const auto& service : vendrake::g_services)
            m_urls.push_back(service.rule("ebay.com", "second try"));
        FakeWeb::Get().SetHostMode(m_host, "");
        m_sheet->Search("ebay.com", "second try");
        return WaitUntil([&] { return OthersShowResults(9); }, 30s);
    }
    // The title as the engine reports it, which needs no script (a page held by a dialog
    // runs none).
    std::string Title(size_t i)
    {
        const char* title = webkit_web_view_get_title(ViewOf(Page(i)));
        return title ? title : "";
    }
    size_t NoticesWith(const std::string& text)
    {
        return size_t(std::count_if(m_notices.begin(), m_notices.end(),
                                    [&](const std::string& n) { return n.find(text) != std::string::npos; }));
    }

    std::vector<std::string> m_urls;
    std::string m_host;
    std::vector<std::string> m_notices;
    const unsigned long m_memoryLimit = CWebProcessWatch::Limit();
};

void HostilePageTest::ExpectEndsTheProcess()
{
    const size_t tab = GetParam().tab;
    CBrowserBasePg* page = Page(tab);
    // A page that swells is ended twice (once more on its trial), each time once the
    // process is over the limit: slow on a busy machine.
    ASSERT_TRUE(WaitUntil([&] { return page->m_browser.ShowsErrorPage() && !IsLoading(ViewOf(page)); }, 120s))
        << "the tab of the page did not settle on an error page" << Tabs();
    ASSERT_TRUE(WaitUntil([&] { return OthersShowResults(tab); }, 30s)) << "the other tabs did not come back" << Tabs();
    EXPECT_EQ(page->m_browser.FailedAddress(), m_urls[tab]);
    EXPECT_NE(Text(tab).find(GetParam().expect), std::string::npos) << Text(tab);
    // Found, and kept from ending the process again: no load of it comes later.
    const size_t requests = RequestsFor(m_urls[tab]);
    EXPECT_GE(requests, 1u);
    // Nothing is left to load it again: no trial to come, and the tab's own watchdogs
    // stopped with its error page.
    ASSERT_TRUE(WaitUntil([] { return !CrashTriage::Get().Busy(); }, 30s));
    EXPECT_FALSE(page->m_browser.WatchesALoad());
    EXPECT_TRUE(page->m_browser.ShowsErrorPage());
    EXPECT_EQ(RequestsFor(m_urls[tab]), requests);
    EXPECT_TRUE(OthersShowResults(tab));
}

void HostilePageTest::ExpectDownloadRefused()
{
    const size_t tab = GetParam().tab;
    const std::string said = "Refused a download (nothing was saved): ";
    ASSERT_TRUE(WaitUntil([&] { return NoticesWith(said) > 0; }, 20s)) << "no notice of the download";
    ASSERT_TRUE(WaitUntil([&] { return !IsLoading(ViewOf(Page(tab))); }));
    EXPECT_EQ(NoticesWith(said), 1u) << "once per page";
    // The file's name, one of those the page offers, and never its address.
    const auto notice =
        std::find_if(m_notices.begin(), m_notices.end(), [&](const std::string& n) { return n.rfind(said, 0) == 0; });
    const std::string name = notice->substr(said.size());
    EXPECT_NE(("|" + std::string(GetParam().expect) + "|").find("|" + name + "|"), std::string::npos) << name;
    EXPECT_EQ(FilesUnder(g_get_home_dir()), std::vector<std::string>{}) << "a file was saved";
    if (std::string(GetParam().mode).rfind("page:", 0) == 0) {
        EXPECT_TRUE(ShowsResults(tab)) << "the page stays" << Tabs();
    }
}

void HostilePageTest::ExpectNoDownloadInMenu()
{
    const size_t tab = GetParam().tab;
    ASSERT_TRUE(WaitUntil([&] { return LoadedAt(Page(tab), m_urls[tab]); }));
    m_sheet->SetSelection(tab);
    wxWindow* browser = Page(tab)->m_browser.GetWindow();
    wxUIActionSimulator sim;
    sim.MouseMove(browser->ClientToScreen(wxPoint(200, 150)));
    Pump(100ms);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    std::vector<std::string> labels;
    ASSERT_TRUE(WaitUntil(
        [&] {
            labels = MenuLabelsOnScreen();
            return std::find(labels.begin(), labels.end(), "Open Link in Browser") != labels.end();
        },
        5s))
        << "no link menu came up";
    sim.Char(WXK_ESCAPE);
    for (const std::string& label : labels)
        EXPECT_EQ(label.find("Download"), std::string::npos) << label;
}

void HostilePageTest::ExpectFewShortNotices()
{
    const size_t tab = GetParam().tab;
    ASSERT_TRUE(WaitUntil([&] { return NoticesWith("unknown-scheme:") > 0; }, 20s)) << "no refusal shown";
    const auto started = std::chrono::steady_clock::now();
    // A page that keeps asking is stopped; it sends addresses of up to 2 MB until then.
    ASSERT_TRUE(WaitUntil([&] { return Page(tab)->m_browser.ShowsErrorPage() && !IsLoading(ViewOf(Page(tab))); }, 30s))
        << "the flooding page was not stopped" << Tabs();
    EXPECT_NE(Text(tab).find("kept asking"), std::string::npos) << Text(tab);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LE(NoticesWith("Refused to open"), size_t(3 + seconds + 1)) << "over " << seconds << " s";
    for (const std::string& notice : m_notices)
        EXPECT_LE(notice.size(), 200u);
    EXPECT_TRUE(WaitUntil([&] { return OthersShowResults(tab); })) << "the other tabs come back" << Tabs();
}

void HostilePageTest::ExpectDialogDismissedBehind()
{
    const size_t tab = GetParam().tab;
    const std::string answered = std::string("answered ") + GetParam().expect;
    ASSERT_TRUE(WaitUntil([&] { return Title(tab) == answered; }, 20s)) << "the page is still waiting: " << Title(tab);
    EXPECT_EQ(m_sheet->GetPageText(tab).utf8_string(),
              CBrowserSheet::kDialogMark + Page(tab)->GetPageTitle().utf8_string());
    EXPECT_TRUE(WaitUntil([&] { return OthersShowResults(tab); })) << Tabs();
    // The person looks at the tab: the mark goes and the status bar says what was asked.
    m_notices.clear();
    m_sheet->SetSelection(tab);
    EXPECT_EQ(m_sheet->GetPageText(tab), Page(tab)->GetPageTitle());
    EXPECT_EQ(NoticesWith("hostile "), 1u);
    m_sheet->SetSelection(0);
    EXPECT_TRUE(SearchAgainReachesEveryTab()) << Tabs();
}

void HostilePageTest::ExpectDialogShownInFront()
{
    const size_t tab = GetParam().tab;
    ASSERT_EQ(m_sheet->GetSelection(), int(tab));
    // The engine's own dialog: it reaches the view's default handler and waits there.
    bool shown = false;
    g_signal_connect(ViewOf(Page(tab)), "script-dialog",
                     G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog*, gpointer shown) {
                         *static_cast<bool*>(shown) = true;
                         return FALSE;
                     }),
                     &shown);
    // Shown means unanswered: a program that answered the dialog itself would have
    // stopped the signal before this handler.
    ASSERT_TRUE(WaitUntil([&] { return shown; }, 20s)) << "no dialog";
    EXPECT_EQ(Title(tab).rfind("Result ", 0), 0u) << "the page did not wait for an answer";
    // The person answers it with Enter.
    wxWindow* browser = Page(tab)->m_browser.GetWindow();
    wxUIActionSimulator sim;
    sim.MouseMove(browser->ClientToScreen(wxPoint(browser->GetSize().x / 2, browser->GetSize().y / 2)));
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return Title(tab) == std::string("answered ") + GetParam().expect; }, 10s))
        << Title(tab);
    g_signal_handlers_disconnect_by_data(ViewOf(Page(tab)), &shown);
}

void HostilePageTest::ExpectSearchLeavesIt()
{
    const size_t tab = GetParam().tab;
    ASSERT_TRUE(WaitUntil([&] { return ShowsResults(tab); }));
    // beforeunload asks only once the person has touched the page.
    wxWindow* browser = Page(tab)->m_browser.GetWindow();
    wxUIActionSimulator sim;
    sim.MouseMove(browser->ClientToScreen(wxPoint(300, 300)));
    sim.MouseClick();
    ASSERT_TRUE(WaitUntil(
        [&] { return RunScript(ViewOf(Page(tab)), "navigator.userActivation.hasBeenActive") == "true"; }, 5s));
    EXPECT_TRUE(SearchAgainReachesEveryTab()) << Tabs();
}

void HostilePageTest::ExpectHangIsStopped()
{
    const size_t tab = GetParam().tab;
    // The other pages finish loading after the hanging one committed and before it hangs.
    ASSERT_TRUE(WaitUntil([&] { return OthersShowResults(tab); })) << Tabs();
    // The person moves the pointer over the page in front, clicks and types; the engine
    // notices that its web process does not answer.
    CBrowserBasePg* offering = NudgeUntilOfferedToStop(Page(0)->m_browser.GetWindow());
    ASSERT_TRUE(offering) << "no tab offered to stop the page";
    ASSERT_TRUE(PressStopThePage());
    ASSERT_TRUE(WaitUntil([&] { return Page(tab)->m_browser.ShowsErrorPage() && !IsLoading(ViewOf(Page(tab))); }))
        << Tabs();
    EXPECT_NE(Text(tab).find("not responding"), std::string::npos) << Text(tab);
    EXPECT_TRUE(WaitUntil([&] { return OthersShowResults(tab); })) << "the other tabs come back" << Tabs();
}

// The print dialogs on the screen.
std::vector<GtkWidget*> PrintDialogsOnScreen()
{
    std::vector<GtkWidget*> dialogs;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (std::string(G_OBJECT_TYPE_NAME(w->data)) == "GtkPrintUnixDialog" &&
            gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            dialogs.push_back(GTK_WIDGET(w->data));
    g_list_free(windows);
    return dialogs;
}

void HostilePageTest::ExpectPrintDialogs()
{
    const size_t tab = GetParam().tab;
    const int expected = std::atoi(GetParam().expect);
    ASSERT_TRUE(WaitUntil([&] { return ShowsResults(tab); })) << Tabs();
    // The page calls print() ten times a second (once a second behind, where timers
    // slow down). A dialog runs its own loop until answered, so a timer, which runs in
    // any loop, cancels each one that comes up, as a person would.
    int seen = 0;
    const guint canceller = g_timeout_add(
        100,
        +[](gpointer count) {
            for (GtkWidget* dialog : PrintDialogsOnScreen()) {
                ++*static_cast<int*>(count);
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            }
            return gboolean(G_SOURCE_CONTINUE);
        },
        &seen);
    int prints = 0;
    const bool printed = WaitUntil(
        [&] {
            prints = std::atoi(RunScript(ViewOf(Page(tab)), "String(window.prints)").c_str());
            return prints >= 5;
        },
        30s);
    g_source_remove(canceller);
    ASSERT_TRUE(printed) << "the page printed " << prints << " times";
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(OthersShowResults(tab)) << Tabs();
}

void HostilePageTest::ExpectRefusedAsTooLarge()
{
    const size_t tab = GetParam().tab;
    CBrowserBasePg* page = Page(tab);
    ASSERT_TRUE(WaitUntil([&] { return page->m_browser.ShowsErrorPage() && !IsLoading(ViewOf(page)); }, 60s))
        << "the page was not refused" << Tabs();
    EXPECT_EQ(page->m_browser.FailedAddress(), m_urls[tab]);
    EXPECT_NE(Text(tab).find("too large"), std::string::npos) << Text(tab);
    EXPECT_TRUE(WaitUntil([&] { return OthersShowResults(tab); }))
        << "the other tabs did not show their results" << Tabs();
    EXPECT_TRUE(SearchAgainReachesEveryTab()) << Tabs();
}

TEST_P(HostilePageTest, IsHeldInItsTab)
{
    m_sheet->Search("ebay.com", kKeywords);
    switch (GetParam().outcome) {
    case Outcome::EndsTheProcess:
        ExpectEndsTheProcess();
        break;
    case Outcome::DownloadRefused:
        ExpectDownloadRefused();
        break;
    case Outcome::NoDownloadInMenu:
        ExpectNoDownloadInMenu();
        break;
    case Outcome::FewShortNotices:
        ExpectFewShortNotices();
        break;
    case Outcome::DialogDismissedBehind:
        ExpectDialogDismissedBehind();
        break;
    case Outcome::DialogShownInFront:
        ExpectDialogShownInFront();
        break;
    case Outcome::SearchLeavesIt:
        ExpectSearchLeavesIt();
        break;
    case Outcome::HangIsStopped:
        ExpectHangIsStopped();
        break;
    case Outcome::PrintDialogs:
        ExpectPrintDialogs();
        break;
    case Outcome::RefusedAsTooLarge:
        ExpectRefusedAsTooLarge();
        break;
    }
}

const HostilePage kHostilePages[] = {
    {"RedirectToFile", 0, "redirect:file:///etc/passwd", Outcome::EndsTheProcess, "ended the web process"},
    {"RedirectToFileBehind", 6, "redirect:file:///etc/passwd", Outcome::EndsTheProcess, "ended the web process"},
    {"AttachmentInIframes", 3, "page:iframe-attachment", Outcome::DownloadRefused, "x.bin|big.bin"},
    {"ScriptClicksDownloadLink", 4, "page:script-download", Outcome::DownloadRefused, "notes.txt"},
    {"AttachmentInTab", 7, "attachment:1", Outcome::DownloadRefused, "big.bin"},
    {"DownloadLinkMenu", 0, "page:download-link", Outcome::NoDownloadInMenu},
    {"UnknownSchemeFlood", 0, "page:scheme-flood", Outcome::FewShortNotices},
    {"AlertBehind", 1, "page:alert", Outcome::DialogDismissedBehind, "undefined"},
    {"ConfirmBehind", 3, "page:confirm", Outcome::DialogDismissedBehind, "false"},
    {"PromptBehind", 4, "page:prompt", Outcome::DialogDismissedBehind, "null"},
    {"AlertInFront", 0, "page:alert", Outcome::DialogShownInFront, "undefined"},
    {"ConfirmInFront", 0, "page:confirm", Outcome::DialogShownInFront, "true"},
    {"BeforeUnload", 0, "page:beforeunload", Outcome::SearchLeavesIt},
    {"HangsAfterOthersLoaded", 6, "page:slow-loop", Outcome::HangIsStopped},
    {"PrintLoopInFront", 0, "page:print-loop", Outcome::PrintDialogs, "1"},
    {"PrintLoopBehind", 3, "page:print-loop", Outcome::PrintDialogs, "0"},
    {"AnnouncedTooLarge", 4, "huge:100", Outcome::RefusedAsTooLarge},
    // Without an announced length a page cannot be refused before it arrives (README,
    // "What is not promised"); one that swells is ended by the memory limit.
    {"UnannouncedTooLarge", 3, "nolength:100", Outcome::EndsTheProcess, "took more memory", 600},
    {"GzipBomb", 7, "gzipbomb:500", Outcome::EndsTheProcess, "took more memory", 600},
};

INSTANTIATE_TEST_SUITE_P(Pages, HostilePageTest, testing::ValuesIn(kHostilePages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
