#pragma once
// How each site writes money in its result pages: the marks of its currency, its decimal
// mark and thousands separators, and its words for free shipping. One row per site, in
// the order of g_sites; a change of a site's price format is one edit here.

#include "SiteTable.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vendrake {

struct PriceFormat {
    const char* pszSiteCode; // the row's site, as g_sites names it
    // The marks that name the site's currency beside an amount, written without spaces
    // ("AU $12.34" is read as "AU$"); at most four, the rest empty.
    std::array<std::string_view, 4> marks;
    char decimalMark;
    // Thousands separators; ' ' stands for every space, the no-break ones included.
    std::string_view groupMarks;
    // Phrases of a shipping line that say it costs nothing, in lower-case ASCII letters
    // where the phrase has them; at most four, the rest empty.
    std::array<std::string_view, 4> freeShipping;
};

extern const std::array<PriceFormat, kSiteCount> g_priceFormats;

// Every currency mark any site writes, so that "C$" is never read as "$".
extern const std::array<std::string_view, 13> g_allCurrencyMarks;

} // namespace vendrake
