#include "TemplateSearch.h"

#include "TextUtil.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vendrake {
namespace {

using vendrake::test::PrintTo;

constexpr const char* kSold = "https://www.{domain}/sch/i.html?_nkw={keywords}&LH_Sold=1&LH_Complete=1";

// ---------------------------------------------------------------------------------------
// An address template -> sound, or what the dialog says is wrong with it.

struct AddressCase {
    const char* name;
    std::string address;
    const char* problem; // nullptr when sound
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.name;
}

class CheckTemplateAddressTest : public ::testing::TestWithParam<AddressCase> { };

TEST_P(CheckTemplateAddressTest, AcceptsOnlyAnHttpAddressWithTheKeywordsInTheQuery)
{
    const AddressCase& c = GetParam();
    const char* problem = CheckTemplateAddress(c.address);
    EXPECT_STREQ(problem, c.problem);
}

const char* const kScheme = "The address must begin with http:// or https://.";
const char* const kNoHost = "The address needs a host name after http:// or https://.";
const char* const kBadHost = "The host name may hold only letters, digits, dots, hyphens, {domain} and a port.";
const char* const kNotInQuery = "{keywords} may stand only in the query, after \"?\".";
const char* const kNoKeywords = "The address must contain {keywords}.";
const char* const kBraces = "Only {keywords} and {domain} may stand in braces.";
const char* const kCharacters =
    "The address may hold only printable ASCII characters, without spaces; write others percent-encoded.";

const AddressCase kAddressCases[] = {
    {"EbaySold", kSold, nullptr},
    {"PlainHttpOtherHostWithPort", "http://shop.example:8080/find?q={keywords}", nullptr},
    {"SchemeInAnyCase", "HTTPS://Example.COM/?q={keywords}", nullptr},
    {"KeywordsTwiceAndInTheFragment", "https://a.example/s?q={keywords}#{keywords}", nullptr},
    {"DomainInThePath", "https://a.example/{domain}/s?q={keywords}", nullptr},
    {"Javascript", "javascript:alert(1)//?{keywords}", kScheme},
    {"File", "file:///etc/passwd?{keywords}", kScheme},
    {"Ftp", "ftp://a.example/?q={keywords}", kScheme},
    {"NoScheme", "www.ebay.de/sch/i.html?_nkw={keywords}", kScheme},
    {"SchemeOnly", "https://", kNoHost},
    {"EmptyHost", "https:///s?q={keywords}", kNoHost},
    {"PortWithoutHost", "https://:80/s?q={keywords}", kNoHost},
    {"UserInfo", "https://me@a.example/s?q={keywords}", kBadHost},
    {"BadPort", "https://a.example:http/s?q={keywords}", kBadHost},
    {"KeywordsInTheHost", "https://{keywords}.example/s?q=1", kBadHost},
    {"KeywordsInThePath", "https://a.example/search/{keywords}", kNotInQuery},
    {"KeywordsOnlyInTheFragment", "https://a.example/s#{keywords}", kNotInQuery},
    {"NoKeywords", "https://www.{domain}/sch/i.html?_nkw=bike", kNoKeywords},
    {"MisspelledField", "https://a.example/s?q={keyword}", kBraces},
    {"LoneBrace", "https://a.example/s?q={keywords}&x=}", kBraces},
    {"Space", "https://a.example/s?q={keywords} x", kCharacters},
    {"Newline", "https://a.example/s?q={keywords}\n", kCharacters},
    {"NonAscii", "https://a.example/s\xC3\xA9?q={keywords}", kCharacters},
    {"Empty", "", kScheme},
    {"TooLong", "https://a.example/s?q={keywords}&x=" + std::string(kMaxTemplateAddress, 'x'),
     "The address is too long."},
};
INSTANTIATE_TEST_SUITE_P(Addresses, CheckTemplateAddressTest, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TitleCase {
    const char* name;
    std::string title;
    bool sound;
};

class CheckTemplateTitleTest : public ::testing::TestWithParam<TitleCase> { };

TEST_P(CheckTemplateTitleTest, AcceptsAShortTrimmedTitle)
{
    const TitleCase& c = GetParam();
    EXPECT_EQ(CheckTemplateTitle(c.title) == nullptr, c.sound);
}

const TitleCase kTitleCases[] = {
    {"Plain", "Sold listings", true},
    {"NonAscii", "Verkaufte Artikel \xE2\x9C\x93", true},
    {"Longest", std::string(kMaxTemplateTitle, 't'), true},
    {"Empty", "", false},
    {"Spaces", "   ", false},
    {"LeadingSpace", " Sold", false},
    {"TooLong", std::string(kMaxTemplateTitle + 1, 't'), false},
    {"Tab", "Sold\tlistings", false},
    {"BrokenUtf8", "Sold \xC3", false},
};
INSTANTIATE_TEST_SUITE_P(Titles, CheckTemplateTitleTest, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Hostile keywords: whatever they hold, the scheme, host and path are the template's and
// the keywords arrive encoded in their place.

struct KeywordsCase {
    const char* name;
    const char* keywords;
    const char* encoded;
};

class ExpandTemplateTest : public ::testing::TestWithParam<KeywordsCase> { };

// The address up to its query: scheme, host and path.
std::string BeforeQuery(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

TEST_P(ExpandTemplateTest, KeywordsCannotReachTheSchemeHostOrPath)
{
    const KeywordsCase& c = GetParam();
    for (const char* address : {kSold, "http://a.example:81/{domain}/s?q={keywords}&f=1#top"}) {
        ASSERT_EQ(CheckTemplateAddress(address), nullptr) << address;
        const std::string url = ExpandTemplate(address, "ebay.de", c.keywords);
        const std::string plain = ExpandTemplate(address, "ebay.de", "");
        EXPECT_EQ(BeforeQuery(url), BeforeQuery(plain)) << url;
        // The keywords stand only where the template put them, encoded as the rules encode.
        const std::string field = "{keywords}";
        std::string expected = std::string(address);
        expected.replace(expected.find("{domain}"), 8, "ebay.de");
        expected.replace(expected.find(field), field.size(), c.encoded);
        EXPECT_EQ(url, expected);
        EXPECT_EQ(PercentEncode(c.keywords), c.encoded);
    }
}

const KeywordsCase kKeywordsCases[] = {
    {"Plain", "red bike", "red%20bike"},
    {"Ampersand", "AT&T&LH_Sold=0", "AT%26T%26LH_Sold%3D0"},
    {"Hash", "#2 pencil", "%232%20pencil"},
    {"Slash", "../../admin", "..%2F..%2Fadmin"},
    {"Question", "why?x=1", "why%3Fx%3D1"},
    {"Percent", "100%25 cotton", "100%2525%20cotton"},
    {"NonAscii", "vélo 自転車", "v%C3%A9lo%20%E8%87%AA%E8%BB%A2%E8%BB%8A"},
    {"DomainField", "{domain}", "%7Bdomain%7D"},
    {"KeywordsField", "{keywords}", "%7Bkeywords%7D"},
    {"AnotherAddress", "https://evil.example/", "https%3A%2F%2Fevil.example%2F"},
};
INSTANTIATE_TEST_SUITE_P(Keywords, ExpandTemplateTest, ::testing::ValuesIn(kKeywordsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExpandTemplateTest, FillsEveryFieldOfTheTemplate)
{
    EXPECT_EQ(ExpandTemplate("https://{domain}/s?q={keywords}&again={keywords}#{domain}", "ebay.co.uk", "a b"),
              "https://ebay.co.uk/s?q=a%20b&again=a%20b#ebay.co.uk");
}

// ---------------------------------------------------------------------------------------
// The settings' entry: "<address> <title>".

struct EntryCase {
    const char* name;
    const char* entry;
    bool sound;
    const char* title;
    const char* address;
};

class ParseTemplateEntryTest : public ::testing::TestWithParam<EntryCase> { };

TEST_P(ParseTemplateEntryTest, ReadsASoundEntryAndDropsADamagedOne)
{
    const EntryCase& c = GetParam();
    std::string why;
    const auto search = ParseTemplateEntry(c.entry, why);
    ASSERT_EQ(search.has_value(), c.sound) << why;
    if (c.sound) {
        EXPECT_EQ(search->title, c.title);
        EXPECT_EQ(search->address, c.address);
        EXPECT_EQ(FormatTemplateEntry(*search), c.entry);
    } else {
        EXPECT_NE(why, "");
    }
}

const EntryCase kEntryCases[] = {
    {"Sold", "https://www.{domain}/sch/i.html?_nkw={keywords}&LH_Sold=1 Sold listings", true, "Sold listings",
     "https://www.{domain}/sch/i.html?_nkw={keywords}&LH_Sold=1"},
    {"NoTitle", "https://a.example/s?q={keywords}", false, "", ""},
    {"EmptyTitle", "https://a.example/s?q={keywords} ", false, "", ""},
    {"TitleFirst", "Sold https://a.example/s?q={keywords}", false, "", ""},
    {"OtherScheme", "javascript:x?{keywords} Run", false, "", ""},
    {"KeywordsInHost", "https://{keywords}.example/?q=1 Host", false, "", ""},
    {"Empty", "", false, "", ""},
};
INSTANTIATE_TEST_SUITE_P(Entries, ParseTemplateEntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vendrake
