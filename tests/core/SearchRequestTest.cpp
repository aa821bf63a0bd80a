#include "SearchRequest.h"
#include "SearchServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vendrake {
namespace {

using Events = std::vector<std::string>;

// A form that answers from plain fields and records, in order, every call made to it.
class FakeForm : public ISearchForm {
public:
    std::string keywordText;
    int selection = 0;
    long itemData = 0;
    mutable Events events;

    std::string GetKeywordText() const override
    {
        events.push_back("GetKeywordText");
        return keywordText;
    }
    int GetSiteSelection() const override
    {
        events.push_back("GetSiteSelection");
        return selection;
    }
    long GetSiteItemData(int position) const override
    {
        events.push_back("GetSiteItemData(" + std::to_string(position) + ")");
        return itemData;
    }
    void ShowMessage(const std::string& text) override { events.push_back("ShowMessage: " + text); }
    void SetFocusTo(Control control) override
    {
        events.push_back(control == Control::Keywords ? "SetFocusTo: Keywords" : "SetFocusTo: Site");
    }
};

struct Navigation {
    int position;
    std::string domain;
    std::string keywords;
};

class FakeSheet;

// A page that records its navigation in the sheet's log; one page may be told to fail.
class FakePage : public ISearchPage {
public:
    FakePage(FakeSheet& sheet, int position)
        : m_sheet(sheet)
        , m_position(position)
    {
    }
    bool failNext = false;
    void NavigateToSearch(std::string domain, std::string keywords) override;

private:
    FakeSheet& m_sheet;
    int m_position;
};

class FakeSheet : public ISearchSheet {
public:
    explicit FakeSheet(int pageCount)
    {
        for (int i = 0; i < pageCount; ++i) {
            pages.push_back(std::make_unique<FakePage>(*this, i));
        }
        reportedCount = pageCount;
    }

    std::vector<std::unique_ptr<FakePage>> pages;
    int reportedCount = 0;
    Events events;
    std::vector<Navigation> navigations;
    int beginCount = 0;
    int endCount = 0;

    int GetSearchPageCount() const override
    {
        ++m_countReads;
        return reportedCount;
    }
    ISearchPage& GetSearchPage(int position) override
    {
        events.push_back("GetSearchPage(" + std::to_string(position) + ")");
        if (position < 0 || position >= static_cast<int>(pages.size())) {
            throw std::invalid_argument("no page at this position");
        }
        return *pages[static_cast<std::size_t>(position)];
    }
    void BeginWaitCursor() override
    {
        ++beginCount;
        events.push_back("BeginWaitCursor");
    }
    void EndWaitCursor() override
    {
        ++endCount;
        events.push_back("EndWaitCursor");
    }
    int CountReads() const { return m_countReads; }

private:
    mutable int m_countReads = 0;
};

class PageFailure : public std::runtime_error {
public:
    PageFailure()
        : std::runtime_error("navigation failed")
    {
    }
};

void FakePage::NavigateToSearch(std::string domain, std::string keywords)
{
    m_sheet.events.push_back("NavigateToSearch(" + std::to_string(m_position) + ")");
    if (failNext) {
        throw PageFailure();
    }
    m_sheet.navigations.push_back({m_position, std::move(domain), std::move(keywords)});
}

FakeForm FormWith(std::string keywordText, int selection, long itemData)
{
    FakeForm form;
    form.keywordText = std::move(keywordText);
    form.selection = selection;
    form.itemData = itemData;
    return form;
}

// ---------------------------------------------------------------------------------------
// The request's refusals.

TEST(SearchRequestTest, EmptyKeywordsAreRefused)
{
    FakeForm form = FormWith("", 7, 7);
    FakeSheet sheet(9);
    EXPECT_FALSE(RunSearchRequest(form, sheet));
    EXPECT_EQ(form.events,
              (Events{"GetKeywordText", "ShowMessage: Please enter search keywords.", "SetFocusTo: Keywords"}));
    EXPECT_TRUE(sheet.events.empty());
}

TEST(SearchRequestTest, BlanksAndTabsOnlyAreRefusedAsEmpty)
{
    FakeForm form = FormWith(" \t  \t ", 0, 0);
    FakeSheet sheet(9);
    EXPECT_FALSE(RunSearchRequest(form, sheet));
    EXPECT_EQ(form.events,
              (Events{"GetKeywordText", "ShowMessage: Please enter search keywords.", "SetFocusTo: Keywords"}));
    EXPECT_TRUE(sheet.events.empty());
    EXPECT_EQ(sheet.beginCount, 0);
}

TEST(SearchRequestTest, EmptyKeywordsAndNoSiteGiveOnlyTheKeywordsMessage)
{
    FakeForm form = FormWith("\xC2\xA0 \xE3\x80\x80", -1, 0);
    FakeSheet sheet(9);
    EXPECT_FALSE(RunSearchRequest(form, sheet));
    // The site list is not even consulted, and the site message never shows.
    EXPECT_EQ(form.events,
              (Events{"GetKeywordText", "ShowMessage: Please enter search keywords.", "SetFocusTo: Keywords"}));
    EXPECT_TRUE(sheet.events.empty());
}

TEST(SearchRequestTest, MissingSiteIsRefused)
{
    FakeForm form = FormWith("red bike", -1, 0);
    FakeSheet sheet(9);
    EXPECT_FALSE(RunSearchRequest(form, sheet));
    EXPECT_EQ(
        form.events,
        (Events{"GetKeywordText", "GetSiteSelection", "ShowMessage: Please choose eBay Site.", "SetFocusTo: Site"}));
    EXPECT_TRUE(sheet.events.empty());
    EXPECT_EQ(sheet.beginCount, 0);
}

TEST(SearchRequestTest, MessageTextsAreExact)
{
    EXPECT_STREQ(kMsgEnterKeywords, "Please enter search keywords.");
    EXPECT_STREQ(kMsgChooseSite, "Please choose eBay Site.");
}

// ---------------------------------------------------------------------------------------
// The request's accepted cases.

TEST(SearchRequestTest, TrimmedKeywordsAndChosenDomainGoToEveryPage)
{
    FakeForm form = FormWith("  red bike  ", 7, 7);
    FakeSheet sheet(9);
    EXPECT_TRUE(RunSearchRequest(form, sheet));
    EXPECT_EQ(form.events, (Events{"GetKeywordText", "GetSiteSelection", "GetSiteItemData(7)"}));
    ASSERT_EQ(sheet.navigations.size(), 9u);
    for (const Navigation& n : sheet.navigations) {
        EXPECT_EQ(n.domain, "ebay.de");
        EXPECT_EQ(n.keywords, "red bike");
    }
    EXPECT_EQ(form.keywordText, "  red bike  "); // the box keeps what was typed
}

TEST(SearchRequestTest, NoBreakSpacesAtTheEndsAreTrimmed)
{
    FakeForm form = FormWith("\xC2\xA0red bike\xC2\xA0", 0, 0);
    FakeSheet sheet(1);
    EXPECT_TRUE(RunSearchRequest(form, sheet));
    ASSERT_EQ(sheet.navigations.size(), 1u);
    EXPECT_EQ(sheet.navigations[0].keywords, "red bike");
}

TEST(SearchRequestTest, ItemDataIsReadAtTheSelectedPosition)
{
    // The list may be sorted differently from the table: the item data, not the
    // position, names the row.
    FakeForm form = FormWith("x", 2, 15);
    FakeSheet sheet(1);
    EXPECT_TRUE(RunSearchRequest(form, sheet));
    EXPECT_EQ(form.events.back(), "GetSiteItemData(2)");
    ASSERT_EQ(sheet.navigations.size(), 1u);
    EXPECT_EQ(sheet.navigations[0].domain, "ebay.co.uk");
}

TEST(SearchRequestTest, NegativeItemDataMeansTheFirstSite)
{
    FakeForm form = FormWith("red bike", 4, -1);
    FakeSheet sheet(9);
    EXPECT_TRUE(RunSearchRequest(form, sheet));
    ASSERT_EQ(sheet.navigations.size(), 9u);
    EXPECT_EQ(sheet.navigations[0].domain, "ebay.com");
}

TEST(SearchRequestTest, ItemDataPastTheTableMeansTheFirstSite)
{
    for (const long itemData : {16L, 17L, 1000000L}) {
        FakeForm form = FormWith("red bike", 0, itemData);
        FakeSheet sheet(1);
        EXPECT_TRUE(RunSearchRequest(form, sheet));
        ASSERT_EQ(sheet.navigations.size(), 1u);
        EXPECT_EQ(sheet.navigations[0].domain, "ebay.com") << itemData;
    }
}

TEST(SearchRequestTest, PageFailurePassesOutOfTheRequest)
{
    FakeForm form = FormWith("red bike", 0, 0);
    FakeSheet sheet(9);
    sheet.pages[3]->failNext = true;
    EXPECT_THROW(RunSearchRequest(form, sheet), PageFailure);
    EXPECT_EQ(sheet.navigations.size(), 3u);
    EXPECT_EQ(sheet.beginCount, 1);
    EXPECT_EQ(sheet.endCount, 1);
}

// ---------------------------------------------------------------------------------------
// The fan-out.

TEST(FanOutSearchTest, AsksEveryPageInTabOrderUnderOneWaitCursor)
{
    FakeSheet sheet(9);
    FanOutSearch(sheet, "ebay.fr", "vélo rouge");

    Events expected{"BeginWaitCursor"};
    for (int i = 0; i < 9; ++i) {
        expected.push_back("GetSearchPage(" + std::to_string(i) + ")");
        expected.push_back("NavigateToSearch(" + std::to_string(i) + ")");
    }
    expected.push_back("EndWaitCursor");
    EXPECT_EQ(sheet.events, expected);

    ASSERT_EQ(sheet.navigations.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(sheet.navigations[static_cast<std::size_t>(i)].position, i);
        EXPECT_EQ(sheet.navigations[static_cast<std::size_t>(i)].domain, "ebay.fr");
        EXPECT_EQ(sheet.navigations[static_cast<std::size_t>(i)].keywords, "vélo rouge");
    }
    EXPECT_EQ(sheet.beginCount, 1);
    EXPECT_EQ(sheet.endCount, 1);
}

TEST(FanOutSearchTest, ReadsThePageCountAfreshBeforeEachPage)
{
    FakeSheet sheet(9);
    FanOutSearch(sheet, "ebay.com", "x");
    EXPECT_EQ(sheet.CountReads(), 10); // before each of the nine pages and once to stop
}

TEST(FanOutSearchTest, EmptySheetOnlyBeginsAndEndsTheCursor)
{
    FakeSheet sheet(0);
    FanOutSearch(sheet, "ebay.com", "red bike");
    EXPECT_EQ(sheet.events, (Events{"BeginWaitCursor", "EndWaitCursor"}));
    EXPECT_EQ(sheet.beginCount, 1);
    EXPECT_EQ(sheet.endCount, 1);
    EXPECT_TRUE(sheet.navigations.empty());
}

TEST(FanOutSearchTest, FailureAtTheFourthPageStopsAndPassesOut)
{
    FakeSheet sheet(9);
    sheet.pages[3]->failNext = true;
    EXPECT_THROW(FanOutSearch(sheet, "ebay.it", "bici"), PageFailure);

    ASSERT_EQ(sheet.navigations.size(), 3u); // pages 1 to 3 were sent
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet.navigations[static_cast<std::size_t>(i)].position, i);
        EXPECT_EQ(sheet.navigations[static_cast<std::size_t>(i)].domain, "ebay.it");
        EXPECT_EQ(sheet.navigations[static_cast<std::size_t>(i)].keywords, "bici");
    }
    Events expected{"BeginWaitCursor"};
    for (int i = 0; i < 4; ++i) {
        expected.push_back("GetSearchPage(" + std::to_string(i) + ")");
        expected.push_back("NavigateToSearch(" + std::to_string(i) + ")");
    }
    expected.push_back("EndWaitCursor"); // pages 5 to 9 never asked
    EXPECT_EQ(sheet.events, expected);
    EXPECT_EQ(sheet.beginCount, 1);
    EXPECT_EQ(sheet.endCount, 1);
}

TEST(FanOutSearchTest, MissingPagePassesOutAsInvalidArgument)
{
    FakeSheet sheet(2);
    sheet.reportedCount = 3;
    EXPECT_THROW(FanOutSearch(sheet, "ebay.com", "x"), std::invalid_argument);
    EXPECT_EQ(sheet.navigations.size(), 2u);
    EXPECT_EQ(sheet.endCount, 1);
}

// ---------------------------------------------------------------------------------------
// Request, fan-out and rules together: pages that build their addresses by the rules.

class RulePage : public ISearchPage {
public:
    explicit RulePage(Service service)
        : m_service(service)
    {
    }
    std::string lastUrl;
    void NavigateToSearch(std::string domain, std::string keywords) override
    {
        lastUrl = GetService(m_service).rule(domain, keywords);
    }

private:
    Service m_service;
};

class RuleSheet : public ISearchSheet {
public:
    RuleSheet()
    {
        for (std::size_t i = 0; i < kServiceCount; ++i) {
            pages.emplace_back(static_cast<Service>(i));
        }
    }
    std::vector<RulePage> pages;
    int GetSearchPageCount() const override { return static_cast<int>(pages.size()); }
    ISearchPage& GetSearchPage(int position) override { return pages.at(static_cast<std::size_t>(position)); }
    void BeginWaitCursor() override { }
    void EndWaitCursor() override { }
};

TEST(SearchRequestTest, OneSearchGivesNineAddresses)
{
    FakeForm form = FormWith("  red bike  ", 15, 15);
    RuleSheet sheet;
    ASSERT_TRUE(RunSearchRequest(form, sheet));
    const char* const expected[] = {
        "http://rover.ebay.com/rover/1/710-53481-19255-0/1?type=3&campid=5336203178"
        "&toolid=10001&customid=&satitle=red%20bike",
        "http://deals.ebay.co.uk/dlf/deals?MaxItems=16&browse=0&Query=red%20bike"
        "&CategoryId=0&MaxPrice=99999.00",
        "http://search.ebay.co.uk/search/search.dll?cgiurl2=http%3A%2F%2Fcgi.ebay.com%2Fws%2F"
        "&ffsh=1&from2=R8&satitle2=red%20bike&select=&submit2=Search",
        "http://stores.ebay.co.uk/stores/shopstores?MfcISAPICommand=&fp=&ht=&query=red%20bike"
        "&rd=on",
        "http://wantitnow.ebay.co.uk/ws/search/WantItNowSearch?sofocus=bs&sbrftog=1&fwts=2"
        "&satitle=red%20bike&sacat=-1%26catref%3DC6&fts=2&sargn=-1%26saslc%3D2",
        "http://search.ebay.co.uk/search/search.dll?cgiurl=http%3A%2F%2Fcgi.ebay.com%2Fws%2F"
        "&MfcISAPICommand=GetResult&SortProperty=MetaEndSort&ht=1&from=R4&ebaytag1=ebayreg"
        "&sacha=1&query=red%20bike",
        "http://search.reviews.ebay.co.uk/ws/UCSearch?satitle=red%20bike&ucc=b",
        "http://www.shopping.com/xFS?KW=red%20bike&CLT=SCH",
        "http://www.pricetrends.com/red-bike-s.htm",
    };
    for (std::size_t i = 0; i < kServiceCount; ++i) {
        EXPECT_EQ(sheet.pages[i].lastUrl, expected[i]) << i;
    }
}

} // namespace
} // namespace vendrake
