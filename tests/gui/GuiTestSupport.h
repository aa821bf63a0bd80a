#pragma once
// What the GUI tests share: the loopback fake web that every web view reaches, through
// http_proxy and https_proxy (the proxy world) or by name through a real server (the
// direct world), waiting on the event loop, and running scripts in a view.

#include <chrono>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWidget GtkWidget;

namespace guitest {

struct Request {
    double t = 0;
    std::string method;
    std::string url;
    std::string host;
    std::string path;
    // The HTTP version the engine spoke to the server: "HTTP/2.0" over the direct
    // world's TLS, "HTTP/1.1" through the proxy.
    std::string protocol;
};

class FakeWeb {
public:
    static FakeWeb& Get();
    // Uses the fake web that tests/support/vendrake_world.py started for this process
    // (VENDRAKE_FAKEWEB_PORT and VENDRAKE_FAKEWEB_LOG); in the proxy world it points
    // http_proxy and https_proxy at it, in the direct world (VENDRAKE_WORLD=direct) it
    // clears them.
    void Attach();
    // Whether the views reach the sites by name, as a desktop does (vendrake_world.py
    // --direct), rather than through the fake web as their proxy.
    bool Direct() const { return m_direct; }
    // Every request for an address recorded so far, in arrival order: http and https
    // alike, the CONNECTs that open the tunnels for https left out.
    std::vector<Request> Requests() const;
    // The host:port of every CONNECT recorded so far, in arrival order: a tunnel the
    // engine opened for https (one serves several requests in turn).
    std::vector<std::string> Tunnels() const;
    // Forgets the requests recorded so far.
    void Clear();
    std::string Url(const std::string& host, const std::string& pathAndQuery) const;
    // Makes the fake web answer every request for `host` with `mode` (one of its modes,
    // e.g. "page:alert"); an empty mode gives the host its default pages back.
    void SetHostMode(const std::string& host, const std::string& mode);

private:
    int m_port = 0;
    bool m_direct = false;
    std::string m_log;
    size_t m_skip = 0;
};

// The HTTP version a request for `url` comes over: in the direct world HTTP/2 for https,
// as a browser speaks to eBay, and HTTP/1.1 for plain http; through the proxy HTTP/1.1.
std::string ProtocolFor(const std::string& url);
// Each request so far whose protocol is not ProtocolFor its address, as "url: protocol".
std::vector<std::string> RequestsOverTheWrongProtocol();

// Gives a host of the fake web its default pages back at the end of the test, however
// it ends.
class HostMode {
public:
    HostMode(std::string host, const std::string& mode)
        : m_host(std::move(host))
    {
        FakeWeb::Get().SetHostMode(m_host, mode);
    }
    ~HostMode() { FakeWeb::Get().SetHostMode(m_host, ""); }
    void End() { FakeWeb::Get().SetHostMode(m_host, ""); }

private:
    std::string m_host;
};

// Makes a stand-in the user's default web browser, for the desktop entries under
// `dataHome`: it appends every address it is given to `record`.
void InstallFakeBrowser(const std::string& dataHome, const std::string& record);
// Makes the browser of `desktopId` (in the user's applications folder) the default.
void SetDefaultBrowser(const std::string& desktopId);
// The addresses the stand-in browser was given, in order.
std::vector<std::string> OpenedInBrowser();

// Runs the event loop until `done` is true or `timeout` has passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Runs the event loop for `duration`.
void Pump(std::chrono::milliseconds duration);

// Runs `script` in `view` and returns its result as a string ("" on failure or timeout).
std::string RunScript(WebKitWebView* view, const std::string& script);
std::string CurrentUri(WebKitWebView* view);
// The host part of `url` ("" when it has none).
std::string HostOf(const std::string& url);

// Calls `visit` on every widget of every top-level window, mapped or not.
void ForEachWidget(const std::function<void(GtkWidget*)>& visit);
// Waits until the window of `widget` has drawn its next frame: the toolkit lays out
// what changed (a tab whose loading mark went) before it draws.
void WaitForFrame(GtkWidget* widget);
// Where the middle of `widget` is on the screen, for the pointer to go to, once the
// window is laid out.
wxPoint ScreenCenter(GtkWidget* widget);
bool IsLoading(WebKitWebView* view);

// The text of the tooltip on the screen now, "" when none is shown.
std::string ShownTooltip();

// Counts the ticks of a 50 ms timer on the UI thread: a window that stays responsive
// gets most of them.
class UiTicker {
public:
    UiTicker()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const auto now = std::chrono::steady_clock::now();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            ++m_ticks;
        });
        m_timer.Start(50);
    }
    bool KeptRunning() const
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        return m_ticks >= int(seconds * 20 * 0.5);
    }
    // The longest time the window went without a tick, up to now.
    std::chrono::milliseconds LongestPause() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(m_longest, std::chrono::steady_clock::now() - m_last));
    }
    std::string Report() const
    {
        return std::to_string(m_ticks) + " ticks, the longest pause " + std::to_string(LongestPause().count()) + " ms";
    }

private:
    wxTimer m_timer;
    int m_ticks = 0;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last = m_started;
    std::chrono::steady_clock::duration m_longest{};
};

} // namespace guitest
