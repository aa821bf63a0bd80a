#include "CStatusBar.h"

#include "Zoom.h"

#include <gtk/gtk.h>
#include <wx/event.h>

CStatusBar::CStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
    atk_object_set_role(gtk_widget_get_accessible(GetHandle()), ATK_ROLE_STATUSBAR);
    SetFieldsCount(PaneCount);
    const int lockWidth = GetTextExtent("SCRL").x + 16;
    const int zoomWidth = GetTextExtent("300%").x + 16;
    const int widths[PaneCount] = {-1, zoomWidth, lockWidth, lockWidth, lockWidth};
    SetStatusWidths(PaneCount, widths);
    SetStatusText(wxGetTranslation(kIdleMessage), PaneMessage);
    UpdateLockIndicators();
    // The lock panes follow the keyboard's lock state as it changes.
    m_keymapHandler = g_signal_connect_swapped(gdk_keymap_get_for_display(gdk_display_get_default()), "state-changed",
                                               G_CALLBACK(+[](CStatusBar* bar) { bar->UpdateLockIndicators(); }), this);
    // A notice gives the pane back to "Ready" unless something else was said since.
    m_noticeTimer.Bind(wxEVT_TIMER,
                       [this](wxTimerEvent&) { SetStatusText(wxGetTranslation(kIdleMessage), PaneMessage); });
}

CStatusBar::~CStatusBar()
{
    if (m_keymapHandler)
        g_signal_handler_disconnect(gdk_keymap_get_for_display(gdk_display_get_default()), m_keymapHandler);
}

void CStatusBar::UpdateLockIndicators()
{
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    SetStatusText(gdk_keymap_get_caps_lock_state(keymap) ? "CAP" : "", PaneCaps);
    SetStatusText(gdk_keymap_get_num_lock_state(keymap) ? "NUM" : "", PaneNum);
    SetStatusText(gdk_keymap_get_scroll_lock_state(keymap) ? "SCRL" : "", PaneScroll);
}

void CStatusBar::ShowNotice(const wxString& text)
{
    SetStatusText(text, PaneMessage);
    m_noticeTimer.StartOnce(kNoticeTime);
}

void CStatusBar::ShowPrompt(const wxString& prompt)
{
    m_noticeTimer.Stop();
    SetStatusText(prompt, PaneMessage);
}

// A hovered link's address, as browsers show it; leaving the link gives the pane back.
void CStatusBar::OnPageStatus(wxCommandEvent& event)
{
    if (event.GetInt() == 1) {
        ShowNotice(event.GetString());
        return;
    }
    if (event.GetString().empty())
        return ForgetLink();
    m_noticeTimer.Stop();
    m_shownLink = event.GetString();
    SetStatusText(m_shownLink, PaneMessage);
}

void CStatusBar::ForgetLink()
{
    // Only what the link put there: the engine says the pointer left the page late,
    // when it may already be on a tool whose prompt is showing.
    if (!m_shownLink.empty() && GetStatusText(PaneMessage) == m_shownLink)
        SetStatusText(wxGetTranslation(kIdleMessage), PaneMessage);
    m_shownLink.clear();
}

// The fields that say something, in order: the message, then the lock keys that are on.
// A changed name is announced to screen readers as it changes.
void CStatusBar::DoUpdateStatusText(int number)
{
    wxStatusBar::DoUpdateStatusText(number);
    wxString text;
    for (int i = 0; i < GetFieldsCount(); ++i) {
        const wxString field = GetStatusText(i);
        if (field.empty())
            continue;
        if (!text.empty())
            text += ", ";
        text += field;
    }
    atk_object_set_name(gtk_widget_get_accessible(GetHandle()), text.utf8_str());
}

void CStatusBar::OnZoom(wxCommandEvent& event)
{
    event.Skip();
    const int percent = event.GetInt();
    SetStatusText(percent == vendrake::zoom::kDefault ? wxString() : wxString::Format("%d%%", percent), PaneZoom);
}
