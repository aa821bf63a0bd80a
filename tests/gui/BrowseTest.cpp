// The result sheet in a real window: nine real web views, the start page from the
// compiled-in resources, searches reaching the fake web, and the navigation commands.

#include "CBrowserSheet.h"
#include "GuiTestSupport.h"
#include "SheetFixture.h"
#include "Resources.h"
#include "SearchServices.h"
#include "ServicePages.h"
#include "SiteTable.h"
#include "WebContext.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <cstdint>
#include <set>

using namespace std::chrono_literals;
using guitest::FakeWeb;
using guitest::WaitUntil;

namespace {
using guitest::LoadedAt;
using guitest::SheetTest;
using guitest::ViewOf;

// This file's tests, in a suite of their own.
using BrowseTest = SheetTest;

TEST_F(BrowseTest, NinePagesInTabOrderEachShowingTheStartPageWithItsPicture)
{
    const char* titles[] = {"Regular Search", "Deal Finder", "Free Shipping",    "eBay Stores", "Want It Now",
                            "Giving Works",   "Reviews",     "Price Comparison", "Price Trend"};
    ASSERT_EQ(m_sheet->GetPageCount(), 9u);
    EXPECT_EQ(m_sheet->GetSelection(), 0);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(m_sheet->GetPageText(i), titles[i]);
        EXPECT_EQ(Page(i), m_sheet->GetPage(i));
        WebKitWebView* view = ViewOf(Page(i));
        EXPECT_EQ(guitest::RunScript(view, "document.title"), "Orrimax Vendrake");
        // The picture is decoded by the engine at its real size.
        EXPECT_TRUE(WaitUntil(
            [&] {
                return guitest::RunScript(view,
                                          "document.images[0].complete && document.images[0].naturalWidth + 'x' + "
                                          "document.images[0].naturalHeight") == "300x63";
            },
            5s));
        EXPECT_NE(guitest::RunScript(view, "document.body.innerText")
                      .find("To start, enter your keywords in the input box above and click the Search button"),
                  std::string::npos);
        EXPECT_FALSE(Page(i)->m_bCanGoBack);
        EXPECT_FALSE(Page(i)->m_bCanGoForward);
    }
    // The start page is no network request.
    EXPECT_TRUE(FakeWeb::Get().Requests().empty());
}

TEST_F(BrowseTest, RemotePagesCannotLoadTheStartPageResources)
{
    CBrowserBasePg* page = Page(0);
    page->Browser().Navigate2("http://www.example.test/");
    ASSERT_TRUE(WaitForNewPage(page, vendrake::StartPageAddress()));
    const std::string probe = "new Promise(done => { const i = new Image(); i.onload = () => done('loaded'); "
                              "i.onerror = () => done('refused'); i.src = '" +
        vendrake::StartPageAddress().substr(0, vendrake::StartPageAddress().size() - 3) + "2/321'; })";
    std::string answer;
    WebKitWebView* view = ViewOf(page);
    // evaluate_javascript does not await promises; poll a global the promise sets.
    guitest::RunScript(view, "window.__probe = ''; (" + probe + ").then(v => window.__probe = v); 0");
    ASSERT_TRUE(WaitUntil(
        [&] {
            answer = guitest::RunScript(view, "window.__probe");
            return !answer.empty();
        },
        10s));
    EXPECT_EQ(answer, "refused");
}

struct SearchCase {
    const char* name;
    size_t site;
    const char* keywords;
};

class SheetSearchTest : public SheetTest, public testing::WithParamInterface<SearchCase> { };

TEST_P(SheetSearchTest, ReachesTheNineServiceAddressesOncePageByPage)
{
    const SearchCase& c = GetParam();
    const std::string domain = vendrake::g_sites[c.site].pszDomain;
    m_sheet->Search({domain, c.keywords});
    // The busy cursor the search shows while it hands the loads out has ended on return.
    EXPECT_FALSE(wxIsBusy());

    std::vector<std::string> expected;
    for (const auto& service : vendrake::g_services)
        expected.push_back(service.rule(domain, c.keywords));
    ASSERT_TRUE(WaitUntil([&] {
        for (size_t i = 0; i < 9; ++i)
            if (!LoadedAt(Page(i), expected[i]))
                return false;
        return true;
    })) << "not every page reached its address";

    // Exactly these addresses, each once, and no other.
    std::multiset<std::string> received;
    for (const auto& r : FakeWeb::Get().Requests())
        if (r.path.rfind("/__fake/img", 0) != 0)
            received.insert(r.url);
    EXPECT_EQ(received, std::multiset<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(guitest::RequestsOverTheWrongProtocol(), std::vector<std::string>{});
    EXPECT_EQ(m_sheet->GetSelection(), 0) << "a search does not change the tab in front";
}

// Each site is new to the web process, and seven of the nine pages open it at once.
TEST_F(BrowseTest, SearchesOnEverySiteInTurnLoadEachPageOnce)
{
    for (const auto& site : vendrake::g_sites) {
        FakeWeb::Get().Clear();
        const std::string domain = site.pszDomain;
        m_sheet->Search({domain, "lamp"});
        std::vector<std::string> expected;
        for (const auto& service : vendrake::g_services)
            expected.push_back(service.rule(domain, "lamp"));
        ASSERT_TRUE(WaitUntil([&] {
            for (size_t i = 0; i < 9; ++i)
                if (!LoadedAt(Page(i), expected[i]))
                    return false;
            return true;
        })) << "not every page of "
            << domain << " loaded";
        std::multiset<std::string> received;
        for (const auto& r : FakeWeb::Get().Requests())
            if (r.path.rfind("/__fake/img", 0) != 0)
                received.insert(r.url);
        EXPECT_EQ(received, std::multiset<std::string>(expected.begin(), expected.end())) << domain;
        EXPECT_EQ(guitest::RequestsOverTheWrongProtocol(), std::vector<std::string>{}) << domain;
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, SheetSearchTest,
                         testing::Values(SearchCase{"UnitedStatesPlainWords", 0, "red bike"},
                                         SearchCase{"GermanyReservedCharacters", 7, "AT&T #2 50% a+b"},
                                         SearchCase{"BelgiumFrenchNonAscii", 4, "v\xC3\xA9lo \xF0\x9F\x9A\xB2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseTest, SwitchingTabsLoadsNothing)
{
    m_sheet->Search({"ebay.com", "lamp"});
    ASSERT_TRUE(WaitUntil([&] {
        for (size_t i = 0; i < 9; ++i)
            if (guitest::IsLoading(ViewOf(Page(i))))
                return false;
        return FakeWeb::Get().Requests().size() >= 9;
    }));
    const size_t before = FakeWeb::Get().Requests().size();
    std::vector<std::string> uris;
    for (size_t i = 0; i < 9; ++i)
        uris.push_back(guitest::CurrentUri(ViewOf(Page(i))));
    for (size_t tab : {3u, 8u, 0u})
        m_sheet->SetSelection(tab);
    // Switching is handled at once; a load it began would show in its view straight away.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(guitest::CurrentUri(ViewOf(Page(i))), uris[i]);
        EXPECT_FALSE(guitest::IsLoading(ViewOf(Page(i)))) << i;
    }
    EXPECT_EQ(FakeWeb::Get().Requests().size(), before);
}

TEST_F(BrowseTest, BackAndForwardFollowTheHistoryOfThePageInFront)
{
    CBrowserBasePg* page = Page(0);
    // No history yet: Go Back does nothing and reports nothing.
    m_sheet->GoBack();
    m_sheet->GoForward();
    EXPECT_EQ(guitest::CurrentUri(ViewOf(page)), vendrake::StartPageAddress());
    EXPECT_FALSE(guitest::IsLoading(ViewOf(page)));

    const std::string results = FakeWeb::Get().Url("shop.example.test", "/results");
    page->Browser().Navigate2(results);
    ASSERT_TRUE(WaitForNewPage(page, vendrake::StartPageAddress()));
    EXPECT_TRUE(page->m_bCanGoBack);
    EXPECT_FALSE(page->m_bCanGoForward);

    guitest::RunScript(ViewOf(page), "document.getElementById('next').click(); 0");
    ASSERT_TRUE(WaitForNewPage(page, results));
    EXPECT_NE(guitest::CurrentUri(ViewOf(page)).find("/next"), std::string::npos);

    m_sheet->GoBack();
    ASSERT_TRUE(WaitUntil([&] { return LoadedAt(page, results) && page->m_bCanGoForward; }));
    EXPECT_TRUE(page->m_bCanGoBack);

    m_sheet->GoForward();
    ASSERT_TRUE(WaitUntil([&] { return !page->m_bCanGoForward; }));

    // The other pages are untouched by commands on the page in front.
    EXPECT_FALSE(Page(1)->m_bCanGoBack);
}

TEST_F(BrowseTest, LinksThatAskForANewWindowOpenInTheSameTab)
{
    CBrowserBasePg* page = Page(2);
    m_sheet->SetSelection(2);
    const std::string results = FakeWeb::Get().Url("shop.example.test", "/results");
    page->Browser().Navigate2(results);
    ASSERT_TRUE(WaitForNewPage(page, vendrake::StartPageAddress()));

    guitest::RunScript(ViewOf(page), "document.getElementById('blank').click(); 0");
    ASSERT_TRUE(WaitForNewPage(page, results));
    EXPECT_NE(guitest::CurrentUri(ViewOf(page)).find("/blank-target"), std::string::npos);

    const std::string blank = guitest::CurrentUri(ViewOf(page));
    guitest::RunScript(ViewOf(page), "window.open('/opened'); 0");
    ASSERT_TRUE(WaitForNewPage(page, blank));
    EXPECT_NE(guitest::CurrentUri(ViewOf(page)).find("/opened"), std::string::npos);

    m_sheet->GoBack();
    EXPECT_TRUE(WaitUntil([&] { return LoadedAt(page, blank); }));
}

TEST_F(BrowseTest, APageThatFailsToLoadShowsItsErrorInItsOwnTabOnly)
{
    m_sheet->Search({"ebay.com", "lamp"});
    ASSERT_TRUE(
        WaitUntil([&] { return FakeWeb::Get().Requests().size() >= 9 && !guitest::IsLoading(ViewOf(Page(8))); }));
    const std::string second = guitest::CurrentUri(ViewOf(Page(1)));

    CBrowserBasePg* page = Page(0);
    page->Browser().Navigate2(FakeWeb::Get().Url("broken.example.test", "/__fake/reset"));
    ASSERT_TRUE(WaitUntil([&] {
        return !guitest::IsLoading(ViewOf(page)) &&
            guitest::RunScript(ViewOf(page), "document.body ? document.body.innerText : ''")
                .find("broken.example.test") != std::string::npos;
    })) << guitest::RunScript(ViewOf(page), "document.body ? document.body.innerText : ''");
    EXPECT_EQ(guitest::CurrentUri(ViewOf(Page(1))), second);
    EXPECT_FALSE(guitest::IsLoading(ViewOf(Page(1))));
}

TEST_F(BrowseTest, TheSheetEndsFourPixelsAndThePageEightInsideTheRoomItIsGiven)
{
    m_frame->SetClientSize(800, 565);
    // A window manager answers late.
    ASSERT_TRUE(WaitUntil([&] { return m_sheet->GetSize() == wxSize(796, 561); }, 5s))
        << m_sheet->GetSize().x << "x" << m_sheet->GetSize().y;
    EXPECT_EQ(m_sheet->GetPosition(), wxPoint(0, 0));
    CBrowserBasePg* page = m_sheet->GetActivePage();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const wxRect r = page->GetRect();
            return r.GetRight() + 1 == 792 && r.GetBottom() + 1 == 557;
        },
        3s))
        << "page rect " << page->GetRect().x << "," << page->GetRect().y << " " << page->GetRect().width << "x"
        << page->GetRect().height;
    // The browser fills the page below its label.
    wxWindow* browser = page->Browser().GetWindow();
    ASSERT_TRUE(WaitUntil(
        [&] {
            return browser->GetRect().GetBottomRight() + wxPoint(1, 1) ==
                wxPoint(page->GetClientSize().x, page->GetClientSize().y);
        },
        3s));
}

// A page whose command-state handler the test can call, as the browser would.
class ProbePage : public CServicePg {
public:
    ProbePage()
        : CServicePg(vendrake::Service::Regular)
    {
    }
    using CBrowserBasePg::CommandStateChangeExplorer1;
};

TEST(ResultPage, FlagsFollowCommandStateChange)
{
    ProbePage page;
    EXPECT_FALSE(page.m_bCanGoBack);
    EXPECT_FALSE(page.m_bCanGoForward);
    page.CommandStateChangeExplorer1(1, true);
    page.CommandStateChangeExplorer1(2, false);
    EXPECT_TRUE(page.m_bCanGoForward);
    EXPECT_FALSE(page.m_bCanGoBack);
    page.CommandStateChangeExplorer1(2, true);
    for (long other : {-1L, 0L, 3L}) {
        page.CommandStateChangeExplorer1(other, false);
        EXPECT_TRUE(page.m_bCanGoForward) << other;
        EXPECT_TRUE(page.m_bCanGoBack) << other;
    }
    // Today's address by default; the classic one when the classic set is chosen.
    EXPECT_EQ(page.GetSearchUrl("ebay.de", "x"),
              vendrake::CurrentSearchUrl(vendrake::Service::Regular, "ebay.de", "x"));
    page.SetAddressSet(vendrake::AddressSet::Classic);
    EXPECT_EQ(page.GetSearchUrl("ebay.de", "x"), vendrake::RegularSearchUrl("ebay.de", "x"));
}

TEST(ResultPage, BrowserCallsWithoutAWindowFail)
{
    CExplorer1 browser;
    EXPECT_THROW(browser.Navigate2("http://www.example.test/"), CBrowserError);
    EXPECT_THROW(browser.GoBack(), CBrowserError);
    EXPECT_THROW(browser.Refresh(), CBrowserError);
}

} // namespace
