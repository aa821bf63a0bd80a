#include "CEditCommands.h"

#include "Ids.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {
constexpr int kEditCommands[] = {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL};
} // namespace

CEditCommands::CEditCommands(wxFrame& frame, wxTextCtrl& keywords)
    : m_frame(frame)
    , m_keywords(keywords)
    , m_undo(keywords)
{
    for (int id : kEditCommands) {
        m_frame.Bind(wxEVT_MENU, &CEditCommands::OnCommand, this, id);
        m_frame.Bind(wxEVT_UPDATE_UI, &CEditCommands::OnUpdate, this, id);
    }
}

CEditCommands::Target CEditCommands::Focused() const
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_frame.GetHandle()));
    if (!focus)
        return {};
    GtkWidget* box = m_keywords.GetHandle();
    if (focus == box || gtk_widget_is_ancestor(focus, box))
        return {&m_keywords, nullptr};
    if (WEBKIT_IS_WEB_VIEW(focus))
        return {nullptr, WEBKIT_WEB_VIEW(focus)};
    return {};
}

void CEditCommands::OnUpdate(wxUpdateUIEvent& event)
{
    const Target target = Focused();
    bool enable = false;
    if (wxTextCtrl* text = target.text) {
        switch (event.GetId()) {
        case ID_EDIT_UNDO:
            enable = m_undo.CanUndo();
            break;
        case ID_EDIT_CUT:
            enable = text->CanCut();
            break;
        case ID_EDIT_COPY:
            enable = text->CanCopy();
            break;
        case ID_EDIT_PASTE:
            enable = text->CanPaste();
            break;
        case ID_EDIT_SELECT_ALL:
            enable = !text->IsEmpty();
            break;
        }
    } else if (target.page) {
        // A page's own fields keep their keys for the rest: the engine handles them.
        enable = event.GetId() == ID_EDIT_COPY || event.GetId() == ID_EDIT_SELECT_ALL;
    }
    event.Enable(enable);
}

void CEditCommands::OnCommand(wxCommandEvent& event)
{
    const Target target = Focused();
    if (wxTextCtrl* text = target.text) {
        switch (event.GetId()) {
        case ID_EDIT_UNDO:
            m_undo.Undo();
            break;
        case ID_EDIT_CUT:
            text->Cut();
            break;
        case ID_EDIT_COPY:
            text->Copy();
            break;
        case ID_EDIT_PASTE:
            text->Paste();
            break;
        case ID_EDIT_SELECT_ALL:
            text->SelectAll();
            break;
        }
    } else if (target.page) {
        if (event.GetId() == ID_EDIT_COPY)
            webkit_web_view_execute_editing_command(target.page, WEBKIT_EDITING_COMMAND_COPY);
        else if (event.GetId() == ID_EDIT_SELECT_ALL)
            webkit_web_view_execute_editing_command(target.page, WEBKIT_EDITING_COMMAND_SELECT_ALL);
    }
}
