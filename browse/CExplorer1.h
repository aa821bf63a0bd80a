#pragma once
// A thin wrapper over one WebKitWebView, as a browser tab is in WebKit's MiniBrowser: it
// takes its view from the web process group, connects the view's signals in one place,
// forwards them to the load's lifecycle (CLoadLifecycle) and carries out what that asks.
// It loads addresses, runs the four navigation commands and reports back/forward
// availability as CommandStateChange(1 = forward, 2 = back, enable). What a page may do
// is decided beside it: where it may go (CNavigationPolicy), its questions
// (CScriptDialogs), its prints (CPagePrint), its menus and tooltips, the notices it
// causes (CPageNotices); load failures show in the view itself (ErrorPage).

#include "CFrameLoads.h"
#include "CLoadLifecycle.h"
#include "CLoadTimers.h"
#include "CNavigationPolicy.h"
#include "CPageNotices.h"
#include "CPagePrint.h"
#include "CScriptDialogs.h"
#include "IWebProcessMember.h"
#include "WebAddress.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
class CWebProcessGroup;
class wxWindow;

// A browser call that cannot be carried out.
class CBrowserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CExplorer1 : private IWebProcessMember {
public:
    enum : long { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

    // A question a page asks, its texts cut to what the window shows (vendrake::ShownText).
    using Dialog = CScriptDialogs::Dialog;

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
        // A print run of the view is over (Printing() is false); heard from inside the
        // engine's call, so the view must stay until the event loop has run.
        std::function<void()> printEnded;
    };

    // A page whose frame had a load cancelled this shortly before the web process ended is
    // one that may have ended it.
    static constexpr std::chrono::seconds kRecentFailure{1};

    // Addresses and names from pages are cut to this length where the window shows them.
    static constexpr std::size_t kShownAddress = CPageNotices::kShownAddress;

    CExplorer1();
    ~CExplorer1();
    CExplorer1(const CExplorer1&) = delete;
    CExplorer1& operator=(const CExplorer1&) = delete;

    // Creates the web view as a child of `parent`, with the view `group` hands it: it
    // shares the group's web process with the group's other views.
    void Create(wxWindow* parent, std::shared_ptr<CWebProcessGroup> group);
    wxWindow* GetWindow() const { return m_pWindow; }
    WebKitWebView* GetWebView() const { return m_pView; }

    void SetEvents(Events events);

    // Each throws CBrowserError when the call cannot be carried out (no view yet, or
    // no history in that direction).
    // With `fallback` (a page's HTML), a load of `address` whose site fails (it is not
    // there or does not answer) before it shows anything shows `fallback` in place of the
    // error page; it is still the failed address's page (Refresh retries it, and the tab
    // is marked as failed). A page that fails of itself still gets its error page.
    void Navigate2(const std::string& address, const std::string& fallback = {});
    void GoBack() { GoInHistory(-1); }
    void GoForward() { GoInHistory(+1); }
    void Refresh();
    void Stop();

    // Answers the question the page waits on (see Events::dialogOpened): OK, with `text`
    // for a prompt, or Cancel. A question not answered before its tab goes behind, or
    // before the program sends the view elsewhere, is answered as dismissed.
    void AnswerDialog(bool accepted, const std::string& text = {}) { m_dialogs.Answer(accepted, text); }

    // The print dialog for the page, and the printing it starts (see CPagePrint): while
    // Printing(), the view must not be destroyed.
    void Print() { m_print.Print(&View()); }
    bool Printing() const { return m_print.Running(); }

    // True while the view shows an error page of ours in place of `FailedAddress()`.
    bool ShowsErrorPage() const { return m_load.ShowsError(); }
    const std::string& FailedAddress() const { return m_load.FailedAddress(); }
    // The address the view was last sent to or reached (a web address, or the start page).
    const std::string& LastAddress() const override { return m_load.LastAddress(); }
    // Why the error page was shown, as it says ("" when the engine gave no reason).
    const std::string& FailReason() const { return m_load.FailReason(); }

    // See WebAddress.h.
    static bool IsWebAddress(const std::string& uri) { return vendrake::IsWebAddress(uri); }
    static bool IsOwnPage(const std::string& uri) { return vendrake::IsOwnPage(uri); }

private:
    WebKitWebView& View() const;
    using FailedBy = CLoadLifecycle::FailedBy;
    // Carries out what the load's lifecycle asks, in order, each action by its receiver.
    void Apply(const CLoadLifecycle::Actions& actions);
    // What it asks of the view itself (Action::Receiver::View).
    void CarryOut(const CLoadLifecycle::Action& action);
    // Shows the error page for `uri`, or, for a site that failed, the fallback page the
    // program gave the load.
    void ShowErrorPage(const std::string& uri, const std::string& reason, FailedBy by = FailedBy::Page);
    // Back (-1) or forward (+1) in the view's history.
    void GoInHistory(int direction);
    void OnRefusedNavigation(const std::string& uri);
    // What the group asks of the view (IWebProcessMember).
    void RecoverAfterCrash() override { Apply(m_load.RecoverAfterCrash()); }
    void ShowAsCulprit(Culprit what) override { Apply(m_load.ShowAsCulprit(what == Culprit::Memory)); }
    Loss ProcessEnded() override;
    bool LoadUnfinished() const override { return m_load.Unfinished(); }
    std::chrono::steady_clock::time_point LastLoadEvent() const override { return m_load.LastLoadEvent(); }
    void MarkUnresponsive() override { m_load.MarkUnresponsive(); }
    void DownloadRefused(const std::string& name) override { m_notices.RefusedDownload(name); }

    struct Signals; // the view's signal handlers, in the source file

    WebKitWebView* m_pView = nullptr; // a reference of our own
    wxWindow* m_pWindow = nullptr;    // a wxNativeWindow, owned by the parent window
    Events m_events;
    std::string m_strCommitted;                // the address of the page last committed
    std::shared_ptr<CWebProcessGroup> m_group; // of the web process the view shares
    CLoadLifecycle m_load;
    CLoadTimers m_timers;
    CPageNotices m_notices;
    CNavigationPolicy m_policy;
    CScriptDialogs m_dialogs;
    CPagePrint m_print;
    CFrameLoads m_frames;
};
