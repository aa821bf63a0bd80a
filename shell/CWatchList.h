#pragma once
// The watched searches and how often they are checked, kept in the settings' [Watch]
// group: Interval (minutes, 30 unless set, never under 5) and one entry a search,
// Search1, Search2, ... each "CODE keywords".

#include "WatchedSearch.h"

#include <chrono>
#include <vector>

class wxConfigBase;

class CWatchList {
public:
    // Reads the list; an entry that is not understood is left out, said once on standard
    // error, and the others are kept.
    void Load(const wxConfigBase& config);
    // Writes the list, leaving the group's other entries as they are.
    void Save(wxConfigBase& config) const;

    const std::vector<vendrake::WatchedSearch>& Searches() const { return m_searches; }
    bool Contains(const vendrake::WatchedSearch& search) const;
    // False when it is watched already or the list is full.
    bool Add(const vendrake::WatchedSearch& search);
    void Remove(const vendrake::WatchedSearch& search);

    std::chrono::steady_clock::duration Interval() const { return m_interval; }

private:
    std::vector<vendrake::WatchedSearch> m_searches;
    std::chrono::steady_clock::duration m_interval{};
};
