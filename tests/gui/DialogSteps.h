#pragma once
// Drives a modal dialog as a person does, from inside the dialog's own event loop: the
// steps run one after another, each tried every 50 ms until it says it is done (a key
// pressed, a state reached). A step that never gets done ends the run and closes the
// dialog, so that a test can never hang on it.

#include "GuiTestSupport.h"

#include <glib.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace guitest {

// The shown dialog of type T, or nullptr.
template <class T> T* ShownDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

class DialogSteps {
public:
    struct Step {
        std::string name;
        std::function<bool()> done;
    };

    explicit DialogSteps(std::vector<Step> steps, std::chrono::milliseconds perStep = std::chrono::seconds(10))
        : m_steps(std::move(steps))
        , m_perStep(perStep)
        , m_started(std::chrono::steady_clock::now())
    {
        m_source = g_timeout_add(50, &DialogSteps::Tick, this);
    }
    ~DialogSteps()
    {
        if (m_source)
            g_source_remove(m_source);
    }
    bool Finished() const { return m_next == m_steps.size(); }
    // The step that was never done, "" when all were.
    const std::string& Failure() const { return m_failure; }
    bool Over() const { return Finished() || !m_failure.empty(); }

private:
    static gboolean Tick(gpointer data)
    {
        auto* self = static_cast<DialogSteps*>(data);
        if (self->Over()) {
            self->m_source = 0;
            return G_SOURCE_REMOVE;
        }
        if (self->m_steps[self->m_next].done()) {
            ++self->m_next;
            self->m_started = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - self->m_started > self->m_perStep) {
            self->m_failure = self->m_steps[self->m_next].name;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
        }
        return G_SOURCE_CONTINUE;
    }

    std::vector<Step> m_steps;
    std::chrono::milliseconds m_perStep;
    std::chrono::steady_clock::time_point m_started;
    size_t m_next = 0;
    std::string m_failure;
    guint m_source = 0;
};

// Steps that press keys: done at once.
inline DialogSteps::Step Keys(const std::string& name, std::function<void(wxUIActionSimulator&)> press)
{
    return {name, [press] {
                wxUIActionSimulator sim;
                press(sim);
                return true;
            }};
}

// The dialog of type T is shown and in front, with the keyboard focus in it.
template <class T> DialogSteps::Step DialogUp()
{
    return {"the dialog comes up", [] {
                T* dialog = ShownDialog<T>();
                if (!dialog)
                    return false;
                gtk_window_present(GTK_WINDOW(dialog->GetHandle()));
                return gtk_window_has_toplevel_focus(GTK_WINDOW(dialog->GetHandle())) == TRUE;
            }};
}

} // namespace guitest

namespace guitest {

// Where row `row` of a list (a wxListBox or wxCheckListBox) is on the screen: its check
// box, or the middle of its text.
inline bool ListRowOnScreen(wxWindow& list, int row, bool checkBox, wxPoint& where)
{
    GtkWidget* widget = list.GetHandle();
    GtkWidget* tree = GTK_IS_SCROLLED_WINDOW(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : widget;
    if (!GTK_IS_TREE_VIEW(tree) || !gtk_widget_is_drawable(tree))
        return false;
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(tree), path, nullptr, FALSE, 0, 0);
    GdkRectangle cell{};
    gtk_tree_view_get_cell_area(GTK_TREE_VIEW(tree), path, gtk_tree_view_get_column(GTK_TREE_VIEW(tree), 0), &cell);
    gtk_tree_path_free(path);
    if (cell.height <= 0)
        return false;
    int x = 0, y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(tree), cell.x + (checkBox ? 10 : cell.width / 2),
                                                      cell.y + cell.height / 2, &x, &y);
    GtkAllocation box;
    gtk_widget_get_allocation(tree, &box);
    GtkWidget* top = gtk_widget_get_toplevel(tree);
    int inTopX = 0, inTopY = 0, originX = 0, originY = 0;
    if (!gtk_widget_translate_coordinates(tree, top, x, y, &inTopX, &inTopY))
        return false;
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    where = wxPoint(originX + inTopX, originY + inTopY);
    return true;
}

// A click on a row's check box, done once the row has the state `checked`.
template <class List> DialogSteps::Step ClickCheckBox(std::function<List*()> list, int row, bool checked)
{
    auto clicked = std::make_shared<std::chrono::steady_clock::time_point>();
    return {"the check box of row " + std::to_string(row) + " is clicked", [list, row, checked, clicked] {
                List* box = list();
                if (!box)
                    return false;
                if (box->IsChecked(unsigned(row)) == checked)
                    return true;
                // Clicked again only when the last click had long enough to arrive.
                if (std::chrono::steady_clock::now() - *clicked < std::chrono::milliseconds(500))
                    return false;
                wxPoint where;
                if (!ListRowOnScreen(*box, row, true, where))
                    return false;
                wxUIActionSimulator sim;
                sim.MouseMove(where);
                sim.MouseClick();
                *clicked = std::chrono::steady_clock::now();
                return false;
            }};
}

} // namespace guitest
