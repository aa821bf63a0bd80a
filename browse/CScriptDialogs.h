#pragma once
// The questions a view's page asks (alert, confirm, prompt, or to stay on it). The views
// share one web process, and a script dialog holds that process until it is answered:
// one in a tab behind, where nobody sees it, is dismissed at once and the tab marked;
// one in the tab in front is asked by the tab itself, never by the engine.

#include <functional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;

class CScriptDialogs {
public:
    // A question a page asks, its texts cut to what the window shows (vendrake::ShownText).
    struct Dialog {
        enum class Kind { Alert, Confirm, Prompt, Leave };
        Kind kind = Kind::Alert;
        std::string message;
        std::string defaultText; // of a prompt
        std::string site;        // the host of the page that asks ("" when it has none)
    };

    // What the page asked, for its owner. Every handler is optional.
    struct Events {
        // The page asks in the tab in front and waits for Answer; closed follows the
        // answer, whoever gave it.
        std::function<void(const Dialog& dialog)> opened;
        std::function<void()> closed;
        std::function<void(const std::string& message)> dismissed; // one asked behind was answered
    };

    // `log` takes a line for the log; `programNavigation` says whether the program itself
    // is sending the view elsewhere (which never waits on beforeunload).
    CScriptDialogs(std::function<void(const std::string& line)> log, std::function<bool()> programNavigation);
    ~CScriptDialogs();
    CScriptDialogs(const CScriptDialogs&) = delete;
    CScriptDialogs& operator=(const CScriptDialogs&) = delete;

    void Attach(WebKitWebView* view);
    void Detach(WebKitWebView* view);
    void SetEvents(Events events) { m_events = std::move(events); }

    // Answers the question the page waits on: OK, with `text` for a prompt, or Cancel.
    void Answer(bool accepted, const std::string& text = {});
    // Answers the open question as dismissed (logged with `logLine`); with `mark`, the tab
    // says so until the person looks at it.
    void Dismiss(const std::string& logLine, bool mark);

private:
    static int OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, CScriptDialogs* self);
    static void OnUnmapped(void* widget, CScriptDialogs* self);
    void Dismissed(const std::string& logLine, const std::string& text, bool mark);

    std::function<void(const std::string&)> m_log;
    std::function<bool()> m_programNavigation;
    Events m_events;
    WebKitScriptDialog* m_pDialog = nullptr; // the question the page in front waits on
};
