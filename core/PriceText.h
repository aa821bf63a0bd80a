#pragma once
// Reading the money texts of a site's result pages: a listing's price and its shipping
// line, in the site's own format (PriceFormats.h). A text that does not say one amount
// in the site's currency plainly is not read: no amount is ever guessed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vendrake {

// An amount in hundredths of the currency: every site's currency has two decimals.
struct Money {
    std::int64_t cents = 0;
    std::string_view currency; // ISO 4217, from g_sites

    bool operator==(const Money&) const = default;
};

// Amounts above this are not read: no listing costs a billion, and sums stay in range.
inline constexpr std::int64_t kMaxCents = 100'000'000'000;

// The price `text` of a listing on the site `site` (index into g_sites): one amount with
// the site's currency mark before or after it ("EUR 12,34", "12,34 EUR", "£1,234.50") and
// nothing else. None for a range ("$10.00 to $20.00"), another currency, or anything
// else; an unknown site reads nothing.
std::optional<Money> ReadPrice(std::string_view text, std::size_t site);

struct Shipping {
    enum class Kind { Unknown, Free, Amount };
    Kind kind = Kind::Unknown;
    Money cost; // when Amount

    bool operator==(const Shipping&) const = default;
};

// The shipping cost that `lines` (one or more lines, '\n' between them) state: the first
// line that says it is free in the site's words ("Kostenloser Versand"), or that gives
// one amount in the site's currency with its mark ("+EUR 4,99 Versand"). Unknown when no
// line does.
Shipping ReadShipping(std::string_view lines, std::size_t site);

// `money` as people read it everywhere: its currency code, a space, the amount with
// `decimalMark` and no thousands separator ("EUR 1234.50").
std::string FormatMoney(const Money& money, char decimalMark = '.');

} // namespace vendrake
