#pragma once
// The item numbers seen for one watched search, newest first and bounded, and how many of
// the newest are new since the person last opened the search. Written as text, one
// number a line, under a header that names the search.

#include "WatchedSearch.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vendrake {

class SeenListings {
public:
    // The newest this many numbers are kept; older ones drop off.
    static constexpr std::size_t kMaxKept = 1000;

    // Takes the numbers found on a check (the page's order, newest first) and gives those
    // not seen before, which also count as new until Opened().
    std::vector<std::string> Record(const std::vector<std::string>& found);
    // The person opened the search: nothing is new any more.
    void Opened() { m_newCount = 0; }

    const std::vector<std::string>& Numbers() const { return m_numbers; }
    std::size_t NewCount() const { return m_newCount; }
    // The numbers still new, newest first.
    std::vector<std::string> NewNumbers() const;

    std::string Serialize(const WatchedSearch& search) const;
    struct Parsed;
    // What `text` holds for `search`: none when it is no file of this search's (a bad
    // header, another search); `damaged` when lines had to be skipped.
    static Parsed Parse(const std::string& text, const WatchedSearch& search);

private:
    std::vector<std::string> m_numbers; // newest first
    std::size_t m_newCount = 0;
};

struct SeenListings::Parsed {
    std::optional<SeenListings> listings;
    bool damaged = false;
};

} // namespace vendrake
