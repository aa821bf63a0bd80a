#pragma once
// The item numbers of a search page's listings, read from its links to /itm/<number> by
// the listing reader's rule (ItemNumberFromLink): that form has lasted through eBay's
// redesigns. The links come from the page, so they are bounded and checked here, whatever
// the script that gathered them did.

#include "Listings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vendrake {

// A page of results lists far fewer; links beyond these are not read.
inline constexpr std::size_t kMaxLinksRead = 2000;

// The distinct numbers of `hrefs`, in the page's order.
std::vector<std::string> ItemNumbersFromLinks(const std::vector<std::string>& hrefs);

// The links as a page script hands them over: one per line, at most kMaxLinksRead.
std::vector<std::string> SplitLinks(const std::string& text);

} // namespace vendrake
