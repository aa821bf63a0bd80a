#include "CSignalShutdown.h"

#include "EventLog.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <algorithm>
#include <csignal>

CSignalShutdown::CSignalShutdown()
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        m_sources.push_back(g_unix_signal_add(
            signal,
            +[](gpointer self) -> gboolean {
                static_cast<CSignalShutdown*>(self)->Begin();
                return G_SOURCE_CONTINUE;
            },
            this));
    Register();
}

CSignalShutdown::~CSignalShutdown()
{
    for (guint source : m_sources)
        g_source_remove(source);
    Unregister();
}

void CSignalShutdown::Begin()
{
    if (m_closing)
        return;
    m_closing = true;
    vendrake::eventlog::Write("closing on a signal");
    Continue();
}

int CSignalShutdown::Enter(wxDialog* dialog)
{
    // Once closing, no new dialog may start a loop that would hold the exit up.
    if (m_closing)
        return wxID_CANCEL;
    m_open.push_back(dialog);
    return wxID_NONE;
}

void CSignalShutdown::Exit(wxDialog* dialog)
{
    m_open.erase(std::remove(m_open.begin(), m_open.end(), dialog), m_open.end());
    // This runs inside the dialog's ShowModal(); the next step waits until it returns.
    if (m_closing && !m_continuePending) {
        m_continuePending = true;
        wxTheApp->CallAfter([this] {
            m_continuePending = false;
            Continue();
        });
    }
}

void CSignalShutdown::Continue()
{
    if (m_open.empty()) {
        if (wxWindow* top = wxTheApp->GetTopWindow())
            top->Close();
        // The window is deleted when the program is next idle; make sure it is.
        wxWakeUpIdle();
        return;
    }
    // The innermost dialog only: its loop is the one running.
    wxDialog* dialog = m_open.back();
    if (dialog->IsModal()) {
        dialog->EndModal(wxID_CANCEL);
    } else if (GtkWidget* native = dialog->GetHandle(); native && GTK_IS_DIALOG(native)) {
        // A message box runs GTK's own dialog loop: answer it as closing its window does.
        gtk_dialog_response(GTK_DIALOG(native), GTK_RESPONSE_DELETE_EVENT);
    }
}
