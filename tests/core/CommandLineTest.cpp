#include "CommandLine.h"
#include "SiteTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vendrake {

// Names the action in failure messages instead of a bare number. It lives in the
// program's namespace so that GoogleTest finds it beside the enumeration.
void PrintTo(CommandLine::Action action, std::ostream* out)
{
    constexpr const char* kNames[] = {"Run", "Print", "Register", "Unregister", "Dde", "Help", "Version", "Error"};
    *out << kNames[static_cast<int>(action)];
}

namespace {

using Action = CommandLine::Action;
using Args = std::vector<std::string>;

struct ParseCase {
    const char* name;
    Args args;
    Action action = Action::Run;
    std::string path = {};
    std::string error = {};
    bool embedding = false;
    bool automation = false;
    bool verbose = false;
    Args toolkitArgs = {};
    std::string printer = {};
    std::string driver = {};
    std::string port = {};
    std::optional<std::size_t> site = {};
    std::optional<std::string> keywords = {};
    bool newSearch = false;
    std::optional<AddressSet> addresses = {};
    std::optional<std::vector<std::size_t>> compareSites = {};
    bool watch = false;
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string Unknown(const std::string& typed)
{
    return "vendrake: unknown option '" + typed + "'; try 'vendrake --help'";
}

// The sites, one a line, as an error lists them below its first line.
std::string Sites()
{
    const std::string list = SiteList();
    return list.substr(0, list.size() - 1);
}

std::string UnknownSite(const std::string& typed)
{
    return "vendrake: unknown site '" + typed + "'; give one of these codes, or the site's domain:\n" + Sites();
}

const std::string kPrintNeedsFile = "vendrake: -p needs a file to print";
const std::string kPrintToNeedsAll = "vendrake: -pt needs a file, a printer, a driver and a port";

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseCommandLineTest, GivesTheExpectedLine)
{
    const ParseCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.args);

    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error, c.error);
    if (c.action == Action::Error) {
        return; // what else an unusable line holds is of no use to anyone
    }
    EXPECT_EQ(line.path, c.path);
    EXPECT_EQ(line.printer, c.printer);
    EXPECT_EQ(line.driver, c.driver);
    EXPECT_EQ(line.port, c.port);
    EXPECT_EQ(line.embedding, c.embedding);
    EXPECT_EQ(line.automation, c.automation);
    EXPECT_EQ(line.verbose, c.verbose);
    EXPECT_EQ(line.toolkitArgs, c.toolkitArgs);
    EXPECT_EQ(line.site, c.site);
    EXPECT_EQ(line.keywords, c.keywords);
    EXPECT_EQ(line.newSearch, c.newSearch);
    EXPECT_EQ(line.addresses, c.addresses);
    EXPECT_EQ(line.compareSites, c.compareSites);
    EXPECT_EQ(line.watch, c.watch);
}

// Where paths and switches part.
const ParseCase kPathCases[] = {
    {.name = "NoArguments", .args = {}},
    {.name = "FileOpensAsDocument", .args = {"notes.txt"}, .path = "notes.txt"},
    {.name = "SlashBeginsAPathNotASwitch", .args = {"/p"}, .path = "/p"},
    {.name = "SlashPathBeforeSwitchIsStillThePath",
     .args = {"/Unregister", "-p"},
     .action = Action::Print,
     .path = "/Unregister"},
    {.name = "LoneDashIsAFile", .args = {"-"}, .path = "-"},
    {.name = "FirstFileWinsOthersIgnored", .args = {"a.txt", "b.txt", "c.txt"}, .path = "a.txt"},
    {.name = "DoubleDashMakesSwitchesPositional",
     .args = {"--verbose", "--", "--help", "-Unregister", "--"},
     .path = "--help",
     .verbose = true},
    {.name = "DoubleDashAfterFileKeepsFirstFile", .args = {"first", "--", "-p"}, .path = "first"},
    {.name = "NothingIsASwitchAfterDoubleDash", .args = {"--", "--bogus"}, .path = "--bogus"},
};
INSTANTIATE_TEST_SUITE_P(Paths, ParseCommandLineTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "p", "pt" and "dde" match only as written; every other name in any case, with one
// dash or two.
const ParseCase kNameCases[] = {
    {.name = "PrintOneDash", .args = {"-p", "a.txt"}, .action = Action::Print, .path = "a.txt"},
    {.name = "PrintTwoDashesAfterFile", .args = {"a.txt", "--p"}, .action = Action::Print, .path = "a.txt"},
    {.name = "PrintUpperCaseIsUnknown", .args = {"-P", "a.txt"}, .action = Action::Error, .error = Unknown("-P")},
    {.name = "PrintToMixedCaseIsUnknown",
     .args = {"--Pt", "a", "b", "c", "d"},
     .action = Action::Error,
     .error = Unknown("--Pt")},
    {.name = "DdeExact", .args = {"--dde"}, .action = Action::Dde},
    {.name = "DdeUpperCaseIsUnknown", .args = {"-DDE"}, .action = Action::Error, .error = Unknown("-DDE")},
    {.name = "HelpUpperCase", .args = {"-HELP"}, .action = Action::Help},
    {.name = "VersionMixedCase", .args = {"--VeRsIoN"}, .action = Action::Version},
    {.name = "VerboseUpperCaseWithFile", .args = {"--VERBOSE", "x"}, .path = "x", .verbose = true},
    {.name = "RegisterLowerCase", .args = {"--register"}, .action = Action::Register},
    {.name = "RegserverPerUserOddCase", .args = {"-rEgSeRvErPeRuSeR"}, .action = Action::Register},
    {.name = "RegisterPerUser", .args = {"-RegisterPerUser"}, .action = Action::Register},
    {.name = "RegserverTwoDashes", .args = {"--Regserver"}, .action = Action::Register},
    {.name = "UnregisterLowerCase", .args = {"--unregister"}, .action = Action::Unregister},
    {.name = "UnregserverUpperCase", .args = {"-UNREGSERVER"}, .action = Action::Unregister},
    {.name = "UnregisterPerUser", .args = {"-UnregisterPerUser"}, .action = Action::Unregister},
    {.name = "UnregserverPerUser", .args = {"-unregserverperuser"}, .action = Action::Unregister},
    {.name = "EmbeddingAndAutomationOnlySetFlags",
     .args = {"-EMBEDDING", "--automation", "doc"},
     .path = "doc",
     .embedding = true,
     .automation = true},
    {.name = "UnregisterQuietWithEmbedding",
     .args = {"-Unregister", "-Embedding"},
     .action = Action::Unregister,
     .embedding = true},
    // Only ASCII letters fold: the Turkish capital dotted I is not an "i".
    {.name = "DottedCapitalIIsNotI",
     .args = {"-REG\xC4\xB0STER"},
     .action = Action::Error,
     .error = Unknown("-REG\xC4\xB0STER")},
};
INSTANTIATE_TEST_SUITE_P(Names, ParseCommandLineTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Faults, and which of several actions is carried out.
const ParseCase kRankCases[] = {
    {.name = "UnknownSwitchAsTyped",
     .args = {"file", "--Frobnicate"},
     .action = Action::Error,
     .error = Unknown("--Frobnicate")},
    {.name = "FirstUnknownSwitchIsNamed", .args = {"-x", "-y"}, .action = Action::Error, .error = Unknown("-x")},
    {.name = "TripleDashIsUnknown", .args = {"---"}, .action = Action::Error, .error = Unknown("---")},
    {.name = "ValueOnAFlagIsUnknown", .args = {"--help=all"}, .action = Action::Error, .error = Unknown("--help=all")},
    {.name = "UnknownSwitchBeatsHelp",
     .args = {"--help", "--nope"},
     .action = Action::Error,
     .error = Unknown("--nope")},
    {.name = "PrintWithoutFile", .args = {"-p"}, .action = Action::Error, .error = kPrintNeedsFile},
    {.name = "PrintWithEmptyFile", .args = {"-p", ""}, .action = Action::Error, .error = kPrintNeedsFile},
    {.name = "PrintToComplete",
     .args = {"--pt", "report.txt", "Office Laser", "pcl6", "usb://1"},
     .action = Action::Print,
     .path = "report.txt",
     .printer = "Office Laser",
     .driver = "pcl6",
     .port = "usb://1"},
    {.name = "PrintToArgumentsAroundTheSwitch",
     .args = {"report.txt", "Laser", "-pt", "pcl6", "usb://1", "extra"},
     .action = Action::Print,
     .path = "report.txt",
     .printer = "Laser",
     .driver = "pcl6",
     .port = "usb://1"},
    {.name = "PrintToWithoutPort",
     .args = {"-pt", "report.txt", "Laser", "pcl6"},
     .action = Action::Error,
     .error = kPrintToNeedsAll},
    {.name = "PrintToFileOnly", .args = {"-pt", "report.txt"}, .action = Action::Error, .error = kPrintToNeedsAll},
    {.name = "PrintToBesidePrintStillNeedsAll",
     .args = {"-p", "-pt", "report.txt"},
     .action = Action::Error,
     .error = kPrintToNeedsAll},
    {.name = "HelpBeatsVersionAndUnregister", .args = {"-Unregister", "--version", "--help"}, .action = Action::Help},
    {.name = "VersionBeatsUnregister", .args = {"-Unregister", "--version"}, .action = Action::Version},
    {.name = "HelpBeatsIncompletePrint",
     .args = {"-pt", "report.txt", "--help"},
     .action = Action::Help,
     .path = "report.txt"},
    {.name = "IncompletePrintStopsUnregister",
     .args = {"-Unregister", "-p"},
     .action = Action::Error,
     .error = kPrintNeedsFile},
    {.name = "UnregisterBeatsEverything",
     .args = {"-p", "f", "-dde", "-Register", "-Unregister"},
     .action = Action::Unregister,
     .path = "f"},
    {.name = "RegisterBeatsDde", .args = {"-dde", "-Regserver"}, .action = Action::Register},
    {.name = "DdeBeatsPrint", .args = {"-p", "f", "-dde"}, .action = Action::Dde, .path = "f"},
    {.name = "VerbosePrint", .args = {"--verbose", "-p", "f"}, .action = Action::Print, .path = "f", .verbose = true},
};
INSTANTIATE_TEST_SUITE_P(Ranks, ParseCommandLineTest, ::testing::ValuesIn(kRankCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Options GTK removes itself when it starts: handed on in order, never refused, and
// their values never taken for the file.
const ParseCase kToolkitCases[] = {
    {.name = "DisplayJoined", .args = {"--display=:1", "doc"}, .path = "doc", .toolkitArgs = {"--display=:1"}},
    {.name = "DisplaySeparateValueIsNotTheFile",
     .args = {"--display", ":1", "doc"},
     .path = "doc",
     .toolkitArgs = {"--display", ":1"}},
    {.name = "ValueTakenEvenWhenItLooksLikeASwitch", .args = {"--name", "--help"}, .toolkitArgs = {"--name", "--help"}},
    {.name = "AllKindsInOrderBesideOurSwitches",
     .args = {"--class=Vendrake", "--sync", "-p", "--g-fatal-warnings", "f", "--gtk-module=canberra",
              "--gdk-debug=events", "--name", "vk"},
     .action = Action::Print,
     .path = "f",
     .toolkitArgs = {"--class=Vendrake", "--sync", "--g-fatal-warnings", "--gtk-module=canberra", "--gdk-debug=events",
                     "--name", "vk"}},
    {.name = "GtkOptionTakesNoSeparateValue",
     .args = {"--gtk-module", "canberra"},
     .path = "canberra",
     .toolkitArgs = {"--gtk-module"}},
    {.name = "DisplayWithoutValue",
     .args = {"doc", "--display"},
     .action = Action::Error,
     .error = "vendrake: option '--display' needs a value; try 'vendrake --help'"},
    {.name = "OneDashDisplayIsNotGtks",
     .args = {"-display", ":1"},
     .action = Action::Error,
     .error = Unknown("-display")},
    {.name = "UpperCaseDisplayIsNotGtks",
     .args = {"--DISPLAY=:1"},
     .action = Action::Error,
     .error = Unknown("--DISPLAY=:1")},
    {.name = "AfterDoubleDashItIsAFile", .args = {"--", "--display=:1"}, .path = "--display=:1"},
};
INSTANTIATE_TEST_SUITE_P(Toolkit, ParseCommandLineTest, ::testing::ValuesIn(kToolkitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A site to search at once, and the keywords after it.
constexpr std::size_t kUs = 0, kFrance = 6, kGermany = 7, kUk = 15;
const ParseCase kSiteCases[] = {
    {.name = "CodeAndKeywordsJoined", .args = {"--site", "UK", "red", "bike"}, .site = kUk, .keywords = "red bike"},
    {.name = "CodeInAnyCaseAfterEquals", .args = {"-SITE=de", "lamp"}, .site = kGermany, .keywords = "lamp"},
    {.name = "DomainInsteadOfCode", .args = {"--site", "EBAY.co.uk"}, .site = kUk},
    {.name = "OneQuotedArgumentKeepsItsSpaces",
     .args = {"--site", "US", "  two  words "},
     .site = kUs,
     .keywords = "  two  words "},
    {.name = "KeywordsAreNotAFile", .args = {"notes.txt", "--site", "us"}, .site = kUs, .keywords = "notes.txt"},
    {.name = "SwitchesAmongKeywordsStillCount",
     .args = {"--site", "US", "lamp", "--verbose", "shade"},
     .verbose = true,
     .site = kUs,
     .keywords = "lamp shade"},
    {.name = "DoubleDashLetsKeywordsBeginWithADash",
     .args = {"--site", "DE", "--", "-5%", "gloves"},
     .site = kGermany,
     .keywords = "-5% gloves"},
    {.name = "TheLastSiteCounts", .args = {"--site", "UK", "--site", "DE"}, .site = kGermany},
    {.name = "UnknownCodeIsRefused",
     .args = {"--site", "GB", "tea"},
     .action = Action::Error,
     .error = UnknownSite("GB")},
    {.name = "CodeOfAnotherSiteWithASuffixIsRefused",
     .args = {"--site=USA"},
     .action = Action::Error,
     .error = UnknownSite("USA")},
    {.name = "EmptyCodeIsRefused", .args = {"--site="}, .action = Action::Error, .error = UnknownSite("")},
    {.name = "ASwitchIsNoCode",
     .args = {"--site", "--verbose"},
     .action = Action::Error,
     .error = UnknownSite("--verbose")},
    {.name = "CodeMissing",
     .args = {"lamp", "--site"},
     .action = Action::Error,
     .error = "vendrake: option '--site' needs a site code; give one of these, or the site's domain:\n" + Sites()},
    // A wrong code is seen, not skipped, as a mistyped switch is.
    {.name = "UnknownCodeBeatsHelp",
     .args = {"--help", "--site", "XX"},
     .action = Action::Error,
     .error = UnknownSite("XX")},
    {.name = "HelpBeatsAGoodSite", .args = {"--site", "UK", "--help"}, .action = Action::Help, .site = kUk},
    // An action that outranks the ordinary run takes the arguments as it always has.
    {.name = "PrintOutranksSite", .args = {"--site", "UK", "-p", "f"}, .action = Action::Print, .path = "f"},
    {.name = "NewSearch", .args = {"--New-Search"}, .newSearch = true},
    {.name = "NewSearchWithAFile", .args = {"--new-search", "f"}, .path = "f", .newSearch = true},
    {.name = "ValueOnNewSearchIsUnknown",
     .args = {"--new-search=yes"},
     .action = Action::Error,
     .error = Unknown("--new-search=yes")},
};
INSTANTIATE_TEST_SUITE_P(Sites, ParseCommandLineTest, ::testing::ValuesIn(kSiteCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string UnknownSet(const std::string& typed)
{
    return "vendrake: unknown address set '" + typed + "'; give 'current' or 'classic'";
}

const ParseCase kAddressCases[] = {
    {.name = "Classic", .args = {"--addresses", "classic"}, .addresses = AddressSet::Classic},
    {.name = "CurrentInAnyCaseAfterEquals", .args = {"-ADDRESSES=Current"}, .addresses = AddressSet::Current},
    {.name = "WithASearch",
     .args = {"--addresses", "classic", "--site", "DE", "lamp"},
     .site = kGermany,
     .keywords = "lamp",
     .addresses = AddressSet::Classic},
    {.name = "NotAFile", .args = {"--addresses", "current", "f"}, .path = "f", .addresses = AddressSet::Current},
    {.name = "UnknownSetIsRefused",
     .args = {"--addresses", "2008"},
     .action = Action::Error,
     .error = UnknownSet("2008")},
    {.name = "EmptySetIsRefused", .args = {"--addresses="}, .action = Action::Error, .error = UnknownSet("")},
    {.name = "SetMissing",
     .args = {"--addresses"},
     .action = Action::Error,
     .error = "vendrake: option '--addresses' needs 'current' or 'classic'"},
};
const std::string kWatchNeedsKeywords =
    "vendrake: option '--watch' needs keywords after the site code; try 'vendrake --help'";

const ParseCase kWatchCases[] = {
    {.name = "SiteAndKeywords",
     .args = {"--watch", "DE", "lego", "10497"},
     .site = kGermany,
     .keywords = "lego 10497",
     .watch = true},
    {.name = "CodeAfterEqualsInAnyCase",
     .args = {"--WATCH=de", "lamp"},
     .site = kGermany,
     .keywords = "lamp",
     .watch = true},
    {.name = "KeywordsMissing", .args = {"--watch", "DE"}, .action = Action::Error, .error = kWatchNeedsKeywords},
    {.name = "CodeMissing",
     .args = {"--watch"},
     .action = Action::Error,
     .error = "vendrake: option '--watch' needs a site code; give one of these, or the site's domain:\n" + Sites()},
    {.name = "UnknownCodeIsRefused",
     .args = {"--watch", "XX", "lamp"},
     .action = Action::Error,
     .error = UnknownSite("XX")},
    // Printing opens no window, so there is nothing to watch from.
    {.name = "PrintOutranksWatch", .args = {"--watch", "DE", "-p", "f"}, .action = Action::Print, .path = "f"},
};
INSTANTIATE_TEST_SUITE_P(Watch, ParseCommandLineTest, ::testing::ValuesIn(kWatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Addresses, ParseCommandLineTest, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr const char* kLiveCodes = "US, AU, AT, BENL, BEFR, CA, FR, DE, IT, IE, NL, SG, ES, CH, UK";

std::string BadCompare(const std::string& problem)
{
    // One line, which offers only the sites that can be compared.
    return "vendrake: option '--compare': " + problem + "; the sites (codes or domains): " + kLiveCodes;
}

const ParseCase kCompareCases[] = {
    {.name = "SitesThenKeywords",
     .args = {"--compare", "UK,DE,FR", "red", "bike"},
     .keywords = "red bike",
     .compareSites = std::vector<std::size_t>{kUk, kGermany, kFrance}},
    {.name = "AfterEqualsAnyCaseAndDomains",
     .args = {"-COMPARE=uk,Ebay.De", "lamp"},
     .keywords = "lamp",
     .compareSites = std::vector<std::size_t>{kUk, kGermany}},
    {.name = "WithoutKeywords", .args = {"--compare=UK,DE"}, .compareSites = std::vector<std::size_t>{kUk, kGermany}},
    {.name = "BesideASite",
     .args = {"--site", "FR", "--compare", "DE,UK", "vase"},
     .site = kFrance,
     .keywords = "vase",
     .compareSites = std::vector<std::size_t>{kGermany, kUk}},
    {.name = "PrintOutranksCompare", .args = {"--compare", "UK,DE", "-p", "f"}, .action = Action::Print, .path = "f"},
    {.name = "OneSiteIsRefused",
     .args = {"--compare", "UK", "lamp"},
     .action = Action::Error,
     .error = BadCompare("the site list 'UK' names 1 site; compare 2 to 9")},
    {.name = "IndiaIsRefused",
     .args = {"--compare=UK,IN"},
     .action = Action::Error,
     .error = BadCompare("eBay no longer runs the site 'IN' (ebay.in)")},
    {.name = "UnknownSiteIsRefused",
     .args = {"--compare", "UK,XX"},
     .action = Action::Error,
     .error = BadCompare("unknown site 'XX'")},
    {.name = "ListMissing",
     .args = {"--compare"},
     .action = Action::Error,
     .error = std::string("vendrake: option '--compare' needs 2 to 9 sites joined by commas, such as UK,DE,FR; the "
                          "sites (codes or domains): ") +
         kLiveCodes},
};
INSTANTIATE_TEST_SUITE_P(Compare, ParseCommandLineTest, ::testing::ValuesIn(kCompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SiteListTest, NamesEachSiteOnALineOfItsOwnInColumns)
{
    std::istringstream lines(SiteList());
    std::string line;
    for (const SiteInfo& site : g_sites) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_TRUE(line.starts_with("  " + std::string(site.pszSiteCode) + " ")) << line;
        EXPECT_EQ(line.find(site.pszCountry), 8u) << line;
        EXPECT_TRUE(line.ends_with(std::string(" ") + site.pszDomain)) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(UsageTextTest, OpensWithSynopsisAndFitsATerminal)
{
    const std::string text = UsageText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Usage: vendrake [OPTION...] [FILE]");
    EXPECT_EQ(lines[1], "Search sixteen eBay sites in nine services at once.");
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
    const std::string folder = kVendorFolder;
    for (const std::string& place :
         {"$XDG_CONFIG_HOME/" + folder + "/Vendrake.conf", "~/.config/" + folder + "/Vendrake.conf",
          "$XDG_DATA_HOME/" + folder, "$XDG_CACHE_HOME/" + folder, std::string("http_proxy")})
        EXPECT_NE(text.find(place), std::string::npos) << place;
    // Linux has neither; the switches that once spoke of them say what they do here.
    for (const char* foreign : {"registry", "Registry", "INI"})
        EXPECT_EQ(text.find(foreign), std::string::npos) << foreign;
}

// Every switch the help lists is one the parser knows, so the help cannot promise a
// switch that is refused; and every action has its line in the help.
TEST(UsageTextTest, ListsExactlySwitchesTheParserKnows)
{
    // The switches kept only for older command lines come under a heading of their own.
    std::vector<std::string> listed, ours, compatibility;
    std::vector<std::string>* group = &ours;
    for (const std::string& line : Lines(UsageText())) {
        if (line.starts_with("Compatibility switches")) {
            group = &compatibility;
        }
        if (line.starts_with("  -")) {
            group->push_back(line.substr(2, line.find(' ', 2) - 2));
            listed.push_back(group->back());
        }
    }
    EXPECT_EQ(ours,
              (std::vector<std::string>{"--help", "--version", "--verbose", "--site", "--new-search", "--watch",
                                        "--addresses", "--compare"}));
    EXPECT_EQ(compatibility,
              (std::vector<std::string>{"-p", "-pt", "-Register", "-Unregister", "-Embedding", "-Automation", "-dde"}));

    for (const std::string& option : listed) {
        // Enough positional arguments for any switch that wants some; the first is also a
        // site's code.
        const CommandLine line =
            ParseCommandLine({option, option == "--addresses" ? "classic" : (option == "--compare" ? "US,UK" : "US"),
                              "printer", "driver", "port"});
        EXPECT_NE(line.action, Action::Error) << option << ": " << line.error;
    }
}

} // namespace
} // namespace vendrake
