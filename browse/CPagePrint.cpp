#include "CPagePrint.h"

#include <webkit2/webkit2.h>

#include <algorithm>

void CPagePrint::Attach(WebKitWebView* view)
{
    g_signal_connect(view, "print", G_CALLBACK(OnPrint), this);
}

void CPagePrint::Detach(WebKitWebView* view)
{
    g_signal_handlers_disconnect_by_data(view, this);
    for (WebKitPrintOperation* operation : m_printing) {
        g_signal_handlers_disconnect_by_data(operation, this);
        g_object_unref(operation);
    }
    m_printing.clear();
}

void CPagePrint::Print(WebKitWebView* view)
{
    WebKitPrintOperation* operation = webkit_print_operation_new(view);
    Run(view, operation);
    g_object_unref(operation);
}

gboolean CPagePrint::OnPrint(WebKitWebView* view, WebKitPrintOperation* operation, CPagePrint* self)
{
    if (self->m_bOffered || !gtk_widget_get_mapped(GTK_WIDGET(view))) {
        self->m_refused();
        return TRUE;
    }
    self->m_bOffered = true;
    self->Run(view, operation);
    return TRUE;
}

void CPagePrint::Run(WebKitWebView* view, WebKitPrintOperation* operation)
{
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // Kept until the engine has printed, or failed to ("failed" comes before "finished").
    m_printing.push_back(WEBKIT_PRINT_OPERATION(g_object_ref(operation)));
    g_signal_connect(operation, "finished", G_CALLBACK(OnFinished), this);
    ++m_runs;
    const auto response = webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
    --m_runs;
    if (response != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT)
        OnFinished(operation, this);
}

void CPagePrint::OnFinished(WebKitPrintOperation* operation, CPagePrint* self)
{
    const auto it = std::find(self->m_printing.begin(), self->m_printing.end(), operation);
    if (it == self->m_printing.end())
        return;
    self->m_printing.erase(it);
    g_signal_handlers_disconnect_by_data(operation, self);
    g_object_unref(operation);
    if (!self->Running())
        self->m_ended();
}
