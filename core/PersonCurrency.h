#pragma once
// The person's own currency, in which Compare Sites' "Together" view converts prices: the
// currency of the country of their locale, or one they chose among those the European
// Central Bank gives euro rates for.

#include <string>
#include <string_view>
#include <vector>

namespace vendrake {

// The currencies a person can choose, ISO 4217 codes: the euro and the bank's rates.
const std::vector<std::string_view>& PersonCurrencies();

// The code among PersonCurrencies that is `code` (any case of ASCII letters), as a view
// that lives as long as the program; "" for any other.
std::string_view FindPersonCurrency(std::string_view code);

// The currency of the country of a POSIX locale name such as "de_CH.UTF-8"; "USD" for a
// locale without a country, or whose country's currency the bank gives no rate for, as
// the site list starts on the United States for such a locale.
std::string_view CurrencyForLocale(std::string_view locale);

} // namespace vendrake
