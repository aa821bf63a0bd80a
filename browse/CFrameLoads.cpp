#include "CFrameLoads.h"

#include <webkit2/webkit2.h>

namespace {
// The key under which a web view keeps its CFrameLoads.
constexpr char kFrameLoadsKey[] = "vendrake-frame-loads";

CFrameLoads* Of(WebKitWebView* view)
{
    return static_cast<CFrameLoads*>(g_object_get_data(G_OBJECT(view), kFrameLoadsKey));
}
} // namespace

void CFrameLoads::Attach(WebKitWebView* view)
{
    g_object_set_data(G_OBJECT(view), kFrameLoadsKey, this);
    g_signal_connect(view, "resource-load-started", G_CALLBACK(Started), this);
}

void CFrameLoads::Detach(WebKitWebView* view)
{
    g_signal_handlers_disconnect_by_data(view, this);
    g_object_set_data(G_OBJECT(view), kFrameLoadsKey, nullptr);
}

bool CFrameLoads::CancelledWithin(std::chrono::steady_clock::duration recent) const
{
    return std::chrono::steady_clock::now() - m_lastFailure < recent;
}

// The handlers of a resource hold the view, not this object, which may go first.
void CFrameLoads::Started(WebKitWebView* view, WebKitWebResource* resource, void*, CFrameLoads* self)
{
    self->m_resources.insert(resource);
    g_signal_connect_object(resource, "failed", G_CALLBACK(Failed), view, G_CONNECT_SWAPPED);
    g_signal_connect_object(resource, "finished", G_CALLBACK(Finished), view, G_CONNECT_SWAPPED);
}

void CFrameLoads::Failed(WebKitWebView* view)
{
    if (CFrameLoads* self = Of(view))
        self->m_lastFailure = std::chrono::steady_clock::now();
}

void CFrameLoads::Finished(WebKitWebView* view, WebKitWebResource* resource)
{
    if (CFrameLoads* self = Of(view))
        self->m_resources.erase(resource);
}
