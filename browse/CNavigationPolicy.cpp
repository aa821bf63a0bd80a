#include "CNavigationPolicy.h"

#include "EventLog.h"
#include "TextUtil.h"
#include "Translate.h"
#include "WebAddress.h"

#include <webkit2/webkit2.h>
#include <wx/string.h>

#include <utility>

using vendrake::IsOwnPage;
using vendrake::IsWebAddress;

namespace {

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

} // namespace

CNavigationPolicy::CNavigationPolicy(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

void CNavigationPolicy::Attach(WebKitWebView* view)
{
    g_signal_connect(view, "decide-policy", G_CALLBACK(Decide), this);
    g_signal_connect(view, "create", G_CALLBACK(Create), this);
}

void CNavigationPolicy::Detach(WebKitWebView* view)
{
    g_signal_handlers_disconnect_by_data(view, this);
}

void CNavigationPolicy::ProgramLoads(const std::string& address)
{
    // The program's own pages may be loaded by the program only.
    m_strLocalAllowed = IsWebAddress(address) ? std::string() : address;
}

gboolean CNavigationPolicy::Decide(WebKitWebView* view, WebKitPolicyDecision* decision, int decisionType,
                                   CNavigationPolicy* self)
{
    const auto type = WebKitPolicyDecisionType(decisionType);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return self->DecideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));

    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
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
    if (!IsWebAddress(uri) && !ownLocalLoad && !historyToOwnPage && !self->m_hooks.showsErrorAt(uri)) {
        webkit_policy_decision_ignore(decision);
        // A load of one of the program's own pages that the program no longer wants (a
        // search sent while the start page was still on its way) is no page's doing, and
        // not worth a notice.
        if (!IsOwnPage(uri))
            self->m_hooks.refused(uri);
        return TRUE;
    }
    if (ownLocalLoad)
        self->m_strLocalAllowed.clear();

    // Links that ask for a new window open in the same view, so Back returns to the
    // results.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_web_view_load_request(view, request);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

// A page too large to show is refused before its body arrives. Anything the view cannot
// show goes the engine's way, to a download, which the web process group refuses.
gboolean CNavigationPolicy::DecideResponse(WebKitResponsePolicyDecision* decision)
{
    if (!webkit_response_policy_decision_is_main_frame_main_resource(decision))
        return FALSE;
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const std::string uri = webkit_uri_response_get_uri(response);
    // A frame's own content let through earlier, here for the top frame: a page asked to
    // open it in place of itself.
    if (!IsWebAddress(uri) && !IsOwnPage(uri)) {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        m_hooks.refused(uri);
        return TRUE;
    }
    // All nine views share one web process: a page too large to show would stall every
    // tab, so it is refused before its body arrives. Only an announced length can be
    // checked. The engine reports no body bytes as they arrive (a resource's received-data
    // is never emitted), the shared web process answers webkit_web_resource_get_data()
    // only after the data queued before the question, and while a fast page pours in that
    // process runs nothing else: a body without a length, or one that inflates, would be
    // found too late to spare the other tabs.
    if (webkit_uri_response_get_content_length(response) > kMaxPageBytes) {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        vendrake::eventlog::Write("refused oversized page: " + vendrake::Abbreviate(uri, vendrake::kLoggedAddress));
        m_hooks.showError(
            uri,
            wxString::Format(_("The page is too large to show (%llu MB)."),
                             static_cast<unsigned long long>(webkit_uri_response_get_content_length(response) >> 20))
                .utf8_string());
        return TRUE;
    }
    return FALSE;
}

// window.open() and the like: load the address here instead of in a new view.
GtkWidget* CNavigationPolicy::Create(WebKitWebView* view, WebKitNavigationAction* action, CNavigationPolicy*)
{
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (IsWebAddress(webkit_uri_request_get_uri(request)))
        webkit_web_view_load_request(view, request);
    return nullptr;
}
