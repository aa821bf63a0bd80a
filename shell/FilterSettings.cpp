#include "FilterSettings.h"

#include "Settings.h"
#include "TextUtil.h"

#include <wx/confbase.h>

#include <cstdio>

namespace vendrake::settings {
namespace {

constexpr const char* kPriceFrom = "/Filters/PriceFrom";
constexpr const char* kPriceTo = "/Filters/PriceTo";
constexpr const char* kCondition = "/Filters/Condition";
constexpr const char* kBuyItNowOnly = "/Filters/BuyItNowOnly";
constexpr const char* kInSiteCountry = "/Filters/InSiteCountry";

void Drop(const char* key, const wxString& value)
{
    std::fprintf(stderr, "vendrake: the stored filter %s=\"%s\" is not one the program takes; it is left out\n", key,
                 Abbreviate(value.utf8_string(), 80).c_str());
}

std::string ReadPrice(const wxConfigBase& config, const char* key)
{
    const wxString value = config.Read(key, wxString());
    const auto amount = ParseFilterPrice(value.utf8_string());
    if (!amount)
        Drop(key, value);
    return amount.value_or("");
}

} // namespace

SearchFilters ReadFilters(const wxConfigBase& config)
{
    SearchFilters filters;
    filters.priceFrom = ReadPrice(config, kPriceFrom);
    filters.priceTo = ReadPrice(config, kPriceTo);
    if (CheckFilters(filters)) {
        Drop(kPriceTo, wxString::FromUTF8(filters.priceTo));
        filters.priceTo.clear();
    }
    const wxString condition = config.Read(kCondition, wxString());
    if (const auto known = ParseCondition(condition.utf8_string()))
        filters.condition = *known;
    else if (!condition.empty())
        Drop(kCondition, condition);
    filters.buyItNowOnly = ReadFlag(config, kBuyItNowOnly, false);
    filters.inSiteCountry = ReadFlag(config, kInSiteCountry, false);
    return filters;
}

void WriteFilters(wxConfigBase& config, const SearchFilters& filters)
{
    // A price no search could take is not kept: the next start would drop it anyway.
    config.Write(kPriceFrom, wxString::FromUTF8(ParseFilterPrice(filters.priceFrom).value_or("")));
    config.Write(kPriceTo, wxString::FromUTF8(ParseFilterPrice(filters.priceTo).value_or("")));
    config.Write(kCondition, wxString::FromUTF8(std::string(ConditionName(filters.condition))));
    config.Write(kBuyItNowOnly, long(filters.buyItNowOnly));
    config.Write(kInSiteCountry, long(filters.inSiteCountry));
}

} // namespace vendrake::settings
