#include "TogetherList.h"

#include <algorithm>

namespace vendrake {

TogetherList ListTogether(const std::vector<std::pair<std::size_t, ListingPage>>& pages, std::string_view currency,
                          const std::optional<EuroRates>& rates)
{
    TogetherList list;
    if (!rates)
        list.unconverted = "EUR";
    for (const auto& [site, page] : pages) {
        for (const Listing& listing : page.listings) {
            if (!listing.price || listing.shipping.kind == Shipping::Kind::Unknown ||
                listing.shipping.cost.currency != listing.price->currency)
                continue;
            TogetherRow row{site, listing.itemNumber, listing.title,
                            Money{listing.price->cents + listing.shipping.cost.cents, listing.price->currency},
                            std::nullopt};
            if (rates)
                row.converted = Convert(row.total, currency, *rates);
            if (rates && !row.converted && list.unconverted.empty())
                list.unconverted = std::string(row.total.currency);
            list.rows.push_back(std::move(row));
        }
    }
    if (!list.unconverted.empty()) {
        for (TogetherRow& row : list.rows)
            row.converted.reset();
        // Each site's rows together, in the pages' order, cheapest first within a site.
        std::vector<std::size_t> order;
        for (const auto& [site, page] : pages)
            order.push_back(site);
        auto rank = [&](std::size_t site) { return std::find(order.begin(), order.end(), site) - order.begin(); };
        std::stable_sort(list.rows.begin(), list.rows.end(), [&](const TogetherRow& a, const TogetherRow& b) {
            return rank(a.site) != rank(b.site) ? rank(a.site) < rank(b.site) : a.total.cents < b.total.cents;
        });
        return list;
    }
    std::stable_sort(list.rows.begin(), list.rows.end(), [](const TogetherRow& a, const TogetherRow& b) {
        return a.converted->cents < b.converted->cents;
    });
    return list;
}

} // namespace vendrake
