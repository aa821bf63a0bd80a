#include "SearchHistory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vendrake {
namespace {

using Entries = std::vector<std::string>;

TEST(SearchHistoryTest, NewestFirstARepeatMovesToTheFrontAndTheOldestGoesBeyondTheLimit)
{
    SearchHistory history;
    for (const char* keywords : {"lamp", "red bike", "chair", "red bike"})
        EXPECT_TRUE(history.Add(keywords));
    EXPECT_EQ(history.Entries(), (Entries{"red bike", "chair", "lamp"}));
    EXPECT_TRUE(history.Add("Red Bike")) << "case makes other keywords";
    EXPECT_EQ(history.Entries().front(), "Red Bike");

    history.Clear();
    for (std::size_t i = 0; i < SearchHistory::kMaxEntries + 5; ++i)
        history.Add("item " + std::to_string(i));
    ASSERT_EQ(history.Entries().size(), SearchHistory::kMaxEntries);
    EXPECT_EQ(history.Entries().front(), "item 204");
    EXPECT_EQ(history.Entries().back(), "item 5");
    // A repeat at the limit moves; nothing else goes.
    history.Add("item 5");
    EXPECT_EQ(history.Entries().size(), SearchHistory::kMaxEntries);
    EXPECT_EQ(history.Entries().front(), "item 5");
    EXPECT_EQ(history.Entries().back(), "item 6");
}

struct Keywords {
    const char* name;
    std::string text;
    bool rememberable;
};

void PrintTo(const Keywords& keywords, std::ostream* out)
{
    *out << keywords.name;
}

class RememberableTest : public testing::TestWithParam<Keywords> { };

TEST_P(RememberableTest, OnlyWhatTheSettingsFileHoldsOnALineIsRemembered)
{
    SearchHistory history;
    history.Add("earlier");
    EXPECT_EQ(history.Add(GetParam().text), GetParam().rememberable);
    EXPECT_EQ(history.Entries().size(), GetParam().rememberable ? 2u : 1u);
}

const Keywords kKeywords[] = {
    {"Plain", "red bike", true},
    {"Symbols", "AT&T #2 pencil $HOME \"quoted\" back\\slash ;semi =eq", true},
    {"Utf8",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x9C\x93 \xF0\x9F\x9A\xB2",
     true},
    {"RightToLeft", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true},
    {"InnerTab", "red\tbike", false},
    {"InnerNewline", "red\nbike", false},
    {"Nul", std::string("red\0bike", 8), false},
    {"Delete",
     "red\x7f"
     "bike",
     false},
    {"InvalidUtf8", "red \xFF bike", false},
    {"Blank", "", false},
    {"LeadingSpace", " red", false},
    {"TrailingNoBreakSpace", "red\xC2\xA0", false},
    {"AtTheLimit", std::string(SearchHistory::kMaxEntryBytes, 'a'), true},
    {"PastTheLimit", std::string(SearchHistory::kMaxEntryBytes + 1, 'a'), false},
};
INSTANTIATE_TEST_SUITE_P(Keywords, RememberableTest, testing::ValuesIn(kKeywords),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchHistoryTest, AssigningStoredEntriesSkipsWhatIsUnusableAndKeepsTheOrder)
{
    SearchHistory history;
    history.Add("forgotten");
    history.Assign({"newest", "", "bad\x01", "newest", " padded ", "older", std::string(5000, 'x'), "oldest"});
    EXPECT_EQ(history.Entries(), (Entries{"newest", "older", "oldest"}));

    Entries many;
    for (int i = 0; i < 300; ++i)
        many.push_back("item " + std::to_string(i));
    history.Assign(many);
    ASSERT_EQ(history.Entries().size(), SearchHistory::kMaxEntries);
    EXPECT_EQ(history.Entries().back(), "item 199");
}

TEST(SearchHistoryTest, KeywordsThatDifferOnlyInRunsOfSpacesAreOneEntry)
{
    SearchHistory history;
    history.Add("red bike");
    history.Add("lamp");
    EXPECT_TRUE(history.Add("red   bike"));
    EXPECT_EQ(history.Entries(), (Entries{"red bike", "lamp"}));
    // Settings written before spaces were made one merge as they are read.
    history.Assign({"blue  cup", "blue cup", "a    b   c"});
    EXPECT_EQ(history.Entries(), (Entries{"blue cup", "a b c"}));
}

TEST(SearchHistoryTest, RemoveForgetsOneEntryAndLeavesTheOrder)
{
    SearchHistory history;
    history.Assign({"newest", "middle", "oldest"});
    EXPECT_TRUE(history.Remove("middle"));
    EXPECT_EQ(history.Entries(), (Entries{"newest", "oldest"}));
    EXPECT_FALSE(history.Remove("middle"));
    EXPECT_FALSE(history.Remove("Newest")) << "an entry is removed only as the list shows it";
    EXPECT_EQ(history.Entries().size(), 2u);
}

} // namespace
} // namespace vendrake
