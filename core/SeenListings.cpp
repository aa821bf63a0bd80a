#include "SeenListings.h"

#include "ItemNumbers.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_set>

namespace vendrake {
namespace {

constexpr std::string_view kMagic = "vendrake-seen 1";
constexpr std::string_view kNewField = "new ";

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

bool IsNumber(std::string_view text)
{
    return !text.empty() && text.size() <= kMaxItemDigits &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<std::string> SeenListings::Record(const std::vector<std::string>& found)
{
    const std::unordered_set<std::string> known(m_numbers.begin(), m_numbers.end());
    std::vector<std::string> fresh;
    for (const std::string& number : found)
        if (!known.contains(number) && std::find(fresh.begin(), fresh.end(), number) == fresh.end())
            fresh.push_back(number);
    m_numbers.insert(m_numbers.begin(), fresh.begin(), fresh.end());
    if (m_numbers.size() > kMaxKept)
        m_numbers.resize(kMaxKept);
    m_newCount = std::min(m_newCount + fresh.size(), m_numbers.size());
    return fresh;
}

std::vector<std::string> SeenListings::NewNumbers() const
{
    return {m_numbers.begin(), m_numbers.begin() + std::ptrdiff_t(m_newCount)};
}

std::string SeenListings::Serialize(const WatchedSearch& search) const
{
    std::string text;
    text.append(kMagic).append("\n").append(WatchEntry(search)).append("\n");
    text.append(kNewField).append(std::to_string(m_newCount)).append("\n");
    for (const std::string& number : m_numbers)
        text.append(number).append("\n");
    return text;
}

SeenListings::Parsed SeenListings::Parse(const std::string& text, const WatchedSearch& search)
{
    const std::vector<std::string_view> lines = Lines(text);
    Parsed parsed;
    if (lines.size() < 2 || lines[0] != kMagic || lines[1] != WatchEntry(search)) {
        parsed.damaged = true;
        return parsed;
    }
    SeenListings listings;
    std::size_t newCount = 0;
    std::size_t first = 2;
    if (lines.size() > 2 && lines[2].starts_with(kNewField)) {
        const std::string_view value = lines[2].substr(kNewField.size());
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), newCount);
        if (error != std::errc() || end != value.data() + value.size())
            parsed.damaged = true;
        first = 3;
    } else {
        parsed.damaged = true;
    }
    std::unordered_set<std::string_view> kept;
    for (std::size_t i = first; i < lines.size() && listings.m_numbers.size() < kMaxKept; ++i) {
        if (IsNumber(lines[i]) && kept.insert(lines[i]).second)
            listings.m_numbers.emplace_back(lines[i]);
        else
            parsed.damaged = true;
    }
    listings.m_newCount = std::min(newCount, listings.m_numbers.size());
    parsed.listings = std::move(listings);
    return parsed;
}

} // namespace vendrake
