#pragma once
// The keywords of earlier searches, newest first, which the keyword box offers again as
// the person types.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vendrake {

class SearchHistory {
public:
    static constexpr std::size_t kMaxEntries = 200;
    // Longer keywords are searched but not remembered: nobody types them again, and two
    // hundred of them would outgrow what the settings file is read of.
    static constexpr std::size_t kMaxEntryBytes = 1000;

    // Whether `keywords` can be remembered and stored as they are: trimmed, not blank,
    // well-formed UTF-8 without control characters, at most kMaxEntryBytes long.
    static bool IsRememberable(std::string_view keywords);

    // Puts `keywords` first, moving them there if they were remembered already; the
    // oldest entry goes beyond kMaxEntries. False, and nothing changes, when they
    // cannot be remembered. Keywords are remembered with each run of spaces made one:
    // the sites search "red  bike" as "red bike", so the list offers it once.
    bool Add(std::string_view keywords);

    // Forgets `keywords` (as the list shows them); false when they were not there.
    bool Remove(std::string_view keywords);

    // The entries become `stored` (newest first) as far as they are usable: entries that
    // cannot be remembered and repeats are skipped, and only the first kMaxEntries kept.
    void Assign(const std::vector<std::string>& stored);

    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries; // newest first
};

} // namespace vendrake
