// Faults injected into the nine views: a killed web process, hostile navigations and
// downloads, and a network that fails in every way the fake web can fail.

#include "BrowseEvents.h"
#include "CWebProcessGroup.h"
#include "CWebProcessWatch.h"
#include "SearchServices.h"
#include "SheetFixture.h"

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

using namespace guitest;

// Kills the web processes once there are any: right after a crash the engine may still
// be starting the next one.
bool KillWebProcesses()
{
    std::vector<pid_t> pids;
    WaitUntil([&] { return !(pids = CWebProcessWatch::WebProcesses()).empty(); });
    for (pid_t pid : pids)
        kill(pid, SIGKILL);
    return !pids.empty();
}

class FaultTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        // What the tabs said in the status bar for the person to read (not link hovers).
        m_frame->Bind(EVT_VENDRAKE_STATUS, [this](wxCommandEvent& e) {
            if (e.GetInt())
                m_notices.push_back(e.GetString().utf8_string());
            e.Skip();
        });
    }

    static std::vector<std::string> Urls(const std::string& keywords)
    {
        std::vector<std::string> urls;
        for (const auto& service : vendrake::g_services)
            urls.push_back(service.rule("ebay.com", keywords));
        return urls;
    }
    std::vector<std::string> Search(const std::string& keywords)
    {
        m_sheet->Search({"ebay.com", keywords});
        return Urls(keywords);
    }

    bool AllAt(const std::vector<std::string>& urls)
    {
        return WaitUntil([&] {
            for (size_t i = 0; i < 9; ++i)
                if (!LoadedAt(Page(i), urls[i]) || Page(i)->Browser().ShowsErrorPage() ||
                    RunScript(ViewOf(Page(i)), "document.title").rfind("Result ", 0) != 0)
                    return false;
            return true;
        });
    }

    std::string Text(size_t i) { return RunScript(ViewOf(Page(i)), "document.body ? document.body.innerText : ''"); }

    // Sends `page` to a fake results page and waits for it; returns its address.
    std::string OpenResults(CBrowserBasePg* page)
    {
        const std::string address = FakeWeb::Get().Url("shop.example.test", "/results");
        page->Browser().Navigate2(address);
        EXPECT_TRUE(WaitUntil([&] { return LoadedAt(page, address); }));
        return address;
    }

    std::vector<std::string> m_notices;
};

TEST_F(FaultTest, AKilledWebProcessIsRecoveredTwiceThenEachTabShowsAnErrorWithARetry)
{
    // During a search, then after it: every tab reloads its own address by itself.
    auto urls = Search("kettle");
    ASSERT_TRUE(WaitUntil([] { return FakeWeb::Get().Requests().size() >= 1; }));
    ASSERT_TRUE(KillWebProcesses());
    ASSERT_TRUE(AllAt(urls)) << "the tabs did not come back after a crash during the search";
    ASSERT_TRUE(KillWebProcesses());
    ASSERT_TRUE(AllAt(urls)) << "the tabs did not come back after a crash after the search";
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NE(Text(i).find("http://"), std::string::npos) << "tab " << i << " shows the fake page";

    // A third crash within the minute: no more reloads, an error page with the address.
    ASSERT_TRUE(KillWebProcesses());
    ASSERT_TRUE(WaitUntil([&] {
        for (size_t i = 0; i < 9; ++i)
            if (!Page(i)->Browser().ShowsErrorPage() || IsLoading(ViewOf(Page(i))))
                return false;
        return true;
    }));
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(Page(i)->Browser().FailedAddress(), urls[i]);
        const std::string text = Text(i);
        EXPECT_NE(text.find("could not be loaded"), std::string::npos) << text;
        EXPECT_NE(text.find("Refresh"), std::string::npos);
    }
    // A crash now leaves each tab on its error page: a page that failed is not loaded
    // again by itself.
    const size_t requests = FakeWeb::Get().Requests().size();
    // Each tab has loaded a page since the crash: its error page, shown again.
    int finished[9] = {};
    for (size_t i = 0; i < 9; ++i)
        g_signal_connect(ViewOf(Page(i)), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, int* n) {
                             if (e == WEBKIT_LOAD_FINISHED)
                                 ++*n;
                         }),
                         &finished[i]);
    ASSERT_TRUE(KillWebProcesses());
    ASSERT_TRUE(WaitUntil([&] {
        for (size_t i = 0; i < 9; ++i)
            if (!finished[i] || IsLoading(ViewOf(Page(i))) || Text(i).find("could not be loaded") == std::string::npos)
                return false;
        return true;
    }));
    for (size_t i = 0; i < 9; ++i)
        g_signal_handlers_disconnect_by_data(ViewOf(Page(i)), &finished[i]);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(Page(i)->Browser().FailedAddress(), urls[i]);
    EXPECT_EQ(FakeWeb::Get().Requests().size(), requests);
    // Refresh retries the page in front, and only that one.
    m_sheet->Refresh();
    EXPECT_TRUE(WaitUntil([&] { return LoadedAt(Page(0), urls[0]) && !Page(0)->Browser().ShowsErrorPage(); }));
    EXPECT_TRUE(Page(1)->Browser().ShowsErrorPage());
    // A new search works everywhere.
    EXPECT_TRUE(AllAt(Search("teapot")));
}

TEST_F(FaultTest, AWebProcessKilledWhileOnePageStillLoadsBlamesNoPage)
{
    // The process ends from outside while a slow site has not answered yet: nothing says
    // that page ended it, so it is loaded again like the others, not shown as the cause.
    const std::vector<std::string> expected = Urls("mixer");
    const std::string slowHost = HostOf(expected[8]);
    FakeWeb::Get().SetHostMode(slowHost, "hang");
    Search("mixer");
    ASSERT_TRUE(WaitUntil([&] {
        for (size_t i = 0; i < 8; ++i)
            if (!LoadedAt(Page(i), expected[i]))
                return false;
        return IsLoading(ViewOf(Page(8)));
    }));
    ASSERT_TRUE(KillWebProcesses());
    FakeWeb::Get().SetHostMode(slowHost, "");
    EXPECT_TRUE(AllAt(expected)) << "a tab did not come back after the crash";
    EXPECT_FALSE(Page(8)->Browser().ShowsErrorPage()) << Text(8);
}

TEST_F(FaultTest, APageStuckInAScriptLoopIsOfferedToStopAndTheOtherTabsCarryOn)
{
    const auto urls = Search("clock");
    ASSERT_TRUE(AllAt(urls));
    UiTicker ticker;
    const std::string looping = FakeWeb::Get().Url("loop.example.test", "/p?fake=loop");
    Page(2)->Browser().Navigate2(looping);
    m_sheet->SetSelection(2);
    ASSERT_TRUE(WaitUntil([&] { return FakeWeb::Get().Requests().size() > 9; }));
    Pump(500ms);
    // A person moves the pointer over the page and clicks it; the engine notices that
    // its web process does not answer.
    wxWindow* browser = Page(2)->Browser().GetWindow();
    wxUIActionSimulator sim;
    sim.MouseMove(browser->ClientToScreen(wxPoint(200, 200)));
    sim.MouseClick();
    sim.MouseMove(browser->ClientToScreen(wxPoint(260, 240)));
    // ... and, as the page does not react, moves, clicks and types again now and then.
    CBrowserBasePg* offering = NudgeUntilOfferedToStop(browser);
    ASSERT_TRUE(offering) << "no tab offered to stop the page";
    EXPECT_TRUE(ticker.KeptRunning()) << ticker.Report();

    ASSERT_TRUE(PressStopThePage());
    EXPECT_TRUE(WaitUntil([&] { return Page(2)->Browser().ShowsErrorPage() && !IsLoading(ViewOf(Page(2))); }));
    EXPECT_EQ(Page(2)->Browser().FailedAddress(), looping);
    EXPECT_NE(Text(2).find("not responding"), std::string::npos) << Text(2);
    for (size_t i : {0u, 1u, 3u, 8u})
        EXPECT_TRUE(WaitUntil([&] {
            return LoadedAt(Page(i), urls[i]) && RunScript(ViewOf(Page(i)), "document.title").rfind("Result ", 0) == 0;
        })) << "tab "
            << i << " carries on";
    EXPECT_TRUE(WaitUntil([&] { return !offering->OffersToStop(); }, 10s));
}

struct Refusal {
    const char* name;
    const char* script; // run in a fake web page
    // What says the attempt has been decided: a request the page makes after it
    // (kSentinel), or else the end of the load the script started.
    bool sentinel = true;
};

// Asked of the page after the attempt, in a frame of its own so that it cannot take the
// attempt's place: the engine asks the program about a frame's navigations in the order
// the page makes them, so once its request is out, the attempt has been decided.
constexpr char kSentinel[] = "; setTimeout(() => { const f = document.createElement('iframe');"
                             " f.src = '/sentinel'; document.body.appendChild(f); }, 50); 0";

class NavigationPolicyTest : public FaultTest, public testing::WithParamInterface<Refusal> {
protected:
    // Every navigation the program let through, and every load of the view that ended.
    struct Seen {
        std::vector<std::string> allowed;
        int ended = 0;
    };

    // A frame's own content (data:, about:srcdoc) is let through as a navigation in any
    // frame, since the engine does not say which frame asks; in the top frame it is held
    // at the response. So what the top frame was let to open is every other navigation
    // let through, and every response of the top frame's page let through.
    static gboolean Allowed(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, Seen* seen)
    {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (webkit_response_policy_decision_is_main_frame_main_resource(response))
                seen->allowed.push_back(
                    webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response)));
            return FALSE;
        }
        auto* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri.rfind("data:", 0) != 0 && uri != "about:srcdoc")
            seen->allowed.push_back(uri);
        return FALSE;
    }
};

TEST_P(NavigationPolicyTest, PagesMayOnlyGoToWebAddresses)
{
    CBrowserBasePg* page = Page(0);
    OpenResults(page);
    FakeWeb::Get().Clear();

    // Connected after the program's own handler, which ends the signal when it refuses.
    Seen seen;
    WebKitWebView* view = ViewOf(page);
    const gulong decided = g_signal_connect(view, "decide-policy", G_CALLBACK(Allowed), &seen);
    const gulong failed =
        g_signal_connect_swapped(view, "load-failed", G_CALLBACK(+[](Seen* s) { ++s->ended; }), &seen);
    const gulong changed = g_signal_connect(
        view, "load-changed",
        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, Seen* s) { s->ended += e == WEBKIT_LOAD_FINISHED; }), &seen);

    std::string script = GetParam().script;
    const std::string res = vendrake::StartPageAddress();
    if (const size_t at = script.find("RES"); at != std::string::npos)
        script.replace(at, 3, res);
    RunScript(view, script + (GetParam().sentinel ? kSentinel : "; 0"));
    auto requested = [](const std::string& path) {
        for (const auto& r : FakeWeb::Get().Requests())
            if (r.url.find(path) != std::string::npos)
                return true;
        return false;
    };
    auto letThrough = [&] {
        return std::any_of(seen.allowed.begin(), seen.allowed.end(),
                           [](const std::string& uri) { return uri.rfind("http://", 0) != 0; });
    };
    if (GetParam().sentinel)
        ASSERT_TRUE(WaitUntil([&] { return requested("/sentinel") || letThrough(); }));
    else
        ASSERT_TRUE(WaitUntil([&] { return (requested("/jump") && seen.ended > 0) || letThrough(); }));
    ASSERT_TRUE(WaitUntil([&] { return !IsLoading(view); }));
    for (gulong id : {decided, failed, changed})
        g_signal_handler_disconnect(view, id);

    for (const auto& uri : seen.allowed)
        EXPECT_EQ(uri.rfind("http://", 0), 0u) << "let through: " << uri;
    EXPECT_EQ(CurrentUri(view).rfind("http://", 0), 0u) << CurrentUri(view);
    EXPECT_EQ(RunScript(view, "document.title"), "Result /results")
        << CurrentUri(view) << " body " << RunScript(view, "document.documentElement.outerHTML.slice(0, 300)");
    // A redirect is followed to the server that sent it, and no further.
    for (const auto& r : FakeWeb::Get().Requests())
        EXPECT_EQ(r.url.rfind("http://", 0), 0u) << r.url;
}

INSTANTIATE_TEST_SUITE_P(Schemes, NavigationPolicyTest,
                         testing::Values(Refusal{"UnknownScheme", "location.href = 'vendrake-x:y'"},
                                         Refusal{"AboutBlank", "location.href = 'about:blank'"},
                                         Refusal{"FileLink", "location.href = 'file:///etc/passwd'"},
                                         Refusal{"StartPage", "location.href = 'RES'"},
                                         Refusal{"DataUrl", "location.href = 'data:text/html,<h1>hi</h1>'"},
                                         Refusal{"FtpWindow", "window.open('ftp://files.example.test/')"},
                                         Refusal{"RedirectToStartPage",
                                                 "location.href = '/jump?fake=redirect:' + encodeURIComponent('RES')",
                                                 false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, ADownloadIsRefusedWithAMessage)
{
    CBrowserBasePg* page = Page(3);
    for (const char* path : {"/file.bin?fake=download", "/page.html?fake=download"}) {
        // A page of its own each time: the refusal is said once per page.
        const std::string start = OpenResults(page);
        m_notices.clear();
        page->Browser().Navigate2(FakeWeb::Get().Url("shop.example.test", path));
        ASSERT_TRUE(WaitUntil([&] { return !m_notices.empty() && !IsLoading(ViewOf(page)); }, 10s)) << path;
        EXPECT_NE(m_notices.back().find("Refused a download"), std::string::npos) << m_notices.back();
        EXPECT_EQ(CurrentUri(ViewOf(page)), start) << "the page stays as it was";
    }
}

// Each tab meets one network fault at once; the window keeps running its timers and
// each tab ends with an error or a (partial) page of its own.
TEST_F(FaultTest, NetworkFaultsStayInTheirTabsAndTheNextSearchWorks)
{
    CWebProcessGroup& group = m_sheet->ProcessGroup();
    const auto stallTimeout = group.StallTimeout();
    group.SetStallTimeout(3s);
    struct Fault {
        const char* mode;
        bool error; // an error page, or else a page with content
    };
    const Fault faults[9] = {
        {"hang", true},     {"reset", true}, {"status:500", false}, {"status:503", false}, {"redirect-loop", true},
        {"huge:200", true}, {"short", true}, {"drip:100", false},   {"status:404", false},
    };
    UiTicker ticker;
    for (size_t i = 0; i < 9; ++i)
        Page(i)->Browser().Navigate2(FakeWeb::Get().Url("fault" + std::to_string(i) + ".example.test",
                                                        std::string("/p?fake=") + faults[i].mode));

    auto settled = [&](size_t i) {
        if (faults[i].error)
            return Page(i)->Browser().ShowsErrorPage() && !IsLoading(ViewOf(Page(i)));
        // A page with content; a drip is still coming, its first pieces already shown.
        return Text(i).find("http://fault") != std::string::npos && !Page(i)->Browser().ShowsErrorPage();
    };
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_TRUE(WaitUntil([&] { return settled(i); }, 60s)) << faults[i].mode << ": " << Text(i);
        // The tab says so too, and its tooltip why; a page still dripping in is busy.
        EXPECT_EQ(m_sheet->IsPageFailed(i), faults[i].error) << faults[i].mode;
        if (faults[i].error)
            EXPECT_EQ(m_sheet->GetTabTip(i),
                      Page(i)->Browser().FailReason() + "\n" + Page(i)->Browser().FailedAddress())
                << faults[i].mode;
        else
            EXPECT_EQ(m_sheet->GetTabTip(i), "") << faults[i].mode;
    }
    EXPECT_TRUE(ticker.KeptRunning()) << ticker.Report();

    group.SetStallTimeout(stallTimeout);
    EXPECT_TRUE(AllAt(Search("lamp")));
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_FALSE(m_sheet->IsPageFailed(i)) << "the next load takes the mark away: " << faults[i].mode;
        EXPECT_EQ(m_sheet->GetTabTip(i), "") << faults[i].mode;
    }
}

} // namespace
