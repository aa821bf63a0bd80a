#include "ItemNumbers.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace vendrake {
namespace {

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.size() <= kMaxItemNumberLength &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string ItemNumberOfLink(const std::string& href)
{
    if (href.size() > kMaxLinkLength)
        return {};
    std::string_view path = href;
    path = path.substr(0, path.find_first_of("?#"));
    // Past the scheme and host, so a host named "itm" proves nothing.
    if (const std::size_t scheme = path.find("://"); scheme != std::string_view::npos) {
        const std::size_t slash = path.find('/', scheme + 3);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    constexpr std::string_view kItem = "/itm/";
    if (!path.starts_with(kItem))
        return {};
    std::string_view rest = path.substr(kItem.size());
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return AllDigits(rest) ? std::string(rest) : std::string();
    // "/itm/<title>/<number>", an older form that still redirects.
    const std::string_view last = rest.substr(slash + 1);
    return last.find('/') == std::string_view::npos && AllDigits(last) ? std::string(last) : std::string();
}

std::vector<std::string> ItemNumbersFromLinks(const std::vector<std::string>& hrefs)
{
    std::vector<std::string> numbers;
    std::unordered_set<std::string> seen;
    const std::size_t count = std::min(hrefs.size(), kMaxLinksRead);
    for (std::size_t i = 0; i < count; ++i) {
        std::string number = ItemNumberOfLink(hrefs[i]);
        if (!number.empty() && seen.insert(number).second)
            numbers.push_back(std::move(number));
    }
    return numbers;
}

std::vector<std::string> SplitLinks(const std::string& text)
{
    std::vector<std::string> links;
    std::size_t start = 0;
    while (start < text.size() && links.size() < kMaxLinksRead) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            links.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return links;
}

} // namespace vendrake
