#include "CStandardBar.h"

#include "Commands.h"
#include "Images.h"

#include <gtk/gtk.h>

namespace commands = vendrake::commands;

CStandardBar::CStandardBar(wxWindow* parent)
    : wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER)
{
    for (int id : commands::ToolBar()) {
        if (!id) {
            AddSeparator();
            continue;
        }
        const commands::Command& command = *commands::Find(id);
        const wxString tooltip = wxGetTranslation(command.tooltip);
        using vendrake::images::Look;
        using vendrake::images::ToolImage;
        AddTool(id, tooltip, ToolImage(*command.picture), ToolImage(*command.picture, Look::Disabled),
                command.kind == commands::ItemKind::Check ? wxITEM_CHECK : wxITEM_NORMAL, tooltip,
                wxGetTranslation(command.prompt));
    }
    Realize();
    atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(GTKGetToolbar())), wxGetTranslation(kCaption).utf8_str());
    NameButtonsForScreenReaders();
}

// GTK names a button by its label, which a toolbar of pictures does not show; the
// tooltip says what the button does.
void CStandardBar::NameButtonsForScreenReaders()
{
    for (size_t pos = 0; pos < GetToolsCount(); ++pos) {
        const wxToolBarToolBase* tool = GetToolByPos(int(pos));
        if (!tool->IsButton())
            continue;
        GtkWidget* button = gtk_bin_get_child(GTK_BIN(gtk_toolbar_get_nth_item(GTKGetToolbar(), int(pos))));
        atk_object_set_name(gtk_widget_get_accessible(button), tool->GetShortHelp().utf8_str());
    }
}

bool CStandardBar::SetVertical(bool vertical)
{
    if (HasFlag(wxTB_VERTICAL) == vertical)
        return false;
    SetWindowStyleFlag((GetWindowStyleFlag() & ~(wxTB_HORIZONTAL | wxTB_VERTICAL)) |
                       (vertical ? wxTB_VERTICAL : wxTB_HORIZONTAL));
    // The bar's minimum is the size it was made at, lying down, and a best size is never
    // below the minimum: upright, the bar would keep its whole length as its width.
    SetMinSize(wxDefaultSize);
    InvalidateBestSize();
    return true;
}
