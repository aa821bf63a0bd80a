#pragma once
// The numbers seen for each watched search, one file a search in a folder of the data
// folder. A search's file is read when the search is first checked and replaced whole
// after each check; a damaged file costs only what it had lost, is said once on standard
// error, and the next check of its search records without telling.

#include "SeenListings.h"
#include "WatchedSearch.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vendrake {

class SeenStore {
public:
    // More than kMaxKept numbers ever take.
    static constexpr std::size_t kMaxFileSize = 64 * 1024;

    // Files in `folder`; with "" nothing is kept beyond the run.
    explicit SeenStore(std::string folder);

    // What a check found on the search's page: the numbers not seen before, to be told;
    // empty on the search's first check (or the first after its file was damaged), which
    // records only. Saved at once.
    std::vector<std::string> Record(const WatchedSearch& search, const std::vector<std::string>& found);
    // The search's numbers that are new since it was last opened, newest first.
    std::vector<std::string> NewNumbers(const WatchedSearch& search);
    // The person opened the search; saved at once.
    void Opened(const WatchedSearch& search);
    // The search is no longer watched: its file goes.
    void Forget(const WatchedSearch& search);

    std::string PathOf(const WatchedSearch& search) const;

private:
    struct Entry {
        SeenListings listings;
        bool recorded = false; // a check has recorded numbers that can be trusted
    };
    Entry& Load(const WatchedSearch& search);
    void Save(const WatchedSearch& search, const Entry& entry);
    void Report(const std::string& what);

    std::string m_folder;
    std::map<std::string, Entry> m_entries; // by settings entry
    std::set<std::string> m_reported;       // lines said on standard error this run
};

} // namespace vendrake
