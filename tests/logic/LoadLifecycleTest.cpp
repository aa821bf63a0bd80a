// The load of one view as states: sequences of events, with the clock moved between
// them, and the actions the view is told to carry out. Each row is a fault the program
// meets with real pages (the end-to-end tests reproduce them with the fake web).

#include "CLoadLifecycle.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using vendrake::test::PrintTo;

using namespace std::chrono_literals;
using Action = CLoadLifecycle::Action;
using Why = CLoadLifecycle::Why;
using FailedBy = CLoadLifecycle::FailedBy;
using State = CLoadLifecycle::State;

const char* const kA = "http://a.example.test/";
const char* const kB = "http://b.example.test/";

enum class Event {
    Navigate,             // to kA
    NavigateWithFallback, // to kA, with a page to stand in when its site fails
    HeldForSite,
    MoveInHistory, // Back, Forward or Reload
    Started,
    CommittedA,
    CommittedB, // a redirect took the load to kB
    Finished,
    SiteFailedA, // the site is not there, at kA
    SiteFailedB,
    PageFailed,  // the engine would not show the page at kA
    NetworkLost, // the load at kA was lost with the network process
    Cancelled,
    CommitTimer,
    CommitTimerHeld, // the load still waits for its site
    StallAtA,
    StallAtB,
    StallLost, // the engine lost the view's address with its web process
    Refused,
    ProcessEnded,
    Recover,
    Culprit,
    CulpritMemory,
    MarkUnresponsive,
    Retry,
};

struct Step {
    std::chrono::milliseconds advance; // the clock moves this much first
    Event event;
    std::string actions; // what the view is told to do, in order
    State state;         // where the load stands after it
};

struct LifecycleCase {
    const char* name;
    std::vector<Step> steps;
};

const char* WhyName(Why why)
{
    switch (why) {
    case Why::Given:
        return "given";
    case Why::SiteDidNotAnswer:
        return "no answer";
    case Why::ProcessStopped:
        return "process stopped";
    case Why::EndedTheProcess:
        return "ended the process";
    case Why::Memory:
        return "memory";
    case Why::Unresponsive:
        return "unresponsive";
    case Why::Refusals:
        return "refusals";
    }
    return "?";
}

// Runs the steps of a row as the view would: a ShowError action is carried out (the
// view reports the page it showed), every other one only written down.
class Harness {
public:
    Harness()
        : m_load([this] { return m_now; }, [] { return std::chrono::milliseconds(45s); })
    {
    }

    std::string Run(Event event)
    {
        CLoadLifecycle::Actions actions;
        std::string said;
        switch (event) {
        case Event::Navigate:
            actions = m_load.Navigate(kA, "", true);
            break;
        case Event::NavigateWithFallback:
            actions = m_load.Navigate(kA, "<p>gone</p>", true);
            break;
        case Event::HeldForSite:
            m_load.HeldForSite();
            break;
        case Event::MoveInHistory:
            actions = m_load.MoveInHistory();
            break;
        case Event::Started:
            actions = m_load.Started();
            break;
        case Event::CommittedA:
            actions = m_load.Committed(kA, true);
            break;
        case Event::CommittedB:
            actions = m_load.Committed(kB, true);
            break;
        case Event::Finished:
            actions = m_load.Finished();
            break;
        case Event::SiteFailedA:
            actions = m_load.Failed(kA, "no such host", false, FailedBy::Site);
            break;
        case Event::SiteFailedB:
            actions = m_load.Failed(kB, "no such host", false, FailedBy::Site);
            break;
        case Event::PageFailed:
            actions = m_load.Failed(kA, "refused", false, FailedBy::Page);
            break;
        case Event::NetworkLost:
            actions = m_load.Failed(kA, "internal error", false, FailedBy::NetworkProcess);
            break;
        case Event::Cancelled:
            actions = m_load.Failed(kA, "cancelled", true, FailedBy::Site);
            break;
        case Event::CommitTimer:
            actions = m_load.CommitTimerFired(false);
            break;
        case Event::CommitTimerHeld:
            actions = m_load.CommitTimerFired(true);
            break;
        case Event::StallAtA:
            actions = m_load.StallTimerFired(kA, true);
            break;
        case Event::StallAtB:
            actions = m_load.StallTimerFired(kB, true);
            break;
        case Event::StallLost:
            actions = m_load.StallTimerFired("", true);
            break;
        case Event::Refused:
            actions = m_load.Refused();
            break;
        case Event::ProcessEnded: {
            const auto loss = m_load.ProcessEnded(actions);
            said = std::string("Lost(") + (loss.uncommitted ? "uncommitted " : "") +
                (loss.unfinished ? "unfinished " : "") + (loss.knownCause ? "known" : "") + ") ";
            break;
        }
        case Event::Recover:
            actions = m_load.RecoverAfterCrash();
            break;
        case Event::Culprit:
            actions = m_load.ShowAsCulprit(false);
            break;
        case Event::CulpritMemory:
            actions = m_load.ShowAsCulprit(true);
            break;
        case Event::MarkUnresponsive:
            m_load.MarkUnresponsive();
            break;
        case Event::Retry:
            actions = m_load.RetryFailed();
            break;
        }
        for (const Action& action : actions)
            said += Said(action) + " ";
        if (!said.empty())
            said.pop_back();
        return said;
    }

    std::chrono::steady_clock::time_point m_now{};
    CLoadLifecycle m_load;

private:
    std::string Said(const Action& a)
    {
        switch (a.kind) {
        case Action::ArmStallTimer:
            return "ArmStall";
        case Action::DisarmStallTimer:
            return "DisarmStall";
        case Action::ArmCommitTimer:
            return "ArmCommit";
        case Action::DisarmCommitTimer:
            return "DisarmCommit";
        case Action::Send:
            return "Send(" + a.address + ")";
        case Action::Navigate:
            return "Navigate(" + a.address + (a.text.empty() ? "" : " with fallback") + ")";
        case Action::Abandon:
            return "Abandon";
        case Action::ReleaseSite:
            return a.started ? "OpenSite" : "HandSiteOn";
        case Action::StopLoading:
            return "StopLoading";
        case Action::EndProcess:
            return std::string("EndProcess(") + WhyName(a.why) + ")";
        case Action::LoadFinished:
            return "LoadFinished";
        case Action::Settled:
            return a.stage == Action::Stage::Committed ? "Settled(committed)"
                : a.stage == Action::Stage::Finished   ? "Settled(finished)"
                                                       : "Settled(failed)";
        case Action::Log:
            return "Log";
        case Action::ShowError: {
            // The view words the reason and reports the page it showed.
            const std::string reason = a.why == Why::Given ? a.text : WhyName(a.why);
            const bool fallback = m_load.ErrorShown(a.address, reason, a.by);
            return (fallback ? "ShowFallback(" : "ShowError(") + a.address + ", " + reason +
                (a.by == FailedBy::Site ? ", site" : ", page") + ")";
        }
        }
        return "?";
    }
};

class LoadLifecycleTest : public testing::TestWithParam<LifecycleCase> { };

TEST_P(LoadLifecycleTest, TellsTheViewWhatToDo)
{
    Harness harness;
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        harness.m_now += step.advance;
        EXPECT_EQ(harness.Run(step.event), step.actions) << "step " << i + 1;
        EXPECT_EQ(harness.m_load.GetState(), step.state) << "step " << i + 1;
    }
}

const std::string kSendA = std::string("DisarmCommit Send(") + kA + ") ArmCommit";
const std::string kResendA = std::string("Log StopLoading Send(") + kA + ") ArmCommit";
const std::string kLoaded = "DisarmStall LoadFinished Settled(finished)";
const std::string kGiveUpA = std::string("Log StopLoading ShowError(") + kA + ", no answer, site)";
const std::string kFailed = "DisarmStall HandSiteOn Settled(failed)";

INSTANTIATE_TEST_SUITE_P(
    Faults, LoadLifecycleTest,
    testing::Values(
        LifecycleCase{"ALoadThatGoesWell",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {1s, Event::Started, "ArmStall OpenSite", State::Started},
                       {1s, Event::CommittedA, "DisarmCommit Settled(committed)", State::Committed},
                       {1s, Event::Finished, kLoaded, State::Finished}}},
        LifecycleCase{"ALoadTheEngineDroppedIsSentOnceMoreThenGivenUp",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {4s, Event::CommitTimer, kResendA, State::Resent},
                       {4s, Event::CommitTimer, "ArmCommit", State::Resent},
                       {37s, Event::CommitTimer, kGiveUpA, State::Failed}}},
        LifecycleCase{"ABusyWebProcessIsNoReasonToGiveUp",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {4s, Event::CommitTimer, kResendA, State::Resent},
                       {4s, Event::CommitTimer, "ArmCommit", State::Resent},
                       {30s, Event::Started, "ArmStall OpenSite", State::Started},
                       {4s, Event::CommitTimer, "", State::Started},
                       {0s, Event::CommittedA, "DisarmCommit Settled(committed)", State::Committed},
                       {1s, Event::Finished, kLoaded, State::Finished}}},
        LifecycleCase{"ALoadWaitingForItsSiteIsNotSentAgainAndGivenUpAtTheStallTimeout",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {0s, Event::HeldForSite, "", State::Held},
                       {4s, Event::CommitTimerHeld, "ArmCommit", State::Held},
                       {40s, Event::CommitTimerHeld, "ArmCommit", State::Held},
                       {1s, Event::CommitTimerHeld, kGiveUpA, State::Failed}}},
        LifecycleCase{"AStalledLoadShowsTheErrorPage",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {1s, Event::Started, "ArmStall OpenSite", State::Started},
                       {45s, Event::StallAtA, kGiveUpA, State::Failed},
                       {0s, Event::CommitTimer, "", State::Failed}}},
        LifecycleCase{
            "ALoadLostWithItsProcessIsSentOnceMore",
            {{0s, Event::Navigate, kSendA, State::Sent},
             {1s, Event::Started, "ArmStall OpenSite", State::Started},
             {45s, Event::StallLost, std::string("Log StopLoading Send(") + kA + ") ArmCommit", State::Resent},
             {1s, Event::Started, "ArmStall OpenSite", State::Started},
             {45s, Event::StallLost, kGiveUpA, State::Failed}}},
        LifecycleCase{
            "ALoadLostWithTheNetworkProcessIsSentOnceMore",
            {{0s, Event::Navigate, kSendA, State::Sent},
             {1s, Event::Started, "ArmStall OpenSite", State::Started},
             {1s, Event::NetworkLost, kFailed + " Log StopLoading Send(" + kA + ") ArmCommit", State::Resent},
             {1s, Event::Started, "ArmStall OpenSite", State::Started},
             {1s, Event::NetworkLost, kFailed + " ShowError(" + kA + ", internal error, site)", State::Failed}}},
        LifecycleCase{"ACrashReloadsTwiceAMinuteThenShowsTheErrorPage",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {0s, Event::Started, "ArmStall OpenSite", State::Started},
                       {0s, Event::CommittedA, "DisarmCommit Settled(committed)", State::Committed},
                       {0s, Event::Finished, kLoaded, State::Finished},
                       {1s, Event::ProcessEnded, "Lost() DisarmStall", State::Crashed},
                       {0s, Event::Recover, std::string("Navigate(") + kA + ")", State::Crashed},
                       {10s, Event::ProcessEnded, "Lost() DisarmStall", State::Crashed},
                       {0s, Event::Recover, std::string("Navigate(") + kA + ")", State::Crashed},
                       {10s, Event::ProcessEnded, "Lost() DisarmStall", State::Crashed},
                       {0s, Event::Recover, std::string("ShowError(") + kA + ", process stopped, page)", State::Failed},
                       {10s, Event::ProcessEnded, "Lost() DisarmStall", State::Failed},
                       {0s, Event::Recover, std::string("ShowError(") + kA + ", process stopped, page)", State::Failed},
                       {0s, Event::Retry, std::string("Navigate(") + kA + ")", State::Failed}}},
        LifecycleCase{"TheReloadBudgetIsWithinAMinute",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {1s, Event::ProcessEnded, "Lost() DisarmStall", State::Crashed},
                       {0s, Event::Recover, std::string("Navigate(") + kA + ")", State::Crashed},
                       {1s, Event::ProcessEnded, "Lost() DisarmStall", State::Crashed},
                       {0s, Event::Recover, std::string("Navigate(") + kA + ")", State::Crashed},
                       {61s, Event::ProcessEnded, "Lost() DisarmStall", State::Crashed},
                       {0s, Event::Recover, std::string("Navigate(") + kA + ")", State::Crashed}}},
        LifecycleCase{
            "APageLostWhileItLoadsIsASuspect",
            {{0s, Event::Navigate, kSendA, State::Sent},
             {1s, Event::Started, "ArmStall OpenSite", State::Started},
             {1s, Event::ProcessEnded, "Lost(uncommitted unfinished ) DisarmStall", State::Crashed},
             {0s, Event::Recover, std::string("Navigate(") + kA + ")", State::Crashed},
             {1s, Event::Started, "ArmStall OpenSite", State::Started},
             {0s, Event::CommittedA, "DisarmCommit Settled(committed)", State::Committed},
             {1s, Event::ProcessEnded, "Lost(unfinished ) DisarmStall", State::Crashed},
             {0s, Event::Culprit, std::string("Log ShowError(") + kA + ", ended the process, page)", State::Failed},
             {1s, Event::ProcessEnded, "Lost() DisarmStall", State::Failed},
             {0s, Event::Recover, std::string("ShowError(") + kA + ", ended the process, page)", State::Failed}}},
        LifecycleCase{
            "APageOverTheMemoryLimitIsShownAsSuch",
            {{0s, Event::Navigate, kSendA, State::Sent},
             {1s, Event::Started, "ArmStall OpenSite", State::Started},
             {0s, Event::CommittedA, "DisarmCommit Settled(committed)", State::Committed},
             {1s, Event::ProcessEnded, "Lost(unfinished ) DisarmStall", State::Crashed},
             {0s, Event::CulpritMemory, std::string("Log ShowError(") + kA + ", memory, page)", State::Failed}}},
        LifecycleCase{"AFailedPageKeepsItsErrorPageAfterACrash",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {1s, Event::SiteFailedA, kFailed + " ShowError(" + kA + ", no such host, site)", State::Failed},
                       {1s, Event::ProcessEnded, "Lost() DisarmStall", State::Failed},
                       {0s, Event::Recover, std::string("ShowError(") + kA + ", no such host, site)", State::Failed}}},
        LifecycleCase{
            "ASiteFailureShowsThePageTheProgramGave",
            {{0s, Event::NavigateWithFallback, kSendA, State::Sent},
             {1s, Event::Started, "ArmStall OpenSite", State::Started},
             {1s, Event::SiteFailedB, kFailed + " ShowFallback(" + kB + ", no such host, site)", State::Failed},
             {0s, Event::Retry, std::string("Navigate(") + kB + ")", State::Failed}}},
        LifecycleCase{"APageFailureKeepsTheErrorPage",
                      {{0s, Event::NavigateWithFallback, kSendA, State::Sent},
                       {1s, Event::PageFailed, kFailed + " ShowError(" + kA + ", refused, page)", State::Failed}}},
        LifecycleCase{"TheFallbackStandsInOnlyForItsAddressOnceThePageCommitted",
                      {{0s, Event::NavigateWithFallback, kSendA, State::Sent},
                       {1s, Event::Started, "ArmStall OpenSite", State::Started},
                       {0s, Event::CommittedB, "DisarmCommit Settled(committed)", State::Committed},
                       {45s, Event::StallAtB, std::string("Log StopLoading ShowError(") + kB + ", no answer, site)",
                        State::Failed},
                       {0s, Event::Retry, std::string("Navigate(") + kB + ")", State::Failed}}},
        LifecycleCase{"TheFallbackStandsInForItsOwnAddressAfterCommitting",
                      {{0s, Event::NavigateWithFallback, kSendA, State::Sent},
                       {1s, Event::Started, "ArmStall OpenSite", State::Started},
                       {0s, Event::CommittedA, "DisarmCommit Settled(committed)", State::Committed},
                       {45s, Event::StallAtA, std::string("Log StopLoading ShowFallback(") + kA + ", no answer, site)",
                        State::Failed},
                       {0s, Event::Retry, std::string("Navigate(") + kA + " with fallback)", State::Failed}}},
        LifecycleCase{"ACancelledLoadShowsNothing",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {1s, Event::Started, "ArmStall OpenSite", State::Started},
                       {0s, Event::Cancelled, kFailed, State::Finished},
                       {0s, Event::Finished, "DisarmStall Settled(finished)", State::Finished}}},
        LifecycleCase{"ARefusalFloodStopsThePage",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {0s, Event::CommittedA, "DisarmCommit Settled(committed)", State::Committed},
                       {0s, Event::Refused, "", State::Committed},
                       {0s, Event::Refused, "", State::Committed},
                       {0s, Event::Refused, "", State::Committed},
                       {0s, Event::Refused, "", State::Committed},
                       {0s, Event::Refused, "", State::Committed},
                       {1s, Event::Refused, "", State::Committed},
                       {0s, Event::Refused, "", State::Committed},
                       {0s, Event::Refused, "", State::Committed},
                       {0s, Event::Refused, "", State::Committed},
                       {0s, Event::Refused, "", State::Committed},
                       {1s, Event::Refused, "EndProcess(refusals)", State::Committed},
                       {0s, Event::ProcessEnded,
                        std::string("Lost(known) DisarmStall ShowError(") + kA + ", refusals, page)", State::Failed},
                       {0s, Event::Refused, "", State::Failed}}},
        LifecycleCase{"RefusalsSpreadOverTimeAreNoFlood",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {0s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent},
                       {1s, Event::Refused, "", State::Sent}}},
        LifecycleCase{
            "APageThatHangsIsShownAsStoppedNotReloaded",
            {{0s, Event::Navigate, kSendA, State::Sent},
             {1s, Event::Started, "ArmStall OpenSite", State::Started},
             {0s, Event::MarkUnresponsive, "", State::Started},
             {9s, Event::ProcessEnded,
              std::string("Lost(uncommitted unfinished known) DisarmStall ShowError(") + kA + ", unresponsive, page)",
              State::Failed}}},
        LifecycleCase{"TheErrorPagesOwnLoadIsNoSuspect",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {1s, Event::SiteFailedA, kFailed + " ShowError(" + kA + ", no such host, site)", State::Failed},
                       {0s, Event::Finished, "DisarmStall Settled(finished)", State::Failed},
                       {0s, Event::Started, "ArmStall OpenSite", State::Failed},
                       {0s, Event::CommittedA, "DisarmCommit Settled(committed)", State::Failed},
                       {0s, Event::Finished, kLoaded, State::Failed},
                       {1s, Event::ProcessEnded, "Lost() DisarmStall", State::Failed},
                       {0s, Event::Recover, std::string("ShowError(") + kA + ", no such host, site)", State::Failed}}},
        LifecycleCase{"BackFromAnErrorPageLoadsAsAnyPage",
                      {{0s, Event::Navigate, kSendA, State::Sent},
                       {1s, Event::SiteFailedA, kFailed + " ShowError(" + kA + ", no such host, site)", State::Failed},
                       {1s, Event::MoveInHistory, "DisarmCommit Abandon", State::Sent},
                       {0s, Event::Started, "ArmStall OpenSite", State::Started},
                       {1s, Event::ProcessEnded, "Lost(uncommitted unfinished ) DisarmStall", State::Crashed},
                       {0s, Event::Recover, std::string("Navigate(") + kA + ")", State::Crashed}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
