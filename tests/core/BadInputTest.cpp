// Hostile and malformed keywords on their way to the nine address rules: very long text,
// control characters and NUL, bytes that are not UTF-8, right-to-left text and emoji
// sequences. Each row says what trimming leaves; every rule must then build an address
// that UrlCheck.h reads back to exactly those bytes, on the service's own host.

#include "SearchRequest.h"
#include "SearchServices.h"
#include "SiteTable.h"
#include "TextUtil.h"
#include "UrlCheck.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vendrake {
namespace {

std::string Repeat(std::string_view unit, std::size_t count)
{
    std::string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

std::string Bytes(std::string_view text)
{
    return std::string(text);
}

// Short texts in full (non-printable bytes as \xNN), long ones by size only.
std::string Show(const std::string& text)
{
    if (text.size() > 120) {
        return "<" + std::to_string(text.size()) + " bytes>";
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown = "\"";
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
            shown += ch;
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0Fu];
        }
    }
    return shown + "\"";
}

::testing::AssertionResult SameBytes(const std::string& got, const std::string& want)
{
    if (got == want) {
        return ::testing::AssertionSuccess();
    }
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) {
        ++at;
    }
    return ::testing::AssertionFailure() << "got " << Show(got) << ", want " << Show(want)
                                         << ", first difference at byte " << at;
}

// A text written as head + unit repeated count times + tail, so that the long rows are
// built only by the tests that use them and not at every start of the test program.
class Text {
public:
    Text(const char* whole)
        : m_head(whole)
    {
    }
    Text(std::string whole)
        : m_head(std::move(whole))
    {
    }
    Text(std::string head, std::string_view unit, std::size_t count, std::string tail = {})
        : m_head(std::move(head))
        , m_unit(unit)
        , m_count(count)
        , m_tail(std::move(tail))
    {
    }

    std::string Build() const { return m_head + Repeat(m_unit, m_count) + m_tail; }

private:
    std::string m_head;
    std::string_view m_unit; // a string literal
    std::size_t m_count = 0;
    std::string m_tail;
};

struct BadInputCase {
    const char* name;
    Text text;    // as typed
    Text trimmed; // what TrimKeywords must leave
};

void PrintTo(const BadInputCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string AllControlsAndDelete()
{
    std::string text = "a";
    for (char ch = 0x01; ch <= 0x1F; ++ch) {
        text += ch;
    }
    return text +
        "\x7F"
        "b";
}

// Hebrew "red bicycles", Arabic "red bicycle".
const std::string kHebrew = "\xD7\x90\xD7\x95\xD7\xA4\xD7\xA0\xD7\x99\xD7\x99\xD7\x9D "
                            "\xD7\x90\xD7\x93\xD7\x95\xD7\x9E\xD7\x99\xD7\x9D";
const std::string kArabic = "\xD8\xAF\xD8\xB1\xD8\xA7\xD8\xAC\xD8\xA9 "
                            "\xD8\xAD\xD9\x85\xD8\xB1\xD8\xA7\xD8\xA1";
const std::string kRlo = "\xE2\x80\xAE"; // U+202E RIGHT-TO-LEFT OVERRIDE
const std::string kPdf = "\xE2\x80\xAC"; // U+202C POP DIRECTIONAL FORMATTING
const std::string kRlm = "\xE2\x80\x8F"; // U+200F RIGHT-TO-LEFT MARK
const std::string kZwj = "\xE2\x80\x8D"; // U+200D ZERO WIDTH JOINER
// Man, woman, girl, boy joined by ZWJ into one family emoji.
const std::string kFamily =
    "\xF0\x9F\x91\xA8" + kZwj + "\xF0\x9F\x91\xA9" + kZwj + "\xF0\x9F\x91\xA7" + kZwj + "\xF0\x9F\x91\xA6";
// White flag, VS16, ZWJ, rainbow.
const std::string kRainbowFlag = "\xF0\x9F\x8F\xB3\xEF\xB8\x8F" + kZwj + "\xF0\x9F\x8C\x88";

const BadInputCase kBadInputCases[] = {
    // Length.
    {"Ascii100000", {"", "a", 100000}, {"", "a", 100000}},
    {"Words100000InBlanks", {"  ", "ab ", 33333, "x \t"}, {"", "ab ", 33333, "x"}},
    {"TwoByteLetters100000", {"", "\xC3\xA9", 100000}, {"", "\xC3\xA9", 100000}},
    {"Emoji100000", {"", "\xF0\x9F\x9A\xB2", 100000}, {"", "\xF0\x9F\x9A\xB2", 100000}},
    {"Blanks100000", {"", " ", 100000}, {""}},
    {"IdeographicSpaces100000", {"", "\xE3\x80\x80", 100000}, {""}},
    {"InvalidBytes100000", {"", "\xFF", 100000}, {"", "\xFF", 100000}},
    {"ContinuationAfter100000Blanks", {"", " ", 100000, "\x80\t"}, {"\x80"}},

    // NUL and the other control characters: only U+0009..U+000D are white space.
    {"NulInside", Bytes({"red\0bike", 8}), Bytes({"red\0bike", 8})},
    {"NulAtBothEnds", Bytes({"\0 red \0", 7}), Bytes({"\0 red \0", 7})},
    {"NulAmidBlanks", Bytes({" \0 ", 3}), Bytes({"\0", 1})},
    {"NulThenAmpersandParameter", Bytes({"x\0&campid=1", 11}), Bytes({"x\0&campid=1", 11})},
    {"AllC0ControlsAndDelete", AllControlsAndDelete(), AllControlsAndDelete()},
    {"ControlsAtTheEnds", "\x01\tx\r\x1F", "\x01\tx\r\x1F"},
    {"WhiteSpaceControlsTrimmed", "\t\n\v\f\r x \r\f\v\n\t", "x"},
    {"SeparatorsAndDeleteKept", "\x1C x \x7F", "\x1C x \x7F"},
    {"TerminalEscapes", "\x1B[31mred\x1B[0m", "\x1B[31mred\x1B[0m"},

    // Bytes that are not UTF-8 stay as they are, including forms that would decode to
    // "/", NUL or a space if read loosely.
    {"EncodedHighSurrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
    {"EncodedLowSurrogateInBlanks", " \xED\xBF\xBF ", "\xED\xBF\xBF"},
    {"SurrogatePairAsCesu8", "\xED\xA0\xBD\xED\xB2\xA9", "\xED\xA0\xBD\xED\xB2\xA9"},
    {"OverlongSlash",
     "..\xC0\xAF..\xC0\xAF"
     "etc",
     "..\xC0\xAF..\xC0\xAF"
     "etc"},
    {"OverlongSlashLonger", "\xE0\x80\xAF\xF0\x80\x80\xAF", "\xE0\x80\xAF\xF0\x80\x80\xAF"},
    {"OverlongSpacesNotTrimmed", "\xC0\xA0x\xE0\x80\xA0", "\xC0\xA0x\xE0\x80\xA0"},
    {"OverlongNul", " \xC0\x80 ", "\xC0\x80"},
    {"TruncatedAtTheEnd", "bike \xE2\x82", "bike \xE2\x82"},
    {"TruncatedBeforeBlank", "x\xF0\x9F\x9A ", "x\xF0\x9F\x9A"},
    {"TruncatedSpaceAtTheStart", "\xE3\x80 x", "\xE3\x80 x"},
    {"LoneLeadByte", "\xC3", "\xC3"},
    {"StrayContinuationBytes", "\x80\xBFx\xBF", "\x80\xBFx\xBF"},
    {"ByteFFAmidBlanks", " \xFF\t", "\xFF"},
    {"BytesFFAndFE", "\xFF\xFE", "\xFF\xFE"},
    {"AboveUnicodeRange", "\xF4\x90\x80\x80\xF5\x80\x80\x80", "\xF4\x90\x80\x80\xF5\x80\x80\x80"},
    {"Utf16Text", Bytes({"\xFF\xFEr\0e\0d\0", 8}), Bytes({"\xFF\xFEr\0e\0d\0", 8})},

    // Right-to-left text and the direction controls, which are not white space.
    {"Hebrew", " " + kHebrew + " ", kHebrew},
    {"ArabicBeforeNoBreakSpace", kArabic + "\xC2\xA0", kArabic},
    {"RightToLeftOverride", kRlo + "gpj.exe" + kPdf, kRlo + "gpj.exe" + kPdf},
    {"OverrideAfterBlank", " " + kRlo + " ", kRlo},
    {"MarksAroundBlanks", kRlm + " " + kHebrew + " " + kRlm, kRlm + " " + kHebrew + " " + kRlm},
    {"MixedDirectionWithDigits", kHebrew + " 26 inch", kHebrew + " 26 inch"},

    // Emoji sequences.
    {"FamilyZwjSequence", "\xE3\x80\x80" + kFamily + "\xE3\x80\x80", kFamily},
    {"RainbowFlagSequence", kRainbowFlag, kRainbowFlag},
    {"SkinToneAndFlag", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
     "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},
    {"KeycapSequence", "1\xEF\xB8\x8F\xE2\x83\xA3", "1\xEF\xB8\x8F\xE2\x83\xA3"},
    {"ZwjAtTheEnds", kZwj + " x " + kZwj, kZwj + " x " + kZwj},

    // Everything at once, with the signs that would split or end an address.
    {"AllTogether",
     Bytes({"\t\0", 2}) + kRlo + "AT&T #2?x=%zz/..\\" + kFamily + "\xED\xA0\x80\x1F\xC0\xAF " + kArabic +
         "\xE2\x80\xA8",
     Bytes({"\0", 1}) + kRlo + "AT&T #2?x=%zz/..\\" + kFamily + "\xED\xA0\x80\x1F\xC0\xAF " + kArabic},
    {"PercentEscapesTypedAsText", "%00%2F%zz%", "%00%2F%zz%"},
};

// Site domains for the site-relative services: an ordinary one, one with a language label,
// one with three labels, and one typed in capitals.
const char* const kDomains[] = {"ebay.com", "benl.ebay.be", "ebay.co.uk", "EBAY.DE"};

class BadInputTest : public ::testing::TestWithParam<BadInputCase> { };

TEST_P(BadInputTest, TrimmingKeepsEverythingButOuterWhiteSpace)
{
    EXPECT_TRUE(SameBytes(TrimKeywords(GetParam().text.Build()), GetParam().trimmed.Build()));
}

TEST_P(BadInputTest, EveryRuleBuildsAWellFormedAddressOnItsHost)
{
    const std::string keywords = TrimKeywords(GetParam().text.Build());
    for (const char* domain : kDomains) {
        for (std::size_t i = 0; i < kServiceCount; ++i) {
            const auto service = static_cast<Service>(i);
            const std::string url = g_services[i].rule(domain, keywords);
            EXPECT_EQ(urlcheck::CheckSearchAddress(service, domain, keywords, url), "")
                << g_services[i].pszTitle << " on " << domain;
        }
    }
}

// The whole core path, from the form's text to the nine pages' addresses, as the result
// pages build them from the request.
TEST_P(BadInputTest, SearchRequestPassesTheTrimmedBytesToEveryPage)
{
    constexpr long kBelgiumDutch = 3;
    ASSERT_STREQ(g_sites[kBelgiumDutch].pszDomain, "benl.ebay.be");
    const std::string trimmed = GetParam().trimmed.Build();
    const auto outcome = ReadSearchRequest({GetParam().text.Build(), kBelgiumDutch});

    if (trimmed.empty()) {
        ASSERT_TRUE(std::holds_alternative<SearchRefusal>(outcome));
        EXPECT_STREQ(std::get<SearchRefusal>(outcome).message, kMsgEnterKeywords);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<SearchRequest>(outcome)) << std::get<SearchRefusal>(outcome).message;
    const SearchRequest& request = std::get<SearchRequest>(outcome);
    EXPECT_EQ(request.domain, "benl.ebay.be");
    EXPECT_TRUE(SameBytes(request.keywords, trimmed));
    for (std::size_t i = 0; i < kServiceCount; ++i) {
        SCOPED_TRACE(g_services[i].pszTitle);
        const std::string url = g_services[i].rule(request.domain, request.keywords);
        EXPECT_EQ(urlcheck::CheckSearchAddress(static_cast<Service>(i), "benl.ebay.be", trimmed, url), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Keywords, BadInputTest, ::testing::ValuesIn(kBadInputCases),
                         [](const ::testing::TestParamInfo<BadInputCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------
// The checker itself refuses addresses that are wrong in each way it looks for.

struct MalformedCase {
    const char* name;
    Service service;
    const char* domain;
    const char* keywords;
    const char* url;
};

void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.name;
}

class UrlCheckTest : public ::testing::TestWithParam<MalformedCase> { };

TEST_P(UrlCheckTest, RefusesTheAddress)
{
    const MalformedCase& c = GetParam();
    EXPECT_NE(urlcheck::CheckSearchAddress(c.service, c.domain, c.keywords, c.url), "") << c.url;
}

const MalformedCase kMalformedCases[] = {
    {"Https", Service::Reviews, "ebay.com", "a", "https://search.reviews.ebay.com/ws/UCSearch?satitle=a&ucc=b"},
    {"OtherSiteHost", Service::Reviews, "ebay.com", "a",
     "http://search.reviews.ebay.co.uk/ws/UCSearch?satitle=a&ucc=b"},
    {"HostWithoutLabel", Service::Stores, "ebay.de", "a",
     "http://ebay.de/stores/shopstores?MfcISAPICommand=&fp=&ht=&query=a&rd=on"},
    {"RawSpace", Service::Reviews, "ebay.com", "a b", "http://search.reviews.ebay.com/ws/UCSearch?satitle=a b&ucc=b"},
    {"LowerCaseHex", Service::Reviews, "ebay.com", "a/b",
     "http://search.reviews.ebay.com/ws/UCSearch?satitle=a%2fb&ucc=b"},
    {"RawSlashInKeywords", Service::Reviews, "ebay.com", "a/b",
     "http://search.reviews.ebay.com/ws/UCSearch?satitle=a/b&ucc=b"},
    {"EscapedUnreservedLetter", Service::Reviews, "ebay.com", "a",
     "http://search.reviews.ebay.com/ws/UCSearch?satitle=%61&ucc=b"},
    {"CutEscape", Service::PriceComparison, "ebay.com", "a%2", "http://www.shopping.com/xFS?KW=a%2&CLT=SCH"},
    {"Fragment", Service::Reviews, "ebay.com", "a#b", "http://search.reviews.ebay.com/ws/UCSearch?satitle=a#b&ucc=b"},
    {"InjectedParameter", Service::Reviews, "ebay.com", "a&ucc=c",
     "http://search.reviews.ebay.com/ws/UCSearch?satitle=a&ucc=c&ucc=b"},
    {"FixedParameterChanged", Service::Regular, "ebay.com", "a",
     "http://rover.ebay.com/rover/1/711-53200-19255-0/1?type=3&campid=1"
     "&toolid=10001&customid=&satitle=a"},
    {"OtherSitesPlacement", Service::Regular, "ebay.com", "a",
     "http://rover.ebay.com/rover/1/710-53481-19255-0/1?type=3&campid=5336203178"
     "&toolid=10001&customid=&satitle=a"},
    {"KeywordsCutAtNul", Service::DealFinder, "ebay.com", "ab",
     "http://deals.ebay.com/dlf/deals?MaxItems=16&browse=0&Query=a"
     "&CategoryId=0&MaxPrice=99999.00"},
    {"PriceTrendSpaceNotHyphen", Service::PriceTrend, "ebay.com", "a b", "http://www.pricetrends.com/a%20b-s.htm"},
    {"PriceTrendWithoutSuffix", Service::PriceTrend, "ebay.com", "a", "http://www.pricetrends.com/a.htm"},
    {"PriceTrendExtraSegment", Service::PriceTrend, "ebay.com", "a/b", "http://www.pricetrends.com/a/b-s.htm"},
};

INSTANTIATE_TEST_SUITE_P(Addresses, UrlCheckTest, ::testing::ValuesIn(kMalformedCases),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace vendrake
