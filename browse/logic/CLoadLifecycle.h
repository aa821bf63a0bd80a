#pragma once
// The load of one view, as states: what the program asked for, how far the engine has
// taken it, and what is done when it does not come: sent once more, given up with an
// error page, reloaded after the web process ended (a bounded number of times), shown as
// the page that ended the process, or stopped when it floods the window with refused
// navigations. Events come in from the view's signals and timers; what is to be done
// comes back as actions, in order, each for its one receiver (the view's timers, the web
// process group, or the view). Time comes from an injected clock, so that the
// whole lifecycle is tested without a display (tests/logic/LoadLifecycleTest.cpp).

#include "CCrashTriage.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class CLoadLifecycle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // In the order of the per-state data (StateData).
    enum class State {
        Idle,      // nothing asked for yet
        Held,      // asked for, waiting for its site to open (CSiteGate)
        Sent,      // handed to the engine, not yet started
        Resent,    // handed to the engine once more, not yet started
        Started,   // started, not yet committed
        Committed, // committed, not yet finished
        Finished,  // finished (or stopped)
        Failed,    // failed: the view shows an error page, or the page the program gave instead
        Crashed,   // lost with its web process, waiting for the triage's word
    };

    // Whose fault a failure is: the page's (it ended the web process, hung, was too
    // large), or the site's (it is not there, or did not answer).
    // NetworkProcess: the load was lost with the network process, which the engine ends
    // and starts again; no fault of the site.
    enum class FailedBy { Page, Site, NetworkProcess };

    // Why an error page is shown; the view words it.
    enum class Why {
        Given,            // the engine's own message, or one kept from before (`text`)
        SiteDidNotAnswer, // it stalled, or never started
        ProcessStopped,   // the web process ended once too often for reloads
        EndedTheProcess,  // the page ended the web process
        Memory,           // the page took the web process over its memory
        Unresponsive,     // the person stopped the page that hung the web process
        Refusals,         // the page kept asking for addresses that do not open here
    };

    struct Action {
        // Each kind has one receiver (see For): the view's load timers, the web process
        // group, or the view itself.
        enum Kind {
            // For the timers.
            ArmStallTimer, // (again) from now, for StallTimeout
            DisarmStallTimer,
            ArmCommitTimer, // (again) from now, for kCommitTimeout
            DisarmCommitTimer,
            // For the group.
            Send,        // hand `address` to the engine through the site gate
            Abandon,     // leave the site gate (no load waits or opens a site)
            ReleaseSite, // the load started (`started`) or failed: its site is open, or handed on
            Settled,     // for the crash triage: `stage` of the load
            EndProcess,  // end the web process for this page (`why`; the reason is kept)
            // For the view.
            Navigate, // send the view to `address` as the program does, with `text` as its fallback
            StopLoading,
            ShowError,    // the error page for `address`, `why` (`text` when Given), `by`
            LoadFinished, // the page last committed has loaded
            Log,          // `text`
        };
        enum class Receiver { Timers, Group, View };
        static constexpr Receiver For(Kind kind)
        {
            switch (kind) {
            case ArmStallTimer:
            case DisarmStallTimer:
            case ArmCommitTimer:
            case DisarmCommitTimer:
                return Receiver::Timers;
            case Send:
            case Abandon:
            case ReleaseSite:
            case Settled:
            case EndProcess:
                return Receiver::Group;
            case Navigate:
            case StopLoading:
            case ShowError:
            case LoadFinished:
            case Log:
                return Receiver::View;
            }
            return Receiver::View;
        }
        using Stage = CCrashTriage::Stage;
        Kind kind;
        std::string address{};
        std::string text{};
        Why why = Why::Given;
        FailedBy by = FailedBy::Page;
        bool started = false;
        Stage stage = Stage::Committed;
        bool operator==(const Action&) const = default;
    };
    using Actions = std::vector<Action>;

    // A load the engine has not even committed after this long is sent once more, as a
    // last resort for a load the engine dropped without a word. A load that has still not
    // started when the stall timeout has passed since it was asked for, one waiting for
    // its site included, ends in an error page: a web process busy with another tab's
    // page takes no load for a while, and that is no reason to give up.
    static constexpr std::chrono::seconds kCommitTimeout{4};
    // After the web process ended, the view reloads its page by itself at most this
    // often within kReloadWindow; then it shows an error page instead.
    static constexpr int kMaxCrashReloads = 2;
    static constexpr std::chrono::seconds kReloadWindow{60};
    // A page that asks for more refused navigations than this within kRefusalWindow is
    // stopped: each one costs the window time even when nothing is shown for it.
    static constexpr int kMaxRefusals = 10;
    static constexpr std::chrono::seconds kRefusalWindow{5};

    // `stallTimeout` gives how long a load may make no progress (the web process group's).
    CLoadLifecycle(Clock clock, std::function<std::chrono::milliseconds()> stallTimeout);

    // The program sends the view to `address` (`web`: an http or https address); with
    // `fallback`, a failure of its site shows that HTML instead of the error page.
    Actions Navigate(const std::string& address, const std::string& fallback, bool web);
    // The site gate holds the load just sent.
    void HeldForSite();
    // Back, Forward or Reload of the page in view (not of an error page).
    Actions MoveInHistory();
    Actions Stop();
    // Refresh of an error page: the failed address once more, with a fresh reload budget.
    Actions RetryFailed();
    // The page the program gave to stand in for `address`'s error page ("" when none).
    std::string FallbackFor(const std::string& address) const;

    Actions Started();
    // `address` is where the page committed, when it may stand there (a web address or a
    // page of the program's).
    Actions Committed(const std::string& address, bool mayStand);
    Actions Finished();
    // The load went on to another address before it committed.
    void Redirected() { m_lastLoadEvent = m_clock(); }
    // Stop, a new navigation or a refused response end a load on purpose (`cancelled`).
    Actions Failed(const std::string& uri, const std::string& message, bool cancelled, FailedBy by);
    // The engine is still taking in the page.
    Actions Progressed() { return {{Action::ArmStallTimer}}; }

    // The commit timer ran out; `held`: the load still waits for its site.
    Actions CommitTimerFired(bool held);
    // The stall timer ran out; `current` is the view's address ("" when the engine lost it
    // with its web process), `web` whether the address last asked for is a web address.
    Actions StallTimerFired(const std::string& current, bool web);

    // The page asked for an address that does not open here.
    Actions Refused();

    // The web process ended. Where the engine's load stood then is in the loss's
    // `uncommitted` and `unfinished`, `knownCause` when the program itself ended it for this
    // page; the view adds what its frames were doing.
    using Loss = IWebProcessMember::Loss;
    Loss ProcessEnded(Actions& actions);
    // The triage's word: reload, or bring back the error page the view showed.
    Actions RecoverAfterCrash();
    // The triage's word: this page ended the process (`memory`: over its memory).
    Actions ShowAsCulprit(bool memory);
    // The page hangs the web process: once the process has ended, it shows so.
    void MarkUnresponsive();

    // The view shows its error page (or the fallback) for `at`, with `reason` worded.
    // Returns whether the fallback page the program gave stands in for it.
    bool ErrorShown(const std::string& at, const std::string& reason, FailedBy by);

    State GetState() const { return State(m_state.index()); }
    bool ShowsError() const { return GetState() == State::Failed; }
    // Whether the view shows its error page in place of `address`.
    bool ShowsErrorAt(const std::string& address) const { return ShowsError() && FailedAddress() == address; }
    // Where the error page shown stands, and why ("" when none is shown).
    const std::string& FailedAddress() const;
    const std::string& FailReason() const;
    const std::string& LastAddress() const { return m_strLastAddress; }
    const std::string& Fallback() const { return m_request.fallback; }
    // The page asked for beforeunload by the program's own navigation: it does not wait.
    bool ProgramNavigation() const { return m_engine.byProgram; }
    bool Unfinished() const
    {
        return m_engine.progress == Progress::Uncommitted || m_engine.progress == Progress::Unfinished;
    }
    std::chrono::steady_clock::time_point LastLoadEvent() const { return m_lastLoadEvent; }

private:
    // What a state knows besides its name; only an error page shown has more to say.
    struct In {
        struct Idle { };
        struct Held { };
        struct Sent { };
        struct Resent { };
        struct Started { };
        struct Committed { };
        struct Finished { };
        struct Failed {
            std::string address; // where the error page (or the fallback) stands
            std::string reason;  // what it says
            FailedBy by = FailedBy::Page;
        };
        struct Crashed { };
    };
    using StateData = std::variant<In::Idle, In::Held, In::Sent, In::Resent, In::Started, In::Committed, In::Finished,
                                   In::Failed, In::Crashed>;

    // What the program last asked for. It holds across the states its load goes through
    // (a redirect, a resend, a crash and the reload after it) until the program asks for
    // something else: the one resend and the fallback are the request's.
    struct Request {
        std::chrono::steady_clock::time_point at{};
        bool resent = false;  // it has had its one resend
        std::string fallback; // HTML shown instead of an error page for `fallbackFor`
        std::string fallbackFor;
        bool shownNothing = false; // with a fallback: nothing has committed since it was asked for
    };

    // How far the engine has taken its own load.
    enum class Progress {
        None,        // no load, or it has finished
        Uncommitted, // started, not yet committed
        Unfinished,  // not yet finished (committed, or sent again)
        Failing,     // failed: it finishes next, having loaded nothing
    };
    // The engine's load goes on beneath the program's states: a load sent while another is
    // under way, or an error page put over it, leaves that load as it was until the
    // engine reports on it.
    struct EngineLoad {
        Progress progress = Progress::None;
        bool byProgram = false; // the load the engine takes next, or has under way, is the program's
    };

    static Action ShowError(const std::string& address, Why why, FailedBy by = FailedBy::Page,
                            const std::string& text = {});
    void SendAgain(Actions& actions, const std::string& why);
    void Prune(std::deque<std::chrono::steady_clock::time_point>& times, std::chrono::seconds window) const;

    Clock m_clock;
    std::function<std::chrono::milliseconds()> m_stallTimeout;
    StateData m_state;
    Request m_request;
    EngineLoad m_engine;
    std::string m_strLastAddress; // the last address the view was sent to or reached
    // Why the program ends the web process for this page: it stands, whatever the load
    // does meanwhile, until the process has ended.
    std::optional<Why> m_ending;
    std::deque<std::chrono::steady_clock::time_point> m_crashReloads; // within kReloadWindow
    std::deque<std::chrono::steady_clock::time_point> m_refusals;     // within kRefusalWindow
    std::chrono::steady_clock::time_point m_lastLoadEvent{};
};
