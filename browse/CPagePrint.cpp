#include "CPagePrint.h"

#include <webkit2/webkit2.h>

void CPagePrint::Attach(WebKitWebView* view)
{
    g_signal_connect(view, "print", G_CALLBACK(OnPrint), this);
}

void CPagePrint::Detach(WebKitWebView* view)
{
    g_signal_handlers_disconnect_by_data(view, this);
}

gboolean CPagePrint::OnPrint(WebKitWebView* view, WebKitPrintOperation* operation, CPagePrint* self)
{
    if (self->m_bOffered || !gtk_widget_get_mapped(GTK_WIDGET(view))) {
        self->m_refused();
        return TRUE;
    }
    self->m_bOffered = true;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
    return TRUE;
}
