#include "CKeyRouter.h"

#include "Commands.h"

#include <wx/frame.h>

#include <cstring>
#include <sstream>
#include <string>

CKeyRouter::CKeyRouter(wxFrame& frame)
    : m_frame(frame)
    , m_window(frame.GetHandle())
{
    for (const auto& command : vendrake::commands::All()) {
        auto keys = Parse(command.keys, command.id, nullptr);
        m_keys.insert(m_keys.end(), keys.begin(), keys.end());
    }
    // On "event", which comes before "key-press-event", where the toolkit hands every
    // key to the focused widget first.
    m_handler = g_signal_connect(m_window, "event", G_CALLBACK(OnEvent), this);
}

CKeyRouter::~CKeyRouter()
{
    if (m_handler)
        g_signal_handler_disconnect(m_window, m_handler);
}

void CKeyRouter::BindInside(wxWindow* scope, const char* keys, int id)
{
    auto scoped = Parse(keys, id, scope->GetHandle());
    m_keys.insert(m_keys.begin(), scoped.begin(), scoped.end());
}

std::vector<CKeyRouter::Key> CKeyRouter::Parse(const char* keys, int id, GtkWidget* scope)
{
    std::vector<Key> parsed;
    std::istringstream words(keys ? keys : "");
    std::string word;
    for (int index = 0; words >> word; ++index) {
        guint keyval = 0;
        GdkModifierType mods{};
        gtk_accelerator_parse(word.c_str(), &keyval, &mods);
        if (keyval)
            parsed.push_back({gdk_keyval_to_lower(keyval), mods, id, index, scope});
    }
    return parsed;
}

const CKeyRouter::Key* CKeyRouter::Match(const GdkEventKey* event, GtkWidget* focus, bool scoped) const
{
    const auto all = GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
    // The modifiers that made the key what it is (Shift for "+" on most layouts) are
    // not part of the shortcut; Shift+Tab arrives as ISO_Left_Tab.
    GdkModifierType consumed{};
    gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_window_get_display(event->window)),
                                        event->hardware_keycode, GdkModifierType(event->state), event->group, nullptr,
                                        nullptr, nullptr, &consumed);
    const guint keyval = gdk_keyval_to_lower(event->keyval == GDK_KEY_ISO_Left_Tab ? GDK_KEY_Tab : event->keyval);
    const auto unconsumed = GdkModifierType(all & ~consumed);
    // Exactly the modifiers held first, so Ctrl+Shift+Tab is not taken for Ctrl+Tab.
    for (const GdkModifierType mods : {all, unconsumed}) {
        for (const Key& key : m_keys) {
            if ((key.scope != nullptr) != scoped || key.keyval != keyval || key.mods != mods)
                continue;
            if (key.scope && !(focus && (focus == key.scope || gtk_widget_is_ancestor(focus, key.scope))))
                continue;
            return &key;
        }
    }
    return nullptr;
}

bool CKeyRouter::Run(const Key& key)
{
    wxUpdateUIEvent update(key.id);
    update.SetEventObject(&m_frame);
    if (m_frame.ProcessWindowEvent(update) && update.GetSetEnabled() && !update.GetEnabled())
        return false;
    wxCommandEvent command(wxEVT_MENU, key.id);
    command.SetInt(key.index);
    command.SetEventObject(&m_frame);
    return m_frame.ProcessWindowEvent(command);
}

gboolean CKeyRouter::OnEvent(GtkWidget* window, GdkEvent* any, CKeyRouter* self)
{
    if (any->type != GDK_KEY_PRESS)
        return FALSE;
    GdkEventKey* event = &any->key;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    if (const Key* key = self->Match(event, focus, true))
        return self->Run(*key);

    const Key* key = self->Match(event, focus, false);
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))
        return key && self->Run(*key);

    // Done here as the toolkit would do it after us, so the focused widget is asked
    // once: the web view hands a key it leaves back by sending it to the window again.
    GtkWindow* const gtkWindow = GTK_WINDOW(window);
    if (gtk_window_propagate_key_event(gtkWindow, event))
        return TRUE;
    if (key && self->Run(*key))
        return TRUE;
    if (gtk_window_activate_key(gtkWindow, event))
        return TRUE;
    // Key bindings of the window itself, such as Tab to the next control.
    GTK_WIDGET_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(window)))->key_press_event(window, event);
    return TRUE;
}
