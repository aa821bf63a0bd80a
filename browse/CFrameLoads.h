#pragma once
// The loads of every frame of a view's page, for the crash triage: a page whose frame
// was loading, or had a load cancelled, when the web process ended may be the one that
// ended it. The engine ends the process right after it cancels a frame's redirect to a
// file: address (see CExplorer1::OnWebProcessTerminated).

#include <chrono>
#include <unordered_set>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebResource WebKitWebResource;

class CFrameLoads {
public:
    CFrameLoads() = default;
    CFrameLoads(const CFrameLoads&) = delete;
    CFrameLoads& operator=(const CFrameLoads&) = delete;

    // Follows the loads of `view` until Detach.
    void Attach(WebKitWebView* view);
    void Detach(WebKitWebView* view);

    // Whether a frame's load is under way, or one was cancelled within `recent`.
    bool Loading() const { return !m_resources.empty(); }
    bool CancelledWithin(std::chrono::steady_clock::duration recent) const;
    // The page is gone with its process.
    void Clear() { m_resources.clear(); }

private:
    static void Started(WebKitWebView* view, WebKitWebResource* resource, void* request, CFrameLoads* self);
    static void Failed(WebKitWebView* view);
    static void Finished(WebKitWebView* view, WebKitWebResource* resource);

    std::unordered_set<const void*> m_resources; // resources of the page's frames loading now
    std::chrono::steady_clock::time_point m_lastFailure{};
};
