#pragma once
// Runs the commands of the command table from their keys, wherever the focus is in the
// window: in the keyword box, the site list, the tabs or a web page.
//
// GTK gives every key to the top-level window before the focused widget (which the
// toolkit then asks first, unlike GTK's own order). Keys with Ctrl
// or Alt are the program's first, as in a browser. Other keys (Esc, F5) go to the
// focused widget first, so a drop-down, an entry or the page itself can use them; the
// web view answers every key at once and hands back later the ones its page left alone.
// A command that is disabled at the moment leaves its key to the focused widget.

#include <gtk/gtk.h>

#include <vector>

class wxFrame;
class wxWindow;

class CKeyRouter {
public:
    explicit CKeyRouter(wxFrame& frame);
    ~CKeyRouter();
    CKeyRouter(const CKeyRouter&) = delete;
    CKeyRouter& operator=(const CKeyRouter&) = delete;

    // Keys (GTK accelerator syntax, space-separated) that run `id` only while the focus is
    // inside `scope`, before the widget there sees them.
    void BindInside(wxWindow* scope, const char* keys, int id);

private:
    struct Key {
        guint keyval;
        GdkModifierType mods;
        int id;
        int index;                  // which of the command's keys, from 0
        GtkWidget* scope = nullptr; // only inside this widget
    };
    static std::vector<Key> Parse(const char* keys, int id, GtkWidget* scope);
    static gboolean OnEvent(GtkWidget* window, GdkEvent* event, CKeyRouter* self);
    const Key* Match(const GdkEventKey* event, GtkWidget* focus, bool scoped) const;
    // Runs the command if it is enabled; false when it is not, or has no handler.
    bool Run(const Key& key);

    wxFrame& m_frame;
    GtkWidget* m_window = nullptr;
    unsigned long m_handler = 0;
    std::vector<Key> m_keys;
};
