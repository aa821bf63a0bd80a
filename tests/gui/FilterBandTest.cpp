// The band of search filters, as a person uses it: prices typed and boxes ticked with the
// pointer, a search typed; what each of the nine tabs then requests through the fake
// web's https, what the tabs and the band say, and the filters kept across a restart.

#include "MainFrameFixture.h"

#include "AddressSets.h"
#include "CFilterBand.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::FakeWeb;
using guitest::MainFrameTest;
using guitest::SearchRequests;
using guitest::WaitUntil;

constexpr const char* kFilters = "&_udlo=10&_udhi=50.5&LH_BIN=1&LH_PrefLoc=1";

class FilterBandTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // View, Today's eBay Addresses: the fixture starts in the classic set.
        ASSERT_NO_FATAL_FAILURE(Choose('d'));
        ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetAddressSet() == vendrake::AddressSet::Current; }, 5s));
    }
    CFilterBand* Band() const { return View()->GetFilterBand(); }

    void Click(wxWindow* control)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(guitest::ScreenCenter(control->GetHandle()));
        guitest::Pump(50ms);
        sim.MouseClick();
        guitest::Pump(50ms);
    }
    void ClickAndType(wxTextCtrl* box, const char* text)
    {
        Click(box);
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == box; }, 3s));
        Type(text);
    }
};

TEST_F(FilterBandTest, FiltersSetOnceGoToEveryEbayTabAndAreKept)
{
    ASSERT_NO_FATAL_FAILURE(ClickAndType(Band()->GetPriceFrom(), "10"));
    ASSERT_NO_FATAL_FAILURE(ClickAndType(Band()->GetPriceTo(), "50,5"));
    Click(Band()->GetBuyItNow());
    Click(Band()->GetInSiteCountry());
    ASSERT_TRUE(WaitUntil([&] { return Band()->GetInSiteCountry()->GetValue(); }, 3s));
    EXPECT_TRUE(Band()->GetBuyItNow()->GetValue());
    EXPECT_EQ(Band()->GetState()->GetLabel(), "Filters on");

    FakeWeb::Get().Clear();
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("lego"));
    const std::string ebay = "https://www.ebay.com/sch/i.html?_nkw=lego";
    const std::vector<std::string> expected = {
        ebay + kFilters + "&mkevt=1&mkcid=1&mkrid=711-53200-19255-0&campid=5336203178&toolid=10001&customid=",
        ebay + "&_sop=1" + kFilters,
        ebay + "&LH_FS=1" + kFilters,
        ebay + "&_fss=1&LH_SellerWithStore=1" + kFilters,
        ebay + "&LH_Charity=1" + kFilters,
        "https://www.google.com/search?tbm=shop&q=lego",
        ebay + "&LH_Sold=1&LH_Complete=1&_sop=13" + kFilters,
    };
    ASSERT_TRUE(WaitUntil([&] { return SearchRequests().size() >= expected.size(); }))
        << SearchRequests().size() << " requests";
    EXPECT_EQ(SearchRequests(), std::multiset<std::string>(expected.begin(), expected.end()));
    for (const std::string& url : SearchRequests())
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;

    // Each filtered tab says so; the comparison, not eBay's, is not filtered.
    const wxString filtered = "Filtered: price 10 to 50.5, Buy It Now only, in the site's country";
    for (size_t tab : {0, 1, 2, 3, 5, 8})
        EXPECT_TRUE(Sheet()->GetResultPage(tab)->GetDescription().EndsWith(filtered))
            << tab << ": " << Sheet()->GetResultPage(tab)->GetDescription();
    EXPECT_EQ(Sheet()->GetResultPage(7)->GetDescription().Find("Filtered"), wxNOT_FOUND);

    // Kept across a restart, in the settings.
    CloseFrame();
    const std::string text = guitest::SettingsText();
    for (const char* line : {"PriceFrom=10", "PriceTo=50.5", "BuyItNowOnly=1", "InSiteCountry=1", "Condition=any"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    StartFrame();
    EXPECT_EQ(Band()->GetPriceFrom()->GetValue(), "10");
    EXPECT_EQ(Band()->GetPriceTo()->GetValue(), "50.5");
    EXPECT_TRUE(Band()->GetBuyItNow()->GetValue());
}

TEST_F(FilterBandTest, APriceNoSiteCanSearchIsSaidAndNothingIsRequested)
{
    ASSERT_NO_FATAL_FAILURE(ClickAndType(Band()->GetPriceFrom(), "50"));
    ASSERT_NO_FATAL_FAILURE(ClickAndType(Band()->GetPriceTo(), "10"));
    FakeWeb::Get().Clear();
    guitest::MessageBoxAnswerer answer(WXK_RETURN);
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("lego"));
    ASSERT_TRUE(WaitUntil([&] { return !answer.Seen().empty(); }, 5s));
    EXPECT_EQ(answer.Seen().front(), "The lowest price is higher than the highest price.");
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == Band()->GetPriceFrom(); }, 5s));
    EXPECT_TRUE(SearchRequests().empty());
    EXPECT_EQ(Band()->GetPriceTo()->GetValue(), "10") << "what was typed stays";
}

TEST_F(FilterBandTest, TheClassicAddressesIgnoreTheFiltersAndSaySo)
{
    ASSERT_NO_FATAL_FAILURE(ClickAndType(Band()->GetPriceFrom(), "10"));
    ASSERT_NO_FATAL_FAILURE(Choose('l')); // View, Classic Addresses
    ASSERT_TRUE(WaitUntil([&] { return !Band()->GetPriceFrom()->IsEnabled(); }, 5s));
    EXPECT_EQ(Band()->GetState()->GetLabel(), "The classic addresses ignore these filters.");
    FakeWeb::Get().Clear();
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("lego"));
    const std::vector<std::string> classic = SearchUrls("ebay.com", "lego");
    ASSERT_TRUE(WaitForPages(classic));
    EXPECT_EQ(SearchRequests(), std::multiset<std::string>(classic.begin(), classic.end()));
    EXPECT_EQ(Band()->GetPriceFrom()->GetValue(), "10") << "kept for today's addresses";
}

} // namespace
