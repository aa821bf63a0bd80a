#include "PageContextMenu.h"

#include "DefaultBrowser.h"
#include "Translatable.h"
#include "Translate.h"
#include "WebAddress.h"

#include <webkit2/webkit2.h>

namespace {

// The engine's context menu without its download items (nothing is saved from a
// page) nor its new-window items, and with one item more on a link: open it in the
// user's own browser.
gboolean ContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer)
{
    for (GList* item = webkit_context_menu_get_items(menu); item;) {
        GList* next = item->next;
        switch (webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(item->data))) {
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
        // The program opens no other windows: the engine would load the link in the
        // same tab. Open Link in Browser stands for them.
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
            webkit_context_menu_remove(menu, WEBKIT_CONTEXT_MENU_ITEM(item->data));
            break;
        default:
            break;
        }
        item = next;
    }
    if (!webkit_hit_test_result_context_is_link(hit))
        return FALSE;
    const char* link = webkit_hit_test_result_get_link_uri(hit);
    if (!link || !vendrake::IsWebAddress(link))
        return FALSE;
    GSimpleAction* action = g_simple_action_new("open-link-in-browser", nullptr);
    g_signal_connect_data(
        action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer uri) {
            vendrake::OpenInDefaultBrowser(static_cast<const char*>(uri));
        }),
        g_strdup(link), +[](gpointer uri, GClosure*) { g_free(uri); }, GConnectFlags(0));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    webkit_context_menu_append(menu,
                               webkit_context_menu_item_new_from_gaction(
                                   G_ACTION(action), vendrake::Tr(N_("Open Link in Browser")).c_str(), nullptr));
    g_object_unref(action);
    return FALSE;
}

} // namespace

namespace vendrake {

void OfferPageContextMenu(WebKitWebView* view)
{
    g_signal_connect(view, "context-menu", G_CALLBACK(ContextMenu), nullptr);
}

} // namespace vendrake
