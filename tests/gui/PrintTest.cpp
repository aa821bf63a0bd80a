// Print: the page in front printed through the toolkit's print dialog, to a file.

#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace std::chrono_literals;
using guitest::MainFrameTest;
using guitest::WaitUntil;

// This file's tests, in a suite of their own.
using PrintTest = MainFrameTest;

TEST_F(PrintTest, PrintPrintsThePageInFrontToAFileThroughThePrintDialog)
{
    Type("lamp");
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "lamp")));
    // With no printer on the machine, the dialog prints to a file: output.pdf in the
    // documents folder or else the working folder, here the test's home.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(g_get_home_dir());
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    const std::filesystem::path pdf = std::filesystem::path(documents ? documents : g_get_home_dir()) / "output.pdf";
    std::filesystem::remove(pdf);

    // The dialog runs its own loop: a timer plays the person, who clicks the printer
    // and then Print.
    guint answer = g_timeout_add(
        200,
        +[](gpointer) -> gboolean {
            GtkWidget* dialog = nullptr;
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w; w = w->next)
                if (G_OBJECT_TYPE_NAME(w->data) == std::string("GtkPrintUnixDialog") &&
                    gtk_widget_get_mapped(GTK_WIDGET(w->data)))
                    dialog = GTK_WIDGET(w->data);
            g_list_free(windows);
            if (!dialog)
                return G_SOURCE_CONTINUE;
            GtkWidget* printers = nullptr;
            GtkWidget* print = nullptr;
            guitest::ForEachWidget([&](GtkWidget* widget) {
                if (gtk_widget_get_toplevel(widget) != dialog || !gtk_widget_is_drawable(widget))
                    return;
                if (GTK_IS_TREE_VIEW(widget))
                    printers = widget;
                if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) &&
                    std::string(gtk_button_get_label(GTK_BUTTON(widget))) == "_Print")
                    print = widget;
            });
            wxUIActionSimulator sim;
            auto click = [&](GtkWidget* widget, int x, int y) {
                int left = 0, top = 0;
                gdk_window_get_origin(gtk_widget_get_window(widget), &left, &top);
                GtkAllocation area;
                gtk_widget_get_allocation(widget, &area);
                if (!gtk_widget_get_has_window(widget)) {
                    left += area.x;
                    top += area.y;
                }
                sim.MouseMove(left + x, top + y);
                sim.MouseClick();
            };
            if (print && !gtk_widget_is_sensitive(print) && printers) {
                GdkRectangle row;
                GtkTreePath* first = gtk_tree_path_new_first();
                gtk_tree_view_get_cell_area(GTK_TREE_VIEW(printers), first, nullptr, &row);
                gtk_tree_path_free(first);
                int left = 0, top = 0;
                gdk_window_get_origin(gtk_tree_view_get_bin_window(GTK_TREE_VIEW(printers)), &left, &top);
                sim.MouseMove(left + row.x + 40, top + row.y + row.height / 2);
                sim.MouseClick();
            } else if (print && gtk_widget_is_sensitive(print)) {
                GtkAllocation area;
                gtk_widget_get_allocation(print, &area);
                click(print, area.width / 2, area.height / 2);
            }
            return G_SOURCE_CONTINUE;
        },
        nullptr);
    wxUIActionSimulator().Char('p', wxMOD_CONTROL);
    const bool printed = WaitUntil(
        [&] {
            std::error_code error;
            return std::filesystem::file_size(pdf, error) > 0 && !error;
        },
        20s);
    g_source_remove(answer);
    std::filesystem::current_path(working);
    ASSERT_TRUE(printed) << pdf;
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::ifstream in(pdf, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            return text.rfind("%PDF", 0) == 0 && text.find("/Type /Page") != std::string::npos &&
                text.find("%%EOF") != std::string::npos;
        },
        10s))
        << "a PDF with a page";
    std::filesystem::remove(pdf);
}

} // namespace
