// Today's eBay and the classic addresses, over the fake web's https: what each tab
// requests in each set, the page of a service or site eBay no longer runs, and the choice
// of the set in the View menu, kept across a restart.

#include "MainFrameFixture.h"
#include "SheetFixture.h"

#include "AddressSets.h"
#include "GonePage.h"
#include "Ids.h"
#include "Settings.h"

#include <webkit2/webkit2.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::FakeWeb;
using guitest::LoadedAt;
using guitest::MainFrameTest;
using guitest::SearchRequests;
using guitest::SheetTest;
using guitest::ViewOf;
using guitest::WaitUntil;
using vendrake::AddressSet;
using vendrake::Service;

constexpr size_t kWantItNow = 4;

// The page of the program's own that a tab shows where eBay has nothing live.
std::string GonePage(size_t tab, const std::string& domain, const std::string& keywords)
{
    return vendrake::GonePageAddress(static_cast<Service>(tab), domain, keywords);
}

// ---------------------------------------------------------------------------------------
// site x service x set -> the address each tab requests ("" where it requests nothing and
// shows the program's page instead).

struct AddressRow {
    const char* name;
    AddressSet set;
    const char* domain;
    const char* keywords;
    std::vector<std::string> requested; // in tab order
};

class AddressTableTest : public SheetTest, public testing::WithParamInterface<AddressRow> { };

TEST_P(AddressTableTest, EachTabRequestsTheAddressOfItsSetAndNothingElse)
{
    const AddressRow& row = GetParam();
    ASSERT_EQ(row.requested.size(), 9u);
    m_sheet->SetAddressSet(row.set);
    m_sheet->Search({row.domain, row.keywords});
    ASSERT_TRUE(WaitUntil([&] {
        for (size_t i = 0; i < 9; ++i) {
            const std::string& url = row.requested[i];
            if (!LoadedAt(Page(i), url.empty() ? GonePage(i, row.domain, row.keywords) : url))
                return false;
        }
        return true;
    })) << "not every tab loaded its page";
    std::multiset<std::string> expected;
    for (const std::string& url : row.requested)
        if (!url.empty())
            expected.insert(url);
    EXPECT_EQ(SearchRequests(), expected);
    // eBay's own sites answer over HTTP/2 where the engine reaches them directly.
    EXPECT_EQ(guitest::RequestsOverTheWrongProtocol(), std::vector<std::string>{});
    for (size_t i = 0; i < 9; ++i)
        EXPECT_FALSE(Page(i)->Browser().ShowsErrorPage()) << i;
}

std::vector<std::string> Classic(const char* domain, const char* keywords)
{
    std::vector<std::string> urls;
    for (const auto& service : vendrake::g_services)
        urls.push_back(service.rule(domain, keywords));
    return urls;
}

const AddressRow kAddressRows[] = {
    {"CurrentUnitedStates",
     AddressSet::Current,
     "ebay.com",
     "red bike",
     {"https://www.ebay.com/sch/i.html?_nkw=red%20bike&mkevt=1&mkcid=1&mkrid=711-53200-19255-0&campid=5336203178"
      "&toolid=10001&customid=",
      "https://www.ebay.com/sch/i.html?_nkw=red%20bike&LH_Auction=1&_sop=1",
      "https://www.ebay.com/sch/i.html?_nkw=red%20bike&LH_FS=1",
      "https://www.ebay.com/sch/i.html?_nkw=red%20bike&_fss=1&LH_SellerWithStore=1", "",
      "https://www.ebay.com/sch/i.html?_nkw=red%20bike&LH_Charity=1", "",
      "https://www.google.com/search?tbm=shop&q=red%20bike",
      "https://www.ebay.com/sch/i.html?_nkw=red%20bike&LH_Sold=1&LH_Complete=1&_sop=13"}},
    {"CurrentBelgiumFrenchReservedAndNonAscii",
     AddressSet::Current,
     "befr.ebay.be",
     "vélo & co",
     {"https://www.befr.ebay.be/sch/i.html?_nkw=v%C3%A9lo%20%26%20co&mkevt=1&mkcid=1&mkrid=1553-53471-19255-0"
      "&campid=5336203178&toolid=10001&customid=",
      "https://www.befr.ebay.be/sch/i.html?_nkw=v%C3%A9lo%20%26%20co&LH_Auction=1&_sop=1",
      "https://www.befr.ebay.be/sch/i.html?_nkw=v%C3%A9lo%20%26%20co&LH_FS=1",
      "https://www.befr.ebay.be/sch/i.html?_nkw=v%C3%A9lo%20%26%20co&_fss=1&LH_SellerWithStore=1", "",
      "https://www.befr.ebay.be/sch/i.html?_nkw=v%C3%A9lo%20%26%20co&LH_Charity=1", "",
      "https://www.kieskeurig.be/search?q=v%C3%A9lo%20%26%20co",
      "https://www.befr.ebay.be/sch/i.html?_nkw=v%C3%A9lo%20%26%20co&LH_Sold=1&LH_Complete=1&_sop=13"}},
    {"CurrentUnitedKingdom",
     AddressSet::Current,
     "ebay.co.uk",
     "tea",
     {"https://www.ebay.co.uk/sch/i.html?_nkw=tea&mkevt=1&mkcid=1&mkrid=710-53481-19255-0&campid=5336203178"
      "&toolid=10001&customid=",
      "https://www.ebay.co.uk/sch/i.html?_nkw=tea&LH_Auction=1&_sop=1",
      "https://www.ebay.co.uk/sch/i.html?_nkw=tea&LH_FS=1",
      "https://www.ebay.co.uk/sch/i.html?_nkw=tea&_fss=1&LH_SellerWithStore=1", "",
      "https://www.ebay.co.uk/sch/i.html?_nkw=tea&LH_Charity=1", "", "https://pricespy.co.uk/search?search=tea",
      "https://www.ebay.co.uk/sch/i.html?_nkw=tea&LH_Sold=1&LH_Complete=1&_sop=13"}},
    // eBay no longer runs India: only the price comparison, not eBay's, is requested.
    {"CurrentIndia",
     AddressSet::Current,
     "ebay.in",
     "red bike",
     {"", "", "", "", "", "", "", "https://www.google.co.in/search?tbm=shop&q=red%20bike", ""}},
    {"ClassicGermany", AddressSet::Classic, "ebay.de", "lamp", Classic("ebay.de", "lamp")},
    {"ClassicIndia", AddressSet::Classic, "ebay.in", "red bike", Classic("ebay.in", "red bike")},
};

INSTANTIATE_TEST_SUITE_P(Sets, AddressTableTest, testing::ValuesIn(kAddressRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The page of a service eBay retired.

// The link of the program's page, as the page has it.
std::string LiveLink(WebKitWebView* view)
{
    return guitest::RunScript(view, "document.getElementById('live').href");
}

// This file's tests, in a suite of their own.
using CurrentAddressesTest = SheetTest;

TEST_F(CurrentAddressesTest, ARetiredServiceSaysSoAndItsLinkLeadsToTheNearestLiveSearch)
{
    m_sheet->SetAddressSet(AddressSet::Current);
    m_sheet->Search({"ebay.de", "rotes Fahrrad"});
    CBrowserBasePg* page = Page(kWantItNow);
    const std::string gone = GonePage(kWantItNow, "ebay.de", "rotes Fahrrad");
    ASSERT_TRUE(WaitUntil([&] {
        for (size_t i = 0; i < 9; ++i)
            if (guitest::IsLoading(ViewOf(Page(i))) ||
                guitest::CurrentUri(ViewOf(Page(i))) == vendrake::StartPageAddress())
                return false;
        return LoadedAt(page, gone);
    }));
    const std::string live = vendrake::CurrentSearchUrl(Service::Regular, "ebay.de", "rotes Fahrrad");
    EXPECT_EQ(LiveLink(ViewOf(page)), live);
    EXPECT_EQ(guitest::RunScript(ViewOf(page), "document.querySelector('h1').textContent"),
              "eBay no longer offers Want It Now.");
    EXPECT_FALSE(Page(kWantItNow)->Browser().ShowsErrorPage());

    // A person brings the tab to the front and clicks the link: the live search loads.
    ASSERT_NO_FATAL_FAILURE(ClickTab(kWantItNow));
    // The link's middle, once the page is laid out in sight.
    std::string box;
    ASSERT_TRUE(WaitUntil([&] {
        box = gtk_widget_is_drawable(GTK_WIDGET(ViewOf(page)))
            ? guitest::RunScript(ViewOf(page),
                                 "(r => r.width > 0 ? [Math.round(r.left + r.width / 2),"
                                 " Math.round(r.top + r.height / 2)].join(',') : '')"
                                 "(document.getElementById('live').getBoundingClientRect())")
            : "";
        return !box.empty();
    })) << "the link was not laid out";
    const size_t comma = box.find(',');
    ASSERT_NE(comma, std::string::npos) << box;
    const wxPoint inPage(std::stoi(box.substr(0, comma)), std::stoi(box.substr(comma + 1)));
    FakeWeb::Get().Clear();
    wxUIActionSimulator sim;
    sim.MouseMove(page->Browser().GetWindow()->ClientToScreen(inPage));
    guitest::Pump(100ms);
    sim.MouseClick();
    EXPECT_TRUE(WaitUntil([&] { return LoadedAt(page, live); })) << guitest::CurrentUri(ViewOf(page));
    EXPECT_EQ(SearchRequests(), std::multiset<std::string>{live});

    // Back shows the program's page again, without a request.
    FakeWeb::Get().Clear();
    m_sheet->GoBack();
    EXPECT_TRUE(WaitUntil([&] { return LoadedAt(page, gone); }));
    EXPECT_EQ(LiveLink(ViewOf(page)), live);
    EXPECT_TRUE(SearchRequests().empty());
}

TEST_F(CurrentAddressesTest, AClassicAddressOfARetiredServiceThatFailsShowsWhatBecameOfIt)
{
    // The classic set requests the retired service's address as it always did; where it
    // no longer answers, the tab says the service is gone instead of showing an error.
    guitest::HostMode broken("wantitnow.ebay.com", "reset");
    m_sheet->Search({"ebay.com", "red bike"});
    CBrowserBasePg* page = Page(kWantItNow);
    const std::string classic = vendrake::WantItNowUrl("ebay.com", "red bike");
    ASSERT_TRUE(WaitUntil([&] { return page->Browser().ShowsErrorPage() && LoadedAt(page, classic); }));
    EXPECT_EQ(page->Browser().FailedAddress(), classic);
    EXPECT_EQ(guitest::RunScript(ViewOf(page), "document.querySelector('h1').textContent"),
              "eBay no longer offers Want It Now.");
    EXPECT_EQ(LiveLink(ViewOf(page)), vendrake::CurrentSearchUrl(Service::Regular, "ebay.com", "red bike"));

    // Refresh tries the classic address again; once it answers, its page shows.
    broken.End();
    FakeWeb::Get().Clear();
    ASSERT_NO_FATAL_FAILURE(ClickTab(kWantItNow));
    ASSERT_TRUE(WaitUntil([&] { return m_sheet->GetSelection() == int(kWantItNow); }, 5s));
    m_sheet->Refresh();
    EXPECT_TRUE(WaitUntil([&] { return !page->Browser().ShowsErrorPage() && LoadedAt(page, classic); }));
    EXPECT_EQ(SearchRequests().count(classic), 1u);
}

// ---------------------------------------------------------------------------------------
// The choice in the View menu, as a person makes it, and across a restart.

class AddressMenuTest : public MainFrameTest {
protected:
    bool Checked(int id) const
    {
        m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return m_frame->GetMenuBar()->FindItem(id)->IsChecked();
    }
    bool AllLoaded(AddressSet set, const std::string& keywords)
    {
        return WaitUntil([&] {
            for (size_t i = 0; i < 9; ++i) {
                const auto target = vendrake::GetSearchTarget(set, static_cast<Service>(i), "ebay.com", keywords);
                const std::string uri = target.url.empty() ? GonePage(i, "ebay.com", keywords) : target.url;
                if (guitest::CurrentUri(ViewOf(i)) != uri || guitest::IsLoading(ViewOf(i)))
                    return false;
            }
            return true;
        });
    }
};

TEST_F(AddressMenuTest, ASearchTypedInEachSetRequestsItsAddressesAndTheChoiceIsKept)
{
    // The fixture starts in the classic set; the menu says so.
    EXPECT_TRUE(Checked(ID_VIEW_ADDRESSES_CLASSIC));
    Choose('d');
    ASSERT_TRUE(WaitUntil([&] { return Checked(ID_VIEW_ADDRESSES_CURRENT); }, 5s));
    EXPECT_FALSE(Checked(ID_VIEW_ADDRESSES_CLASSIC));

    TypeAndSearch("red bike");
    ASSERT_TRUE(AllLoaded(AddressSet::Current, "red bike"));
    EXPECT_TRUE(SearchRequests().count(
        "https://www.ebay.com/sch/i.html?_nkw=red%20bike&mkevt=1&mkcid=1&mkrid=711-53200-19255-0&campid=5336203178"
        "&toolid=10001&customid="));
    EXPECT_EQ(SearchRequests().size(), 7u) << "two retired services request nothing";

    // Kept: the next start searches today's eBay.
    CloseFrame();
    StartFrame();
    EXPECT_TRUE(Checked(ID_VIEW_ADDRESSES_CURRENT));
    {
        const std::string text = guitest::SettingsText();
        EXPECT_NE(text.find("Addresses=current"), std::string::npos) << text;
    }
    TypeAndSearch("lamp");
    ASSERT_TRUE(AllLoaded(AddressSet::Current, "lamp"));

    // The classic choice searches the same keywords again, with the classic addresses.
    FakeWeb::Get().Clear();
    Choose('l');
    ASSERT_TRUE(AllLoaded(AddressSet::Classic, "lamp"));
    const auto classic = SearchUrls("ebay.com", "lamp");
    EXPECT_EQ(SearchRequests(), std::multiset<std::string>(classic.begin(), classic.end()));
    EXPECT_TRUE(Checked(ID_VIEW_ADDRESSES_CLASSIC));
}

TEST_F(AddressMenuTest, InGermanThePageOfARetiredServiceAndOfAClosedSiteSpeakGerman)
{
    auto german = RestartInGerman();
    Choose('a', 'a'); // "&Ansicht", "&Adressen des heutigen eBay"
    ASSERT_TRUE(WaitUntil([&] { return Checked(ID_VIEW_ADDRESSES_CURRENT); }, 5s));
    TypeAndSearch("lampe");
    ASSERT_TRUE(AllLoaded(AddressSet::Current, "lampe"));
    auto heading = [&](size_t tab) {
        return guitest::RunScript(ViewOf(tab), "document.querySelector('h1').textContent");
    };
    EXPECT_EQ(heading(kWantItNow), "eBay bietet Suchanzeigen nicht mehr an.");
    EXPECT_EQ(guitest::RunScript(ViewOf(kWantItNow), "document.getElementById('live').textContent"),
              "www.ebay.com nach \u201elampe\u201c durchsuchen");

    // India ("Indien"), chosen in the site list with the keys and searched with Enter.
    wxUIActionSimulator sim;
    wxUIActionSimulator().Char('l', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == View()->GetKeywordBox(); }, 3s));
    sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusInside(View()->GetSiteList()); }, 3s)) << FocusName();
    for (int i = 0; i < 8; ++i)
        sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return View()->GetSiteList()->GetStringSelection() == "Indien"; }, 3s));
    PressEnter();
    ASSERT_TRUE(WaitUntil([&] {
        return guitest::CurrentUri(ViewOf(1)) == GonePage(1, "ebay.in", "lampe") && !guitest::IsLoading(ViewOf(1));
    }));
    EXPECT_EQ(heading(1), "eBay betreibt keinen Marktplatz mehr in Indien.");

    CloseFrame();
    german.reset();
    StartFrame();
}

} // namespace
