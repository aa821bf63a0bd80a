#pragma once
// A thin wrapper over one WebKitWebView, embedded in a wx window. It loads addresses,
// runs the four navigation commands and reports back/forward availability as
// CommandStateChange(1 = forward, 2 = back, enable). It also keeps its view inside the
// web (http and https only), refuses downloads, recovers from a crashed web process and
// shows load failures in the view itself.

#include "CLoadLifecycle.h"
#include "IWebProcessMember.h"
#include "NoticeLimiter.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
class CWebProcessGroup;
class wxWindow;
class wxNativeWindow;

// A browser call that cannot be carried out.
class CBrowserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CExplorer1 : private IWebProcessMember {
public:
    enum : long { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

    // A question a page asks, its texts cut to what the window shows (vendrake::ShownText).
    struct Dialog {
        enum class Kind { Alert, Confirm, Prompt, Leave };
        Kind kind = Kind::Alert;
        std::string message;
        std::string defaultText; // of a prompt
    };

    // What the view tells its owner. Every handler is optional.
    struct Events {
        std::function<void(long command, bool enable)> commandStateChange;
        std::function<void(bool loading)> loadingChanged;
        std::function<void(const std::string& uri)> loadFinished;
        std::function<void(const std::string& uri)> linkHovered;         // "" when the pointer leaves a link
        std::function<void(const std::string& text)> notice;             // one line for the status bar
        std::function<void(bool responsive)> responsivenessChanged;      // the web process hangs or recovers
        std::function<void(const std::string& message)> dialogDismissed; // a script dialog behind was answered
        // The page asks a question in the tab in front (alert, confirm, prompt, or to stay
        // on it) and waits for AnswerDialog; dialogClosed follows the answer, whoever gave it.
        std::function<void(const Dialog& dialog)> dialogOpened;
        std::function<void()> dialogClosed;
    };

    // A page whose frame had a load cancelled this shortly before the web process ended is
    // one that may have ended it.
    static constexpr std::chrono::seconds kRecentFailure{1};

    // Addresses and names from pages are cut to this length where the window shows them.
    static constexpr std::size_t kShownAddress = 80;

    // A page whose announced size is larger than this is not loaded.
    static constexpr unsigned long long kMaxPageBytes = 64ull << 20;

    CExplorer1();
    ~CExplorer1();
    CExplorer1(const CExplorer1&) = delete;
    CExplorer1& operator=(const CExplorer1&) = delete;

    // Creates the web view as a child of `parent`, with the view `group` hands it: it
    // shares the group's web process with the group's other views.
    void Create(wxWindow* parent, std::shared_ptr<CWebProcessGroup> group);
    wxWindow* GetWindow() const;
    WebKitWebView* GetWebView() const { return m_pView; }

    void SetEvents(Events events) { m_events = std::move(events); }

    // Each throws CBrowserError when the call cannot be carried out (no view yet, or
    // no history in that direction).
    // With `fallback` (a page's HTML), a load of `address` whose site fails (it is not
    // there or does not answer) before it shows anything shows `fallback` in place of the
    // error page; it is still the failed address's page (Refresh retries it, and the tab
    // is marked as failed). A page that fails of itself still gets its error page.
    void Navigate2(const std::string& address, const std::string& fallback = {});
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();

    // Answers the question the page waits on (see Events::dialogOpened): OK, with `text`
    // for a prompt, or Cancel. A question not answered before its tab goes behind, or
    // before the program sends the view elsewhere, is answered as dismissed.
    void AnswerDialog(bool accepted, const std::string& text = {});
    bool HasOpenDialog() const { return m_pDialog != nullptr; }

    // True while the view shows an error page of ours in place of `FailedAddress()`.
    bool ShowsErrorPage() const { return m_load.ShowsError(); }
    const std::string& FailedAddress() const { return m_load.FailedAddress(); }
    // The address the view was last sent to or reached (a web address, or the start page).
    const std::string& LastAddress() const override { return m_load.LastAddress(); }
    // Why the error page was shown, as it says ("" when the engine gave no reason).
    const std::string& FailReason() const { return m_load.FailReason(); }
    // Where the view's load stands.
    CLoadLifecycle::State LoadState() const { return m_load.GetState(); }

    // Whether the view may go to `uri` on its own (a link, a redirect, a script):
    // http and https only; the start page only when the program itself loads it.
    static bool IsWebAddress(const std::string& uri);
    // Whether `uri` is one of the program's own pages (the start page, a page that says a
    // service is gone), served by its "res" scheme.
    static bool IsOwnPage(const std::string& uri);

private:
    WebKitWebView& View() const;
    void FireCommandStates();
    using FailedBy = CLoadLifecycle::FailedBy;
    // Carries out what the load's lifecycle asks, in order.
    void Apply(const CLoadLifecycle::Actions& actions);
    // The reason of an error page the lifecycle asks for, as the page says it.
    static std::string Worded(const CLoadLifecycle::Action& action);
    // Shows the error page for `uri`, or, for a site that failed, the fallback page the
    // program gave the load.
    void ShowErrorPage(const std::string& uri, const std::string& reason, FailedBy by = FailedBy::Page);
    void OnWebProcessTerminated();
    void LoadNow(const std::string& address);
    // A notice a page caused: logged and shown at a bounded rate.
    void PageNotice(const std::string& logLine, const std::string& statusText);
    void OnRefusedNavigation(const std::string& uri);
    // Answers the open question as dismissed (logged with `logLine`); with `mark`, the tab
    // says so until the person looks at it.
    void DismissDialog(const std::string& logLine, bool mark);
    void OnDialogDismissed(const std::string& logLine, const std::string& text, bool mark);
    // What the group asks of the view (IWebProcessMember).
    void RecoverAfterCrash() override;
    void ShowAsCulprit(Culprit what) override;
    bool LoadUnfinished() const override { return m_load.Unfinished(); }
    std::chrono::steady_clock::time_point LastLoadEvent() const override { return m_load.LastLoadEvent(); }
    void MarkUnresponsive() override;
    void DownloadRefused(const std::string& name) override;
    // One GLib timeout held in `source`; starting it again replaces it.
    void StartTimer(unsigned& source, std::chrono::milliseconds delay, int (*callback)(void*));

    struct Signals; // the view's signal handlers, in the source file
    friend struct Signals;

    WebKitWebView* m_pView = nullptr;    // a reference of our own
    wxNativeWindow* m_pWindow = nullptr; // owned by the parent window
    Events m_events;
    std::string m_strLocalAllowed; // a local address the program itself is loading
    std::string m_strCommitted;    // the address of the page last committed
    unsigned m_stallTimer = 0;
    unsigned m_commitWatchdog = 0;
    std::shared_ptr<CWebProcessGroup> m_group; // of the web process the view shares
    CLoadLifecycle m_load;
    bool m_bPrintOffered = false;    // the page in view has had its print dialog
    bool m_bDownloadRefused = false; // a download of the page in view was refused
    // A few notices at once, then one a second: a page that sends fifty a second gets
    // no more, and the status bar and the log stay readable.
    vendrake::NoticeLimiter m_pageNotices{3, std::chrono::seconds(1)};
    WebKitScriptDialog* m_pDialog = nullptr;     // the question the page in front waits on
    std::unordered_set<const void*> m_resources; // resources of the page's frames loading now
    std::chrono::steady_clock::time_point m_lastResourceFailure{};
};
