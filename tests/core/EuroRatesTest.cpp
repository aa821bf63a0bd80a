#include "EuroRates.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <string>

namespace vendrake {
namespace {

using vendrake::test::PrintTo;

const Date kToday{2026, 12, 18};

// The bank's daily file as it is published, shortened to four currencies.
const std::string kEcbFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<gesmes:Envelope xmlns:gesmes="http://www.gesmes.org/xml/2002-08-01" xmlns="http://www.ecb.int/vocabulary/2002-08-01/eurofxref">
	<gesmes:subject>Reference rates</gesmes:subject>
	<gesmes:Sender>
		<gesmes:name>European Central Bank</gesmes:name>
	</gesmes:Sender>
	<Cube>
		<Cube time='2026-12-17'>
			<Cube currency='USD' rate='1.0500'/>
			<Cube currency='GBP' rate='0.8400'/>
			<Cube currency='CHF' rate='0.9400'/>
			<Cube currency='AUD' rate='1.6800'/>
		</Cube>
	</Cube>
</gesmes:Envelope>
)";

TEST(EuroRatesTest, ReadsTheBanksDayAndRates)
{
    const std::optional<EuroRates> rates = ParseEcbRates(kEcbFile, kToday);
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates->day, (Date{2026, 12, 17}));
    EXPECT_EQ(rates->fetched, kToday);
    ASSERT_EQ(rates->perEuro.size(), 4u);
    EXPECT_EQ(rates->perEuro[1], (std::pair<std::string, double>{"GBP", 0.84}));
}

struct DamagedRow {
    const char* name;
    std::string from;
    std::string to;
};

class DamagedEcbFileTest : public testing::TestWithParam<DamagedRow> { };

TEST_P(DamagedEcbFileTest, IsNotRead)
{
    std::string xml = kEcbFile;
    const std::size_t at = xml.find(GetParam().from);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, GetParam().from.size(), GetParam().to);
    EXPECT_FALSE(ParseEcbRates(xml, kToday));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Damage, DamagedEcbFileTest, testing::Values(
    DamagedRow{"NoDay",        "time='2026-12-17'", ""},
    DamagedRow{"BadDay",       "2026-12-17", "2026-02-30"},
    DamagedRow{"TwoDays",      "<Cube currency='USD'", "<Cube time='2026-12-16'/><Cube currency='USD'"},
    DamagedRow{"ZeroRate",     "rate='1.0500'", "rate='0'"},
    DamagedRow{"NegativeRate", "rate='1.0500'", "rate='-1.05'"},
    DamagedRow{"WordRate",     "rate='1.0500'", "rate='lots'"},
    DamagedRow{"HugeRate",     "rate='1.0500'", "rate='1e300'"},
    DamagedRow{"BadCode",      "currency='USD'", "currency='us$'"},
    DamagedRow{"RepeatedCode", "currency='GBP'", "currency='USD'"},
    DamagedRow{"RateAlone",    "currency='USD' ", ""},
    DamagedRow{"CutShort",     "<Cube currency='AUD' rate='1.6800'/>", "<Cube currency='AUD' rate='1.6800'"}),
    [](const testing::TestParamInfo<DamagedRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST(EuroRatesTest, AnAnswerTooLongCutShortOrWithoutRatesIsNotRead)
{
    EXPECT_FALSE(ParseEcbRates(kEcbFile.substr(0, kEcbFile.find("<Cube currency='CHF'")), kToday));
    EXPECT_FALSE(ParseEcbRates(kEcbFile + std::string(kMaxEuroRatesBytes, ' '), kToday));
    EXPECT_FALSE(ParseEcbRates("<html>Service unavailable</html>", kToday));
    EXPECT_FALSE(ParseEcbRates("", kToday));
}

TEST(EuroRatesFileTest, KeepsTheRatesWithTheirDays)
{
    const EuroRates rates = ParseEcbRates(kEcbFile, kToday).value();
    const std::string file = FormatRatesFile(rates);
    EXPECT_EQ(file, "day 2026-12-17\nfetched 2026-12-18\nUSD 1.05\nGBP 0.84\nCHF 0.94\nAUD 1.68\n");
    EXPECT_EQ(ParseRatesFile(file), rates);
}

struct DamagedFileRow {
    const char* name;
    std::string text;
};

class DamagedRatesFileTest : public testing::TestWithParam<DamagedFileRow> { };

TEST_P(DamagedRatesFileTest, ReadsAsNone)
{
    EXPECT_FALSE(ParseRatesFile(GetParam().text));
}

const std::string kKept = "day 2026-12-17\nfetched 2026-12-18\nUSD 1.05\nGBP 0.84\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Damage, DamagedRatesFileTest, testing::Values(
    DamagedFileRow{"Empty",          ""},
    DamagedFileRow{"CutShort",       kKept.substr(0, kKept.size() - 3)},
    DamagedFileRow{"NoLastLineEnd",  kKept.substr(0, kKept.size() - 1)},
    DamagedFileRow{"DaysSwapped",    "fetched 2026-12-18\nday 2026-12-17\nUSD 1.05\n"},
    DamagedFileRow{"NoRates",        "day 2026-12-17\nfetched 2026-12-18\n"},
    DamagedFileRow{"NotANumber",     "day 2026-12-17\nfetched 2026-12-18\nUSD nan\n"},
    DamagedFileRow{"ZeroRate",       "day 2026-12-17\nfetched 2026-12-18\nUSD 0\n"},
    DamagedFileRow{"NoDayOfMonth",   "day 2026-13-17\nfetched 2026-12-18\nUSD 1.05\n"},
    DamagedFileRow{"RateTwice",      kKept + "USD 1.06\n"},
    DamagedFileRow{"TheEuroItself",  kKept + "EUR 1\n"},
    DamagedFileRow{"LowerCaseCode",  kKept + "chf 0.94\n"},
    DamagedFileRow{"NoSpace",        kKept + "CHF\n"},
    DamagedFileRow{"BlankLine",      kKept + "\n"},
    DamagedFileRow{"Binary",         std::string("day 2026-12-17\0\xff\n", 17)},
    DamagedFileRow{"TooLong",        kKept + std::string(kMaxEuroRatesBytes, '#')}),
    [](const testing::TestParamInfo<DamagedFileRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST(EuroRatesFileTest, TheRowsAboveAreDamageOfASoundFile)
{
    // Each damaged row is this file changed: its damage, not the file, is refused.
    EXPECT_TRUE(ParseRatesFile(kKept));
}

TEST(EuroRatesFileTest, FetchesAtMostOnceADay)
{
    EuroRates rates = ParseEcbRates(kEcbFile, kToday).value();
    EXPECT_TRUE(NeedsFetch(std::nullopt, kToday));
    EXPECT_FALSE(NeedsFetch(rates, kToday));
    // Old rates: kept from yesterday, so fetched again today.
    rates.fetched = {2026, 12, 17};
    EXPECT_TRUE(NeedsFetch(rates, kToday));
    // Kept "tomorrow", under a clock that was set back since: fetched again as well.
    rates.fetched = {2026, 12, 19};
    EXPECT_TRUE(NeedsFetch(rates, kToday));
}

TEST(ConvertTest, ConvertsThroughTheEuro)
{
    const EuroRates rates = ParseEcbRates(kEcbFile, kToday).value();
    EXPECT_EQ(Convert({8400, "GBP"}, "EUR", rates), (Money{10000, "EUR"}));
    EXPECT_EQ(Convert({10000, "EUR"}, "USD", rates), (Money{10500, "USD"}));
    EXPECT_EQ(Convert({8400, "GBP"}, "USD", rates), (Money{10500, "USD"}));
    EXPECT_EQ(Convert({1234, "CHF"}, "CHF", rates), (Money{1234, "CHF"}));
    EXPECT_EQ(Convert({1234, "SGD"}, "EUR", rates), std::nullopt);
    EXPECT_EQ(Convert({1234, "EUR"}, "SGD", rates), std::nullopt);
}

} // namespace
} // namespace vendrake
