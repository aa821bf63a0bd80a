#include "TextUtil.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vendrake {
namespace {

struct TrimCase {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const TrimCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrimKeywordsTest : public ::testing::TestWithParam<TrimCase> { };

TEST_P(TrimKeywordsTest, RemovesOnlyTheOuterWhiteSpace)
{
    EXPECT_EQ(TrimKeywords(GetParam().text), GetParam().expected);
}

const TrimCase kTrimCases[] = {
    {"Empty", "", ""},
    {"OnlyBlanksAndTabs", " \t  \t", ""},
    {"AllAsciiWhiteSpace", "\t\n\v\f\r x \r\n\f\v\t", "x"},
    {"InnerSpaceKept", "  red bike  ", "red bike"},
    {"InnerRunKept", "red \t  bike", "red \t  bike"},
    {"NoBreakSpace", "\xC2\xA0red bike\xC2\xA0", "red bike"},
    {"IdeographicSpace",
     "\xE3\x80\x80"
     "red\xE3\x80\x80"
     "bike\xE3\x80\x80",
     "red\xE3\x80\x80"
     "bike"},
    {"OghamAndEnQuad", "\xE1\x9A\x80\xE2\x80\x80x\xE2\x80\x8A", "x"},
    {"LineAndParagraphSeparators", "\xE2\x80\xA8x\xE2\x80\xA9", "x"},
    {"NarrowAndMathSpaces", "\xE2\x80\xAFx\xE2\x81\x9F", "x"},
    {"NextLineKept", "\xC2\x85x\xC2\x85", "\xC2\x85x\xC2\x85"},
    {"NextLineStopsTheRun", " \xC2\x85 x ", "\xC2\x85 x"},
    {"ZeroWidthSpaceKept", "\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},
    {"MongolianVowelSeparatorKept", "\xE1\xA0\x8Ex", "\xE1\xA0\x8Ex"},
    {"ByteOrderMarkKept", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
    {"InformationSeparatorsKept", "\x1C\x1Dx\x1E\x1F", "\x1C\x1Dx\x1E\x1F"},
    {"OnlyUnicodeSpaces", "\xC2\xA0\xE3\x80\x80\xE2\x80\x83", ""},
    {"InvalidByteKept", " \xFF ", "\xFF"},
    {"InvalidBytesAtBothEnds", "\xFF red \xFE", "\xFF red \xFE"},
    {"TruncatedIdeographicSpaceKept", " \xE3\x80", "\xE3\x80"},
    {"LoneContinuationKept", "\x80 ", "\x80"},
    {"OverlongSpaceKept", "\xC0\xA0x", "\xC0\xA0x"},
    {"EncodedSurrogateKept", "\xED\xA0\x80 ", "\xED\xA0\x80"},
    {"Emoji", " \xF0\x9F\x9A\xB2 ", "\xF0\x9F\x9A\xB2"},
    {"EmbeddedNul", std::string(" a\0b ", 5), std::string("a\0b", 3)},
};

INSTANTIATE_TEST_SUITE_P(Texts, TrimKeywordsTest, ::testing::ValuesIn(kTrimCases),
                         [](const ::testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

TEST(IsTrimSpaceTest, LatinOneRange)
{
    for (char32_t c = 0; c <= 0xFF; ++c) {
        const bool expected = (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0;
        EXPECT_EQ(IsTrimSpace(c), expected) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(IsTrimSpaceTest, UnicodeWhiteSpaceAboveLatinOne)
{
    const char32_t spaces[] = {0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
                               0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (const char32_t c : spaces) {
        EXPECT_TRUE(IsTrimSpace(c)) << std::hex << static_cast<unsigned>(c);
    }
    const char32_t others[] = {0x0100, 0x180E, 0x200B, 0x200C, 0x200D, 0x2060, 0x2027,
                               0x202A, 0x2030, 0x205E, 0x2FFF, 0x3001, 0xFEFF, 0x10FFFF};
    for (const char32_t c : others) {
        EXPECT_FALSE(IsTrimSpace(c)) << std::hex << static_cast<unsigned>(c);
    }
}

struct AbbreviateCase {
    const char* name;
    std::string text;
    size_t max;
    std::string expected;
};

void PrintTo(const AbbreviateCase& c, std::ostream* out)
{
    *out << c.name;
}

class AbbreviateTest : public ::testing::TestWithParam<AbbreviateCase> { };

TEST_P(AbbreviateTest, KeepsTheBeginningWithinTheLimit)
{
    const std::string result = Abbreviate(GetParam().text, GetParam().max);
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_LE(result.size(), GetParam().max);
}

const AbbreviateCase kAbbreviateCases[] = {
    {"Short", "http://a.test/", 80, "http://a.test/"},
    {"Exactly", "abcdef", 6, "abcdef"},
    {"OneOver", "abcdefg", 6, "abc..."},
    {"Megabyte", "unknown-scheme:" + std::string(2'000'000, 'x'), 40, "unknown-scheme:" + std::string(22, 'x') + "..."},
    // "e" + U+00E9 is 3 bytes; the cut falls inside the two-byte character and backs up.
    {"NoSplitCharacter", "e\xC3\xA9\xC3\xA9\xC3\xA9", 5, "e..."},
    {"TinyLimit", "abcdef", 2, ".."},
};

INSTANTIATE_TEST_SUITE_P(Texts, AbbreviateTest, ::testing::ValuesIn(kAbbreviateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShownTextCase {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const ShownTextCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShownTextTest : public ::testing::TestWithParam<ShownTextCase> { };

TEST_P(ShownTextTest, IsShortValidUtf8)
{
    const std::string shown = ShownText(GetParam().text);
    EXPECT_EQ(shown, GetParam().expected);
    EXPECT_LE(shown.size(), kShownText);
    EXPECT_TRUE(IsValidUtf8(shown));
}

const ShownTextCase kShownTextCases[] = {
    {"Short", "Free shipping", "Free shipping"},
    {"AtTheLimit", std::string(kShownText, 'a'), std::string(kShownText, 'a')},
    {"Megabyte", std::string(1'000'000, 'a'), std::string(kShownText - 3, 'a') + "..."},
    // Two-byte characters: the cut backs up to a whole one.
    {"MegabyteOfAccents", std::string("\xC3\xA9").append(std::string(1'000'000, 'x')).insert(0, 296, 'y'),
     std::string(296, 'y') + "..."},
    {"InvalidBytes",
     "a\xFF"
     "b\xC3",
     "a\xEF\xBF\xBD"
     "b\xEF\xBF\xBD"},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, ShownTextTest, ::testing::ValuesIn(kShownTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A text changed for the window or a terminal: input, what comes out.
struct TextCase {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class QuestionTextTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(QuestionTextTest, ReadsAsWrittenOnFewLines)
{
    EXPECT_EQ(QuestionText(GetParam().text), GetParam().expected);
}

const TextCase kQuestionTextCases[] = {
    {"Plain", "Delete the item?", "Delete the item?"},
    {"TwoHundredLineBreaksAtTheEnd", "Your name?" + std::string(200, '\n'), "Your name?"},
    {"RunsOfLineBreaksAndBlanks", "\n\none\r\n \n\t\r\ntwo  \n\nthree", "one\ntwo\nthree"},
    // U+202E RIGHT-TO-LEFT OVERRIDE, U+2066 LEFT-TO-RIGHT ISOLATE, U+200B ZERO WIDTH SPACE.
    {"BidiAndFormatControls", "Press OK to \xE2\x80\xAEredaolnwod\xE2\x81\xA6 x\xE2\x80\x8By",
     "Press OK to redaolnwod xy"},
    {"ControlCharacters", "a\x01\x1B[31mb\x7F\xC2\x9B", "a[31mb"},
    {"TabsAndAccentsStay", "caf\xC3\xA9\tok", "caf\xC3\xA9\tok"},
    {"InvalidBytesLeftForShownText",
     "a\xFF"
     "b",
     "a\xFF"
     "b"},
    {"OnlyLineBreaks", "\n\n\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, QuestionTextTest, ::testing::ValuesIn(kQuestionTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

class EscapeControlsTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(EscapeControlsTest, LeavesNoControlForTheTerminal)
{
    EXPECT_EQ(EscapeControls(GetParam().text), GetParam().expected);
}

const TextCase kEscapeControlsCases[] = {
    {"Plain", "UK,FR", "UK,FR"},
    {"ByteOne", "U\x01K", "U\\x01K"},
    {"EscapeSequence", "\x1B[2J", "\\x1B[2J"},
    {"NewlineAndDelete", "a\nb\x7F", "a\\x0Ab\\x7F"},
    {"C1Control",
     "a\xC2\x9B"
     "1m",
     "a\\u009B1m"},
    {"AccentsStay", "M\xC3\xBCnchen", "M\xC3\xBCnchen"},
};

INSTANTIATE_TEST_SUITE_P(Texts, EscapeControlsTest, ::testing::ValuesIn(kEscapeControlsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vendrake
