#include "CExplorer1.h"

#include "DefaultBrowser.h"
#include "CWebProcessGroup.h"
#include "Resources.h"
#include "Translate.h"
#include "Translatable.h"
#include "EventLog.h"
#include "PageOptionMenu.h"
#include "PageTemplate.h"
#include "TextUtil.h"
#include "WebContext.h"

#include <webkit2/webkit2.h>
#include <wx/nativewin.h>
#include <wx/window.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

std::string Scheme(const std::string& uri)
{
    char* scheme = g_uri_parse_scheme(uri.c_str());
    std::string result = scheme ? scheme : "";
    g_free(scheme);
    return result;
}

// A frame's own content: the engine asks about these for every frame alike (WebKitGTK
// 2.50 tells a navigation's frame by a target name only, which an iframe does not have),
// so they are let through here and the top frame is held to the web where it can be
// told apart: at the response (data:) and when it commits (about:srcdoc).
bool IsFrameContent(const std::string& uri)
{
    return g_str_has_prefix(uri.c_str(), "data:") || uri == "about:srcdoc";
}

// A frame's initial empty page. Refused without a word in every frame: a frame keeps the
// empty page it already has (a refused about:blank changes nothing a page's frames show
// or do), and the top frame stays where it is.
bool IsBlank(const std::string& uri)
{
    return uri == "about:blank" || g_str_has_prefix(uri.c_str(), "about:blank#") ||
        g_str_has_prefix(uri.c_str(), "about:blank?");
}

// Addresses and names from pages are cut to this length in the log.
constexpr size_t kLoggedAddress = 200;

// The key under which a web view keeps its CExplorer1.
constexpr char kExplorerKey[] = "vendrake-explorer";

} // namespace

struct CExplorer1::Signals {
    // The back-forward list changed: report both directions, as the control's
    // CommandStateChange event does.
    static void BackForwardChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data)
    {
        static_cast<CExplorer1*>(data)->FireCommandStates();
    }

    static gboolean DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return DecideResponse(self, WEBKIT_RESPONSE_POLICY_DECISION(decision));

        auto* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const std::string uri = webkit_uri_request_get_uri(request);

        const bool ownLocalLoad = !self->m_strLocalAllowed.empty() && uri == self->m_strLocalAllowed;
        // The program's own pages come back through the history and Refresh.
        const auto navigationType = webkit_navigation_action_get_navigation_type(action);
        const bool historyToOwnPage = IsOwnPage(uri) &&
            (navigationType == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD || navigationType == WEBKIT_NAVIGATION_TYPE_RELOAD);
        const bool frame = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
        if (frame && IsFrameContent(uri))
            return FALSE;
        if (frame && IsBlank(uri)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (!IsWebAddress(uri) && !ownLocalLoad && !historyToOwnPage &&
            !(self->m_load.ShowsError() && uri == self->m_load.FailedAddress())) {
            webkit_policy_decision_ignore(decision);
            // A load of one of the program's own pages that the program no longer wants
            // (a search sent while the start page was still on its way) is no page's
            // doing, and not worth a notice.
            if (!IsOwnPage(uri))
                self->OnRefusedNavigation(uri);
            return TRUE;
        }
        if (ownLocalLoad)
            self->m_strLocalAllowed.clear();

        // Links that ask for a new window open in the same view, so Back returns to
        // the results.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            webkit_web_view_load_request(view, request);
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }

    // A page too large to show is refused before its body arrives. Anything the view
    // cannot show goes the engine's way, to a download, which the context refuses.
    static gboolean DecideResponse(CExplorer1* self, WebKitResponsePolicyDecision* decision)
    {
        if (!webkit_response_policy_decision_is_main_frame_main_resource(decision))
            return FALSE;
        WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
        const std::string uri = webkit_uri_response_get_uri(response);
        // A frame's own content let through earlier, here for the top frame: a page asked to
        // open it in place of itself.
        if (!IsWebAddress(uri) && !IsOwnPage(uri)) {
            webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
            self->OnRefusedNavigation(uri);
            return TRUE;
        }
        // All nine views share one web process: a page too large to show would stall
        // every tab, so it is refused before its body arrives. Only an announced length
        // can be checked. The engine reports no body bytes as they arrive (a resource's
        // received-data is never emitted), the shared web process answers
        // webkit_web_resource_get_data() only after the data queued before the question,
        // and while a fast page pours in that process runs nothing else: a body without a
        // length, or one that inflates, would be found too late to spare the other tabs.
        if (webkit_uri_response_get_content_length(response) > kMaxPageBytes) {
            webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
            vendrake::eventlog::Write("refused oversized page: " + vendrake::Abbreviate(uri, kLoggedAddress));
            self->ShowErrorPage(uri,
                                wxString::Format(_("The page is too large to show (%llu MB)."),
                                                 static_cast<unsigned long long>(
                                                     webkit_uri_response_get_content_length(response) >> 20))
                                    .utf8_string());
            return TRUE;
        }
        return FALSE;
    }

    // Stop, a new navigation or a refused response end a load on purpose; any other
    // failure is shown in the view itself, with its address.
    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        const bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        // A page the engine would not show is the page's fault; any other failure is the
        // site's (it is not there, or does not answer).
        const bool pageRefused =
            error && (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR);
        self->Apply(self->m_load.Failed(uri ? uri : "", error ? error->message : "", cancelled,
                                        pageRefused ? FailedBy::Page : FailedBy::Site));
        return cancelled ? FALSE : TRUE;
    }

    static void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        const char* uri = webkit_web_view_get_uri(view);
        if (event == WEBKIT_LOAD_COMMITTED && uri && *uri && !IsWebAddress(uri) && !IsOwnPage(uri) &&
            !(self->m_load.ShowsError() && self->m_load.FailedAddress() == uri)) {
            // The top frame went where only a frame's content may be (about:srcdoc, which has
            // no response to refuse): the page asked to leave the web in place of itself.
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
            self->m_bDownloadRefused = false;
            self->Apply(self->m_load.Committed(uri ? uri : "", uri && (IsWebAddress(uri) || IsOwnPage(uri))));
        } else if (event == WEBKIT_LOAD_STARTED) {
            self->Apply(self->m_load.Started());
        } else if (event == WEBKIT_LOAD_FINISHED) {
            self->Apply(self->m_load.Finished());
        } else {
            self->m_load.Redirected();
        }
    }

    static void IsLoadingChanged(WebKitWebView* view, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        if (self->m_events.loadingChanged)
            self->m_events.loadingChanged(webkit_web_view_is_loading(view));
    }

    // Any progress shows the site is answering; only a load that stalls is given up.
    static void ProgressChanged(WebKitWebView* view, GParamSpec*, gpointer data)
    {
        if (webkit_web_view_is_loading(view)) {
            auto* self = static_cast<CExplorer1*>(data);
            self->Apply(self->m_load.Progressed());
        }
    }

    static gboolean NotCommitted(gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        self->m_commitWatchdog = 0;
        self->Apply(self->m_load.CommitTimerFired(self->m_group->Gate().IsWaiting(self)));
        return G_SOURCE_REMOVE;
    }

    static gboolean Stalled(gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        self->m_stallTimer = 0;
        const char* current = webkit_web_view_get_uri(self->m_pView);
        self->Apply(self->m_load.StallTimerFired(current ? current : "", IsWebAddress(self->m_load.LastAddress())));
        return G_SOURCE_REMOVE;
    }

    static void ResponsivenessChanged(WebKitWebView* view, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        const bool responsive = webkit_web_view_get_is_web_process_responsive(view);
        vendrake::eventlog::Write(responsive ? "web process responsive" : "web process not responding");
        if (self->m_events.responsivenessChanged)
            self->m_events.responsivenessChanged(responsive);
    }

    static void MouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        if (!self->m_events.linkHovered)
            return;
        const char* link =
            webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
        self->m_events.linkHovered(vendrake::ShownText(link ? link : ""));
    }

    // A page's tooltip (a title= attribute), cut short before the toolkit lays it out. The
    // engine keeps the page's text to itself and hands it whole to the tooltip in its own
    // query-tooltip handler; GTK then lays the whole text out on every move of the pointer
    // (a 1 MB title held the window for minutes). So the engine's handler is run here,
    // first, and the text it gave the tooltip's label is cut at once, before the tooltip
    // is measured or shown.
    static gboolean QueryTooltip(GtkWidget* widget, int x, int y, gboolean keyboard, GtkTooltip* tooltip, gpointer)
    {
        auto query = GTK_WIDGET_GET_CLASS(widget)->query_tooltip;
        if (!query || !query(widget, x, y, keyboard, tooltip))
            return FALSE;
        // The label is in GTK's tooltip window, a toplevel of its own.
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next)
            if (g_strcmp0(G_OBJECT_TYPE_NAME(w->data), "GtkTooltipWindow") == 0)
                CutLabels(GTK_WIDGET(w->data));
        g_list_free(windows);
        return TRUE;
    }
    static void CutLabels(GtkWidget* widget)
    {
        if (GTK_IS_LABEL(widget)) {
            const char* text = gtk_label_get_text(GTK_LABEL(widget));
            if (text && std::strlen(text) > vendrake::kShownText)
                gtk_label_set_text(GTK_LABEL(widget), vendrake::ShownText(text).c_str());
        } else if (GTK_IS_CONTAINER(widget)) {
            gtk_container_forall(
                GTK_CONTAINER(widget), +[](GtkWidget* child, gpointer) { CutLabels(child); }, nullptr);
        }
    }

    // Every resource of every frame of the page, for the crash triage: a page whose frame
    // was loading, or had a load cancelled, when the web process ended may be the one that
    // ended it. The handlers hold the view, not this object, which may go first.
    static void ResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*, gpointer data)
    {
        static_cast<CExplorer1*>(data)->m_resources.insert(resource);
        g_signal_connect_object(resource, "failed", G_CALLBACK(ResourceFailed), view, G_CONNECT_SWAPPED);
        g_signal_connect_object(resource, "finished", G_CALLBACK(ResourceFinished), view, G_CONNECT_SWAPPED);
    }
    static void ResourceFailed(WebKitWebView* view)
    {
        if (auto* self = static_cast<CExplorer1*>(g_object_get_data(G_OBJECT(view), kExplorerKey)))
            self->m_lastResourceFailure = std::chrono::steady_clock::now();
    }
    static void ResourceFinished(WebKitWebView* view, WebKitWebResource* resource)
    {
        if (auto* self = static_cast<CExplorer1*>(g_object_get_data(G_OBJECT(view), kExplorerKey)))
            self->m_resources.erase(resource);
    }

    // The engine's context menu without its download items (nothing is saved from a
    // page), and with one item more on a link: open it in the user's own browser.
    static gboolean ContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer)
    {
        for (GList* item = webkit_context_menu_get_items(menu); item;) {
            GList* next = item->next;
            switch (webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(item->data))) {
            case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
            case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
            case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
            case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
                webkit_context_menu_remove(menu, WEBKIT_CONTEXT_MENU_ITEM(item->data));
                break;
            default:
                break;
            }
            item = next;
        }
        if (!webkit_hit_test_result_context_is_link(hit))
            return FALSE;
        const char* link = webkit_hit_test_result_get_link_uri(hit);
        if (!link || !IsWebAddress(link))
            return FALSE;
        GSimpleAction* action = g_simple_action_new("open-link-in-browser", nullptr);
        g_signal_connect_data(
            action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer uri) {
                vendrake::OpenInDefaultBrowser(static_cast<const char*>(uri));
            }),
            g_strdup(link), +[](gpointer uri, GClosure*) { g_free(uri); }, GConnectFlags(0));
        webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
        webkit_context_menu_append(menu,
                                   webkit_context_menu_item_new_from_gaction(
                                       G_ACTION(action), vendrake::Tr(N_("Open Link in Browser")).c_str(), nullptr));
        g_object_unref(action);
        return FALSE;
    }

    // The nine views share one web process, and a script dialog holds that process until
    // it is answered. One in a tab behind, where nobody sees it, is dismissed at once and
    // the tab marked. One in the tab in front is asked by the tab itself (Events::
    // dialogOpened), never by the engine: the engine lays out the page's whole message
    // (a 1 MB alert held the window for minutes), and its dialog stays open in a tab sent
    // behind, holding every tab. The program's own navigations (a search, the toolbar)
    // never wait on beforeunload.
    static gboolean ScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        const auto type = webkit_script_dialog_get_dialog_type(dialog);
        if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM && self->m_load.ProgramNavigation()) {
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
            vendrake::eventlog::Write("left a page that asked to stay");
            return TRUE;
        }
        const char* message = webkit_script_dialog_get_message(dialog);
        const std::string text = vendrake::ShownText(message ? message : "");
        if (!gtk_widget_get_mapped(GTK_WIDGET(view)) || !self->m_events.dialogOpened) {
            if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
                webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
            self->OnDialogDismissed("dismissed a dialog of a page behind: ", text, true);
            return TRUE;
        }
        // One question at a time: the page waits for the answer to this one.
        self->DismissDialog("dismissed a dialog asked before another: ", false);
        self->m_pDialog = webkit_script_dialog_ref(dialog);
        Dialog shown;
        shown.kind = type == WEBKIT_SCRIPT_DIALOG_ALERT ? Dialog::Kind::Alert
            : type == WEBKIT_SCRIPT_DIALOG_CONFIRM      ? Dialog::Kind::Confirm
            : type == WEBKIT_SCRIPT_DIALOG_PROMPT       ? Dialog::Kind::Prompt
                                                        : Dialog::Kind::Leave;
        shown.message = text;
        if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
            const char* value = webkit_script_dialog_prompt_get_default_text(dialog);
            shown.defaultText = vendrake::ShownText(value ? value : "");
        }
        self->m_events.dialogOpened(shown);
        return TRUE;
    }

    // The view left the front (its tab went behind): a question of its page is answered
    // as dismissed, as one asked behind would have been.
    static void Unmapped(GtkWidget*, gpointer data)
    {
        static_cast<CExplorer1*>(data)->DismissDialog("dismissed a dialog of a page sent behind: ", true);
    }

    // print() from a page: one print dialog per page, for the tab in front only; a page
    // that prints in a loop, or from behind other tabs, gets no more.
    static gboolean Print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data)
    {
        auto* self = static_cast<CExplorer1*>(data);
        if (self->m_bPrintOffered || !gtk_widget_get_mapped(GTK_WIDGET(view))) {
            self->PageNotice("refused to print: " + vendrake::Abbreviate(self->m_load.LastAddress(), kLoggedAddress),
                             "");
            return TRUE;
        }
        self->m_bPrintOffered = true;
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
        webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
        return TRUE;
    }

    static void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
    {
        vendrake::eventlog::Write(std::string("web process ended: ") +
                                  (reason == WEBKIT_WEB_PROCESS_CRASHED                     ? "crashed"
                                       : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit"
                                                                                            : "terminated"));
        auto* self = static_cast<CExplorer1*>(data);
        self->m_group->ProcessEnded(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT);
        self->OnWebProcessTerminated();
    }

    // window.open() and the like: load the address here instead of in a new view.
    static GtkWidget* Create(WebKitWebView* view, WebKitNavigationAction* action, gpointer)
    {
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        if (IsWebAddress(webkit_uri_request_get_uri(request)))
            webkit_web_view_load_request(view, request);
        return nullptr;
    }
};

CExplorer1::CExplorer1()
    : m_load([] { return std::chrono::steady_clock::now(); }, [this] { return m_group->StallTimeout(); })
{
}

CExplorer1::~CExplorer1()
{
    if (!m_pView)
        return;
    // A question of the page is answered; its owner, going too, hears nothing of it.
    m_events = {};
    if (m_pDialog)
        AnswerDialog(false);
    // The view may outlive us inside its GTK parent for a moment; it must not call back.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(m_pView), this);
    g_signal_handlers_disconnect_by_data(m_pView, this);
    g_object_set_data(G_OBJECT(m_pView), kExplorerKey, nullptr);
    m_group->Leave(*this);
    g_clear_handle_id(&m_stallTimer, g_source_remove);
    g_clear_handle_id(&m_commitWatchdog, g_source_remove);
    m_group->Gate().Abandon(this);
    g_object_unref(m_pView);
}

bool CExplorer1::IsOwnPage(const std::string& uri)
{
    const std::string pages = vendrake::OwnPageAddress("");
    return !pages.empty() && uri.rfind(pages, 0) == 0;
}

bool CExplorer1::IsWebAddress(const std::string& uri)
{
    const std::string scheme = Scheme(uri);
    return g_ascii_strcasecmp(scheme.c_str(), "http") == 0 || g_ascii_strcasecmp(scheme.c_str(), "https") == 0;
}

void CExplorer1::Create(wxWindow* parent, std::shared_ptr<CWebProcessGroup> group)
{
    if (m_pView)
        throw CBrowserError("the browser already exists");
    m_group = std::move(group);
    m_pView = m_group->NewView();
    m_group->Join(*this, m_pView);
    g_object_set_data(G_OBJECT(m_pView), kExplorerKey, this);

    g_signal_connect(webkit_web_view_get_back_forward_list(m_pView), "changed", G_CALLBACK(Signals::BackForwardChanged),
                     this);
    g_signal_connect(m_pView, "decide-policy", G_CALLBACK(Signals::DecidePolicy), this);
    g_signal_connect(m_pView, "create", G_CALLBACK(Signals::Create), this);
    g_signal_connect(m_pView, "load-failed", G_CALLBACK(Signals::LoadFailed), this);
    g_signal_connect(m_pView, "load-changed", G_CALLBACK(Signals::LoadChanged), this);
    g_signal_connect(m_pView, "notify::is-loading", G_CALLBACK(Signals::IsLoadingChanged), this);
    g_signal_connect(m_pView, "notify::estimated-load-progress", G_CALLBACK(Signals::ProgressChanged), this);
    g_signal_connect(m_pView, "notify::is-web-process-responsive", G_CALLBACK(Signals::ResponsivenessChanged), this);
    g_signal_connect(m_pView, "mouse-target-changed", G_CALLBACK(Signals::MouseTargetChanged), this);
    g_signal_connect(m_pView, "context-menu", G_CALLBACK(Signals::ContextMenu), this);
    g_signal_connect(m_pView, "web-process-terminated", G_CALLBACK(Signals::WebProcessTerminated), this);
    g_signal_connect(m_pView, "script-dialog", G_CALLBACK(Signals::ScriptDialog), this);
    g_signal_connect(m_pView, "unmap", G_CALLBACK(Signals::Unmapped), this);
    g_signal_connect(m_pView, "query-tooltip", G_CALLBACK(Signals::QueryTooltip), this);
    vendrake::ShowOptionMenusCutShort(m_pView);
    g_signal_connect(m_pView, "resource-load-started", G_CALLBACK(Signals::ResourceLoadStarted), this);
    g_signal_connect(m_pView, "print", G_CALLBACK(Signals::Print), this);

    m_pWindow = new wxNativeWindow(parent, wxID_ANY, GTK_WIDGET(m_pView));
}

wxWindow* CExplorer1::GetWindow() const
{
    return m_pWindow;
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
    DismissDialog("left a page that asked: ", false);
    // The program's own pages may be loaded by the program only.
    m_strLocalAllowed = IsWebAddress(address) ? std::string() : address;
    Apply(m_load.Navigate(address, fallback, IsWebAddress(address)));
    if (m_group->Gate().IsWaiting(this)) {
        m_load.HeldForSite();
        vendrake::eventlog::Write("load waits for its site to open: " + address);
    }
}

void CExplorer1::LoadNow(const std::string& address)
{
    webkit_web_view_load_uri(m_pView, address.c_str());
}

void CExplorer1::GoBack()
{
    if (!webkit_web_view_can_go_back(&View()))
        throw CBrowserError("there is no earlier page");
    DismissDialog("left a page that asked: ", false);
    Apply(m_load.MoveInHistory());
    webkit_web_view_go_back(m_pView);
}

void CExplorer1::GoForward()
{
    if (!webkit_web_view_can_go_forward(&View()))
        throw CBrowserError("there is no later page");
    DismissDialog("left a page that asked: ", false);
    Apply(m_load.MoveInHistory());
    webkit_web_view_go_forward(m_pView);
}

void CExplorer1::Refresh()
{
    WebKitWebView& view = View();
    DismissDialog("left a page that asked: ", false);
    // On an error page Refresh retries the address the tab asked for, which an error page
    // always stands at (see ShowErrorPage); without one it has nothing to ask again.
    if (m_load.ShowsError()) {
        Apply(m_load.RetryFailed());
        return;
    }
    Apply(m_load.MoveInHistory());
    webkit_web_view_reload(&view);
}

void CExplorer1::Stop()
{
    WebKitWebView& view = View();
    DismissDialog("stopped a page that asked: ", false);
    Apply(m_load.Stop());
    webkit_web_view_stop_loading(&view);
}

void CExplorer1::FireCommandStates()
{
    if (!m_events.commandStateChange || !m_pView)
        return;
    m_events.commandStateChange(CSC_NAVIGATEFORWARD, webkit_web_view_can_go_forward(m_pView));
    m_events.commandStateChange(CSC_NAVIGATEBACK, webkit_web_view_can_go_back(m_pView));
}

void CExplorer1::ShowErrorPage(const std::string& uri, const std::string& reason, FailedBy by)
{
    g_clear_handle_id(&m_stallTimer, g_source_remove);
    g_clear_handle_id(&m_commitWatchdog, g_source_remove);
    // The error page opens no site: a load that was opening one hands it on.
    m_group->Gate().Abandon(this);
    // An error page stands at a web address (or a page of the program's), the one Refresh asks
    // again. A failure at another address (a site's redirect to data:, javascript: or
    // about:blank) is shown at the web address the tab was at or sent to: standing at the
    // other address, the page would offer Refresh to open it, and the address's script
    // would run in the tab (data:) or in the error page itself (javascript:).
    const bool ownAddress = IsWebAddress(uri) || IsOwnPage(uri);
    std::string at = uri;
    std::string why = reason;
    if (!ownAddress) {
        at = IsWebAddress(m_load.LastAddress()) ? m_load.LastAddress() : vendrake::StartPageAddress();
        why = wxString::Format(_("The page was sent on to %s, which does not open here: only web addresses do."),
                               wxString::FromUTF8(vendrake::ShownText(uri)))
                  .utf8_string();
        vendrake::eventlog::Write("load went on to an address that does not open here: " +
                                  vendrake::Abbreviate(uri, kLoggedAddress) + "; error page at " + at);
    }
    if (m_load.ErrorShown(at, why, by)) {
        vendrake::eventlog::Write("load failed (" + reason + "); showing the page the program gave instead: " +
                                  vendrake::Abbreviate(at, kLoggedAddress));
        webkit_web_view_load_alternate_html(m_pView, m_load.Fallback().c_str(), at.c_str(), nullptr);
        return;
    }
    const auto page = vendrake::res::Find(vendrake::res::kErrorPage);
    std::string html(page.begin(), page.end());
    const vendrake::PageField fields[] = {
        {"{title}", vendrake::Tr(N_("Page not loaded"))},
        {"{heading}", vendrake::Tr(N_("This page could not be loaded"))},
        {"{address}", vendrake::ShownText(at)},
        {"{reason}", why},
        {"{retry}", vendrake::Tr(N_("Press Refresh to try again."))},
    };
    html = vendrake::FillTemplate(std::move(html), fields);
    webkit_web_view_load_alternate_html(m_pView, html.c_str(), at.c_str(), nullptr);
}

void CExplorer1::MarkUnresponsive()
{
    m_load.MarkUnresponsive();
}

void CExplorer1::StartTimer(unsigned& source, std::chrono::milliseconds delay, int (*callback)(void*))
{
    g_clear_handle_id(&source, g_source_remove);
    source = g_timeout_add(guint(delay.count()), callback, this);
}

// The engine ends the shared web process, for every view, when a page of one view makes
// it do so. One known way: a server redirect to a file: address. The web process
// refuses the redirect itself (DocumentLoader::willSendRequest: the http origin may not
// display file: content) before any navigation policy is asked, and reports the load as
// cancelled with the file: address as the failing one. The UI process takes a file:
// address from a web process that was never given file access as a sign of a
// compromised process (WebPageProxy::didFailProvisionalLoadForFrameShared,
// MESSAGE_CHECK_URL -> WebProcessProxy::checkURLReceivedFromWebProcess) and kills it.
// No signal reaches the program before that, so the page is found afterwards instead
// (CCrashTriage) and not loaded again.
void CExplorer1::OnWebProcessTerminated()
{
    // Its page is gone with the process: a question it asked has nobody to answer.
    DismissDialog("the web process ended while a page asked: ", false);
    // Whether a frame of the page was loading, or had a load cancelled a moment before:
    // the engine ends the process right after it cancels a frame's redirect to a file.
    const bool cancelled = std::chrono::steady_clock::now() - m_lastResourceFailure < kRecentFailure;
    const bool frames = !m_resources.empty() || cancelled;
    m_resources.clear();
    CLoadLifecycle::Actions actions;
    const CLoadLifecycle::Loss lost = m_load.ProcessEnded(actions);
    Apply(actions);
    m_group->Triage().Report({this, lost.uncommitted, lost.unfinished, frames, cancelled, lost.knownCause});
}

void CExplorer1::PageNotice(const std::string& logLine, const std::string& statusText)
{
    long held = 0;
    if (!m_pageNotices.Allow(std::chrono::steady_clock::now(), held))
        return;
    const std::string more = held ? " (" + std::to_string(held) + " more held back)" : "";
    vendrake::eventlog::Write(logLine + more);
    if (m_events.notice && !statusText.empty())
        m_events.notice(statusText + more);
}

void CExplorer1::AnswerDialog(bool accepted, const std::string& text)
{
    WebKitScriptDialog* dialog = std::exchange(m_pDialog, nullptr);
    if (!dialog)
        return;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, accepted);
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        if (accepted)
            webkit_script_dialog_prompt_set_text(dialog, text.c_str());
        break;
    default:
        break;
    }
    // The page goes on with the answer now.
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    if (m_events.dialogClosed)
        m_events.dialogClosed();
}

void CExplorer1::DismissDialog(const std::string& logLine, bool mark)
{
    if (!m_pDialog)
        return;
    const char* message = webkit_script_dialog_get_message(m_pDialog);
    const std::string text = vendrake::ShownText(message ? message : "");
    AnswerDialog(false);
    OnDialogDismissed(logLine, text, mark);
}

void CExplorer1::OnDialogDismissed(const std::string& logLine, const std::string& text, bool mark)
{
    PageNotice(logLine + text, "");
    if (mark && m_events.dialogDismissed)
        m_events.dialogDismissed(text);
}

void CExplorer1::OnRefusedNavigation(const std::string& uri)
{
    PageNotice("refused navigation: " + vendrake::Abbreviate(uri, kLoggedAddress),
               wxString::Format(_("Refused to open %s: only web addresses open here."),
                                wxString::FromUTF8(vendrake::Abbreviate(uri, kShownAddress)))
                   .utf8_string());
    Apply(m_load.Refused());
}

void CExplorer1::DownloadRefused(const std::string& fileName)
{
    const std::string name = vendrake::Abbreviate(fileName, kShownAddress);
    // Said once per page: a page that keeps trying gets no more lines for it.
    if (m_bDownloadRefused)
        return;
    m_bDownloadRefused = true;
    PageNotice("refused download: " + name, vendrake::Tr(N_("Refused a download (nothing was saved): ")) + name);
}

void CExplorer1::ShowAsCulprit(Culprit what)
{
    Apply(m_load.ShowAsCulprit(what == Culprit::Memory));
}

void CExplorer1::RecoverAfterCrash()
{
    Apply(m_load.RecoverAfterCrash());
}

std::string CExplorer1::Worded(const CLoadLifecycle::Action& action)
{
    using Why = CLoadLifecycle::Why;
    switch (action.why) {
    case Why::Given:
        break;
    case Why::SiteDidNotAnswer:
        return vendrake::Tr(N_("The site did not answer."));
    case Why::ProcessStopped:
        return vendrake::Tr(N_("The web process that showed this page stopped working."));
    case Why::EndedTheProcess:
        return vendrake::Tr(N_("This page ended the web process that the tabs share, so it was not loaded again."));
    case Why::Memory:
        return vendrake::Tr(N_("This page took more memory than the tabs may share, so it was not loaded again."));
    case Why::Unresponsive:
        return vendrake::Tr(N_("This page was stopped because it was not responding."));
    case Why::Refusals:
        return vendrake::Tr(N_("This page kept asking to open addresses that do not open here, so it was stopped."));
    }
    return action.text;
}

void CExplorer1::Apply(const CLoadLifecycle::Actions& actions)
{
    using Action = CLoadLifecycle::Action;
    for (const Action& action : actions) {
        switch (action.kind) {
        case Action::ArmStallTimer:
            StartTimer(m_stallTimer, m_group->StallTimeout(), &Signals::Stalled);
            break;
        case Action::DisarmStallTimer:
            g_clear_handle_id(&m_stallTimer, g_source_remove);
            break;
        case Action::ArmCommitTimer:
            StartTimer(m_commitWatchdog, CLoadLifecycle::kCommitTimeout, &Signals::NotCommitted);
            break;
        case Action::DisarmCommitTimer:
            g_clear_handle_id(&m_commitWatchdog, g_source_remove);
            break;
        case Action::Send: {
            const std::string address = action.address;
            m_group->Gate().Navigate(this, address, [this, address] { LoadNow(address); });
            break;
        }
        case Action::Navigate:
            Navigate2(action.address, action.text);
            break;
        case Action::Abandon:
            m_group->Gate().Abandon(this);
            break;
        case Action::ReleaseSite:
            m_group->Gate().Release(this, action.started);
            break;
        case Action::StopLoading:
            webkit_web_view_stop_loading(m_pView);
            break;
        case Action::ShowError:
            ShowErrorPage(action.address, Worded(action), action.by);
            break;
        case Action::EndProcess:
            vendrake::eventlog::Write("page stopped for asking too often: " +
                                      vendrake::Abbreviate(action.address, kLoggedAddress));
            webkit_web_view_terminate_web_process(m_pView);
            break;
        case Action::LoadFinished:
            if (m_events.loadFinished)
                m_events.loadFinished(m_strCommitted);
            break;
        case Action::Settled:
            m_group->Triage().Settled(*this,
                                      action.stage == Action::Stage::Committed      ? CCrashTriage::Stage::Committed
                                          : action.stage == Action::Stage::Finished ? CCrashTriage::Stage::Finished
                                                                                    : CCrashTriage::Stage::Failed);
            break;
        case Action::Log:
            vendrake::eventlog::Write(action.text);
            break;
        }
    }
}
