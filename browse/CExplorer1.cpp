#include "CExplorer1.h"

#include "CWebProcessGroup.h"
#include "ErrorPage.h"
#include "EventLog.h"
#include "PageContextMenu.h"
#include "PageOptionMenu.h"
#include "PageTooltip.h"
#include "TextUtil.h"
#include "Translatable.h"
#include "Translate.h"
#include "WebAddress.h"

#include <webkit2/webkit2.h>
#include <wx/nativewin.h>
#include <wx/window.h>

using vendrake::kLoggedAddress;

// The view's signals, each forwarded to the load's lifecycle or to the owner's events.
struct CExplorer1::Signals {
    // The back-forward list changed: report both directions, as the control's
    // CommandStateChange event does.
    static void BackForwardChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, CExplorer1* self)
    {
        if (!self->m_events.commandStateChange)
            return;
        self->m_events.commandStateChange(CSC_NAVIGATEFORWARD, webkit_web_view_can_go_forward(self->m_pView));
        self->m_events.commandStateChange(CSC_NAVIGATEBACK, webkit_web_view_can_go_back(self->m_pView));
    }

    // Stop, a new navigation or a refused response end a load on purpose; any other
    // failure is shown in the view itself, with its address. A page the engine would not
    // show is the page's fault; any other failure is the site's.
    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, CExplorer1* self)
    {
        const bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        const bool byPage = error && (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR);
        // The engine fails the loads the network process had with its internal error (code
        // 300) when that process ends (WebLoaderStrategy::networkProcessCrashed).
        const char* domain = error ? g_quark_to_string(error->domain) : "";
        const bool lost = error && error->code == 300 &&
            (error->domain == WEBKIT_NETWORK_ERROR || g_str_equal(domain, "WebKitInternal") ||
             g_str_equal(domain, "WebKitErrorDomain"));
        if (error && !cancelled)
            vendrake::eventlog::Write(std::string("load failed: ") + domain + " " + std::to_string(error->code));
        const std::string message = vendrake::FailureReason(error);
        self->Apply(self->m_load.Failed(uri ? uri : "", message, cancelled,
                                        byPage     ? FailedBy::Page
                                            : lost ? FailedBy::NetworkProcess
                                                   : FailedBy::Site));
        return cancelled ? FALSE : TRUE;
    }

    static void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, CExplorer1* self)
    {
        const char* uri = webkit_web_view_get_uri(view);
        const bool mayStand = uri && (vendrake::IsWebAddress(uri) || vendrake::IsOwnPage(uri));
        if (event == WEBKIT_LOAD_COMMITTED && uri && *uri && !mayStand && !self->m_load.ShowsErrorAt(uri)) {
            // The top frame went where only a frame's content may be (about:srcdoc, which
            // has no response to refuse): the page asked to leave the web in place of itself.
            self->OnRefusedNavigation(uri);
            self->ShowErrorPage(uri, "");
            return;
        }
        if (event == WEBKIT_LOAD_COMMITTED) {
            // The view's address is already that of a load asked for since, if there is
            // one; the page's main resource is the page that committed.
            WebKitWebResource* page = webkit_web_view_get_main_resource(view);
            const char* committed = page ? webkit_web_resource_get_uri(page) : nullptr;
            self->m_strCommitted = committed ? committed : "";
            self->m_notices.NewPage();
            self->Apply(self->m_load.Committed(uri ? uri : "", mayStand));
        } else if (event == WEBKIT_LOAD_STARTED) {
            self->Apply(self->m_load.Started());
        } else if (event == WEBKIT_LOAD_FINISHED) {
            self->Apply(self->m_load.Finished());
        } else {
            self->m_load.Redirected();
        }
    }

    static void IsLoadingChanged(WebKitWebView* view, GParamSpec*, CExplorer1* self)
    {
        if (self->m_events.loadingChanged)
            self->m_events.loadingChanged(webkit_web_view_is_loading(view));
    }

    // Any progress shows the site is answering; only a load that stalls is given up.
    static void ProgressChanged(WebKitWebView* view, GParamSpec*, CExplorer1* self)
    {
        if (webkit_web_view_is_loading(view))
            self->Apply(self->m_load.Progressed());
    }

    static void ResponsivenessChanged(WebKitWebView* view, GParamSpec*, CExplorer1* self)
    {
        const bool responsive = webkit_web_view_get_is_web_process_responsive(view);
        vendrake::eventlog::Write(responsive ? "web process responsive" : "web process not responding");
        if (self->m_events.responsivenessChanged)
            self->m_events.responsivenessChanged(responsive);
    }

    static void MouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, CExplorer1* self)
    {
        const char* link =
            webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
        if (self->m_events.linkHovered)
            self->m_events.linkHovered(vendrake::ShownText(link ? link : ""));
    }
};

CExplorer1::CExplorer1()
    : m_load([] { return std::chrono::steady_clock::now(); }, [this] { return m_group->StallTimeout(); })
    , m_timers([this](CLoadTimers::Timer timer) {
        if (timer == CLoadTimers::Commit)
            return Apply(m_load.CommitTimerFired(m_group->WaitsForSite(*this)));
        const char* current = webkit_web_view_get_uri(m_pView);
        Apply(m_load.StallTimerFired(current ? current : "", IsWebAddress(m_load.LastAddress())));
    })
    , m_policy({[this](const std::string& uri) { return m_load.ShowsErrorAt(uri); },
                [this](const std::string& uri) { OnRefusedNavigation(uri); },
                [this](const std::string& uri, const std::string& reason) { ShowErrorPage(uri, reason); }})
    , m_dialogs([this](const std::string& line) { m_notices.Say(line, ""); },
                [this] { return m_load.ProgramNavigation(); })
    , m_print(
          [this] {
              m_notices.Say("refused to print: " + vendrake::Abbreviate(m_load.LastAddress(), kLoggedAddress), "");
          },
          [this] {
              if (m_events.printEnded)
                  m_events.printEnded();
          })
{
}

CExplorer1::~CExplorer1()
{
    if (!m_pView)
        return;
    // A question of the page is answered; its owner, going too, hears nothing of it.
    m_events = {};
    m_dialogs.SetEvents({});
    m_dialogs.Answer(false);
    // The view may outlive us inside its GTK parent for a moment; it must not call back.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(m_pView), this);
    g_signal_handlers_disconnect_by_data(m_pView, this);
    m_policy.Detach(m_pView);
    m_dialogs.Detach(m_pView);
    m_frames.Detach(m_pView);
    m_print.Detach(m_pView);
    m_group->Leave(*this);
    g_object_unref(m_pView);
}

void CExplorer1::Create(wxWindow* parent, std::shared_ptr<CWebProcessGroup> group)
{
    if (m_pView)
        throw CBrowserError("the browser already exists");
    m_group = std::move(group);
    m_pView = m_group->NewView();
    m_group->Join(*this, m_pView);

    g_signal_connect(webkit_web_view_get_back_forward_list(m_pView), "changed", G_CALLBACK(Signals::BackForwardChanged),
                     this);
    g_signal_connect(m_pView, "load-failed", G_CALLBACK(Signals::LoadFailed), this);
    g_signal_connect(m_pView, "load-changed", G_CALLBACK(Signals::LoadChanged), this);
    g_signal_connect(m_pView, "notify::is-loading", G_CALLBACK(Signals::IsLoadingChanged), this);
    g_signal_connect(m_pView, "notify::estimated-load-progress", G_CALLBACK(Signals::ProgressChanged), this);
    g_signal_connect(m_pView, "notify::is-web-process-responsive", G_CALLBACK(Signals::ResponsivenessChanged), this);
    g_signal_connect(m_pView, "mouse-target-changed", G_CALLBACK(Signals::MouseTargetChanged), this);
    m_policy.Attach(m_pView);
    m_dialogs.Attach(m_pView);
    m_frames.Attach(m_pView);
    m_print.Attach(m_pView);
    vendrake::OfferPageContextMenu(m_pView);
    vendrake::CutTooltipsShort(m_pView);
    vendrake::ShowOptionMenusCutShort(m_pView);

    m_pWindow = new wxNativeWindow(parent, wxID_ANY, GTK_WIDGET(m_pView));
}

void CExplorer1::SetEvents(Events events)
{
    m_dialogs.SetEvents({events.dialogOpened, events.dialogClosed, events.dialogDismissed});
    m_notices.SetStatusHandler(events.notice);
    m_events = std::move(events);
}

WebKitWebView& CExplorer1::View() const
{
    if (!m_pView)
        throw CBrowserError("the browser has no window");
    return *m_pView;
}

void CExplorer1::Navigate2(const std::string& address, const std::string& fallback)
{
    View(); // throws without a view
    // A web address, or one of the program's own pages (which the program only may load).
    if (!IsWebAddress(address) && !IsOwnPage(address))
        throw CBrowserError("not a web address: " + vendrake::Abbreviate(address, kLoggedAddress));
    m_dialogs.Dismiss("left a page that asked: ", false);
    m_policy.ProgramLoads(address);
    Apply(m_load.Navigate(address, fallback, IsWebAddress(address)));
    if (m_group->WaitsForSite(*this)) {
        m_load.HeldForSite();
        vendrake::eventlog::Write("load waits for its site to open: " + address);
    }
}

void CExplorer1::GoInHistory(int direction)
{
    const bool back = direction < 0;
    if (!(back ? webkit_web_view_can_go_back : webkit_web_view_can_go_forward)(&View()))
        throw CBrowserError(back ? "there is no earlier page" : "there is no later page");
    m_dialogs.Dismiss("left a page that asked: ", false);
    Apply(m_load.MoveInHistory());
    (back ? webkit_web_view_go_back : webkit_web_view_go_forward)(m_pView);
}

void CExplorer1::Refresh()
{
    WebKitWebView& view = View();
    m_dialogs.Dismiss("left a page that asked: ", false);
    // On an error page Refresh retries the address the tab asked for, which an error page
    // always stands at (see ShowErrorPage); without one it has nothing to ask again.
    if (m_load.ShowsError())
        return Apply(m_load.RetryFailed());
    Apply(m_load.MoveInHistory());
    webkit_web_view_reload(&view);
}

void CExplorer1::Stop()
{
    WebKitWebView& view = View();
    m_dialogs.Dismiss("stopped a page that asked: ", false);
    Apply(m_load.Stop());
    webkit_web_view_stop_loading(&view);
}

void CExplorer1::ShowErrorPage(const std::string& uri, const std::string& reason, FailedBy by)
{
    // The error page opens no site: a load that was opening one hands it on.
    Apply({{CLoadLifecycle::Action::DisarmStallTimer},
           {CLoadLifecycle::Action::DisarmCommitTimer},
           {CLoadLifecycle::Action::Abandon}});
    std::string why = reason;
    const std::string at = vendrake::ErrorPageAddress(uri, m_load.LastAddress(), why);
    const bool fallback = m_load.ErrorShown(at, why, by);
    if (fallback)
        vendrake::eventlog::Write("load failed (" + reason + "); showing the page the program gave instead: " +
                                  vendrake::Abbreviate(at, kLoggedAddress));
    else
        vendrake::eventlog::Write("error page shown (" + reason + "): " + vendrake::Abbreviate(at, kLoggedAddress));
    const std::string html = fallback ? m_load.Fallback() : vendrake::ErrorPageHtml(at, why);
    webkit_web_view_load_alternate_html(m_pView, html.c_str(), at.c_str(), nullptr);
}

// A page may end the web process the views share without a signal before (see
// CCrashTriage): where each view's load stood is what tells the pages apart afterwards.
IWebProcessMember::Loss CExplorer1::ProcessEnded()
{
    // Its page is gone with the process: a question it asked has nobody to answer.
    m_dialogs.Dismiss("the web process ended while a page asked: ", false);
    const bool cancelled = m_frames.CancelledWithin(kRecentFailure);
    const bool frames = m_frames.Loading() || cancelled;
    m_frames.Clear();
    CLoadLifecycle::Actions actions;
    Loss loss = m_load.ProcessEnded(actions);
    loss.frames = frames;
    loss.cancelled = cancelled;
    Apply(actions);
    return loss;
}

void CExplorer1::OnRefusedNavigation(const std::string& uri)
{
    m_notices.RefusedNavigation(uri);
    Apply(m_load.Refused());
}

void CExplorer1::Apply(const CLoadLifecycle::Actions& actions)
{
    using Action = CLoadLifecycle::Action;
    for (const Action& action : actions) {
        switch (Action::For(action.kind)) {
        case Action::Receiver::Timers:
            m_timers.CarryOut(action, m_group->StallTimeout());
            break;
        case Action::Receiver::Group:
            m_group->CarryOut(*this, action);
            break;
        case Action::Receiver::View:
            CarryOut(action);
            break;
        }
    }
}

void CExplorer1::CarryOut(const CLoadLifecycle::Action& action)
{
    using Action = CLoadLifecycle::Action;
    switch (action.kind) {
    case Action::Navigate:
        Navigate2(action.address, action.text);
        break;
    case Action::StopLoading:
        webkit_web_view_stop_loading(m_pView);
        break;
    case Action::ShowError:
        // The view shows why there is no page: the loads that wait for it may go.
        m_group->PageReady(*this);
        ShowErrorPage(action.address, vendrake::ErrorReason(action), action.by);
        break;
    case Action::LoadFinished:
        m_group->PageReady(*this);
        if (m_events.loadFinished)
            m_events.loadFinished(m_strCommitted);
        break;
    case Action::Log:
        vendrake::eventlog::Write(action.text);
        break;
    default:
        break;
    }
}
