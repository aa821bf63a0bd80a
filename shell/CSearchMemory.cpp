#include "CSearchMemory.h"

#include "SiteChoice.h"
#include "SiteTable.h"

#include <wx/config.h>

#include <vector>

namespace {
constexpr const char* kSiteKey = "/Search/Site";
// One entry a line, "1" the newest: a line that is damaged takes only itself along.
constexpr const char* kHistoryGroup = "/Search/History";

wxString HistoryKey(std::size_t number)
{
    return wxString::Format("%s/%zu", kHistoryGroup, number);
}
} // namespace

void CSearchMemory::Load(const wxConfigBase& config)
{
    wxString code;
    m_lastSite = config.Read(kSiteKey, &code) ? vendrake::FindSite(code.utf8_string()) : std::nullopt;

    std::vector<std::string> stored;
    for (std::size_t number = 1; number <= vendrake::SearchHistory::kMaxEntries; ++number) {
        wxString keywords;
        if (config.Read(HistoryKey(number), &keywords))
            stored.push_back(keywords.utf8_string());
    }
    m_history.Assign(stored);
}

void CSearchMemory::Save(wxConfigBase& config) const
{
    if (m_lastSite)
        config.Write(kSiteKey, wxString(vendrake::g_sites[*m_lastSite].pszSiteCode));
    config.DeleteGroup(kHistoryGroup);
    const auto& entries = m_history.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        config.Write(HistoryKey(i + 1), wxString::FromUTF8(entries[i]));
}

void CSearchMemory::Searched(std::size_t site, const std::string& keywords)
{
    if (site < vendrake::g_sites.size())
        m_lastSite = site;
    m_history.Add(keywords);
}

std::size_t CSearchMemory::StartSite() const
{
    if (m_lastSite)
        return *m_lastSite;
    return vendrake::SiteForLocale(vendrake::UserLocale()).value_or(0);
}

wxArrayString CSearchMemory::Completions() const
{
    wxArrayString completions;
    for (const std::string& keywords : m_history.Entries())
        completions.push_back(wxString::FromUTF8(keywords));
    return completions;
}
