#include "Listings.h"

#include "TextUtil.h"

namespace vendrake {
namespace {

constexpr std::string_view kItemPath = "/itm/";
constexpr std::size_t kMinItemDigits = 9;
constexpr std::size_t kMaxItemDigits = 19;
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
    const std::size_t at = link.find(kItemPath);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view path = link.substr(at + kItemPath.size());
    path = path.substr(0, path.find_first_of("?#"));
    // "/itm/<number>", or the older "/itm/<title words>/<number>".
    std::string_view segment = path.substr(0, path.find('/'));
    if (segment.empty() || !IsDigit(segment.front())) {
        const std::size_t slash = path.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        segment = path.substr(slash + 1);
        segment = segment.substr(0, segment.find('/'));
    }
    std::size_t digits = 0;
    while (digits < segment.size() && IsDigit(segment[digits]))
        ++digits;
    if (digits != segment.size() || digits < kMinItemDigits || digits > kMaxItemDigits)
        return std::nullopt;
    return std::string(segment);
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
