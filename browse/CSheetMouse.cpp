#include "CSheetMouse.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <utility>

namespace {
// The mouse's back and forward buttons.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;
} // namespace

CSheetMouse::CSheetMouse(Actions actions)
    : m_actions(std::move(actions))
{
}

void CSheetMouse::Watch(WebKitWebView* view)
{
    g_signal_connect(view, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(view, "scroll-event", G_CALLBACK(OnScroll), this);
}

void CSheetMouse::Forget(WebKitWebView* view)
{
    if (view)
        g_signal_handlers_disconnect_by_data(view, this);
}

gboolean CSheetMouse::OnButton(GtkWidget*, GdkEventButton* event, CSheetMouse* self)
{
    if (event->type != GDK_BUTTON_PRESS || (event->button != kBackButton && event->button != kForwardButton))
        return FALSE;
    if (event->button == kBackButton)
        self->m_actions.back();
    else
        self->m_actions.forward();
    return TRUE;
}

gboolean CSheetMouse::OnScroll(GtkWidget*, GdkEventScroll* event, CSheetMouse* self)
{
    if (!(event->state & GDK_CONTROL_MASK))
        return FALSE;
    double dy = 0;
    if (event->direction == GDK_SCROLL_UP)
        dy = -1;
    else if (event->direction == GDK_SCROLL_DOWN)
        dy = 1;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), nullptr, &dy);
    if (dy < 0)
        self->m_actions.zoom(+1);
    else if (dy > 0)
        self->m_actions.zoom(-1);
    return TRUE;
}
