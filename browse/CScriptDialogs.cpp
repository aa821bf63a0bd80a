#include "CScriptDialogs.h"

#include "EventLog.h"
#include "TextUtil.h"

#include <webkit2/webkit2.h>

#include <utility>

CScriptDialogs::CScriptDialogs(std::function<void(const std::string&)> log, std::function<bool()> programNavigation)
    : m_log(std::move(log))
    , m_programNavigation(std::move(programNavigation))
{
}

CScriptDialogs::~CScriptDialogs()
{
    // A question of the page is answered; its owner, going too, hears nothing of it.
    m_events = {};
    Answer(false);
}

void CScriptDialogs::Attach(WebKitWebView* view)
{
    g_signal_connect(view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
    g_signal_connect(view, "unmap", G_CALLBACK(OnUnmapped), this);
}

void CScriptDialogs::Detach(WebKitWebView* view)
{
    g_signal_handlers_disconnect_by_data(view, this);
}

// The engine lays out the page's whole message (a 1 MB alert held the window for
// minutes), and its dialog stays open in a tab sent behind, holding every tab: so the
// tab in front asks (Events::opened), and one behind is answered at once.
gboolean CScriptDialogs::OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, CScriptDialogs* self)
{
    const auto type = webkit_script_dialog_get_dialog_type(dialog);
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM && self->m_programNavigation()) {
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        vendrake::eventlog::Write("left a page that asked to stay");
        return TRUE;
    }
    const char* message = webkit_script_dialog_get_message(dialog);
    const std::string text = vendrake::ShownText(vendrake::QuestionText(message ? message : ""));
    if (!gtk_widget_get_mapped(GTK_WIDGET(view)) || !self->m_events.opened) {
        if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
            webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        self->Dismissed("dismissed a dialog of a page behind: ", text, true);
        return TRUE;
    }
    // One question at a time: the page waits for the answer to this one.
    self->Dismiss("dismissed a dialog asked before another: ", false);
    self->m_pDialog = webkit_script_dialog_ref(dialog);
    Dialog shown;
    shown.kind = type == WEBKIT_SCRIPT_DIALOG_ALERT ? Dialog::Kind::Alert
        : type == WEBKIT_SCRIPT_DIALOG_CONFIRM      ? Dialog::Kind::Confirm
        : type == WEBKIT_SCRIPT_DIALOG_PROMPT       ? Dialog::Kind::Prompt
                                                    : Dialog::Kind::Leave;
    shown.message = text;
    // Named as browsers name it, so a page cannot pass its question off as another's.
    if (GUri* uri = g_uri_parse(webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : "", G_URI_FLAGS_NONE,
                                nullptr)) {
        shown.site = vendrake::ShownText(g_uri_get_host(uri) ? g_uri_get_host(uri) : "");
        g_uri_unref(uri);
    }
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        const char* value = webkit_script_dialog_prompt_get_default_text(dialog);
        shown.defaultText = vendrake::ShownText(value ? value : "");
    }
    vendrake::eventlog::Write("a page in front asks: " + text);
    self->m_events.opened(shown);
    return TRUE;
}

// The view left the front (its tab went behind): a question of its page is answered as
// dismissed, as one asked behind would have been.
void CScriptDialogs::OnUnmapped(void*, CScriptDialogs* self)
{
    self->Dismiss("dismissed a dialog of a page sent behind: ", true);
}

void CScriptDialogs::Answer(bool accepted, const std::string& text)
{
    WebKitScriptDialog* dialog = std::exchange(m_pDialog, nullptr);
    if (!dialog)
        return;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, accepted);
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        if (accepted)
            webkit_script_dialog_prompt_set_text(dialog, text.c_str());
        break;
    default:
        break;
    }
    // The page goes on with the answer now.
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    if (m_events.closed)
        m_events.closed();
}

void CScriptDialogs::Dismiss(const std::string& logLine, bool mark)
{
    if (!m_pDialog)
        return;
    const char* message = webkit_script_dialog_get_message(m_pDialog);
    const std::string text = vendrake::ShownText(vendrake::QuestionText(message ? message : ""));
    Answer(false);
    Dismissed(logLine, text, mark);
}

void CScriptDialogs::Dismissed(const std::string& logLine, const std::string& text, bool mark)
{
    m_log(logLine + text);
    if (mark && m_events.dismissed)
        m_events.dismissed(text);
}
