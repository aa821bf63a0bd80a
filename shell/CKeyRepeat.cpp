#include "CKeyRepeat.h"

#include "EventLog.h"

#include <webkit2/webkit2.h>

CKeyRepeat::CKeyRepeat(GtkWidget* window)
    : m_window(window)
{
    m_handler = g_signal_connect(window, "event", G_CALLBACK(OnEvent), this);
}

CKeyRepeat::~CKeyRepeat()
{
    if (m_handler)
        g_signal_handler_disconnect(m_window, m_handler);
}

bool CKeyRepeat::Activates(const GdkEventKey& event, GtkWidget* focus)
{
    if (focus && (WEBKIT_IS_WEB_VIEW(focus) || gtk_widget_get_ancestor(focus, WEBKIT_TYPE_WEB_VIEW)))
        return false;
    switch (event.keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return true;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
        return focus && GTK_IS_BUTTON(focus);
    default:
        return false;
    }
}

gboolean CKeyRepeat::OnEvent(GtkWidget* window, GdkEvent* event, CKeyRepeat* self)
{
    switch (event->type) {
    case GDK_KEY_RELEASE:
        self->m_held.erase(event->key.hardware_keycode);
        return FALSE;
    case GDK_FOCUS_CHANGE:
        // A release the window did not see (it went to a dialog) would leave a key held.
        self->m_held.clear();
        return FALSE;
    case GDK_KEY_PRESS: {
        const bool repeat = !self->m_held.insert(event->key.hardware_keycode).second;
        if (!repeat || !Activates(event->key, gtk_window_get_focus(GTK_WINDOW(window))))
            return FALSE;
        vendrake::eventlog::Write("key repeat ignored");
        return TRUE;
    }
    default:
        return FALSE;
    }
}
