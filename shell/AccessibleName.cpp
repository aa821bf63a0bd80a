#include "AccessibleName.h"

#include <gtk/gtk.h>

namespace vendrake {

namespace {

// The widget that takes the focus: a list is a tree view inside a scrolled window.
GtkWidget* FocusWidget(wxWindow& control)
{
    GtkWidget* widget = control.GetHandle();
    if (GTK_IS_SCROLLED_WINDOW(widget))
        if (GtkWidget* inside = gtk_bin_get_child(GTK_BIN(widget)))
            return inside;
    return widget;
}

} // namespace

void NameForScreenReaders(wxWindow& control, const wxString& name)
{
    atk_object_set_name(gtk_widget_get_accessible(control.GetHandle()), name.utf8_str());
    atk_object_set_name(gtk_widget_get_accessible(FocusWidget(control)), name.utf8_str());
}

void LabelForControl(wxWindow& label, wxWindow& control)
{
    NameForScreenReaders(control, wxStripMenuCodes(label.GetLabel()));
    if (GTK_IS_LABEL(label.GetHandle()))
        gtk_label_set_mnemonic_widget(GTK_LABEL(label.GetHandle()), FocusWidget(control));
}

} // namespace vendrake
