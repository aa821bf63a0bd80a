#include "WatchedSearch.h"

#include "AddressSets.h"
#include "SiteChoice.h"
#include "SiteTable.h"
#include "TextUtil.h"

#include <cstdint>
#include <cstdio>

namespace vendrake {
namespace {

// Newest listings first.
constexpr std::string_view kNewestFirst = "&_sop=10";

} // namespace

std::optional<WatchedSearch> MakeWatchedSearch(std::size_t site, std::string_view keywords)
{
    std::string trimmed = TrimKeywords(keywords);
    if (site >= g_sites.size() || trimmed.empty() || !IsValidUtf8(trimmed) ||
        trimmed.find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    return WatchedSearch{site, std::move(trimmed)};
}

std::string WatchAddress(const WatchedSearch& search)
{
    return SiteSearchUrl(g_sites[search.site].pszDomain, search.keywords, kNewestFirst);
}

std::string WatchEntry(const WatchedSearch& search)
{
    return std::string(g_sites[search.site].pszSiteCode) + " " + search.keywords;
}

std::optional<WatchedSearch> ParseWatchEntry(std::string_view entry)
{
    const std::size_t space = entry.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::size_t> site = FindSite(entry.substr(0, space));
    if (!site)
        return std::nullopt;
    return MakeWatchedSearch(*site, entry.substr(space + 1));
}

std::string SeenFileName(const WatchedSearch& search)
{
    // FNV-1a of the entry: stable across runs and builds, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : WatchEntry(search)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.seen", static_cast<unsigned long long>(hash));
    return name;
}

} // namespace vendrake
