// Hostile pages, served by the fake web for a search service's own address: one row per
// page, with what the program must make of it. Each row searches as a person does and
// checks the tab the page lands in, the other eight tabs and the status bar.

#include "BrowseEvents.h"
#include "SearchServices.h"
#include "SheetFixture.h"
#include "TextUtil.h"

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
    // A script dialog in the tab in front is shown in the tab, its text cut short, and
    // waits for the person, who answers with Enter (OK; `expect` is what the page gets).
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
    // Frames of the page's own content (about:blank, srcdoc, data:) are no refusals: the
    // page stays, nothing is said in the status bar, and the web process goes on.
    StaysWithItsFrames,
    // The site sends the page on to an address that is not on the web: the tab's error
    // page stands at the address the tab asked for, and Refresh asks that one again, never
    // the other (whose script would run in the tab).
    ErrorPageOnTheWeb,
    // The page's long text under the pointer (`expect`: "tooltip" or "link") reaches the
    // window cut short, and the window keeps running.
    TextCutShort,
    // A list whose choice reads 1 MB, opened with a click: its menu shows the choice cut
    // short, the window keeps running, and the choice clicked reaches the page.
    ChoicesCutShort,
    // A dialog the page shows in the tab in front is answered as dismissed when its tab
    // is sent behind: the page carries on and the next search reaches every tab.
    DialogLeftBehind,
};

struct HostilePage {
    const char* name;
    size_t tab;       // the service whose host answers with the page (a host of its own)
    const char* mode; // the fake web's answer for that host
    Outcome outcome;
    const char* expect = ""; // what the outcome looks for (alternatives between "|")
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
        FakeWeb::Get().SetHostMode(m_host, GetParam().mode);
        m_frame->Bind(EVT_VENDRAKE_STATUS,
                      [this](wxCommandEvent& e) { m_notices.push_back(e.GetString().utf8_string()); });
        // Every view hears of the end of the web process they share.
        g_signal_connect_swapped(ViewOf(Page(0)), "web-process-terminated", G_CALLBACK(+[](int* ends) { ++*ends; }),
                                 &m_processEnds);
    }
    void TearDown() override
    {
        g_signal_handlers_disconnect_by_data(ViewOf(Page(0)), &m_processEnds);
        FakeWeb::Get().SetHostMode(m_host, "");
        SheetTest::TearDown();
    }

    // The tab at `i` shows its service's result page (the fake web's default page).
    bool ShowsResults(size_t i)
    {
        return LoadedAt(Page(i), m_urls[i]) && !Page(i)->Browser().ShowsErrorPage() &&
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
            out += "\n  tab " + std::to_string(i) + (Page(i)->Browser().ShowsErrorPage() ? " error" : "") +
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
    void ExpectStaysWithItsFrames();
    void ExpectErrorPageOnTheWeb();
    void ExpectTextCutShort();
    void ExpectDialogLeftBehind();
    void ExpectChoicesCutShort();
    // Searches again for other keywords and waits until every tab shows its results.
    bool SearchAgainReachesEveryTab()
    {
        m_urls.clear();
        for (const auto& service : vendrake::g_services)
            m_urls.push_back(service.rule("ebay.com", "second try"));
        FakeWeb::Get().SetHostMode(m_host, "");
        m_sheet->Search({"ebay.com", "second try"});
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
    int m_processEnds = 0;
};

void HostilePageTest::ExpectEndsTheProcess()
{
    const size_t tab = GetParam().tab;
    CBrowserBasePg* page = Page(tab);
    // A page that swells is ended twice (once more on its trial), each time once the
    // process is over the limit: slow on a busy machine.
    ASSERT_TRUE(WaitUntil([&] { return page->Browser().ShowsErrorPage() && !IsLoading(ViewOf(page)); }, 120s))
        << "the tab of the page did not settle on an error page" << Tabs();
    ASSERT_TRUE(WaitUntil([&] { return OthersShowResults(tab); }, 30s)) << "the other tabs did not come back" << Tabs();
    EXPECT_EQ(page->Browser().FailedAddress(), m_urls[tab]);
    EXPECT_NE(Text(tab).find(GetParam().expect), std::string::npos) << Text(tab);
    // Found, and kept from ending the process again: no load of it comes later.
    const size_t requests = RequestsFor(m_urls[tab]);
    EXPECT_GE(requests, 1u);
    // Nothing is left to load it again: an error page comes back as it is after a crash,
    // and the tab's load has failed for good (nothing to send again or give up).
    EXPECT_TRUE(page->Browser().ShowsErrorPage());
    EXPECT_EQ(RequestsFor(m_urls[tab]), requests);
    EXPECT_TRUE(OthersShowResults(tab));
    EXPECT_TRUE(SearchAgainReachesEveryTab()) << Tabs();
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
    wxWindow* browser = Page(tab)->Browser().GetWindow();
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
    for (const std::string& label : labels) {
        EXPECT_EQ(label.find("Download"), std::string::npos) << label;
        EXPECT_EQ(label.find("New Window"), std::string::npos) << label << ": the program opens no other windows";
    }
}

void HostilePageTest::ExpectFewShortNotices()
{
    const size_t tab = GetParam().tab;
    ASSERT_TRUE(WaitUntil([&] { return NoticesWith("unknown-scheme:") > 0; }, 20s)) << "no refusal shown";
    const auto started = std::chrono::steady_clock::now();
    // A page that keeps asking is stopped; it sends addresses of up to 2 MB until then.
    ASSERT_TRUE(WaitUntil([&] { return Page(tab)->Browser().ShowsErrorPage() && !IsLoading(ViewOf(Page(tab))); }, 30s))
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
              CTabMarks::kDialogMark + Page(tab)->GetPageTitle().utf8_string());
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
    UiTicker ticker;
    // The tab asks the page's question above the page, its text cut short, and the page
    // waits for the answer.
    ASSERT_TRUE(WaitUntil([&] { return !Page(tab)->GetQuestion().empty(); }, 20s)) << "no dialog";
    const std::string question = Page(tab)->GetQuestion().utf8_string();
    EXPECT_EQ(question.rfind("hostile ", 0), 0u) << question.substr(0, 60);
    EXPECT_LE(question.size(), vendrake::kShownText);
    // Without runs of line breaks or text-reversing controls, and named after the site.
    EXPECT_EQ(question.find("\n\n"), std::string::npos) << question.substr(0, 60);
    EXPECT_NE(question.back(), '\n');
    EXPECT_EQ(question.find("\xE2\x80\xAE"), std::string::npos) << "U+202E reverses what follows";
    EXPECT_EQ(Page(tab)->GetQuestionSite().utf8_string(), m_host + " says:");
    EXPECT_EQ(Title(tab).rfind("Result ", 0), 0u) << "the page did not wait for an answer";
    EXPECT_LT(ticker.LongestPause(), 1s) << ticker.Report();
    // The person answers it with Enter.
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return Title(tab) == std::string("answered ") + GetParam().expect; }, 10s))
        << Title(tab);
    EXPECT_EQ(Page(tab)->GetQuestion(), "");
}

void HostilePageTest::ExpectSearchLeavesIt()
{
    const size_t tab = GetParam().tab;
    ASSERT_TRUE(WaitUntil([&] { return ShowsResults(tab); }));
    // beforeunload asks only once the person has touched the page.
    wxWindow* browser = Page(tab)->Browser().GetWindow();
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
    CBrowserBasePg* offering = NudgeUntilOfferedToStop(Page(0)->Browser().GetWindow());
    ASSERT_TRUE(offering) << "no tab offered to stop the page";
    ASSERT_TRUE(PressStopThePage());
    ASSERT_TRUE(WaitUntil([&] { return Page(tab)->Browser().ShowsErrorPage() && !IsLoading(ViewOf(Page(tab))); }))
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
    ASSERT_TRUE(WaitUntil([&] { return page->Browser().ShowsErrorPage() && !IsLoading(ViewOf(page)); }, 60s))
        << "the page was not refused" << Tabs();
    EXPECT_EQ(page->Browser().FailedAddress(), m_urls[tab]);
    EXPECT_NE(Text(tab).find("too large"), std::string::npos) << Text(tab);
    EXPECT_TRUE(WaitUntil([&] { return OthersShowResults(tab); }))
        << "the other tabs did not show their results" << Tabs();
    EXPECT_TRUE(SearchAgainReachesEveryTab()) << Tabs();
}

void HostilePageTest::ExpectStaysWithItsFrames()
{
    const size_t tab = GetParam().tab;
    ASSERT_TRUE(WaitUntil([&] { return RunScript(ViewOf(Page(tab)), "String(window.lateFrames)") == "12"; }, 30s))
        << "the frames added after the page loaded did not load" << Tabs();
    EXPECT_TRUE(ShowsResults(tab)) << "the page was stopped" << Tabs();
    EXPECT_EQ(RunScript(ViewOf(Page(tab)), "document.querySelectorAll('iframe')[1].contentDocument.body.innerText"),
              "an ad")
        << "a srcdoc frame shows its content";
    EXPECT_TRUE(WaitUntil([&] { return OthersShowResults(tab); })) << Tabs();
    EXPECT_EQ(NoticesWith("Refused"), 0u);
    EXPECT_EQ(m_processEnds, 0) << "the web process the tabs share was ended";
}

void HostilePageTest::ExpectErrorPageOnTheWeb()
{
    const size_t tab = GetParam().tab;
    CBrowserBasePg* page = Page(tab);
    ASSERT_TRUE(WaitUntil([&] { return page->Browser().ShowsErrorPage() && !IsLoading(ViewOf(page)); }, 30s)) << Tabs();
    EXPECT_EQ(page->Browser().FailedAddress(), m_urls[tab]);
    EXPECT_EQ(CurrentUri(ViewOf(page)), m_urls[tab]);
    EXPECT_NE(Title(tab), "ran");
    EXPECT_TRUE(WaitUntil([&] { return OthersShowResults(tab); })) << Tabs();
    // Refresh, as F5 and the toolbar ask it, asks the site again.
    const size_t asked = RequestsFor(m_urls[tab]);
    m_sheet->Refresh();
    ASSERT_TRUE(WaitUntil(
        [&] {
            return RequestsFor(m_urls[tab]) > asked && page->Browser().ShowsErrorPage() && !IsLoading(ViewOf(page));
        },
        30s))
        << Tabs();
    EXPECT_EQ(CurrentUri(ViewOf(page)), m_urls[tab]);
    EXPECT_NE(Title(tab), "ran") << "the address the site sent the page to was opened";
}

void HostilePageTest::ExpectTextCutShort()
{
    const size_t tab = GetParam().tab;
    const bool tooltip = std::string(GetParam().expect) == "tooltip";
    ASSERT_TRUE(WaitUntil([&] {
        return ShowsResults(tab) &&
            RunScript(ViewOf(Page(tab)), tooltip ? "String(window.tipSet)" : "String(window.linkSet)") == "true";
    })) << Tabs();
    m_notices.clear();
    UiTicker ticker;
    // The person rests the pointer on the page, and moves it a little.
    wxWindow* browser = Page(tab)->Browser().GetWindow();
    const wxPoint middle = browser->ClientToScreen(wxPoint(browser->GetSize().x / 2, browser->GetSize().y / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(middle);
    Pump(50ms);
    sim.MouseMove(middle + wxPoint(2, 2));
    std::string shown;
    auto link = [&] {
        for (const std::string& notice : m_notices)
            if (notice.rfind("http://", 0) == 0)
                return notice;
        return std::string();
    };
    ASSERT_TRUE(WaitUntil([&] { return !(shown = tooltip ? ShownTooltip() : link()).empty(); }, 30s))
        << "nothing was shown for the pointer " << ticker.Report();
    EXPECT_EQ(shown.rfind(tooltip ? "tip tip tip" : FakeWeb::Get().Url(m_host, "/far?q=xxx"), 0), 0u)
        << shown.substr(0, 60);
    EXPECT_LE(shown.size(), vendrake::kShownText);
    // Each move of the pointer over the text asks for it again.
    sim.MouseMove(middle + wxPoint(8, 6));
    const auto moved = std::chrono::steady_clock::now();
    WaitUntil([&] { return std::chrono::steady_clock::now() - moved > 1s; }, 2s);
    EXPECT_LT(ticker.LongestPause(), 1s) << ticker.Report();
}

void HostilePageTest::ExpectChoicesCutShort()
{
    const size_t tab = GetParam().tab;
    ASSERT_TRUE(WaitUntil([&] {
        return ShowsResults(tab) && RunScript(ViewOf(Page(tab)), "String(window.optionSet)") == "true";
    })) << Tabs();
    UiTicker ticker;
    wxWindow* browser = Page(tab)->Browser().GetWindow();
    wxUIActionSimulator sim;
    sim.MouseMove(browser->ClientToScreen(wxPoint(browser->GetSize().x / 2, browser->GetSize().y / 2)));
    Pump(50ms);
    sim.MouseClick();
    std::vector<std::string> labels;
    ASSERT_TRUE(WaitUntil([&] { return (labels = MenuLabelsOnScreen()).size() >= 2; }, 30s))
        << "no list came up " << ticker.Report();
    EXPECT_EQ(labels.front(), "short");
    EXPECT_EQ(labels[1].rfind("choice choice", 0), 0u) << labels[1].substr(0, 40);
    for (const std::string& label : labels)
        EXPECT_LE(label.size(), vendrake::kShownText);
    EXPECT_LT(ticker.LongestPause(), 1s) << ticker.Report();
    // The person clicks the long one: the page has it.
    GtkWidget* choice = nullptr;
    guitest::ForEachWidget([&](GtkWidget* widget) {
        const char* text = GTK_IS_MENU_ITEM(widget) && gtk_widget_get_mapped(widget)
            ? gtk_menu_item_get_label(GTK_MENU_ITEM(widget))
            : nullptr;
        if (text && std::string(text).rfind("choice", 0) == 0)
            choice = widget;
    });
    ASSERT_TRUE(choice);
    sim.MouseMove(ScreenCenter(choice));
    Pump(50ms);
    sim.MouseClick();
    EXPECT_TRUE(WaitUntil([&] { return MenuLabelsOnScreen().empty(); }, 5s));
    EXPECT_TRUE(WaitUntil(
        [&] { return RunScript(ViewOf(Page(tab)), "String(document.getElementById('cover').selectedIndex)") == "1"; },
        5s));
}

// Counts the script dialogs a page asks for while its tab is in front, whoever answers
// them: an emission hook hears the signal before any handler.
class DialogsInFront {
public:
    DialogsInFront()
    {
        m_signal = g_signal_lookup("script-dialog", WEBKIT_TYPE_WEB_VIEW);
        m_hook = g_signal_add_emission_hook(
            m_signal, 0,
            +[](GSignalInvocationHint*, guint, const GValue* values, gpointer count) {
                if (gtk_widget_get_mapped(GTK_WIDGET(g_value_get_object(&values[0]))))
                    ++*static_cast<int*>(count);
                return gboolean(TRUE);
            },
            &m_count, nullptr);
    }
    ~DialogsInFront() { g_signal_remove_emission_hook(m_signal, m_hook); }
    int Count() const { return m_count; }

private:
    guint m_signal = 0;
    gulong m_hook = 0;
    int m_count = 0;
};

void HostilePageTest::ExpectDialogLeftBehind()
{
    const size_t tab = GetParam().tab;
    // Behind, its prompts are answered at once, and the other pages load.
    ASSERT_TRUE(WaitUntil([&] { return OthersShowResults(tab); })) << Tabs();
    DialogsInFront dialogs;
    ASSERT_NO_FATAL_FAILURE(ClickTab(tab));
    ASSERT_TRUE(WaitUntil([&] { return dialogs.Count() > 0; }, 10s)) << "no prompt came up in front";
    // The person goes back to the first tab, leaving the prompt unanswered.
    ASSERT_NO_FATAL_FAILURE(ClickTab(0));
    ASSERT_TRUE(WaitUntil([&] { return m_sheet->GetSelection() == 0; }, 5s));
    // The prompt was answered as dismissed: the page runs again and got null.
    EXPECT_TRUE(WaitUntil(
        [&] { return RunScript(ViewOf(Page(tab)), "String(window.answers[window.answers.length - 1])") == "null"; },
        15s))
        << "the page still waits for its prompt";
    EXPECT_TRUE(SearchAgainReachesEveryTab()) << Tabs();
}

TEST_P(HostilePageTest, IsHeldInItsTab)
{
    m_sheet->Search({"ebay.com", kKeywords});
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
    case Outcome::StaysWithItsFrames:
        ExpectStaysWithItsFrames();
        break;
    case Outcome::ErrorPageOnTheWeb:
        ExpectErrorPageOnTheWeb();
        break;
    case Outcome::TextCutShort:
        ExpectTextCutShort();
        break;
    case Outcome::DialogLeftBehind:
        ExpectDialogLeftBehind();
        break;
    case Outcome::ChoicesCutShort:
        ExpectChoicesCutShort();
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
    {"PromptInFront", 0, "page:prompt", Outcome::DialogShownInFront, "default"},
    {"AlertOfAMegabyteInFront", 0, "page:long-alert", Outcome::DialogShownInFront, "undefined"},
    {"PromptEndingInLineBreaksInFront", 0, "page:prompt-line-breaks", Outcome::DialogShownInFront, "default"},
    {"ConfirmReversedInFront", 0, "page:confirm-reversed", Outcome::DialogShownInFront, "true"},
    {"BeforeUnload", 0, "page:beforeunload", Outcome::SearchLeavesIt},
    {"HangsAfterOthersLoaded", 6, "page:slow-loop", Outcome::HangIsStopped},
    {"PrintLoopInFront", 0, "page:print-loop", Outcome::PrintDialogs, "1"},
    {"PrintLoopBehind", 3, "page:print-loop", Outcome::PrintDialogs, "0"},
    {"AnnouncedTooLarge", 4, "huge:100", Outcome::RefusedAsTooLarge},
    // Without an announced length a page cannot be refused before it arrives (README,
    // "What is not promised"); one that swells is ended by the memory watch, as it is.
    {"UnannouncedTooLarge", 3, "nolength:100", Outcome::EndsTheProcess, "took more memory"},
    {"GzipBomb", 7, "gzipbomb:500", Outcome::EndsTheProcess, "took more memory"},
    // Loaded, then swells: found as the page whose return alone brings the growth back.
    {"SwellsAfterItsLoad", 1, "page:swell-after-load", Outcome::EndsTheProcess, "took more memory"},
    {"FramesOfItsOwnContent", 1, "page:content-frames", Outcome::StaysWithItsFrames},
    {"FrameRedirectToFile", 3, "page:frame-redirect-file", Outcome::EndsTheProcess, "ended the web process"},
    {"LateFrameRedirectToFile", 4, "page:late-frame-redirect-file", Outcome::EndsTheProcess, "ended the web process"},
    {"RedirectToData", 0, "redirect:data:text/html,<script>document.title='ran'</script>", Outcome::ErrorPageOnTheWeb},
    {"RedirectToJavascript", 0, "redirect:javascript:document.title='ran'", Outcome::ErrorPageOnTheWeb},
    {"RedirectToAboutBlank", 0, "redirect:about:blank", Outcome::ErrorPageOnTheWeb},
    {"SendsItselfToSrcdoc", 0, "page:top-srcdoc", Outcome::ErrorPageOnTheWeb},
    {"TooltipOfAMegabyte", 0, "page:long-tooltip", Outcome::TextCutShort, "tooltip"},
    {"LinkOfTwoMegabytes", 0, "page:long-link", Outcome::TextCutShort, "link"},
    {"ChoiceOfAMegabyte", 0, "page:long-option", Outcome::ChoicesCutShort},
    {"PromptLeftBehind", 3, "page:prompt-loop", Outcome::DialogLeftBehind},
};

INSTANTIATE_TEST_SUITE_P(Pages, HostilePageTest, testing::ValuesIn(kHostilePages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
