#include "CSheetStyle.h"

#include <gtk/gtk.h>
#include <wx/notebook.h>

#include <algorithm>
#include <string>

namespace {
void AddCss(GtkStyleContext* style, const std::string& css)
{
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}
} // namespace

CSheetStyle::CSheetStyle(wxNotebook& sheet, int pageInset)
    : m_sheet(sheet)
{
    GtkWidget* notebook = sheet.GetHandle();
    GtkStyleContext* style = gtk_widget_get_style_context(notebook);
    // Tabs closer together than the theme sets them: in French, German or Spanish the nine
    // titles with the theme's 12 px on either side are wider than a 1180 px window, and the
    // last tabs went behind the strip's arrows.
    AddCss(style, "tab { padding-left: 6px; padding-right: 6px; }");
    // GTK places the pages inside the strip's frame itself. The frame's border plus this
    // padding puts the page's bottom-right corner `pageInset` pixels inside the strip's.
    GtkBorder border{};
    gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
    const int right = std::max(0, pageInset - border.right);
    const int bottom = std::max(0, pageInset - border.bottom);
    AddCss(style,
           "stack { padding-right: " + std::to_string(right) + "px; padding-bottom: " + std::to_string(bottom) +
               "px; }");
    // In a narrow window some tabs hide behind the strip's arrows; a right click on the
    // strip lists every page to go to.
    gtk_notebook_popup_enable(GTK_NOTEBOOK(notebook));
}

void CSheetStyle::NameInMenu(wxWindow* page, const wxString& title)
{
    gtk_notebook_set_menu_label_text(GTK_NOTEBOOK(m_sheet.GetHandle()), page->GetHandle(), title.utf8_string().c_str());
}
