#include "PersonCurrency.h"
#include "SiteTable.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vendrake {
namespace {

using vendrake::test::PrintTo;

struct LocaleRow {
    const char* name;
    const char* locale;
    const char* currency;
};

class CurrencyForLocaleTest : public testing::TestWithParam<LocaleRow> { };

TEST_P(CurrencyForLocaleTest, IsTheCurrencyOfTheLocalesCountry)
{
    EXPECT_EQ(CurrencyForLocale(GetParam().locale), GetParam().currency);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locales, CurrencyForLocaleTest, testing::Values(
    LocaleRow{"Germany",          "de_DE.UTF-8",  "EUR"},
    LocaleRow{"BelgiumWithEuro",  "fr_BE@euro",   "EUR"},
    LocaleRow{"SwissGerman",      "de_CH.UTF-8",  "CHF"},
    LocaleRow{"Liechtenstein",    "de_LI",        "CHF"},
    LocaleRow{"UnitedKingdom",    "en_GB.UTF-8",  "GBP"},
    LocaleRow{"India",            "en_IN",        "INR"},
    LocaleRow{"Sweden",           "sv_SE.UTF-8",  "SEK"},
    LocaleRow{"Japan",            "ja_JP.eucJP",  "JPY"},
    LocaleRow{"LowerCaseCountry", "en_au",        "AUD"},
    LocaleRow{"NoRateForCountry", "es_AR.UTF-8",  "USD"},
    LocaleRow{"LanguageOnly",     "de",           "USD"},
    LocaleRow{"C",                "C.UTF-8",      "USD"},
    LocaleRow{"Empty",            "",             "USD"},
    LocaleRow{"NotALocale",       "_EURO",        "USD"}),
    [](const testing::TestParamInfo<LocaleRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST(PersonCurrencyTest, EverySitesCurrencyCanBeChosen)
{
    for (const SiteInfo& site : g_sites)
        EXPECT_EQ(FindPersonCurrency(site.pszCurrency), site.pszCurrency) << site.pszSiteCode;
}

TEST(PersonCurrencyTest, OnlyTheListedCodesAreFound)
{
    EXPECT_EQ(FindPersonCurrency("gbp"), "GBP");
    EXPECT_EQ(FindPersonCurrency("XYZ"), "");
    EXPECT_EQ(FindPersonCurrency("EU"), "");
    EXPECT_EQ(FindPersonCurrency(""), "");
    const auto& all = PersonCurrencies();
    EXPECT_EQ(all.front(), "EUR");
    EXPECT_EQ(std::count(all.begin(), all.end(), "USD"), 1);
}

} // namespace
} // namespace vendrake
