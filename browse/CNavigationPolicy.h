#pragma once
// Where a view's page may go, and what it may load in place of itself: the web (http and
// https) only; the program's own pages only when the program loads them, or through the
// history; links that ask for a new window in the same view; no page too large to show.

#include <functional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _WebKitResponsePolicyDecision WebKitResponsePolicyDecision;
typedef struct _WebKitNavigationAction WebKitNavigationAction;
typedef struct _GtkWidget GtkWidget;

class CNavigationPolicy {
public:
    // A page whose announced size is larger than this is not loaded.
    static constexpr unsigned long long kMaxPageBytes = 64ull << 20;

    struct Hooks {
        std::function<bool(const std::string& uri)> showsErrorAt; // an error page of ours stands at `uri`
        std::function<void(const std::string& uri)> refused;      // a page asked for `uri`, which does not open here
        std::function<void(const std::string& uri, const std::string& reason)> showError;
    };
    explicit CNavigationPolicy(Hooks hooks);
    CNavigationPolicy(const CNavigationPolicy&) = delete;
    CNavigationPolicy& operator=(const CNavigationPolicy&) = delete;

    void Attach(WebKitWebView* view);
    void Detach(WebKitWebView* view);

    // The program itself loads `address` (one of its own pages may then load, once; a web
    // address clears that).
    void ProgramLoads(const std::string& address);

private:
    static int Decide(WebKitWebView* view, WebKitPolicyDecision* decision, int type, CNavigationPolicy* self);
    int DecideResponse(WebKitResponsePolicyDecision* decision);
    static GtkWidget* Create(WebKitWebView* view, WebKitNavigationAction* action, CNavigationPolicy* self);

    Hooks m_hooks;
    std::string m_strLocalAllowed; // a local address the program itself is loading
};
