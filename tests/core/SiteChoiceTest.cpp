#include "SiteChoice.h"
#include "SiteTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace vendrake {
namespace {

std::optional<std::string> CountryOf(std::optional<std::size_t> site)
{
    if (!site) {
        return std::nullopt;
    }
    return g_sites.at(*site).pszCountry;
}

struct LocaleCase {
    const char* locale;
    std::optional<std::string> country;
};

void PrintTo(const LocaleCase& c, std::ostream* out)
{
    *out << '"' << c.locale << '"';
}

class SiteForLocaleTest : public testing::TestWithParam<LocaleCase> { };

TEST_P(SiteForLocaleTest, FindsTheSiteOfTheTerritory)
{
    EXPECT_EQ(CountryOf(SiteForLocale(GetParam().locale)), GetParam().country);
}

const LocaleCase kLocales[] = {
    {"de_DE.UTF-8", "Germany"},
    {"en_GB.UTF-8", "United Kingdom"},
    {"fr_BE", "Belgium (French)"},
    {"nl_BE.UTF-8", "Belgium (Dutch)"},
    {"de_BE.UTF-8", "Belgium (French)"},
    {"fr_CH.UTF-8", "Switzerland"},
    {"de_AT@euro", "Austria"},
    {"fr_CA.UTF-8", "Canada"},
    {"en_IE.UTF-8@euro", "Ireland"},
    {"hi_IN", "India"},
    {"zh_SG.GBK", "Singapore"},
    {"ca_ES.UTF-8@valencia", "Spain"},
    {"en_US.UTF-8", "United States"},
    {"en_AU", "Australia"},
    {"it_IT", "Italy"},
    {"fy_NL", "Netherlands"},
    {"br_FR", "France"},
    {"en_gb.utf8", "United Kingdom"},
    // No site of its own, or no territory at all.
    {"ja_JP.UTF-8", std::nullopt},
    {"pt_BR.UTF-8", std::nullopt},
    {"de", std::nullopt},
    {"C", std::nullopt},
    {"C.UTF-8", std::nullopt},
    {"POSIX", std::nullopt},
    {"", std::nullopt},
    {"_", std::nullopt},
    {"en_", std::nullopt},
    {"en_GBR", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Locales, SiteForLocaleTest, testing::ValuesIn(kLocales), [](const auto& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char c : std::string(info.param.locale))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(FindSiteTest, TakesEveryCodeAndDomainInAnyCase)
{
    for (std::size_t i = 0; i < g_sites.size(); ++i) {
        std::string lower = g_sites[i].pszSiteCode;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(FindSite(g_sites[i].pszSiteCode), i);
        EXPECT_EQ(FindSite(lower), i);
        EXPECT_EQ(FindSite(g_sites[i].pszDomain), i);
    }
    for (const char* name : {"", "GB", "U", "USA", "ebay", "www.ebay.com", "ebay.com.", " US", "\xC4\xB0T"})
        EXPECT_EQ(FindSite(name), std::nullopt) << name;
}

TEST(UserLocaleTest, TakesLcAllThenLcMonetaryThenLang)
{
    struct Step {
        const char* lcAll;
        const char* lcMonetary;
        const char* lang;
        const char* expected;
    };
    const Step steps[] = {
        {"de_DE.UTF-8", "en_GB.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"},
        {"", "en_GB.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8"},
        {nullptr, nullptr, "fr_FR.UTF-8", "fr_FR.UTF-8"},
        {nullptr, "", "", ""},
    };
    for (const Step& step : steps) {
        for (const auto& [name, value] :
             {std::pair{"LC_ALL", step.lcAll}, {"LC_MONETARY", step.lcMonetary}, {"LANG", step.lang}}) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(UserLocale(), step.expected);
    }
}

} // namespace
} // namespace vendrake
