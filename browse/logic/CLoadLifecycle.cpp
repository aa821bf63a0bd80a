#include "CLoadLifecycle.h"

#include <utility>

using Action = CLoadLifecycle::Action;
using Actions = CLoadLifecycle::Actions;

CLoadLifecycle::CLoadLifecycle(Clock clock, std::function<std::chrono::milliseconds()> stallTimeout)
    : m_clock(std::move(clock))
    , m_stallTimeout(std::move(stallTimeout))
{
}

Action CLoadLifecycle::ShowError(const std::string& address, Why why, FailedBy by, const std::string& text)
{
    Action show{Action::ShowError, address, text};
    show.why = why;
    show.by = by;
    return show;
}

const std::string& CLoadLifecycle::FailedAddress() const
{
    static const std::string none;
    const In::Failed* failed = std::get_if<In::Failed>(&m_state);
    return failed ? failed->address : none;
}

const std::string& CLoadLifecycle::FailReason() const
{
    static const std::string none;
    const In::Failed* failed = std::get_if<In::Failed>(&m_state);
    return failed ? failed->reason : none;
}

Actions CLoadLifecycle::Navigate(const std::string& address, const std::string& fallback, bool web)
{
    m_request = {m_clock(), false, fallback, fallback.empty() ? std::string() : address, !fallback.empty()};
    m_strLastAddress = address;
    m_engine.byProgram = true;
    m_state = In::Sent{};
    Actions actions{{Action::DisarmCommitTimer}, {Action::Send, address}};
    // From the moment it is asked for: a load may wait for its site as long as it may
    // wait for the site itself.
    if (web)
        actions.push_back({Action::ArmCommitTimer});
    return actions;
}

void CLoadLifecycle::HeldForSite()
{
    m_state = In::Held{};
}

Actions CLoadLifecycle::MoveInHistory()
{
    // The engine is sent to a page of its history, as to one the program asked for; an
    // error page shown gives way to it.
    m_engine.byProgram = true;
    m_state = In::Sent{};
    return {{Action::DisarmCommitTimer}, {Action::Abandon}};
}

Actions CLoadLifecycle::Stop()
{
    return {{Action::DisarmCommitTimer}, {Action::Abandon}};
}

Actions CLoadLifecycle::RetryFailed()
{
    m_crashReloads.clear();
    const In::Failed* failed = std::get_if<In::Failed>(&m_state);
    if (!failed || failed->address.empty())
        return {};
    return {{Action::Navigate, failed->address, FallbackFor(failed->address)}};
}

std::string CLoadLifecycle::FallbackFor(const std::string& address) const
{
    return address == m_request.fallbackFor ? m_request.fallback : std::string();
}

Actions CLoadLifecycle::Started()
{
    m_lastLoadEvent = m_clock();
    switch (GetState()) {
    case State::Failed:
        // Our own error page cannot end the process; only a page's load is suspect.
        m_engine.progress = Progress::None;
        break;
    default:
        m_engine.progress = Progress::Uncommitted;
        m_state = In::Started{};
        break;
    }
    Action release{Action::ReleaseSite};
    release.started = true;
    return {{Action::ArmStallTimer}, release};
}

Actions CLoadLifecycle::Committed(const std::string& address, bool mayStand)
{
    m_request.shownNothing = false;
    m_refusals.clear();
    m_engine.byProgram = false;
    if (m_engine.progress == Progress::Uncommitted)
        m_engine.progress = Progress::Unfinished;
    m_lastLoadEvent = m_clock();
    switch (GetState()) {
    case State::Failed:
        // The error page committed: the address it stands in for stays the last one.
        if (mayStand && !ShowsErrorAt(address))
            m_strLastAddress = address;
        break;
    default:
        if (mayStand)
            m_strLastAddress = address;
        m_state = In::Committed{};
        break;
    }
    Action settled{Action::Settled};
    settled.stage = Action::Stage::Committed;
    return {{Action::DisarmCommitTimer}, settled};
}

Actions CLoadLifecycle::Finished()
{
    // What finished is the page last committed; a load that failed loaded nothing.
    const bool loaded = m_engine.progress != Progress::Failing;
    m_engine.progress = Progress::None;
    m_lastLoadEvent = m_clock();
    Actions actions{{Action::DisarmStallTimer}};
    if (loaded) {
        actions.push_back({Action::LoadFinished});
        if (GetState() != State::Failed)
            m_state = In::Finished{};
    }
    Action settled{Action::Settled};
    settled.stage = Action::Stage::Finished;
    actions.push_back(settled);
    return actions;
}

Actions CLoadLifecycle::Failed(const std::string& uri, const std::string& message, bool cancelled, FailedBy by)
{
    m_engine = {Progress::Failing, false};
    Action settled{Action::Settled};
    settled.stage = Action::Stage::Failed;
    Actions actions{{Action::DisarmStallTimer}, {Action::ReleaseSite}, settled};
    const bool showsError = GetState() == State::Failed;
    if (cancelled) {
        if (!showsError)
            m_state = In::Finished{};
        return actions;
    }
    // Sent once more, as a load lost with the web process is.
    if (by == FailedBy::NetworkProcess && !m_request.resent && !showsError) {
        SendAgain(actions, "load lost with the network process");
        return actions;
    }
    actions.push_back(ShowError(uri, Why::Given, by == FailedBy::Page ? by : FailedBy::Site, message));
    return actions;
}

void CLoadLifecycle::SendAgain(Actions& actions, const std::string& why)
{
    m_request.resent = true;
    // Whether the new load starts is what the commit timer looks at next.
    if (m_engine.progress == Progress::Uncommitted)
        m_engine.progress = Progress::Unfinished;
    m_state = In::Resent{};
    // Through the gate like the first time: the site may be opening for another view.
    actions.insert(actions.end(),
                   {{Action::Log, {}, why + "; sending it again: " + m_strLastAddress},
                    {Action::StopLoading},
                    {Action::Send, m_strLastAddress},
                    {Action::ArmCommitTimer}});
}

Actions CLoadLifecycle::CommitTimerFired(bool held)
{
    if (GetState() == State::Failed)
        return {};
    const bool sent = !held;
    const bool started = m_engine.progress == Progress::Uncommitted;
    const bool late = m_clock() - m_request.at >= m_stallTimeout();
    Actions actions;
    if (!started && late && (m_request.resent || !sent)) {
        // Neither sending it again nor waiting has got the load under way: the tab must
        // not stay blank for good.
        actions = {{Action::Log, {}, "load did not start again; giving up: " + m_strLastAddress},
                   {Action::StopLoading},
                   ShowError(m_strLastAddress, Why::SiteDidNotAnswer, FailedBy::Site)};
    } else if (sent && !m_request.resent) {
        SendAgain(actions, "load did not start");
    } else if (!started || !sent) {
        // A load the engine has taken is left to the stall timer; one still waiting, for
        // its site or for a web process busy with another page, is looked at again.
        actions.push_back({Action::ArmCommitTimer});
    }
    return actions;
}

Actions CLoadLifecycle::StallTimerFired(const std::string& current, bool web)
{
    // A view whose web process the engine ended without telling the views (it does so
    // when the network process asks it to) has lost its page and its address: its load
    // is sent once more, like a load the engine dropped.
    const bool lost = current.empty();
    Actions actions;
    if (lost && !m_request.resent && web) {
        SendAgain(actions, "load lost with its web process");
        return actions;
    }
    // The error page needs an address (one at about:blank is refused).
    const std::string uri = lost ? m_strLastAddress : current;
    return {{Action::Log, {}, "load stalled: " + uri},
            {Action::StopLoading},
            ShowError(uri, Why::SiteDidNotAnswer, FailedBy::Site)};
}

void CLoadLifecycle::Prune(std::deque<std::chrono::steady_clock::time_point>& times, std::chrono::seconds window) const
{
    const auto now = m_clock();
    while (!times.empty() && now - times.front() > window)
        times.pop_front();
}

Actions CLoadLifecycle::Refused()
{
    Prune(m_refusals, kRefusalWindow);
    m_refusals.push_back(m_clock());
    if (int(m_refusals.size()) <= kMaxRefusals || GetState() == State::Failed)
        return {};
    // Its scripts keep the web process that all tabs share busy, and each new attempt
    // would cancel an error page's load: the page is ended with its process, as a page
    // that hangs is.
    m_ending = Why::Refusals;
    Action end{Action::EndProcess, m_strLastAddress};
    end.why = Why::Refusals;
    return {end};
}

CLoadLifecycle::Loss CLoadLifecycle::ProcessEnded(Actions& actions)
{
    Loss loss;
    loss.uncommitted = m_engine.progress == Progress::Uncommitted;
    loss.unfinished = Unfinished();
    // The engine's load is gone with the process; one that failed still finishes.
    if (m_engine.progress != Progress::Failing)
        m_engine.progress = Progress::None;
    actions.push_back({Action::DisarmStallTimer});
    if (GetState() != State::Failed)
        m_state = In::Crashed{};
    if (const std::optional<Why> why = std::exchange(m_ending, std::nullopt)) {
        // Reloading the page that was stopped would bring the trouble back.
        actions.push_back(ShowError(m_strLastAddress, *why));
        loss.knownCause = true;
    }
    return loss;
}

void CLoadLifecycle::MarkUnresponsive()
{
    m_ending = Why::Unresponsive;
}

Actions CLoadLifecycle::RecoverAfterCrash()
{
    switch (GetState()) {
    case State::Failed: {
        // A page that had failed stays failed: its error page comes back, and Refresh tries
        // it again. Loading it by itself could bring back what ended the process (a page
        // given up as stalled may be the one that held the process busy).
        const auto& failed = std::get<In::Failed>(m_state);
        return {ShowError(failed.address, Why::Given, failed.by, failed.reason)};
    }
    default:
        break;
    }
    const std::string address = m_strLastAddress;
    if (address.empty())
        return {};
    // Reload by ourselves a few times; a page that keeps ending the web process gets an
    // error page instead of a reload loop.
    Prune(m_crashReloads, kReloadWindow);
    if (int(m_crashReloads.size()) < kMaxCrashReloads) {
        m_crashReloads.push_back(m_clock());
        return {{Action::Navigate, address, FallbackFor(address)}};
    }
    return {ShowError(address, Why::ProcessStopped)};
}

Actions CLoadLifecycle::ShowAsCulprit(bool memory)
{
    if (memory)
        return {{Action::Log, {}, "page took more memory than allowed: " + m_strLastAddress},
                ShowError(m_strLastAddress, Why::Memory)};
    return {{Action::Log, {}, "page ended the web process: " + m_strLastAddress},
            ShowError(m_strLastAddress, Why::EndedTheProcess)};
}

bool CLoadLifecycle::ErrorShown(const std::string& at, const std::string& reason, FailedBy by)
{
    m_state = In::Failed{at, reason, by};
    return by == FailedBy::Site && !m_request.fallback.empty() &&
        (m_request.shownNothing || at == m_request.fallbackFor);
}
