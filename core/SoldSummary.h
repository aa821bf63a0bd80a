#pragma once
// What the listings of a sold-listings page sold for: how many, the median, lowest and
// highest price + shipping in the site's currency, and the days they ended.

#include "AddressSets.h"
#include "Listings.h"

#include <cstddef>
#include <optional>

namespace vendrake {

// The tab that shows the site's own sold listings, and so its summary.
inline bool ShowsSoldListings(AddressSet set, Service service)
{
    return set == AddressSet::Current && service == Service::PriceTrend;
}

struct SoldSummary {
    std::size_t sold = 0;    // listings counted
    std::size_t leftOut = 0; // listings with an item number but a price, shipping or date not read
    Money median;            // of price + shipping; of two middle ones, their mean rounded up
    Money lowest;
    Money highest;
    Date first; // the earliest and the latest day a counted listing ended
    Date last;
};

// Counts a listing whose price, shipping (an amount or free) and end date were all read;
// none when no listing was.
std::optional<SoldSummary> SummariseSold(const ListingPage& page);

} // namespace vendrake
