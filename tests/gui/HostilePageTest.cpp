// Hostile pages, served by the fake web for a search service's own address: one row per
// page, with what the program must make of it. Each row searches as a person does and
// checks the tab the page lands in, the other eight tabs and the status bar.

#include "BrowseEvents.h"
#include "SearchServices.h"
#include "SheetFixture.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

using namespace guitest;

enum class Outcome {
    // The page ends the web process the tabs share: its tab shows an error page saying
    // so and is not reloaded; the other tabs show their results.
    EndsTheProcess,
};

struct HostilePage {
    const char* name;
    size_t tab;       // the service whose host answers with the page (a host of its own)
    const char* mode; // the fake web's answer for that host
    Outcome outcome;
};

std::string HostOf(const std::string& url)
{
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    std::string host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    if (uri)
        g_uri_unref(uri);
    return host;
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
        m_frame->Bind(EVT_VENDRAKE_STATUS, [this](wxCommandEvent& e) { m_notices.push_back(e.GetString().utf8_string()); });
    }
    void TearDown() override
    {
        FakeWeb::Get().SetHostMode(m_host, "");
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

    std::vector<std::string> m_urls;
    std::string m_host;
    std::vector<std::string> m_notices;
};

void HostilePageTest::ExpectEndsTheProcess()
{
    const size_t tab = GetParam().tab;
    CBrowserBasePg* page = Page(tab);
    ASSERT_TRUE(WaitUntil([&] { return page->m_browser.ShowsErrorPage() && !IsLoading(ViewOf(page)); }, 30s))
        << "the tab of the page did not settle on an error page" << Tabs();
    ASSERT_TRUE(WaitUntil([&] { return OthersShowResults(tab); }, 30s)) << "the other tabs did not come back" << Tabs();
    EXPECT_EQ(page->m_browser.FailedAddress(), m_urls[tab]);
    EXPECT_NE(Text(tab).find("ended the web process"), std::string::npos) << Text(tab);
    // Found, and kept from ending the process again: at most one load more than the search's.
    EXPECT_LE(RequestsFor(m_urls[tab]), 2u);
    // It stays that way: no reload comes later.
    Pump(2s);
    EXPECT_TRUE(page->m_browser.ShowsErrorPage());
    EXPECT_LE(RequestsFor(m_urls[tab]), 2u);
    EXPECT_TRUE(OthersShowResults(tab));
}

TEST_P(HostilePageTest, IsHeldInItsTab)
{
    m_sheet->Search("ebay.com", kKeywords);
    switch (GetParam().outcome) {
    case Outcome::EndsTheProcess:
        ExpectEndsTheProcess();
        break;
    }
}

const HostilePage kHostilePages[] = {
    {"RedirectToFile", 0, "redirect:file:///etc/passwd", Outcome::EndsTheProcess},
    {"RedirectToFileBehind", 6, "redirect:file:///etc/passwd", Outcome::EndsTheProcess},
};

INSTANTIATE_TEST_SUITE_P(Pages, HostilePageTest, testing::ValuesIn(kHostilePages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
