#include "CWatchList.h"

#include "Settings.h"
#include "TextUtil.h"
#include "WatchSchedule.h"

#include <wx/config.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kIntervalKey = "/Watch/Interval";
// Seconds, for the tests only, which cannot wait five minutes; it outranks Interval.
constexpr const char* kTestIntervalKey = "/Watch/TestIntervalSeconds";
constexpr long kMaxTestSeconds = 3600;

wxString SearchKey(std::size_t number)
{
    return wxString::Format("/Watch/Search%zu", number);
}

} // namespace

void CWatchList::Load(const wxConfigBase& config)
{
    using namespace vendrake;
    m_interval = WatchInterval(
        settings::ReadNumber(config, kIntervalKey, watch_interval::kMinMinutes, watch_interval::kMaxMinutes));
    if (const auto seconds = settings::ReadNumber(config, kTestIntervalKey, 1, kMaxTestSeconds))
        m_interval = std::chrono::seconds(*seconds);

    m_searches.clear();
    for (std::size_t number = 1; number <= kMaxWatchedSearches; ++number) {
        wxString entry;
        if (!config.Read(SearchKey(number), &entry))
            break;
        const auto search = ParseWatchEntry(entry.utf8_string());
        if (search && !Contains(*search))
            m_searches.push_back(*search);
        else if (!search)
            std::fprintf(stderr, "vendrake: the watched search \"%s\" in the settings is not understood; left out\n",
                         ShownText(entry.utf8_string()).c_str());
    }
}

void CWatchList::Save(wxConfigBase& config) const
{
    for (std::size_t number = 1; config.HasEntry(SearchKey(number)); ++number)
        config.DeleteEntry(SearchKey(number), false);
    for (std::size_t i = 0; i < m_searches.size(); ++i)
        config.Write(SearchKey(i + 1), wxString::FromUTF8(vendrake::WatchEntry(m_searches[i])));
}

bool CWatchList::Contains(const vendrake::WatchedSearch& search) const
{
    return std::find(m_searches.begin(), m_searches.end(), search) != m_searches.end();
}

bool CWatchList::Add(const vendrake::WatchedSearch& search)
{
    if (Contains(search) || m_searches.size() >= vendrake::kMaxWatchedSearches)
        return false;
    m_searches.push_back(search);
    return true;
}

void CWatchList::Remove(const vendrake::WatchedSearch& search)
{
    std::erase(m_searches, search);
}
