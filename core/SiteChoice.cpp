#include "SiteChoice.h"

#include "SiteTable.h"
#include "TextUtil.h"

#include <cstdlib>

namespace vendrake {
namespace {

// Which site a locale's territory (ISO 3166 code) shops on; where one territory has two
// sites, the language decides, and an empty language is the row for every other one.
struct TerritorySite {
    std::string_view territory;
    std::string_view language;
    std::string_view siteCode;
};

constexpr TerritorySite kTerritorySites[] = {
    {"US", "", "US"}, {"AU", "", "AU"}, {"AT", "", "AT"}, {"BE", "nl", "BENL"}, {"BE", "", "BEFR"}, {"CA", "", "CA"},
    {"FR", "", "FR"}, {"DE", "", "DE"}, {"IN", "", "IN"}, {"IT", "", "IT"},     {"IE", "", "IE"},   {"NL", "", "NL"},
    {"SG", "", "SG"}, {"ES", "", "ES"}, {"CH", "", "CH"}, {"GB", "", "UK"},
};

} // namespace

std::optional<std::size_t> FindSite(std::string_view name)
{
    for (std::size_t i = 0; i < g_sites.size(); ++i) {
        if (EqualsIgnoringAsciiCase(name, g_sites[i].pszSiteCode) ||
            EqualsIgnoringAsciiCase(name, g_sites[i].pszDomain)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string_view LocaleTerritory(std::string_view locale)
{
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = locale.find('_');
    return underscore == std::string_view::npos ? std::string_view() : locale.substr(underscore + 1);
}

std::optional<std::size_t> SiteForLocale(std::string_view locale)
{
    const std::string_view territory = LocaleTerritory(locale);
    if (territory.empty()) {
        return std::nullopt;
    }
    const std::string_view language = locale.substr(0, locale.find('_'));
    for (const TerritorySite& row : kTerritorySites) {
        if (EqualsIgnoringAsciiCase(territory, row.territory) &&
            (row.language.empty() || EqualsIgnoringAsciiCase(language, row.language))) {
            return FindSite(row.siteCode);
        }
    }
    return std::nullopt;
}

std::string UserLocale()
{
    for (const char* name : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return value;
        }
    }
    return {};
}

} // namespace vendrake
