#pragma once
// One background check of a watched search: its page loaded in a view of the web process
// group that no tab shows, and the addresses of the page's links to listings read by a
// script in a script world of the program's own. One check at a time; a check can be
// given up at any moment, and then says nothing.

#include <functional>
#include <string>
#include <vector>

typedef struct _GCancellable GCancellable;
typedef struct _WebKitWebView WebKitWebView;
class CWebProcessGroup;

class CWatchCheck {
public:
    struct Result {
        bool answered = false;          // the page came, as a page of results can
        std::vector<std::string> links; // answered: the page's links to listings
        std::string failure;            // not answered: why, for the log
    };
    using Done = std::function<void(Result result)>;

    // A page that has not come in this long has not come.
    static constexpr unsigned kTimeoutSeconds = 60;

    explicit CWatchCheck(CWebProcessGroup& group);
    ~CWatchCheck();
    CWatchCheck(const CWatchCheck&) = delete;
    CWatchCheck& operator=(const CWatchCheck&) = delete;

    // Loads `address` and calls `done` once, from the event loop, unless Cancel() comes
    // first. A check already running is given up.
    void Start(const std::string& address, Done done);
    void Cancel();
    bool IsRunning() const { return static_cast<bool>(m_done); }

private:
    static void OnLoadChanged(WebKitWebView* view, int event, CWatchCheck* self);
    static int OnLoadFailed(WebKitWebView* view, int event, const char* uri, struct _GError* error, CWatchCheck* self);
    static void OnProcessTerminated(WebKitWebView* view, int reason, CWatchCheck* self);
    static int OnTimeout(void* self);
    void ReadLinks();
    void Finish(Result result);
    void Reset();

    WebKitWebView* m_view;
    GCancellable* m_cancellable = nullptr;
    unsigned m_timeout = 0;
    Done m_done;
};
