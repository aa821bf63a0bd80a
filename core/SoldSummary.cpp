#include "SoldSummary.h"

#include <algorithm>
#include <vector>

namespace vendrake {

std::optional<SoldSummary> SummariseSold(const ListingPage& page)
{
    SoldSummary summary;
    std::vector<std::int64_t> totals;
    std::string_view currency;
    for (const Listing& listing : page.listings) {
        const bool shippingRead = listing.shipping.kind != Shipping::Kind::Unknown;
        if (!listing.price || !shippingRead || !listing.ended ||
            listing.shipping.cost.currency != listing.price->currency) {
            ++summary.leftOut;
            continue;
        }
        currency = listing.price->currency;
        totals.push_back(listing.price->cents + listing.shipping.cost.cents);
        if (summary.sold == 0 || *listing.ended < summary.first)
            summary.first = *listing.ended;
        if (summary.sold == 0 || *listing.ended > summary.last)
            summary.last = *listing.ended;
        ++summary.sold;
    }
    if (totals.empty())
        return std::nullopt;
    std::sort(totals.begin(), totals.end());
    const std::size_t middle = totals.size() / 2;
    const std::int64_t median = totals.size() % 2 ? totals[middle] : (totals[middle - 1] + totals[middle] + 1) / 2;
    summary.median = {median, currency};
    summary.lowest = {totals.front(), currency};
    summary.highest = {totals.back(), currency};
    return summary;
}

} // namespace vendrake
