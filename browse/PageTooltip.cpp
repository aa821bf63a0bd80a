#include "PageTooltip.h"

#include "TextUtil.h"

#include <webkit2/webkit2.h>

#include <cstring>

namespace vendrake {
namespace {

void CutLabels(GtkWidget* widget)
{
    if (GTK_IS_LABEL(widget)) {
        const char* text = gtk_label_get_text(GTK_LABEL(widget));
        if (text && std::strlen(text) > vendrake::kShownText)
            gtk_label_set_text(GTK_LABEL(widget), vendrake::ShownText(text).c_str());
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(
            GTK_CONTAINER(widget), +[](GtkWidget* child, gpointer) { CutLabels(child); }, nullptr);
    }
}

// A page's tooltip (a title= attribute), cut short before the toolkit lays it out. The
// engine keeps the page's text to itself and hands it whole to the tooltip in its own
// query-tooltip handler; GTK then lays the whole text out on every move of the pointer
// (a 1 MB title held the window for minutes). So the engine's handler is run here,
// first, and the text it gave the tooltip's label is cut at once, before the tooltip
// is measured or shown.
gboolean QueryTooltip(GtkWidget* widget, int x, int y, gboolean keyboard, GtkTooltip* tooltip, gpointer)
{
    auto query = GTK_WIDGET_GET_CLASS(widget)->query_tooltip;
    if (!query || !query(widget, x, y, keyboard, tooltip))
        return FALSE;
    // The label is in GTK's tooltip window, a toplevel of its own.
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (g_strcmp0(G_OBJECT_TYPE_NAME(w->data), "GtkTooltipWindow") == 0)
            CutLabels(GTK_WIDGET(w->data));
    g_list_free(windows);
    return TRUE;
}

} // namespace

void CutTooltipsShort(WebKitWebView* view)
{
    g_signal_connect(view, "query-tooltip", G_CALLBACK(QueryTooltip), nullptr);
}

} // namespace vendrake
