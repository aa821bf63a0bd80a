#include "MessageIcons.h"

#include <gtk/gtk.h>

namespace vendrake {
namespace {

const char* IconName(GtkMessageType type)
{
    switch (type) {
    case GTK_MESSAGE_INFO:
        return "dialog-information";
    case GTK_MESSAGE_WARNING:
        return "dialog-warning";
    case GTK_MESSAGE_QUESTION:
        return "dialog-question";
    case GTK_MESSAGE_ERROR:
        return "dialog-error";
    default:
        return nullptr;
    }
}

// Runs before any widget is shown; only message boxes without a picture are changed.
gboolean OnShow(GSignalInvocationHint*, guint, const GValue* params, gpointer)
{
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&params[0]));
    if (!GTK_IS_MESSAGE_DIALOG(widget))
        return TRUE;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkMessageDialog* box = GTK_MESSAGE_DIALOG(widget);
    GtkMessageType type = GTK_MESSAGE_OTHER;
    g_object_get(box, "message-type", &type, nullptr);
    const char* icon = IconName(type);
    if (icon && !gtk_message_dialog_get_image(box)) {
        GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
        gtk_message_dialog_set_image(box, image);
        gtk_widget_show(image);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return TRUE;
}

} // namespace

void ShowMessageIcons()
{
    static const gulong hook =
        g_signal_add_emission_hook(g_signal_lookup("show", GTK_TYPE_WIDGET), 0, &OnShow, nullptr, nullptr);
    (void)hook;
}

} // namespace vendrake
