#pragma once
// The European Central Bank's euro reference rates
// (https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml, public, daily, no key):
// read from the bank's file, kept with their date in a file of the program's own, and
// used to convert an amount from one currency into another through the euro.

#include "PriceText.h"
#include "SoldDate.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vendrake {

inline constexpr std::string_view kEuroRatesAddress = "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml";
// The bank's file is about 1.5 KB; a longer answer is not read.
inline constexpr std::size_t kMaxEuroRatesBytes = 64 * 1024;

struct EuroRates {
    Date day;                                            // the day the bank set the rates
    Date fetched;                                        // the day they were fetched: at most one fetch a day
    std::vector<std::pair<std::string, double>> perEuro; // ISO 4217 code, units for one euro

    bool operator==(const EuroRates&) const = default;
};

// The rates of the bank's daily file, fetched on `today`: its one day (Cube time=) and
// each currency (Cube currency= rate=). None for a file that is too long, names no day or
// no rate, or holds a code or rate that is not sound (a rate must be above 0 and below
// 1,000,000).
std::optional<EuroRates> ParseEcbRates(std::string_view xml, Date today);

// The rates as the program keeps them in its data folder, and read back; a damaged file
// reads as none.
std::string FormatRatesFile(const EuroRates& rates);
std::optional<EuroRates> ParseRatesFile(std::string_view text);

// Whether rates kept as `kept` should be fetched again on `today`: none kept, or fetched
// on another day.
bool NeedsFetch(const std::optional<EuroRates>& kept, Date today);

// `money` in `currency`, through the euro, rounded to the cent; none when either currency
// has no rate. The result names `currency`, which must outlive it (as g_sites' codes do).
std::optional<Money> Convert(const Money& money, std::string_view currency, const EuroRates& rates);

} // namespace vendrake
