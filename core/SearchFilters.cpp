#include "SearchFilters.h"

#include "TextUtil.h"
#include "Translatable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vendrake {
namespace {

constexpr std::size_t kMaxWholeDigits = 7;
constexpr std::size_t kMaxDecimals = 2;

// eBay's search parameters, in the order they are added.
constexpr std::string_view kPriceFrom = "_udlo";
constexpr std::string_view kPriceTo = "_udhi";
constexpr std::string_view kCondition = "LH_ItemCondition";
constexpr std::string_view kBuyItNow = "LH_BIN";
constexpr std::string_view kInSiteCountry = "LH_PrefLoc"; // 1: eBay's "domestic"
constexpr std::string_view kAuctionsOnly = "&LH_Auction=1";

constexpr std::array<std::pair<SearchFilters::Condition, std::string_view>, 3> kConditionNames = {{
    {SearchFilters::Condition::Any, "any"},
    {SearchFilters::Condition::New, "new"},
    {SearchFilters::Condition::Used, "used"},
}};

// eBay's condition ids: 1000 new, 3000 used.
std::string_view ConditionId(SearchFilters::Condition condition)
{
    switch (condition) {
    case SearchFilters::Condition::New:
        return "1000";
    case SearchFilters::Condition::Used:
        return "3000";
    case SearchFilters::Condition::Any:
        break;
    }
    return {};
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool HasParameter(std::string_view params, std::string_view key)
{
    const std::string needle = "&" + std::string(key) + "=";
    return params.find(needle) != std::string_view::npos;
}

// The amount as a number of hundredths, for comparing two bounds.
long long Hundredths(const std::string& amount)
{
    const std::size_t dot = amount.find('.');
    long long value = std::stoll(amount.substr(0, dot)) * 100;
    if (dot != std::string::npos) {
        std::string decimals = amount.substr(dot + 1);
        decimals.resize(kMaxDecimals, '0');
        value += std::stoll(decimals);
    }
    return value;
}

} // namespace

std::optional<std::string> ParseFilterPrice(std::string_view text)
{
    const std::string trimmed = TrimKeywords(text);
    if (trimmed.empty())
        return std::string();
    const std::size_t separator = trimmed.find_first_of(".,");
    const std::string_view whole = std::string_view(trimmed).substr(0, separator);
    const std::string_view decimals =
        separator == std::string::npos ? std::string_view() : std::string_view(trimmed).substr(separator + 1);
    const bool digitsOnly =
        std::all_of(whole.begin(), whole.end(), IsDigit) && std::all_of(decimals.begin(), decimals.end(), IsDigit);
    if (!digitsOnly || whole.empty() || whole.size() > kMaxWholeDigits || decimals.size() > kMaxDecimals ||
        (separator != std::string::npos && decimals.empty()))
        return std::nullopt;
    std::string amount(whole);
    if (!decimals.empty())
        amount.append(".").append(decimals);
    return amount;
}

std::optional<const char*> CheckFilters(const SearchFilters& filters)
{
    const auto from = ParseFilterPrice(filters.priceFrom);
    const auto to = ParseFilterPrice(filters.priceTo);
    if (!from || !to)
        return N_("Please enter a price as a number, such as 25 or 19.99.");
    if (!from->empty() && !to->empty() && Hundredths(*from) > Hundredths(*to))
        return N_("The lowest price is higher than the highest price.");
    return std::nullopt;
}

std::string WithFilters(std::string_view params, const SearchFilters& filters)
{
    std::string result(params);
    if (filters.buyItNowOnly) {
        if (const std::size_t at = result.find(kAuctionsOnly); at != std::string::npos)
            result.erase(at, kAuctionsOnly.size());
    }
    const std::pair<std::string_view, std::string> wanted[] = {
        {kPriceFrom, ParseFilterPrice(filters.priceFrom).value_or("")},
        {kPriceTo, ParseFilterPrice(filters.priceTo).value_or("")},
        {kCondition, std::string(ConditionId(filters.condition))},
        {kBuyItNow, filters.buyItNowOnly ? "1" : ""},
        {kInSiteCountry, filters.inSiteCountry ? "1" : ""},
    };
    for (const auto& [key, value] : wanted) {
        if (!value.empty() && !HasParameter(params, key))
            result.append("&").append(key).append("=").append(value);
    }
    return result;
}

std::string_view ConditionName(SearchFilters::Condition condition)
{
    for (const auto& [value, name] : kConditionNames)
        if (value == condition)
            return name;
    return kConditionNames.front().second;
}

std::optional<SearchFilters::Condition> ParseCondition(std::string_view name)
{
    for (const auto& [value, known] : kConditionNames)
        if (EqualsIgnoringAsciiCase(name, known))
            return value;
    return std::nullopt;
}

} // namespace vendrake
