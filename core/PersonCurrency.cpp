#include "PersonCurrency.h"

#include "SiteChoice.h"
#include "TextUtil.h"

namespace vendrake {
namespace {

// Each currency of the European Central Bank's daily reference rates, and the countries
// (ISO 3166 codes) that pay in it.
struct CurrencyRow {
    std::string_view code;
    std::string_view countries;
};
constexpr CurrencyRow kCurrencies[] = {
    {"EUR", "AT BE CY DE EE ES FI FR GR HR IE IT LT LU LV MT NL PT SI SK"},
    {"USD", "US"},
    {"JPY", "JP"},
    {"BGN", "BG"},
    {"CZK", "CZ"},
    {"DKK", "DK"},
    {"GBP", "GB"},
    {"HUF", "HU"},
    {"PLN", "PL"},
    {"RON", "RO"},
    {"SEK", "SE"},
    {"CHF", "CH LI"},
    {"ISK", "IS"},
    {"NOK", "NO"},
    {"TRY", "TR"},
    {"AUD", "AU"},
    {"BRL", "BR"},
    {"CAD", "CA"},
    {"CNY", "CN"},
    {"HKD", "HK"},
    {"IDR", "ID"},
    {"ILS", "IL"},
    {"INR", "IN"},
    {"KRW", "KR"},
    {"MXN", "MX"},
    {"MYR", "MY"},
    {"NZD", "NZ"},
    {"PHP", "PH"},
    {"SGD", "SG"},
    {"THB", "TH"},
    {"ZAR", "ZA"},
};
constexpr std::string_view kFallback = "USD";

bool PaysIn(const CurrencyRow& row, std::string_view country)
{
    for (std::size_t at = 0; at + 2 <= row.countries.size(); at += 3)
        if (EqualsIgnoringAsciiCase(row.countries.substr(at, 2), country))
            return true;
    return false;
}

} // namespace

const std::vector<std::string_view>& PersonCurrencies()
{
    static const std::vector<std::string_view> codes = [] {
        std::vector<std::string_view> all;
        for (const CurrencyRow& row : kCurrencies)
            all.push_back(row.code);
        return all;
    }();
    return codes;
}

std::string_view FindPersonCurrency(std::string_view code)
{
    for (const CurrencyRow& row : kCurrencies)
        if (EqualsIgnoringAsciiCase(code, row.code))
            return row.code;
    return {};
}

std::string_view CurrencyForLocale(std::string_view locale)
{
    const std::string_view country = LocaleTerritory(locale);
    if (country.size() == 2)
        for (const CurrencyRow& row : kCurrencies)
            if (PaysIn(row, country))
                return row.code;
    return kFallback;
}

} // namespace vendrake
