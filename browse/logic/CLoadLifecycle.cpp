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

Actions CLoadLifecycle::Navigate(const std::string& address, const std::string& fallback, bool web)
{
    m_bShowsError = false;
    m_strFallback = fallback;
    m_strFallbackFor = fallback.empty() ? std::string() : address;
    m_bFallbackArmed = !fallback.empty();
    m_strLastAddress = address;
    m_bSentAgain = false;
    m_navigatedAt = m_clock();
    m_bProgramNavigation = true;
    m_state = State::Sent;
    Actions actions{{Action::DisarmCommitTimer}, {Action::Send, address}};
    // From the moment it is asked for: a load may wait for its site as long as it may
    // wait for the site itself.
    if (web)
        actions.push_back({Action::ArmCommitTimer});
    return actions;
}

void CLoadLifecycle::HeldForSite()
{
    m_state = State::Held;
}

Actions CLoadLifecycle::MoveInHistory()
{
    m_bShowsError = false;
    m_bProgramNavigation = true;
    return {{Action::DisarmCommitTimer}, {Action::Abandon}};
}

Actions CLoadLifecycle::Stop()
{
    return {{Action::DisarmCommitTimer}, {Action::Abandon}};
}

Actions CLoadLifecycle::RetryFailed()
{
    m_crashReloads.clear();
    if (m_strFailed.empty())
        return {};
    return {{Action::Navigate, m_strFailed, FallbackFor(m_strFailed)}};
}

std::string CLoadLifecycle::FallbackFor(const std::string& address) const
{
    return address == m_strFallbackFor ? m_strFallback : std::string();
}

Actions CLoadLifecycle::Started()
{
    // Our own error page cannot end the process; only a page's load is suspect.
    m_bUncommitted = !m_bShowsError;
    m_bUnfinished = !m_bShowsError;
    m_bLoadFailed = false;
    m_lastLoadEvent = m_clock();
    if (!m_bShowsError)
        m_state = State::Started;
    Action release{Action::ReleaseSite};
    release.started = true;
    return {{Action::ArmStallTimer}, release};
}

Actions CLoadLifecycle::Committed(const std::string& address, bool mayStand)
{
    if (mayStand && !(m_bShowsError && m_strFailed == address))
        m_strLastAddress = address;
    m_bFallbackArmed = false;
    m_refusals.clear();
    m_bProgramNavigation = false;
    m_bUncommitted = false;
    m_lastLoadEvent = m_clock();
    if (!m_bShowsError)
        m_state = State::Committed;
    Action settled{Action::Settled};
    settled.stage = Action::Stage::Committed;
    return {{Action::DisarmCommitTimer}, settled};
}

Actions CLoadLifecycle::Finished()
{
    m_bUnfinished = false;
    m_lastLoadEvent = m_clock();
    Actions actions{{Action::DisarmStallTimer}};
    // What finished is the page last committed; a load that failed loaded nothing.
    if (!std::exchange(m_bLoadFailed, false)) {
        actions.push_back({Action::LoadFinished});
        if (!m_bShowsError)
            m_state = State::Finished;
    }
    Action settled{Action::Settled};
    settled.stage = Action::Stage::Finished;
    actions.push_back(settled);
    return actions;
}

Actions CLoadLifecycle::Failed(const std::string& uri, const std::string& message, bool cancelled, FailedBy by)
{
    m_bUncommitted = false;
    m_bUnfinished = false;
    m_bProgramNavigation = false;
    m_bLoadFailed = true;
    Action settled{Action::Settled};
    settled.stage = Action::Stage::Failed;
    Actions actions{{Action::DisarmStallTimer}, {Action::ReleaseSite}, settled};
    if (cancelled) {
        if (!m_bShowsError)
            m_state = State::Finished;
        return actions;
    }
    // Sent once more, as a load lost with the web process is.
    if (by == FailedBy::NetworkProcess && !m_bSentAgain && !m_bShowsError) {
        SendAgain(actions, "load lost with the network process");
        return actions;
    }
    actions.push_back(ShowError(uri, Why::Given, by == FailedBy::Page ? by : FailedBy::Site, message));
    return actions;
}

void CLoadLifecycle::SendAgain(Actions& actions, const std::string& why)
{
    m_bSentAgain = true;
    // Whether the new load starts is what the commit timer looks at next.
    m_bUncommitted = false;
    m_state = State::Resent;
    // Through the gate like the first time: the site may be opening for another view.
    actions.insert(actions.end(),
                   {{Action::Log, {}, why + "; sending it again: " + m_strLastAddress},
                    {Action::StopLoading},
                    {Action::Send, m_strLastAddress},
                    {Action::ArmCommitTimer}});
}

Actions CLoadLifecycle::CommitTimerFired(bool held)
{
    if (m_bShowsError)
        return {};
    const bool sent = !held;
    const bool started = m_bUncommitted;
    const bool late = m_clock() - m_navigatedAt >= m_stallTimeout();
    Actions actions;
    if (!started && late && (m_bSentAgain || !sent)) {
        // Neither sending it again nor waiting has got the load under way: the tab must
        // not stay blank for good.
        actions = {{Action::Log, {}, "load did not start again; giving up: " + m_strLastAddress},
                   {Action::StopLoading},
                   ShowError(m_strLastAddress, Why::SiteDidNotAnswer, FailedBy::Site)};
    } else if (sent && !m_bSentAgain) {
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
    if (lost && !m_bSentAgain && web) {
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
    if (int(m_refusals.size()) <= kMaxRefusals || m_bShowsError)
        return {};
    // Its scripts keep the web process that all tabs share busy, and each new attempt
    // would cancel an error page's load: the page is ended with its process, as a page
    // that hangs is.
    m_bStopped = true;
    m_stopWhy = Why::Refusals;
    Action end{Action::EndProcess, m_strLastAddress};
    end.why = Why::Refusals;
    return {end};
}

CLoadLifecycle::Loss CLoadLifecycle::ProcessEnded(Actions& actions)
{
    Loss loss{std::exchange(m_bUncommitted, false), std::exchange(m_bUnfinished, false), false};
    actions.push_back({Action::DisarmStallTimer});
    if (!m_bShowsError)
        m_state = State::Crashed;
    if (std::exchange(m_bStopped, false)) {
        // Reloading the page that was stopped would bring the trouble back.
        actions.push_back(ShowError(m_strLastAddress, m_stopWhy));
        loss.knownCause = true;
    }
    return loss;
}

void CLoadLifecycle::MarkUnresponsive()
{
    m_bStopped = true;
    m_stopWhy = Why::Unresponsive;
}

Actions CLoadLifecycle::RecoverAfterCrash()
{
    // A page that had failed stays failed: its error page comes back, and Refresh tries it
    // again. Loading it by itself could bring back what ended the process (a page given
    // up as stalled may be the one that held the process busy).
    if (m_bShowsError)
        return {ShowError(m_strFailed, Why::Given, m_failedBy, m_strFailReason)};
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
    m_strFailed = at;
    m_strFailReason = reason;
    m_bShowsError = true;
    m_failedBy = by;
    m_state = State::Failed;
    return by == FailedBy::Site && !m_strFallback.empty() && (m_bFallbackArmed || at == m_strFallbackFor);
}
