#include "CWatcher.h"

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "IMainWindow.h"
#include "CVendrakeView.h"
#include "CWebProcessGroup.h"
#include "EventLog.h"
#include "ItemNumbers.h"
#include "SiteTable.h"
#include "TextUtil.h"
#include "UserFolder.h"

#include <wx/config.h>
#include <wx/translation.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;
// The first checks wait this long after the start, so a search from the command line
// goes first; while a person's search loads, a check waits this long again.
constexpr auto kStartDelay = 2s;
constexpr auto kBusyRetry = 1s;
// A page that never finishes (one that loops in its load handler) holds the checks up no
// longer than this.
constexpr auto kMaxWaitForPages = 2min;

std::string SeenFolder()
{
    const std::string data = vendrake::UserFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? data : (std::filesystem::path(data) / "watched").string();
}

std::string Shown(const vendrake::WatchedSearch& search)
{
    return vendrake::ShownText(vendrake::WatchEntry(search));
}

} // namespace

CWatcher::CWatcher(IMainWindow& frame)
    : m_frame(frame)
    , m_seen(SeenFolder())
    , m_schedule(vendrake::WatchInterval(std::nullopt))
    , m_check(frame.GetView()->GetSheet()->ProcessGroup())
    , m_notifier([this](const std::string& entry) {
        if (const auto search = vendrake::ParseWatchEntry(entry); search && m_list.Contains(*search))
            Open(*search);
    })
{
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Pump(); });
    // Before the frame's own handler (bound earlier), which it then runs.
    m_frame.Window().Bind(EVT_VENDRAKE_SEARCHED, &CWatcher::OnSearched, this);
}

CWatcher::~CWatcher()
{
    m_frame.Window().Unbind(EVT_VENDRAKE_SEARCHED, &CWatcher::OnSearched, this);
    m_timer.Stop();
}

void CWatcher::OnSearched(wxCommandEvent& event)
{
    event.Skip();
    Searched(std::size_t(event.GetInt()), event.GetString().utf8_string());
}

void CWatcher::Load(const wxConfigBase& config)
{
    m_list.Load(config);
    m_schedule.SetInterval(m_list.Interval());
    const auto now = vendrake::WatchSchedule::Clock::now();
    for (const vendrake::WatchedSearch& search : m_list.Searches())
        m_schedule.Add(vendrake::WatchEntry(search), now);
    vendrake::eventlog::Write(
        "watch: " + std::to_string(m_list.Searches().size()) + " searches, checked every " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_list.Interval()).count()) + " s");
    Later(kStartDelay);
}

void CWatcher::Save(wxConfigBase& config) const
{
    m_list.Save(config);
}

std::size_t CWatcher::NewCount(const vendrake::WatchedSearch& search)
{
    return m_seen.NewNumbers(search).size();
}

bool CWatcher::Watch(const vendrake::WatchedSearch& search)
{
    if (!m_list.Add(search))
        return false;
    vendrake::eventlog::Write("watch: watching " + Shown(search));
    m_schedule.Add(vendrake::WatchEntry(search), vendrake::WatchSchedule::Clock::now());
    if (!m_checking)
        Later(kBusyRetry);
    Keep();
    Changed();
    return true;
}

void CWatcher::StopWatching(const vendrake::WatchedSearch& search)
{
    if (m_checking == search) {
        // What it would find is of no use any more.
        m_check.Cancel();
        m_checking.reset();
        Later(kBusyRetry);
    }
    m_list.Remove(search);
    m_schedule.Remove(vendrake::WatchEntry(search));
    m_seen.Forget(search);
    vendrake::eventlog::Write("watch: stopped watching " + Shown(search));
    Keep();
    Changed();
}

void CWatcher::Open(const vendrake::WatchedSearch& search)
{
    m_frame.Present({});
    m_frame.GetView()->SelectSite(search.site);
    // The search goes out as the person's own, which Searched() marks as opened.
    m_frame.GetView()->SearchFor(search.keywords);
}

void CWatcher::Searched(std::size_t site, const std::string& keywords)
{
    m_outline.Clear();
    if (m_checking) {
        // The person's search goes first; the check is made again once it has loaded.
        vendrake::eventlog::Write("watch: check of " + Shown(*m_checking) + " put off for a search");
        m_check.Cancel();
        m_schedule.PutOff(vendrake::WatchEntry(*m_checking), vendrake::WatchSchedule::Clock::now());
        m_checking.reset();
        Later(kBusyRetry);
    }
    const auto search = vendrake::MakeWatchedSearch(site, keywords);
    if (!search || !m_list.Contains(*search))
        return;
    std::vector<WebKitWebView*> views;
    CBrowserSheet* sheet = m_frame.GetView()->GetSheet();
    for (std::size_t i = 0; i < sheet->GetPageCount(); ++i)
        views.push_back(sheet->GetResultPage(i)->Browser().GetWebView());
    m_outline.Outline(views, m_seen.NewNumbers(*search));
    m_seen.Opened(*search);
    Changed();
}

void CWatcher::Later(std::chrono::milliseconds delay)
{
    m_timer.StartOnce(int(std::max(delay, 1ms).count()));
}

bool CWatcher::PersonsSearchLoading() const
{
    return m_frame.GetView()->GetSheet()->ProcessGroup().Busy();
}

void CWatcher::Pump()
{
    if (m_checking)
        return;
    const auto now = vendrake::WatchSchedule::Clock::now();
    const std::optional<std::string> due = m_schedule.NextDue(now);
    if (!due) {
        if (const auto next = m_schedule.NextTime())
            Later(std::chrono::ceil<std::chrono::milliseconds>(*next - now));
        return;
    }
    if (!PersonsSearchLoading()) {
        m_waitingSince.reset();
    } else {
        if (!m_waitingSince)
            m_waitingSince = now;
        if (now - *m_waitingSince < kMaxWaitForPages)
            return Later(kBusyRetry);
    }
    const auto search = vendrake::ParseWatchEntry(*due);
    // Once an interval, whatever comes of it: a failure waits for the next one.
    m_schedule.Checked(*due, now);
    if (!search)
        return Later(kBusyRetry);
    m_checking = search;
    vendrake::eventlog::Write("watch: checking " + Shown(*search));
    m_check.Start(vendrake::WatchAddress(*search),
                  [this, s = *search](CWatchCheck::Result result) { Checked(s, std::move(result)); });
}

void CWatcher::Checked(const vendrake::WatchedSearch& search, CWatchCheck::Result result)
{
    m_checking.reset();
    Later(kBusyRetry);
    if (!m_list.Contains(search))
        return;
    if (!result.answered) {
        vendrake::eventlog::Write("watch: check of " + Shown(search) + " failed: " + result.failure);
        return;
    }
    const std::vector<std::string> numbers = vendrake::ItemNumbersFromLinks(result.links);
    if (numbers.empty()) {
        // A sign-in page, a changed page or an outage; not a search that sold out.
        vendrake::eventlog::Write("watch: check of " + Shown(search) + " failed: a page with no listings");
        return;
    }
    const std::vector<std::string> fresh = m_seen.Record(search, numbers);
    vendrake::eventlog::Write("watch: checked " + Shown(search) + ": " + std::to_string(numbers.size()) +
                              " listings, " + std::to_string(fresh.size()) + " new");
    if (!fresh.empty())
        Tell(search, fresh.size());
    Changed();
}

void CWatcher::Tell(const vendrake::WatchedSearch& search, std::size_t count)
{
    // TRANSLATORS: a notification: the number of new listings, the keywords and the
    // country of the eBay site, as the site list names it.
    const wxString text = wxString::Format(
        wxPLURAL("%zu new listing for “%s” on eBay %s", "%zu new listings for “%s” on eBay %s", count), count,
        wxString::FromUTF8(search.keywords), wxGetTranslation(vendrake::g_sites[search.site].pszCountry));
    vendrake::eventlog::Write("watch: telling " + Shown(search) + ": " + std::to_string(count) + " new");
    m_notifier.Notify(vendrake::WatchEntry(search), text.utf8_string());
}

void CWatcher::Keep()
{
    // At once, as a cleared history is: the list is not lost if the program does not end
    // cleanly.
    if (wxConfigBase* config = wxConfigBase::Get(false))
        m_frame.SaveWorkspace(*config);
}

void CWatcher::Changed()
{
    if (m_changed)
        m_changed();
}
