#include "Listings.h"

#include "SiteTable.h"
#include "TextUtil.h"

namespace vendrake {
namespace {

constexpr std::string_view kItemPath = "/itm/";
// The card form gives every attribute row as a line that may state shipping.
constexpr std::size_t kMaxShippingLines = 8;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A text longer than a price, a shipping line or a date can be is not read at all: a cut
// one could read as another amount.
std::string_view Readable(std::string_view text, std::size_t limit)
{
    return text.size() <= limit ? text : std::string_view();
}

} // namespace

std::optional<std::string> ItemNumberFromLink(std::string_view link)
{
    if (link.size() > kMaxLinkLength)
        return std::nullopt;
    std::string_view path = link.substr(0, link.find_first_of("?#"));
    // Past the scheme and host, so a host named "itm" proves nothing.
    if (const std::size_t scheme = path.find("://"); scheme != std::string_view::npos) {
        const std::size_t slash = path.find('/', scheme + 3);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    if (!path.starts_with(kItemPath))
        return std::nullopt;
    path.remove_prefix(kItemPath.size());
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    // "/itm/<number>", or the older "/itm/<title words>/<number>", which still redirects.
    std::string_view segment = path;
    if (const std::size_t slash = path.find('/'); slash != std::string_view::npos)
        segment = path.substr(slash + 1);
    std::size_t digits = 0;
    while (digits < segment.size() && IsDigit(segment[digits]))
        ++digits;
    if (digits != segment.size() || digits < kMinItemDigits || digits > kMaxItemDigits)
        return std::nullopt;
    return std::string(segment);
}

std::string ItemAddress(std::size_t site, std::string_view itemNumber)
{
    return site < g_sites.size()
        ? "https://www." + std::string(g_sites[site].pszDomain) + "/itm/" + std::string(itemNumber)
        : std::string();
}

ListingPage ReadListings(const ScriptResult& result, std::size_t site)
{
    ListingPage page;
    page.containers = result.containers;
    for (const RawListing& raw : result.listings) {
        if (page.listings.size() == kMaxListings)
            break;
        std::optional<std::string> item = ItemNumberFromLink(raw.link);
        if (!item)
            continue;
        Listing listing;
        listing.itemNumber = std::move(*item);
        listing.title = ShownText(raw.title);
        listing.price = ReadPrice(Readable(raw.price, kShownText), site);
        listing.shipping = ReadShipping(Readable(raw.shipping, kMaxShippingLines * kShownText), site);
        listing.ended = ReadSoldDate(Readable(raw.ended, kShownText));
        page.listings.push_back(std::move(listing));
    }
    return page;
}

} // namespace vendrake
