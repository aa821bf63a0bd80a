#pragma once
// The filters a person sets once for every eBay tab of a search: a price range, the
// item's condition, Buy It Now only, and items in the site's own country. Each becomes
// one parameter of eBay's search address (sources in the README's address table).

#include <optional>
#include <string>
#include <string_view>

namespace vendrake {

struct SearchFilters {
    enum class Condition { Any, New, Used };
    std::string priceFrom; // "" or an amount as ParseFilterPrice gives it
    std::string priceTo;
    Condition condition = Condition::Any;
    bool buyItNowOnly = false;
    bool inSiteCountry = false;

    // Whether any filter narrows the search.
    bool Active() const { return *this != SearchFilters{}; }
    bool operator==(const SearchFilters&) const = default;
};

// An amount as a person types it ("12", "12.5", "12,50", " 1000 ") as eBay's address
// takes it ("12", "12.5", "12.50", "1000"): digits, at most one separator, at most two
// decimals, at most seven whole digits. "" stays "" (no bound); anything else is none.
std::optional<std::string> ParseFilterPrice(std::string_view text);

// Why these filters cannot be searched (English, translated where shown); none when they
// can. Amounts are checked as ParseFilterPrice leaves them.
std::optional<const char*> CheckFilters(const SearchFilters& filters);

// A rule's own parameters (`params`, each "&key=value") with the filters added after
// them. A parameter the rule already carries keeps the rule's value, and Buy It Now only
// takes the place of a rule's auctions-only format, which would contradict it.
std::string WithFilters(std::string_view params, const SearchFilters& filters);

// The condition's name in the settings: "any", "new", "used".
std::string_view ConditionName(SearchFilters::Condition condition);
std::optional<SearchFilters::Condition> ParseCondition(std::string_view name);

} // namespace vendrake
