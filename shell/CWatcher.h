#pragma once
// Watched searches at work: checks each in the background, at start and once an interval,
// one at a time and never while a person's search loads; keeps the numbers seen; tells
// the desktop of new listings, once a check; and opens a search, its new listings
// outlined, when the person asks for it from the notification or the watched list.

#include "CListingOutline.h"
#include "CWatchCheck.h"
#include "CWatchList.h"
#include "CWatchNotifier.h"
#include "SeenStore.h"
#include "WatchSchedule.h"
#include "WatchedSearch.h"

#include <wx/timer.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class IMainWindow;
class wxCommandEvent;
class wxConfigBase;

class CWatcher {
public:
    // The frame outlives the watcher.
    explicit CWatcher(IMainWindow& frame);
    ~CWatcher();
    CWatcher(const CWatcher&) = delete;
    CWatcher& operator=(const CWatcher&) = delete;

    // The list from the settings; the first checks go soon after.
    void Load(const wxConfigBase& config);
    void Save(wxConfigBase& config) const;

    const std::vector<vendrake::WatchedSearch>& Searches() const { return m_list.Searches(); }
    // The search's listings found since it was last opened.
    std::size_t NewCount(const vendrake::WatchedSearch& search);

    // Keeps the search as watched and checks it soon; false when it is watched already
    // or the list is full.
    bool Watch(const vendrake::WatchedSearch& search);
    void StopWatching(const vendrake::WatchedSearch& search);
    // The window to the front, on the search.
    void Open(const vendrake::WatchedSearch& search);

    // Heard when the list or a count changes (the watched list follows it).
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void OnSearched(wxCommandEvent& event);
    void Searched(std::size_t site, const std::string& keywords);
    void Pump();
    void Later(std::chrono::milliseconds delay);
    bool PersonsSearchLoading() const;
    void Checked(const vendrake::WatchedSearch& search, CWatchCheck::Result result);
    void Tell(const vendrake::WatchedSearch& search, std::size_t count);
    void Changed();
    void Keep();

    IMainWindow& m_frame;
    CWatchList m_list;
    vendrake::SeenStore m_seen;
    vendrake::WatchSchedule m_schedule;
    CWatchCheck m_check;
    CWatchNotifier m_notifier;
    CListingOutline m_outline;
    wxTimer m_timer;
    std::optional<vendrake::WatchedSearch> m_checking;
    // Since when due checks have waited for the person's pages.
    std::optional<vendrake::WatchSchedule::Clock::time_point> m_waitingSince;
    std::function<void()> m_changed;
};
