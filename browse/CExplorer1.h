#pragma once
// A thin wrapper over one WebKitWebView, embedded in a wx window. It loads addresses,
// runs the four navigation commands and reports back/forward availability as
// CommandStateChange(1 = forward, 2 = back, enable).

#include <functional>
#include <stdexcept>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
class wxWindow;
class wxNativeWindow;

// A browser call that cannot be carried out.
class CBrowserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CExplorer1 {
public:
    enum : long { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };
    using CommandStateHandler = std::function<void(long command, bool enable)>;

    CExplorer1() = default;
    ~CExplorer1();
    CExplorer1(const CExplorer1&) = delete;
    CExplorer1& operator=(const CExplorer1&) = delete;

    // Creates the web view as a child of `parent`. With `related`, the view shares that
    // view's web context and web process.
    void Create(wxWindow* parent, const CExplorer1* related = nullptr);
    bool HasWindow() const { return m_pWindow != nullptr; }
    wxWindow* GetWindow() const;
    WebKitWebView* GetWebView() const { return m_pView; }

    void SetCommandStateHandler(CommandStateHandler handler) { m_onCommandState = std::move(handler); }

    // Each throws CBrowserError when the call cannot be carried out (no view yet, or
    // no history in that direction).
    void Navigate2(const std::string& address);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();

private:
    WebKitWebView& View() const;
    void FireCommandStates();

    struct Signals; // the view's signal handlers, in the source file
    friend struct Signals;

    WebKitWebView* m_pView = nullptr; // a reference of our own
    wxNativeWindow* m_pWindow = nullptr; // owned by the parent window
    CommandStateHandler m_onCommandState;
};
