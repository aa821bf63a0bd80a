#pragma once
// The listings of one result page, read from what the listing script (res/listings.js)
// returns: its texts are the page's, so each is bounded and checked here, and what cannot
// be read is left out rather than guessed.

#include "PriceText.h"
#include "SoldDate.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendrake {

// One listing as the script found it: texts of the page, not yet read.
struct RawListing {
    std::string link; // the address of its link to the item
    std::string title;
    std::string price;
    std::string shipping; // the lines that may state shipping, '\n' between them
    std::string ended;    // the text that says when a sold listing ended
};

// What the script returns for a page.
struct ScriptResult {
    std::string form;                 // which markup the page used ("s-item", "s-card"; "" for none)
    std::size_t containers = 0;       // listing containers the page holds
    std::vector<RawListing> listings; // at most kMaxListings
};

inline constexpr std::size_t kMaxListings = 500;
// A link longer than this is not read (the script sends such a link empty).
inline constexpr std::size_t kMaxLinkLength = 2000;

// eBay's item numbers have 12 digits today; older ones had fewer, none has more than 19.
inline constexpr std::size_t kMinItemDigits = 9;
inline constexpr std::size_t kMaxItemDigits = 19;

// The item number of an eBay item link, the one rule of the program: the digits after
// "/itm/" (or after "/itm/<title>/") at the start of its path, ending the path, with
// kMinItemDigits to kMaxItemDigits digits; none for any other link.
std::optional<std::string> ItemNumberFromLink(std::string_view link);

// The address of the item `itemNumber` on the site `site` (index into g_sites).
std::string ItemAddress(std::size_t site, std::string_view itemNumber);

struct Listing {
    std::string itemNumber;
    std::string title; // cut as every page text the window shows (ShownText)
    std::optional<Money> price;
    Shipping shipping;
    std::optional<Date> ended;
};

struct ListingPage {
    std::vector<Listing> listings; // those with an item number, in page order
    std::size_t containers = 0;    // as the script counted them
};

// The listings of `result`, on the site `site` (index into g_sites): a listing without
// an item number is left out; each field that cannot be read is left empty. At most
// kMaxListings.
ListingPage ReadListings(const ScriptResult& result, std::size_t site);

} // namespace vendrake
