#pragma once
// A held key's repeats that would start the same thing again and again are dropped: Enter
// (and Space on a button) held in the window searched on every repeat, some 20 searches a
// second to nine sites. A web page still gets its repeats (Enter held in a text area).
//
// GTK tells no repeat from a press, but with the X server's detectable autorepeat, which
// GDK turns on, a repeat is a press that no release of its key came before.

#include <gtk/gtk.h>

#include <set>

class CKeyRepeat {
public:
    // Watches the key events of `window`; connect before any other handler of its keys.
    explicit CKeyRepeat(GtkWidget* window);
    ~CKeyRepeat();
    CKeyRepeat(const CKeyRepeat&) = delete;
    CKeyRepeat& operator=(const CKeyRepeat&) = delete;

private:
    static gboolean OnEvent(GtkWidget* window, GdkEvent* event, CKeyRepeat* self);
    // Whether a repeat of `event` would press the focused control again.
    static bool Activates(const GdkEventKey& event, GtkWidget* focus);

    GtkWidget* m_window;
    unsigned long m_handler = 0;
    std::set<guint16> m_held; // hardware keycodes pressed and not yet released
};
