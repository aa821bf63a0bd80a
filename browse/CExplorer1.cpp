#include "CExplorer1.h"

#include "WebContext.h"

#include <webkit2/webkit2.h>
#include <wx/nativewin.h>
#include <wx/window.h>

struct CExplorer1::Signals {
    // The back-forward list changed: report both directions, as the control's
    // CommandStateChange event does.
    static void BackForwardChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data)
    {
        static_cast<CExplorer1*>(data)->FireCommandStates();
    }

    // Links that ask for a new window open in the same view, so Back returns to the
    // results.
    static gboolean DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer)
    {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        webkit_web_view_load_request(view, webkit_navigation_action_get_request(action));
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    // A page that cannot be loaded says so in its own view, with its address, so the
    // user sees which service failed and can press Refresh.
    static gboolean LoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error, gpointer)
    {
        // Stop, a new navigation or a refused response end a load on purpose.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            return FALSE;
        char* address = g_markup_escape_text(uri ? uri : "", -1);
        char* reason = g_markup_escape_text(error ? error->message : "", -1);
        char* html = g_strdup_printf(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Page not loaded</title>"
            "<style>body{background:#333;color:#ccc;font:15px sans-serif;margin:2em}"
            "h1{font-size:1.3em;color:#cccc00}code{color:#39f;word-break:break-all}</style></head>"
            "<body><h1>This page could not be loaded</h1><p><code>%s</code></p><p>%s</p>"
            "<p>Press Refresh to try again.</p></body></html>",
            address, reason);
        webkit_web_view_load_alternate_html(view, html, uri, nullptr);
        g_free(html);
        g_free(reason);
        g_free(address);
        return TRUE;
    }

    // window.open() and the like: load the address here instead of in a new view.
    static GtkWidget* Create(WebKitWebView* view, WebKitNavigationAction* action, gpointer)
    {
        webkit_web_view_load_request(view, webkit_navigation_action_get_request(action));
        return nullptr;
    }
};

CExplorer1::~CExplorer1()
{
    if (!m_pView)
        return;
    // The view may outlive us inside its GTK parent for a moment; it must not call back.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(m_pView), this);
    g_signal_handlers_disconnect_by_data(m_pView, this);
    g_object_unref(m_pView);
}

void CExplorer1::Create(wxWindow* parent, const CExplorer1* related)
{
    if (m_pView)
        throw CBrowserError("the browser already exists");
    GObject* object = related && related->m_pView
        ? static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related->m_pView, nullptr))
        : static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", vendrake::WebContext(), nullptr));
    m_pView = WEBKIT_WEB_VIEW(g_object_ref_sink(object));

    g_signal_connect(webkit_web_view_get_back_forward_list(m_pView), "changed",
                     G_CALLBACK(Signals::BackForwardChanged), this);
    g_signal_connect(m_pView, "decide-policy", G_CALLBACK(Signals::DecidePolicy), this);
    g_signal_connect(m_pView, "create", G_CALLBACK(Signals::Create), this);
    g_signal_connect(m_pView, "load-failed", G_CALLBACK(Signals::LoadFailed), this);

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

void CExplorer1::Navigate2(const std::string& address)
{
    webkit_web_view_load_uri(&View(), address.c_str());
}

void CExplorer1::GoBack()
{
    if (!webkit_web_view_can_go_back(&View()))
        throw CBrowserError("there is no earlier page");
    webkit_web_view_go_back(m_pView);
}

void CExplorer1::GoForward()
{
    if (!webkit_web_view_can_go_forward(&View()))
        throw CBrowserError("there is no later page");
    webkit_web_view_go_forward(m_pView);
}

void CExplorer1::Refresh()
{
    webkit_web_view_reload(&View());
}

void CExplorer1::Stop()
{
    webkit_web_view_stop_loading(&View());
}

void CExplorer1::FireCommandStates()
{
    if (!m_onCommandState || !m_pView)
        return;
    m_onCommandState(CSC_NAVIGATEFORWARD, webkit_web_view_can_go_forward(m_pView));
    m_onCommandState(CSC_NAVIGATEBACK, webkit_web_view_can_go_back(m_pView));
}
