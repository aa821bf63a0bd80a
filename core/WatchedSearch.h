#pragma once
// A watched search: a site and keywords whose newest listings the program checks in the
// background. The settings keep each as one entry, "CODE keywords".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vendrake {

struct WatchedSearch {
    std::size_t site = 0; // its row in g_sites
    std::string keywords; // trimmed, never empty

    bool operator==(const WatchedSearch&) const = default;
};

// Far more than anyone watches; entries beyond it are not read.
inline constexpr std::size_t kMaxWatchedSearches = 100;

// The search for `keywords` (trimmed) on `site`; none when no keywords are left or the
// site is unknown.
std::optional<WatchedSearch> MakeWatchedSearch(std::size_t site, std::string_view keywords);

// eBay's search on the site, newest listings first.
std::string WatchAddress(const WatchedSearch& search);

// The settings entry, "CODE keywords", and back; a damaged entry gives none.
std::string WatchEntry(const WatchedSearch& search);
std::optional<WatchedSearch> ParseWatchEntry(std::string_view entry);

// The name of the search's file of numbers seen, made of letters and digits only: no
// keyword ever reaches a path.
std::string SeenFileName(const WatchedSearch& search);

} // namespace vendrake
