#include "ItemNumbers.h"

#include <algorithm>
#include <unordered_set>

namespace vendrake {
std::vector<std::string> ItemNumbersFromLinks(const std::vector<std::string>& hrefs)
{
    std::vector<std::string> numbers;
    std::unordered_set<std::string> seen;
    const std::size_t count = std::min(hrefs.size(), kMaxLinksRead);
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<std::string> number = ItemNumberFromLink(hrefs[i]);
        if (number && seen.insert(*number).second)
            numbers.push_back(std::move(*number));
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
