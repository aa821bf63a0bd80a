#pragma once
// The one owner of the web process that a sheet's views share: it makes their views
// (the first on the web context, the others related to it, so that all share one
// process), and holds what is decided about that process for all of them: the order in
// which a search's loads go and open sites, the memory watch, the triage after the process ended,
// which page hangs it, how long a load may stall, and the refusal of downloads. A view
// is handed its WebKitWebView from here, as a browser tab is handed its view in WebKit's
// MiniBrowser.

#include "CCrashTriage.h"
#include "CLoadLifecycle.h"
#include "CLoadOrder.h"
#include "CSiteGate.h"
#include "CWebProcessWatch.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitDownload WebKitDownload;
class IWebProcessMember;

class CWebProcessGroup {
public:
    CWebProcessGroup();
    ~CWebProcessGroup();
    CWebProcessGroup(const CWebProcessGroup&) = delete;
    CWebProcessGroup& operator=(const CWebProcessGroup&) = delete;

    // A new view in the group's web process, with a reference for the caller.
    WebKitWebView* NewView();
    // `member` shows its pages in `view` (one of NewView's) until it leaves.
    void Join(IWebProcessMember& member, WebKitWebView* view);
    void Leave(IWebProcessMember& member);

    // The loads of one search, by member (its place in the order the members joined,
    // which is the sheet's tab order): `front`'s goes on the next turn of the event loop,
    // the others once the front page has loaded or failed (or CLoadOrder::kHoldLimit has
    // passed). Sending them at its commit instead, or in a second web process, made the
    // front page slower and all nine no sooner (bench/RESULTS.md, "The load policy").
    void LoadSearch(std::size_t front, CLoadOrder::Load frontLoad,
                    std::vector<std::pair<std::size_t, CLoadOrder::Load>> behind);
    // Whether a page of the members loads, or waits to: a load of a view no tab shows
    // would slow it down.
    bool Busy() const;
    // Member `index` came to the front: a load it waits with goes now.
    void BringToFront(std::size_t index)
    {
        m_order.Promote(index);
        m_watch.FrontChanged();
    }

    // A search of these addresses may come soon (a site chosen, keywords typed): their
    // names are looked up and a connection to each origin is opened now, so the search's
    // first request does not wait for DNS, TCP and TLS (bench/RESULTS.md, "Warming").
    void Warm(const std::vector<std::string>& addresses);

    // Carries out, for `member`, what its load's lifecycle asks of the group
    // (Action::Receiver::Group): sending the load through the site gate, leaving the
    // gate, opening the site, telling the triage how far the load has come, ending the
    // process for its page.
    void CarryOut(IWebProcessMember& member, const CLoadLifecycle::Action& action);
    // The page of `member` has loaded, or it shows why not: the loads that wait for it
    // may go. A load cancelled, by Stop or by the load the others wait for, lets nothing go.
    void PageReady(const IWebProcessMember& member);
    // Whether the load of `member` waits for its site to open.
    bool WaitsForSite(const IWebProcessMember& member) const { return m_gate.IsWaiting(&member); }

    // A load that makes no progress for this long is given up with an error page.
    std::chrono::milliseconds StallTimeout() const { return m_stallTimeout; }
    void SetStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }

    // The person asked to stop the page that hangs the process: the pages that hang are
    // marked (each shows why once the process has ended), and the process is ended.
    void StopUnresponsive();

private:
    struct Member {
        IWebProcessMember* member;
        WebKitWebView* view;
    };
    std::vector<Member>::iterator Find(const IWebProcessMember& member);
    // Ends the process through any view of it.
    void EndProcess();
    // The engine tells each view of the process that it ended, for `reason` (a
    // WebKitWebProcessTerminationReason).
    static void OnProcessTerminated(WebKitWebView* view, int reason, CWebProcessGroup* self);
    static int OnEndingOver(void* self);
    static void OnDownloadStarted(WebKitWebContext* context, WebKitDownload* download, void* self);
    void OnDownloadRefused(WebKitWebView* view, const char* fileName);

    WebKitWebContext* m_context;
    std::vector<Member> m_members; // in the order they joined
    CLoadOrder m_order;
    CSiteGate m_gate;
    CCrashTriage m_triage;
    CWebProcessWatch m_watch;
    // Set from the first view's word of an ending until the event loop has run: the
    // others' words are of the same ending.
    unsigned m_ending = 0;
    std::chrono::milliseconds m_stallTimeout{std::chrono::seconds(45)};
    // When each origin was last warmed: typing warms it again only once that connection
    // may have been closed as idle.
    std::map<std::string, std::chrono::steady_clock::time_point> m_warmed;
};
