#include "CWatchCheck.h"

#include "CWebProcessGroup.h"
#include "ItemNumbers.h"
#include "Resources.h"

#include <webkit2/webkit2.h>

#include <utility>

namespace {

// The script world of the checks: the page's own scripts cannot reach into it.
constexpr const char* kWorld = "vendrake-watch";
// A status from here on is an error page, whatever it shows.
constexpr guint kFirstErrorStatus = 400;

CWatchCheck::Result Failure(std::string why)
{
    CWatchCheck::Result result;
    result.failure = std::move(why);
    return result;
}

} // namespace

CWatchCheck::CWatchCheck(CWebProcessGroup& group)
    : m_view(group.NewView())
{
    g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
    // No one sees this view: a page's question is answered at once, and a request for a
    // permission refused.
    g_signal_connect(m_view, "script-dialog", G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog*) { return TRUE; }),
                     nullptr);
    g_signal_connect(m_view, "permission-request", G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request) {
                         webkit_permission_request_deny(request);
                         return TRUE;
                     }),
                     nullptr);
}

CWatchCheck::~CWatchCheck()
{
    Cancel();
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_object_unref(m_view);
}

void CWatchCheck::Start(const std::string& address, Done done)
{
    Cancel();
    m_done = std::move(done);
    m_cancellable = g_cancellable_new();
    m_timeout = g_timeout_add_seconds(kTimeoutSeconds, &CWatchCheck::OnTimeout, this);
    webkit_web_view_load_uri(m_view, address.c_str());
}

void CWatchCheck::Cancel()
{
    if (!m_done)
        return;
    Reset();
    webkit_web_view_stop_loading(m_view);
}

void CWatchCheck::Reset()
{
    m_done = nullptr;
    if (m_timeout)
        g_source_remove(m_timeout);
    m_timeout = 0;
    if (m_cancellable) {
        // A script still running answers into the void.
        g_cancellable_cancel(m_cancellable);
        g_object_unref(m_cancellable);
        m_cancellable = nullptr;
    }
}

void CWatchCheck::Finish(Result result)
{
    Done done = std::move(m_done);
    Reset();
    // The page is not kept: a check holds no memory between checks.
    webkit_web_view_load_uri(m_view, "about:blank");
    if (done)
        done(std::move(result));
}

void CWatchCheck::OnLoadChanged(WebKitWebView* view, int event, CWatchCheck* self)
{
    if (!self->m_done || event != WEBKIT_LOAD_FINISHED)
        return;
    // A failed load finishes too, after load-failed has ended the check.
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (status >= kFirstErrorStatus) {
        self->Finish(Failure("error page (HTTP " + std::to_string(status) + ")"));
        return;
    }
    self->ReadLinks();
}

int CWatchCheck::OnLoadFailed(WebKitWebView*, int, const char*, GError* error, CWatchCheck* self)
{
    // A load cancelled is one the check gave up or one a later load replaced (the blank
    // page between checks), never the answer of the check that runs.
    if (self->m_done && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
        self->Finish(Failure(std::string("no answer: ") + (error ? error->message : "load failed")));
    return FALSE;
}

void CWatchCheck::OnProcessTerminated(WebKitWebView*, int, CWatchCheck* self)
{
    if (self->m_done)
        self->Finish(Failure("the web process ended"));
}

int CWatchCheck::OnTimeout(void* data)
{
    auto* self = static_cast<CWatchCheck*>(data);
    self->m_timeout = 0;
    self->Finish(Failure("no answer in " + std::to_string(kTimeoutSeconds) + " s"));
    return G_SOURCE_REMOVE;
}

void CWatchCheck::ReadLinks()
{
    // The callback learns from its own check's cancellable whether that check was given
    // up (and the CWatchCheck perhaps gone), whatever the engine reports.
    struct Call {
        CWatchCheck* self;
        GCancellable* cancellable;
    };
    const auto script = vendrake::res::Find(vendrake::res::kWatchLinksScript);
    webkit_web_view_evaluate_javascript(
        m_view, reinterpret_cast<const char*>(script.data()), gssize(script.size()), kWorld, nullptr, m_cancellable,
        +[](GObject* view, GAsyncResult* result, gpointer data) {
            Call call = *static_cast<Call*>(data);
            delete static_cast<Call*>(data);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            const bool givenUp = g_cancellable_is_cancelled(call.cancellable);
            g_object_unref(call.cancellable);
            Result outcome;
            if (value && jsc_value_is_string(value)) {
                char* text = jsc_value_to_string(value);
                outcome.answered = true;
                outcome.links = vendrake::SplitLinks(text);
                g_free(text);
            } else {
                outcome.failure = std::string("the page could not be read: ") + (error ? error->message : "no text");
            }
            if (error)
                g_error_free(error);
            if (value)
                g_object_unref(value);
            if (!givenUp)
                call.self->Finish(std::move(outcome));
        },
        new Call{this, G_CANCELLABLE(g_object_ref(m_cancellable))});
}
