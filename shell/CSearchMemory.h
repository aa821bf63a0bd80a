#pragma once
// What the search form remembers from one run to the next: the site of the last search
// and the keywords of earlier ones. They are kept in the settings beside the window
// layout, so they are neither read nor saved where the settings are not.

#include "SearchHistory.h"

#include <wx/arrstr.h>

#include <cstddef>
#include <optional>
#include <string>

class wxConfigBase;

class CSearchMemory {
public:
    // Reads what the settings hold; entries that cannot be used are skipped.
    void Load(const wxConfigBase& config);
    // Writes it back, replacing what was stored before. Does not flush.
    void Save(wxConfigBase& config) const;

    // A search went out: its site is now the last one and its keywords the newest.
    void Searched(std::size_t site, const std::string& keywords);
    void ClearHistory() { m_history.Clear(); }
    void Forget(const std::string& keywords) { m_history.Remove(keywords); }
    bool HasHistory() const { return !m_history.Empty(); }

    // The site the list starts on: the last search's; before any search, the site of
    // the user's locale; else the first.
    std::size_t StartSite() const;
    // The keywords the keyword box offers, newest first.
    wxArrayString Completions() const;

private:
    vendrake::SearchHistory m_history;
    std::optional<std::size_t> m_lastSite;
};
