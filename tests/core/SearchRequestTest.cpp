#include "SearchRequest.h"
#include "SearchServices.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace vendrake {
namespace {

using vendrake::test::PrintTo;

using Control = SearchRefusal::Control;

// What the form does with its input: searches `domain` for `keywords`, or shows
// `message` and moves the focus to `focus`, searching nothing.
struct RequestCase {
    const char* name;
    std::string keywordText;
    std::optional<long> site;
    const char* message; // nullptr: searched
    Control focus;
    const char* domain;
    const char* keywords;
};

constexpr auto kKeywords = Control::Keywords;
constexpr auto kSite = Control::Site;

const RequestCase kRequestCases[] = {
    // The refusals.
    {"EmptyKeywordsAreRefused", "", 7L, kMsgEnterKeywords, kKeywords, nullptr, nullptr},
    {"BlanksAndTabsOnlyAreRefusedAsEmpty", " \t  \t ", 0L, kMsgEnterKeywords, kKeywords, nullptr, nullptr},
    // The site list is not looked at: with neither input given, only this message shows.
    {"EmptyKeywordsAndNoSiteGiveOnlyTheKeywordsMessage", "\xC2\xA0 \xE3\x80\x80", std::nullopt, kMsgEnterKeywords,
     kKeywords, nullptr, nullptr},
    {"MissingSiteIsRefused", "red bike", std::nullopt, kMsgChooseSite, kSite, nullptr, nullptr},
    // The searches.
    {"TrimmedKeywordsAndChosenDomain", "  red bike  ", 7L, nullptr, kKeywords, "ebay.de", "red bike"},
    {"NoBreakSpacesAtTheEndsAreTrimmed", "\xC2\xA0red bike\xC2\xA0", 0L, nullptr, kKeywords, "ebay.com", "red bike"},
    {"InnerBlanksStay", "\tred  \t bike ", 0L, nullptr, kKeywords, "ebay.com", "red  \t bike"},
    // The list may be sorted differently from the table: the item data, not the
    // position, names the row.
    {"ItemDataNamesTheSite", "x", 15L, nullptr, kKeywords, "ebay.co.uk", "x"},
    {"NegativeItemDataMeansTheFirstSite", "red bike", -1L, nullptr, kKeywords, "ebay.com", "red bike"},
    {"ItemDataJustPastTheTableMeansTheFirstSite", "red bike", 16L, nullptr, kKeywords, "ebay.com", "red bike"},
    {"ItemDataPastTheTableMeansTheFirstSite", "red bike", 17L, nullptr, kKeywords, "ebay.com", "red bike"},
    {"ItemDataFarPastTheTableMeansTheFirstSite", "red bike", 1000000L, nullptr, kKeywords, "ebay.com", "red bike"},
};

class SearchRequestTest : public testing::TestWithParam<RequestCase> { };

TEST_P(SearchRequestTest, InputGivesTheRequestOrTheRefusal)
{
    const RequestCase& c = GetParam();
    const auto outcome = ReadSearchRequest({c.keywordText, c.site});
    if (c.message) {
        ASSERT_TRUE(std::holds_alternative<SearchRefusal>(outcome)) << "searched: nothing should have been";
        const SearchRefusal& refusal = std::get<SearchRefusal>(outcome);
        EXPECT_STREQ(refusal.message, c.message);
        EXPECT_EQ(refusal.focus, c.focus);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<SearchRequest>(outcome)) << std::get<SearchRefusal>(outcome).message;
    EXPECT_EQ(std::get<SearchRequest>(outcome), (SearchRequest{c.domain, c.keywords}));
}

INSTANTIATE_TEST_SUITE_P(Input, SearchRequestTest, testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchRequestMessageTest, MessageTextsAreExact)
{
    EXPECT_STREQ(kMsgEnterKeywords, "Please enter search keywords.");
    EXPECT_STREQ(kMsgChooseSite, "Please choose eBay Site.");
}

// The request and the rules together: one search gives the nine pages' addresses.
TEST(SearchRequestRulesTest, OneSearchGivesNineAddresses)
{
    const auto outcome = ReadSearchRequest({"  red bike  ", 15L});
    ASSERT_TRUE(std::holds_alternative<SearchRequest>(outcome));
    const SearchRequest& request = std::get<SearchRequest>(outcome);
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
        EXPECT_EQ(GetService(static_cast<Service>(i)).rule(request.domain, request.keywords), expected[i]) << i;
    }
}

} // namespace
} // namespace vendrake
