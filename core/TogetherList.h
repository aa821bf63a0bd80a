#pragma once
// One list of the listings of several national sites, cheapest first in the person's
// currency: what Compare Sites' "Together" view shows. Without rates for every currency
// it does not sort across currencies: each site's listings stay in its own currency.

#include "EuroRates.h"
#include "Listings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vendrake {

struct TogetherRow {
    std::size_t site; // index into g_sites
    std::string itemNumber;
    std::string title;
    Money total;                    // price + shipping, in the site's currency
    std::optional<Money> converted; // the same in the person's currency, with rates
};

struct TogetherList {
    std::vector<TogetherRow> rows;
    // Why the rows are not sorted across currencies: "" when they are; else the first
    // currency without a rate, or "EUR" standing for all when there are no rates at all.
    std::string unconverted;
};

// The listings of `pages` (each a site and its page) whose price and shipping were read.
// With a rate for each currency: all rows converted into `currency` and sorted by that,
// cheapest first (equal totals keep the pages' order). Else each site's rows in the order
// of `pages`, each site's sorted by its own total, none converted.
TogetherList ListTogether(const std::vector<std::pair<std::size_t, ListingPage>>& pages, std::string_view currency,
                          const std::optional<EuroRates>& rates);

} // namespace vendrake
