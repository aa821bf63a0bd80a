#include "CStatusBar.h"

#include <gtk/gtk.h>

CStatusBar::CStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
    atk_object_set_role(gtk_widget_get_accessible(GetHandle()), ATK_ROLE_STATUSBAR);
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
