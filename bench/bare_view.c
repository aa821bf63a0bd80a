// The yardstick for the program's start-up: a bare GTK window holding one WebKit view,
// sandboxed as the program's are, that shows one page with one picture. bench/startup.py
// builds it, starts it with the page's address and the window's size, and reads the
// line it prints once the page (its picture included) has loaded.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <stdio.h>
#include <stdlib.h>

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    (void)view;
    (void)data;
    // On the monotonic clock, as the program's event log and the benchmark's own times.
    if (event == WEBKIT_LOAD_FINISHED) {
        printf("bare: %.6f page loaded\n", (double)g_get_monotonic_time() / G_USEC_PER_SEC);
        fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc != 4) {
        fprintf(stderr, "usage: bare_view ADDRESS WIDTH HEIGHT\n");
        return 2;
    }
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), atoi(argv[2]), atoi(argv[3]));
    GtkWidget* view = webkit_web_view_new_with_context(context);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
